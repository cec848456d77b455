// End-to-end tests of the tree runs: /tree with the /outputtree choices and the distance
// options, /bootstrap with /seed and both /bootlabels modes; exact files and announcements.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

class TreeRunsCommandLine : public malvorn::test::BinaryRun {
  protected:
    TreeRunsCommandLine() : BinaryRun("tree_runs") {}

    void SetUp() override {
        BinaryRun::SetUp();
        // The cases name the alignment without a path, so it must lie in the run's directory
        // before the first run. written() leaves it out by this name, which also keeps the test's
        // clearing loop from deleting it.
        copy_fixture("aln.aln");
    }

    // The files the runs write, other than the alignment itself.
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "aln.aln") names.push_back(e.path().filename().string());
        // directory_iterator gives names in an unspecified order; sorting makes the result
        // comparable with a sorted list of expected names.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using malvorn::test::ends_with;

// The expected files are worked out by fixtures/tree_runs/reference.py from the alignment
// alone (see the README there).
TEST_F(TreeRunsCommandLine, TreeAndBootstrapFilesAndTheirAnnouncements) {
    struct Output {
        const char* file;     // written into the run's directory
        const char* expected; // fixture holding its exact contents
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<Output> outputs; // in the order they are announced
        // Null where the files of one case carry different texts; the text is then chosen by the
        // file's extension.
        const char* announcement;    // the text before each file's name
    };
    const char* tree = "\nPhylogenetic tree file created:   [";
    const char* matrix = "\nDistance matrix  file  created:   [";
    const char* boot = "\nBootstrap output file completed       [";
    const Case cases[] = {
        {{"aln.aln", "/tree"}, {{"aln.ph", "plain.ph"}}, tree},
        {{"aln.aln", "/tree", "/outputtree=nj"},
         {{"aln.nj", "plain.nj"}, {"aln.ph", "plain.ph"}},
         tree},
        {{"aln.aln", "/tree", "/outputtree=dist"},
         {{"aln.ph", "plain.ph"}, {"aln.dst", "plain.dst"}},
         nullptr},
        {{"aln.aln", "/tree", "/outputtree=nj", "/kimura", "/tossgaps"},
         {{"aln.nj", "kimura.nj"}, {"aln.ph", "kimura.ph"}},
         tree},
        {{"aln.aln", "/bootstrap=100", "/seed=7"}, {{"aln.phb", "boot.phb"}}, boot},
        {{"aln.aln", "/bootstrap=100", "/seed=7", "/outputtree=nj"},
         {{"aln.njb", "boot.njb"}, {"aln.phb", "boot.phb"}},
         boot},
        {{"aln.aln", "/bootstrap=100", "/seed=7", "/bootlabels=node"},
         {{"aln.phb", "node.phb"}},
         boot},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        std::vector<std::string> expected_names;
        std::string announcements;
        // For /outputtree=dist the null announcement gives the tree text for aln.ph and then the
        // matrix text for aln.dst. The texts begin with a newline, so none is added between them.
        for (const Output& o : c.outputs) {
            expected_names.push_back(o.file);
            const bool dst = std::string(o.file).ends_with(".dst");
            announcements += std::string(c.announcement ? c.announcement
                                         : dst          ? matrix
                                                        : tree) +
                             o.file + "]";
        }
        // Sorted to match written(); c.outputs itself keeps the announced order, where aln.ph
        // comes before aln.dst.
        std::sort(expected_names.begin(), expected_names.end());
        std::string first_run;
        for (int repeat = 0; repeat < 2; ++repeat) {
            // Removes what the previous run or case left, so the files checked below must come
            // from this run. written() returns a finished list, so the removal does not disturb a
            // directory iteration in progress.
            for (const std::string& f : written()) fs::remove(dir_ / f);
            ASSERT_EQ(run(c.args), 0) << output_;
            EXPECT_EQ(written(), expected_names);
            std::string files;
            for (const Output& o : c.outputs) {
                const std::string got = read_file(dir_ / o.file);
                EXPECT_EQ(got, read_file(fixture(o.expected))) << o.file;
                files += got;
            }
            // The announcements must be the last text of the run: one newline follows the final ]
            // and nothing else.
            EXPECT_TRUE(ends_with(output_, announcements + "\n")) << output_;
            // A second run with the same command line writes the same files.
            if (repeat == 0) {
                first_run = files;
            } else {
                EXPECT_EQ(files, first_run);
            }
        }
        // Only the bootstrap lines give a seed. The indexing needs an option after the alignment
        // in each case. output_ holds the second run's text here.
        if (c.args[1] == "/bootstrap=100") {
            EXPECT_NE(output_.find("\ntemp = 7; seed = 7;\n"), std::string::npos);
        }
    }
}

TEST_F(TreeRunsCommandLine, GuideTreeThatCannotBeWrittenIsReported) {
    // /dev/full can be opened, but writing to it fails as on a full disk, so the failure comes at
    // writing.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(run({"aln.aln", "/newtree=/dev/full"}), 1) << output_;
    EXPECT_TRUE(ends_with(output_, "\n\nERROR: Cannot write output file [/dev/full]\n\n\n"))
        << output_;
    // The same option with a writable name succeeds, which ties the failure above to the file and
    // not to the option.
    ASSERT_EQ(run({"aln.aln", "/newtree=given.dnd"}), 0) << output_;
    EXPECT_TRUE(ends_with(output_, "\nGuide tree        file created:   [given.dnd]\n")) << output_;
    EXPECT_EQ(read_file(dir_ / "given.dnd").substr(0, 2), "(\n");
}

} // namespace
