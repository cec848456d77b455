// Tree runs and bootstrap runs in-process, step by step as the run control calls them: their
// refusals, the files they write, the console text, and what independent tools (PHYLIP
// neighbor, Biopython) make of those files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "aligned_store.h"
#include "trees/distance_matrix_file.h"
#include "trees/tree_runs.h"

namespace malvorn {
namespace {

namespace fs = std::filesystem;

// Opens in binary so that comparisons see the exact bytes written. A file that cannot be opened
// yields an empty string, so a missing output shows up as a failed comparison and not as an
// exception.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns only what the command prints to standard output, gathered in blocks until end of stream.
// The exit status is dropped, and a pipe that cannot be started gives an empty string, so callers
// must judge success by the text.
std::string run_command(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
        pclose(p);
    }
    return out;
}

bool tool_present(const char* path) {
    return fs::exists(path);
}

// Gives each test its own directory and removes it with all its contents when the scope ends. The
// process id keeps test programs running side by side apart, and the counter separates directories
// made within one process.
struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() /
               ("tree_runs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
    static inline int counter = 0;
};

// Random but fixed protein sequences of one length, with names of at most 10 characters.
std::vector<std::pair<std::string, std::string>> random_alignment(int n, int length,
                                                                  unsigned seed) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    unsigned state = seed;
    // A linear congruential generator written out here, so that the sequences depend on the seed
    // alone and not on a library's random engine. The unsigned product wraps by definition, and
    // the shift and mask keep 15 of the higher bits, giving 0 to 32767.
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fffu;
    };
    // All sequences descend from this one root, so they stay similar enough to give usable
    // distances.
    std::string root;
    for (int k = 0; k < length; ++k) root += letters[next() % letters.size()];
    std::vector<std::pair<std::string, std::string>> seqs;
    for (int i = 0; i < n; ++i) {
        std::string s = root;
        // The chance of change, in percent, grows with the index: 5 for seq1, 9 for seq2, 37 for
        // seq9. Uneven rates give the tree branches of different lengths. From the 25th sequence
        // on (5 + 24 * 4 = 101) every position is redrawn.
        const unsigned rate = 5 + static_cast<unsigned>(i) * 4;
        // One number is drawn for each position and a second only when the position is hit, so
        // changing a length or a rate shifts everything generated afterwards. The new letter may
        // equal the old one, which makes the real difference slightly smaller than the rate.
        for (auto& c : s)
            if (next() % 100 < rate) c = letters[next() % letters.size()];
        seqs.emplace_back("seq" + std::to_string(i + 1), s);
    }
    return seqs;
}

// An output opened for writing on `name`; not selected when the name is empty.
TreeOutput output_on(const std::string& name) {
    TreeOutput output;
    if (!name.empty()) output.file.open(name);
    output.name = name;
    return output;
}

// Bootstrap callers leave out the distances name, which keeps the matrix unselected for them.
TreeRunOutputs outputs_on(const std::string& report, const std::string& phylip,
                          const std::string& distances = "") {
    TreeRunOutputs outputs;
    outputs.report = output_on(report);
    outputs.phylip = output_on(phylip);
    outputs.distances = output_on(distances);
    return outputs;
}

// The tree run's steps in the run control's order; whether the distances warned.
bool tree_run(test::AlignedStore& t, const std::string& report, const std::string& phylip,
              const std::string& distances, unsigned workers = 1) {
    // The run exists only inside this helper, so it has been destroyed by the time a caller reads
    // the files back.
    TreeRun run(t.store, t.settings, t.reporter, outputs_on(report, phylip, distances), workers);
    const bool warned = run.distances();
    run.finish();
    return warned;
}

// Which of the bootstrap run's two steps warned.
struct BootstrapWarnings {
    bool full_data = false;
    bool trials = false;
};

// The bootstrap run's steps with the seed and the number of trials of the settings.
BootstrapWarnings bootstrap_run(test::AlignedStore& t, const std::string& report,
                                const std::string& phylip, unsigned workers = 1,
                                bool progress = false) {
    BootstrapRun run(t.store, t.settings, t.reporter, outputs_on(report, phylip), workers);
    BootstrapWarnings warned;
    // The full data comes first and the samples second, and each step's result is kept apart
    // because a test may expect a warning from one, the other or both.
    warned.full_data = run.full_data();
    warned.trials = run.trials(t.settings.boot_ran_seed, t.settings.boot_ntrials, progress);
    run.finish();
    return warned;
}

