// End-to-end tests of the guide-tree-only run: /newtree=FILE with the full and the fast
// (/quicktree) pairwise method, protein and DNA, and the two-sequence guide tree.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

// Runs the program on small inputs and compares the guide tree it writes with a stored or literal
// tree. Inputs are copied into dir_, and the trees are read back from there. Console text is taken
// from output_ after a run, cut to start at the pairwise step.
class NewTreeRun : public malvorn::test::BinaryRun {
  protected:
    NewTreeRun() : BinaryRun("newtree") {}

    // The console from the pairwise step on.
    std::string from_pairwise_step() const {
        // The match includes the leading line feed, so the returned text starts with it; without a
        // match the whole console is returned and shows up in the failed comparison.
        const auto k = output_.find("\nStart of Pairwise alignments");
        return k == std::string::npos ? output_ : output_.substr(k);
    }
};

TEST_F(NewTreeRun, GuideTreesOfBothMethodsForProteinAndDna) {
    struct Case {
        const char* input;
        bool quick;
        const char* console;
        // Shared by both methods of an input: only the console text may differ.
        const char* tree;
    } cases[] = {
        {"prot.fa", false, "prot_full.txt", "prot.dnd"},
        {"prot.fa", true, "prot_quick.txt", "prot.dnd"},
        {"dna.fa", false, "dna_full.txt", "dna.dnd"},
        {"dna.fa", true, "dna_quick.txt", "dna.dnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.quick ? " /quicktree" : ""));
        // Cases reuse one file name, so from the second on the copy must overwrite.
        fs::copy_file(fixture(c.input), dir_ / "seqs.fa", fs::copy_options::overwrite_existing);
        // A tree left by the previous case would otherwise hide a run that writes none.
        fs::remove(dir_ / "seqs.dnd");
        std::vector<std::string> args = {"seqs.fa", "/newtree=seqs.dnd"};
        if (c.quick) args.push_back("/quicktree");
        ASSERT_EQ(run(args), 0) << output_;
        EXPECT_EQ(from_pairwise_step(), read_file(fixture(c.console)) +
                                            "\nGuide tree        file created:   [seqs.dnd]\n");
        EXPECT_EQ(read_file(dir_ / "seqs.dnd"), read_file(fixture(c.tree)));
        // Only the guide tree: no alignment file is written.
        EXPECT_FALSE(fs::exists(dir_ / "seqs.aln"));
    }
}

TEST_F(NewTreeRun, TwoSequencesGetHalfTheDistanceAndALineFeed) {
    fs::copy_file(fixture("two.fa"), dir_ / "two.fa");
    ASSERT_EQ(run({"two.fa", "/newtree=pair.dnd"}), 0) << output_;
    // Two branches of 0.05000 add up to a distance of 0.1.
    EXPECT_EQ(read_file(dir_ / "pair.dnd"), "(p1:0.05000,p2:0.05000);\n");
    ASSERT_EQ(run({"two.fa", "/newtree=quick.dnd", "/quicktree"}), 0) << output_;
    EXPECT_EQ(read_file(dir_ / "quick.dnd"), "(p1:0.05000,p2:0.05000);\n");
}

} // namespace
