// Golden runs: whole command-line runs on small real inputs under the default parameters (and
// a few tree options), every written file and the console text compared byte for byte with
// output computed independently of this code (see fixtures/golden/README.md). They pin the
// alignments, guide trees, tree files and reports that the default gap penalties, matrices and
// single-precision readings produce.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the table at the end of the file, filled by position, so the order of the fields
// matters. Two rows may share an expected folder as long as their file lists tell the outputs
// apart.
struct GoldenCase {
    // Must be unique in the table and hold only letters, digits and underscores, since GoogleTest
    // rejects other parameter names.
    const char* name;                // test name
    // Often equal to the name, but a bootstrap row reads the folder of its distance run:
    // boot_glob9 looks in tree_glob9.
    const char* folder;              // expected files, in fixtures/golden/<folder>/
    std::vector<std::string> inputs; // from fixtures/golden/inputs/
    // No argument can hold a blank, so input names must not either.
    const char* args;                // split at blanks
    std::vector<std::string> files;  // compared; console*.txt stands for standard output
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GoldenCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.folder << ": " << c.args;
}

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second testing::Test
// base beside the one that BinaryRun already supplies.
class GoldenRun : public malvorn::test::BinaryRun, public testing::WithParamInterface<GoldenCase> {
  protected:
    // Fixture paths in the test are relative to this folder, hence "inputs/" and the case's folder
    // without a "golden/" prefix.
    GoldenRun() : BinaryRun("golden") {}
};

TEST_P(GoldenRun, FilesAndConsoleTextAreExact) {
    const GoldenCase& c = GetParam();
    // The second argument drops "inputs/", so the file lies in the run's directory under the bare
    // name that the arguments use.
    for (const std::string& f : c.inputs) copy_fixture("inputs/" + f, f);
    // Without an overwrite option copy_file throws if the name is taken, so no input may be called
    // like the help file.
    fs::copy_file(MALVORN_HELP_FILE, dir_ / fs::path(MALVORN_HELP_FILE).filename());

    // A wrong status does not stop the test: the files are still compared, and their differences
    // help to explain it.
    EXPECT_EQ(run_line(c.args), 0);

    for (const std::string& f : c.files) {
        // A search from the end limited to position 0 can only match at the start, so this asks
        // for a prefix: "console_bootstrap.txt" passes, "glob9.aln" does not.
        const bool console = f.rfind("console", 0) == 0;
        // Read after the run, so a file that is both input and output, such as kina.aln in
        // profile_kin, is checked with its new content.
        const std::string got = console ? output_ : file(f);
        const std::string expected =
            malvorn::test::read_file(fixture(std::string(c.folder) + "/" + f));
        // An empty expected text would match an empty output and hide a missing fixture. The
        // assertion leaves the test, so later files of the case are not compared.
        ASSERT_FALSE(expected.empty()) << "missing fixture " << c.folder << "/" << f;
        // Goes on after a difference, so one run shows every file that changed.
        EXPECT_EQ(got, expected) << f;
    }
}

// The stem is the input's name without its extension: "glob9" gives console.txt, glob9.aln and
// glob9.dnd.
const std::vector<std::string> aln_dnd(const std::string& stem) {
    return {"console.txt", stem + ".aln", stem + ".dnd"};
}

// Trees: the distance run writes the tree and the matrix; the bootstrap run its tree.
const std::vector<std::string> tree_files(const std::string& stem) {
    return {"console.txt", stem + ".ph", stem + ".dst"};
}
// The console text has its own name because the folder is shared with the distance run, whose text
// is already console.txt there.
const std::vector<std::string> boot_files(const std::string& stem) {
    return {"console_bootstrap.txt", stem + ".phb"};
}