// ---------------------------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------------------------

TEST(TreeRuns, RefuseWhatCannotMakeATree) {
    struct Case {
        const char* what;
        int nseqs;
        bool bootstrap;
        bool any_output;
        const char* message; // null: the run may start
    };
    // The cases sit on both sides of each limit: a tree needs at least two sequences, a bootstrap
    // at least four. The two-sequence tree may start although no output is selected, because the
    // tree check is not given the settings at all.
    const Case cases[] = {
        {"tree, nothing loaded", 0, false, true, "You must load an alignment first"},
        {"tree, one sequence", 1, false, true, "Alignment has only 1 sequences"},
        {"tree, two sequences", 2, false, false, nullptr},
        {"bootstrap, nothing loaded", 0, true, true, "You must load an alignment first"},
        {"bootstrap, three sequences", 3, true, true, "Alignment has only 3 sequences"},
        {"bootstrap, no output", 4, true, false,
         "You must select either malvorn or phylip tree output format"},
        {"bootstrap, four sequences", 4, true, true, nullptr},
    };
    for (const Case& c : cases) {
        // A count of 0 produces an empty alignment, which stands for nothing loaded.
        test::AlignedStore p(random_alignment(c.nseqs, 20, 3));
        // Only this flag is varied. The case without output therefore depends on the settings
        // starting with the other tree format switched off.
        p.settings.output_tree_phylip = c.any_output;
        const bool refused = c.bootstrap ? bootstrap_run_refused(p.store, p.settings, p.reporter)
                                         : tree_run_refused(p.store, p.reporter);
        EXPECT_EQ(refused, c.message != nullptr) << c.what;
        // The whole console text is compared, so a run that may start must also have printed
        // nothing.
        EXPECT_EQ(p.reporter.text,
                  c.message ? std::string("\n\nERROR: ") + c.message + "\n\n" : std::string())
            << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Files written
// ---------------------------------------------------------------------------------------------

TEST(TreeRuns, ThreeSequencesGiveTheTrichotomyAndTheMatrix) {
    // Distances by hand: s1-s2 1/10, s1-s3 2/10, s2-s3 3/10. The trichotomy's branches:
    // b1 = (0.1 + 0.2 - 0.3) / 2 = 0, b2 = 0.1, b3 = 0.2.
    test::AlignedStore p({{"s1", "AAAAAAAAAA"}, {"s2", "AAAAAAAAAC"}, {"s3", "CCAAAAAAAA"}});
    TempDir dir;
    const std::string ph = dir.file("t.ph"), nj = dir.file("t.nj"), dst = dir.file("t.dst");
    EXPECT_FALSE(tree_run(p, nj, ph, dst));

    // The other two branches follow the same rule as b1: b2 = (0.1 + 0.3 - 0.2) / 2 = 0.1 and b3 =
    // (0.2 + 0.3 - 0.1) / 2 = 0.2.
    EXPECT_EQ(slurp(ph), "(\ns1:0.00000,\ns2:0.10000,\ns3:0.20000);\n");
    EXPECT_EQ(slurp(dst), "     3"
                          "\ns1          0.000  0.100  0.200 "
                          "\ns2          0.100  0.000  0.300 "
                          "\ns3          0.200  0.300  0.000 ");
    // The report is checked by fragments, unlike the other two files, so its remaining layout may
    // change without breaking this test.
    const std::string report = slurp(nj);
    EXPECT_NE(report.find("\n DIST   = percentage divergence (/100)"
                          "\n Length = number of sites used in comparison\n\n"),
              std::string::npos);
    EXPECT_NE(report.find("   1 vs.   2  DIST = 0.1000;  length =     10\n"), std::string::npos);
    EXPECT_NE(report.find("   2 vs.   3  DIST = 0.3000;  length =     10\n"), std::string::npos);
    EXPECT_NE(report.find("\n\n\t\t\tNeighbor-joining Method\n"), std::string::npos);
    EXPECT_NE(report.find("\n Cycle   1 (Last cycle, trichotomy):\n"), std::string::npos);
    // The order of the announcements is part of the check: report, then tree, then matrix.
    EXPECT_EQ(p.reporter.text, "\nPhylogenetic tree file created:   [" + nj + "]" +
                                   "\nPhylogenetic tree file created:   [" + ph + "]" +
                                   "\nDistance matrix  file  created:   [" + dst + "]");
}

TEST(TreeRuns, OnlyTheMatrixSelectedWritesNoTree) {
    test::AlignedStore p(random_alignment(4, 30, 5));
    TempDir dir;
    const std::string dst = dir.file("m.dst");
    tree_run(p, "", "", dst);
    EXPECT_TRUE(fs::exists(dst));
    // Counting the directory's entries proves that the unselected outputs left no file behind,
    // under whatever name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1);
    EXPECT_EQ(p.reporter.text, "\nDistance matrix  file  created:   [" + dst + "]");
}

TEST(TreeRuns, UnalignedSequencesAreComparedOnlyWhereBothHaveResidues) {
    // The columns are those of the first sequence (10); past a shorter sequence's end there is
    // nothing to compare. By hand: s1-s2 1 of 5 columns differs, s1-s3 1 of 10, s2-s3 1 of 5;
    // a shorter first sequence limits every pair to its 4 columns: s3-s1 0 of 4, s3-s2 1 of 4.
    struct Case {
        std::vector<std::pair<std::string, std::string>> seqs;
        const char* expected;
    };
    // In the second case s1 and s2 differ at columns 4 and 5, which over their five shared columns
    // would be 2/5 = 0.400. Cut to the four columns of s3, which comes first, only column 4 counts
    // and the result is 1/4 = 0.250.
    const Case cases[] = {
        {{{"s1", "AAAAAAAAAA"}, {"s2", "AAAAC"}, {"s3", "AAAAAAAAAC"}},
         "     3"
         "\ns1          0.000  0.200  0.100 "
         "\ns2          0.200  0.000  0.200 "
         "\ns3          0.100  0.200  0.000 "},
        {{{"s3", "AAAA"}, {"s1", "AAAAAAAAAA"}, {"s2", "AAACC"}},
         "     3"
         "\ns3          0.000  0.000  0.250 "
         "\ns1          0.000  0.000  0.250 "
         "\ns2          0.250  0.250  0.000 "},
    };
    for (const Case& c : cases) {
        test::AlignedStore p(c.seqs);
        TempDir dir;
        const std::string dst = dir.file("u.dst");
        tree_run(p, "", "", dst);
        EXPECT_EQ(slurp(dst), c.expected);
    }
}

TEST(DistanceMatrixFile, NineSequencesContinueOnASecondLine) {
    // The table and the names are indexed from 1, hence ten entries for nine sequences with index
    // 0 unused. The diagonal is filled with 0.25 as well, while the expected text has 0.000 there,
    // so the writer must not print the diagonal from the table.
    DistanceTable dist(10, std::vector<double>(10, 0.25));
    std::vector<std::string> names(10);
    for (int i = 1; i <= 9; ++i) names[static_cast<std::size_t>(i)] = "n" + std::to_string(i);
    const std::string text = distance_matrix_text(dist, names, 9, 10);
    // The first line of a row holds eight values, here the 0.000 and seven times 0.250. The ninth
    // goes to an indented line without a name.
    std::string row1 = "\nn1          0.000 ";
    for (int j = 2; j <= 8; ++j) row1 += " 0.250 ";
    row1 += "\n           0.250 ";
    EXPECT_EQ(text.substr(0, 6), "     9");
    EXPECT_EQ(text.substr(6, row1.size()), row1);
    EXPECT_EQ(text.back(), ' '); // no final line feed
}

TEST(TreeRuns, BootstrapIsRepeatableForASeed) {
    TempDir dir;
    std::string first;
    // Both passes build the same alignment and write to the same two paths. The first pass's
    // contents must therefore be kept in memory before the second overwrites them.
    for (int run = 0; run < 2; ++run) {
        test::AlignedStore p(random_alignment(7, 80, 11));
        Settings& s = p.settings;
        s.boot_ntrials = 100;
        s.boot_ran_seed = 7;
        const std::string phb = dir.file("b.phb"), njb = dir.file("b.njb");
        // Other worker counts give the same files.
        bootstrap_run(p, njb, phb, run == 0 ? 1 : 3);
        const std::string both = slurp(phb) + slurp(njb);
        if (run == 0)
            first = both;
        else
            EXPECT_EQ(both, first);
        // The report states the seed and the number of trials, which is what a reader needs to
        // repeat the run.
        EXPECT_NE(both.find("\n Random number generator seed =       7\n"), std::string::npos);
        EXPECT_NE(both.find("\n Number of bootstrap trials   =     100\n"), std::string::npos);
    }
}

TEST(TreeRuns, EverySelectedOutputRecomputesTheSampleDistances) {
    // Sequences 1 and 2 share no column, so every calculation of the distances, on the full
    // data and on every sample, warns about them once; a trial computes its distances once for
    // each selected output.
    struct Case {
        bool report;
        int expected_warnings; // for 5 trials
    };
    // With the tree file alone that is 1 + 5 = 6 warnings; with the report as well both terms
    // double, 2 + 10 = 12. Sharing one calculation between the outputs would change these counts.
    for (const Case& c : {Case{false, 1 + 5}, Case{true, 2 + 2 * 5}}) {
        // Sequence a has residues in columns 1 to 6 only and b in 7 to 10 only. Resampling picks
        // whole columns, so each picked column has a gap in one of the two, and no sample can make
        // them overlap.
        test::AlignedStore p({{"a", "ACGTAC----"},
                              {"b", "------GTTT"},
                              {"c", "TGCAACGTAC"},
                              {"d", "ACGTACGTTA"},
                              {"e", "CATGACGTTA"}},
                             true);
        TempDir dir;
        p.settings.boot_ntrials = 5;
        bootstrap_run(p, c.report ? dir.file("b.njb") : "", dir.file("b.phb"));
        const std::string out = p.reporter.text;
        const std::string warning = "\n WARNING: sequences 1 and 2 are non-overlapping\n";
        int count = 0;
        for (auto k = out.find(warning); k != std::string::npos; k = out.find(warning, k + 1))
            ++count;
        EXPECT_EQ(count, c.expected_warnings) << "report " << c.report;
    }
}

TEST(TreeRuns, AFileThatCannotBeWrittenIsReportedInsteadOfAnnounced) {
    // On Linux this device can be opened for writing but fails every write with a full-disk error,
    // so the failure appears during output and not at opening.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (bool bootstrap : {false, true}) {
        test::AlignedStore p(random_alignment(5, 30, 9));
        if (bootstrap) {
            p.settings.boot_ntrials = 2;
            bootstrap_run(p, "", "/dev/full");
        } else {
            tree_run(p, "", "/dev/full", "");
        }
        // Comparing the complete text shows that the error is printed once and that no line
        // announcing the file follows or precedes it.
        EXPECT_EQ(p.reporter.text, "\n\nERROR: Cannot write output file [/dev/full]\n\n")
            << (bootstrap ? "bootstrap" : "tree");
    }
}

// ---------------------------------------------------------------------------------------------
// Distances beyond the correction
// ---------------------------------------------------------------------------------------------

// Four sequences of one letter each: every pair differs at every column by a transition only
// (A-G, C-T: p = 1) or a transversion only (q = 1), so the corrected distance of every pair is
// out of range in the full data and in every sample.
std::vector<std::pair<std::string, std::string>> saturating_dna() {
    // Kimura's two-parameter formula takes logarithms of 1 - 2p - q and 1 - 2q. With p = 1 the
    // first is -1; with q = 1 they are 0 and -1, so neither kind of pair has a distance. Every
    // column is the same, so resampling changes nothing.
    return {{"a", "AAAA"}, {"c", "CCCC"}, {"g", "GGGG"}, {"t", "TTTT"}};
}

// Both warnings, for the full data and for the trials, end with this same text.
const std::string suggestions = "\n This may not be fatal but you have been warned!"
                                "\n"
                                "\n SUGGESTIONS: 1) turn off the correction"
                                "\n           or 2) remove the most distant sequences"
                                "\n           or 3) use the PHYLIP package."
                                "\n\n";

TEST(TreeRuns, WarnAboutDistancesOutOfRange) {
    // Four sequences make 4 * 3 / 2 = 6 pairs, and all of them are out of range.
    const std::string full = "\n"
                             "\n WARNING: 6 of the distances out of a total of 6"
                             "\n were out of range for the distance correction." +
                             suggestions;
    for (bool bootstrap : {false, true}) {
        test::AlignedStore p(saturating_dna(), true);
        TempDir dir;
        Settings& s = p.settings;
        // The correction has to be on for this warning; the plain differing share of these pairs
        // is 1 and needs no logarithm.
        s.kimura = true;
        s.boot_ntrials = 3;
        const std::string ph = dir.file("t.ph");
        std::string expected = full;
        if (bootstrap) {
            const BootstrapWarnings warned = bootstrap_run(p, "", ph);
            EXPECT_TRUE(warned.full_data);
            EXPECT_TRUE(warned.trials);
            // The 18 adds up over the trials, 6 pairs in each of 3, while the total is printed as
            // a product. This text comes after the full-data warning, which a bootstrap run prints
            // first.
            expected += "\n"
                        "\n WARNING: 18 of the distances out of a total of 6 times 3"
                        "\n were out of range for the distance correction."
                        "\n This affected 3 out of 3 bootstrap trials." +
                        suggestions + "\nBootstrap output file completed       [" + ph + "]";
        } else {
            EXPECT_TRUE(tree_run(p, "", ph, ""));
            expected += "\nPhylogenetic tree file created:   [" + ph + "]";
        }
        EXPECT_EQ(p.reporter.text, expected) << (bootstrap ? "bootstrap" : "tree");
    }
}

TEST(TreeRuns, BootstrapProgressShowsADotEveryTenTrials) {
    test::AlignedStore p(random_alignment(5, 40, 13));
    // 205 trials give 20 dots, with a line break after each ten. The last five trials do not fill
    // a group of ten and add no dot.
    p.settings.boot_ntrials = 205;
    // Two workers are used, so the dots must come out the same when trials are shared between
    // threads. Writing to the null device avoids a temporary directory.
    const BootstrapWarnings warned = bootstrap_run(p, "", "/dev/null", 2, true);
    EXPECT_FALSE(warned.full_data);
    EXPECT_FALSE(warned.trials);
    EXPECT_EQ(p.reporter.text, "\n\nEach dot represents 10 trials\n\n"
                               ".........."
                               "\n"
                               ".........."
                               "\n"
                               "\nBootstrap output file completed       [/dev/null]");
}

// ---------------------------------------------------------------------------------------------
// Independent tools
// ---------------------------------------------------------------------------------------------

const char* const phylip_neighbor = "/usr/lib/phylip/bin/neighbor";
// The import check in biopython_present spells this path out again, so both must be changed
// together.
const char* const debian_python = "/usr/bin/python3";

// MALVORN_FIXTURES has to be a string literal, since it is joined to its neighbours at compile
// time. Error output is merged into the result so that a Python failure is visible in the test's
// message. The file name reaches the shell unquoted and must contain no spaces.
std::string splits_of(const std::string& file) {
    return run_command(std::string(debian_python) + " " MALVORN_FIXTURES "/tree_splits.py " + file +
                       " 2>&1");
}

// Trying the import is needed because the interpreter may be installed without the module; the
// interpreter's exit status gives the answer.
bool biopython_present() {
    return tool_present(debian_python) &&
           std::system("/usr/bin/python3 -c 'import Bio.Phylo' >/dev/null 2>&1") == 0;
}

// Parses "split: names length" lines into (names, length).
std::vector<std::pair<std::string, double>> parse_splits(const std::string& text,
                                                         std::string& leaves) {
    std::vector<std::pair<std::string, double>> splits;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The line is kept whole, prefix included, and the caller cuts off the eight characters of
        // the prefix. Without such a line the argument keeps its old value.
        if (line.rfind("leaves: ", 0) == 0) leaves = line;
        if (line.rfind("split: ", 0) != 0) continue;
        std::istringstream f(line.substr(7));
        std::string names;
        double length = 0;
        f >> names >> length;
        splits.emplace_back(names, length);
    }
    // Two programs may write the same tree with its branches in a different order. Sorting by
    // names lets the caller compare the splits index by index.
    std::sort(splits.begin(), splits.end());
    return splits;
}

TEST(TreeRunsPeers, NeighborBuildsOurTreeFromOurMatrix) {
    if (!tool_present(phylip_neighbor) || !biopython_present())
        GTEST_SKIP() << "PHYLIP neighbor or Biopython not installed";
    test::AlignedStore p(random_alignment(9, 120, 21));
    TempDir dir;
    const std::string ph = dir.file("t.ph"), dst = dir.file("t.dst");
    tree_run(p, "", ph, dst);

    // PHYLIP programs look for their input under this fixed name in the working directory and
    // write the tree to outtree there, hence the copy and the change of directory in the command.
    fs::copy_file(dst, dir.path / "infile");
    const std::string cmd =
        "cd " + dir.path.string() + " && printf 'Y\\n' | " + phylip_neighbor + " >/dev/null 2>&1";
    // The piped Y accepts neighbor's menu with its default settings. A fresh directory matters
    // here, because an existing output file would raise a further question that nothing answers.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(fs::exists(dir.path / "outtree"));

    std::string ours_leaves, theirs_leaves;
    const auto ours = parse_splits(splits_of(ph), ours_leaves);
    const auto theirs = parse_splits(splits_of((dir.path / "outtree").string()), theirs_leaves);
    ASSERT_EQ(ours.size(), theirs.size());
    // An unrooted tree of n leaves has n - 3 internal edges. Checking the count first keeps the
    // indexing below within both lists.
    ASSERT_EQ(ours.size(), 6u); // an unrooted tree of nine leaves has six internal edges
    for (std::size_t k = 0; k < ours.size(); ++k) {
        EXPECT_EQ(ours[k].first, theirs[k].first);
        // Neighbor works from distances rounded to three decimals, each off by up to 0.0005, while
        // our tree comes from the unrounded ones. Exact equality would therefore fail.
        EXPECT_NEAR(ours[k].second, theirs[k].second, 0.002) << ours[k].first;
    }
    // Leaf branch lengths: same names, lengths within the matrix file's precision.
    std::istringstream a(ours_leaves.substr(8)), b(theirs_leaves.substr(8));
    std::string x, y;
    while (a >> x && b >> y) {
        // Each entry has the form name:length and is split at the colon. Leaves are paired by
        // position, so the script must list them in the same order for both trees.
        EXPECT_EQ(x.substr(0, x.find(':')), y.substr(0, y.find(':')));
        EXPECT_NEAR(std::stod(x.substr(x.find(':') + 1)), std::stod(y.substr(y.find(':') + 1)),
                    0.002);
    }
}

TEST(TreeRunsPeers, BiopythonReadsBootstrapTreesInBothLabelModes) {
    if (!biopython_present()) GTEST_SKIP() << "Biopython not installed";
    // The two modes place the trial counts differently in the tree file: Biopython must find them
    // as comments in mode 1 and as node labels in mode 2.
    for (int mode : {1, 2}) {
        test::AlignedStore p(random_alignment(6, 60, 31));
        TempDir dir;
        Settings& s = p.settings;
        s.boot_ntrials = 50;
        s.bootstrap_format = mode;
        const std::string phb = dir.file("b.phb");
        bootstrap_run(p, "", phb);
        const std::string got = splits_of(phb);
        EXPECT_NE(got.find("leaves: seq1:"), std::string::npos) << got;
        EXPECT_NE(got.find("seq6:"), std::string::npos) << got;
        // Three internal edges of an unrooted six-leaf tree, each with its count.
        std::string leaves;
        // Six leaves give 6 - 3 = 3 splits; the collected leaves line is not needed here.
        EXPECT_EQ(parse_splits(got, leaves).size(), 3u) << got;
        EXPECT_NE(got.find(mode == 1 ? "comment: " : "label: "), std::string::npos) << got;
    }
}

} // namespace
} // namespace malvorn