// Exact comparison needs repeatable resampling: some bootstrap rows fix /seed=3, while those with
// /kimura name no seed and so depend on the program's default giving the same trials each time.
INSTANTIATE_TEST_SUITE_P(
    Runs, GoldenRun,
    testing::Values(
        GoldenCase{"align_glob9", "align_glob9", {"glob9.fa"}, "glob9.fa", aln_dnd("glob9")},
        GoldenCase{
            "quick_glob9", "quick_glob9", {"glob9.fa"}, "glob9.fa /quicktree", aln_dnd("glob9")},
        GoldenCase{"align_kin10", "align_kin10", {"kin10.fa"}, "kin10.fa", aln_dnd("kin10")},
        GoldenCase{
            "quick_kin10", "quick_kin10", {"kin10.fa"}, "kin10.fa /quicktree", aln_dnd("kin10")},
        GoldenCase{"align_fn11", "align_fn11", {"fn11.fa"}, "fn11.fa", aln_dnd("fn11")},
        GoldenCase{"quick_fn11", "quick_fn11", {"fn11.fa"}, "fn11.fa /quicktree", aln_dnd("fn11")},
        GoldenCase{"align_dna7", "align_dna7", {"dna7.fa"}, "dna7.fa", aln_dnd("dna7")},
        GoldenCase{"quick_dna7", "quick_dna7", {"dna7.fa"}, "dna7.fa /quicktree", aln_dnd("dna7")},
        GoldenCase{"align_sim12", "align_sim12", {"sim12.fa"}, "sim12.fa", aln_dnd("sim12")},
        GoldenCase{
            "quick_sim12", "quick_sim12", {"sim12.fa"}, "sim12.fa /quicktree", aln_dnd("sim12")},
        GoldenCase{"align_made8b", "align_made8b", {"made8b.fa"}, "made8b.fa", aln_dnd("made8b")},
        GoldenCase{"quick_made8b",
                   "quick_made8b",
                   {"made8b.fa"},
                   "made8b.fa /quicktree",
                   aln_dnd("made8b")},
        GoldenCase{"align_ssu4", "align_ssu4", {"ssu4.fa"}, "ssu4.fa", aln_dnd("ssu4")},
        GoldenCase{"quick_ssu4", "quick_ssu4", {"ssu4.fa"}, "ssu4.fa /quicktree", aln_dnd("ssu4")},
        GoldenCase{"tree_glob9",
                   "tree_glob9",
                   {"glob9_aligned.aln"},
                   "glob9_aligned.aln /tree /outputtree=dist",
                   tree_files("glob9_aligned")},
        GoldenCase{"boot_glob9",
                   "tree_glob9",
                   {"glob9_aligned.aln"},
                   "glob9_aligned.aln /bootstrap=100 /seed=3",
                   boot_files("glob9_aligned")},
        GoldenCase{"treekt_glob9",
                   "treekt_glob9",
                   {"glob9_aligned.aln"},
                   "glob9_aligned.aln /tree /outputtree=dist /kimura /tossgaps",
                   tree_files("glob9_aligned")},
        GoldenCase{"bootkt_glob9",
                   "treekt_glob9",
                   {"glob9_aligned.aln"},
                   "glob9_aligned.aln /bootstrap=50 /kimura /tossgaps",
                   boot_files("glob9_aligned")},
        GoldenCase{"tree_dna7",
                   "tree_dna7",
                   {"dna7_aligned.aln"},
                   "dna7_aligned.aln /tree /outputtree=dist",
                   tree_files("dna7_aligned")},
        GoldenCase{"boot_dna7",
                   "tree_dna7",
                   {"dna7_aligned.aln"},
                   "dna7_aligned.aln /bootstrap=100 /seed=3",
                   boot_files("dna7_aligned")},
        GoldenCase{"treekt_dna7",
                   "treekt_dna7",
                   {"dna7_aligned.aln"},
                   "dna7_aligned.aln /tree /outputtree=dist /kimura /tossgaps",
                   tree_files("dna7_aligned")},
        GoldenCase{"bootkt_dna7",
                   "treekt_dna7",
                   {"dna7_aligned.aln"},
                   "dna7_aligned.aln /bootstrap=50 /kimura /tossgaps",
                   boot_files("dna7_aligned")},
        GoldenCase{"tree_sim12",
                   "tree_sim12",
                   {"sim12_aligned.aln"},
                   "sim12_aligned.aln /tree /outputtree=dist",
                   tree_files("sim12_aligned")},
        GoldenCase{"boot_sim12",
                   "tree_sim12",
                   {"sim12_aligned.aln"},
                   "sim12_aligned.aln /bootstrap=100 /seed=3",
                   boot_files("sim12_aligned")},
        GoldenCase{"treekt_sim12",
                   "treekt_sim12",
                   {"sim12_aligned.aln"},
                   "sim12_aligned.aln /tree /outputtree=dist /kimura /tossgaps",
                   tree_files("sim12_aligned")},
        GoldenCase{"bootkt_sim12",
                   "treekt_sim12",
                   {"sim12_aligned.aln"},
                   "sim12_aligned.aln /bootstrap=50 /kimura /tossgaps",
                   boot_files("sim12_aligned")},
        // Profile to profile: the joined alignment goes over kina.aln, with a guide tree per
        // profile.
        GoldenCase{"profile_kin",
                   "profile_kin",
                   {"kina.aln", "kinb.aln"},
                   "/profile1=kina.aln /profile2=kinb.aln",
                   {"console.txt", "kina.aln", "kina.dnd", "kinb.dnd"}},
        // Sequences added one by one to a profile.
        GoldenCase{"sequences_kin",
                   "sequences_kin",
                   {"kina.aln", "kinb.fa"},
                   "/profile1=kina.aln /profile2=kinb.fa /sequences",
                   {"console.txt", "kinb.aln", "kinb.dnd"}}),
    [](const testing::TestParamInfo<GoldenCase>& param_info) {
        // Replaces the default numbering, so a test reads
        // Runs/GoldenRun.FilesAndConsoleTextAreExact/align_glob9 and can be picked by name with a
        // filter, whatever its place in the table.
        return std::string(param_info.param.name);
    });

} // namespace
