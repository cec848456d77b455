// Complete alignment runs from the command line: the run's console text in order, the
// alignment and guide tree files, /usetree reproducing the alignment, every input format
// giving the same result, the output order, and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"

namespace {

namespace fs = std::filesystem;

// A temporary directory holding copies of the alignment fixtures.
class AlignRun : public malvorn::test::BinaryRun {
  protected:
    AlignRun() : BinaryRun("align") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
    }

    // Runs the program on the arguments of one line.
    int run(const std::string& args) { return run_line(args); }
};

// Names of the sequence lines of the first block of a Malvorn alignment file, in order.
std::vector<std::string> aln_names(const std::string& aln) {
    std::vector<std::string> names;
    std::istringstream in(aln);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line) && line.empty()) {
    }
    do {
        if (line.empty() || line[0] == ' ') break;
        names.push_back(line.substr(0, line.find(' ')));
    } while (std::getline(in, line));
    return names;
}

// Two protein sequences, the second inside the first; with the identity matrix every matched
// column of the profile step scores 10 x 100, so the group scores 10 matches = 100. Pairwise,
// the second lies wholly in the first: identity 100, distance 0, both branches 0. The
// alignment score: BLOSUM45 D 7 E 6 F 8 G 7 H 10 I 5 K 5 L 5 M 6 N 6 = 65, less 10 per gap
// opening of c against a (before D and after N): 45.
TEST_F(AlignRun, PairRunPrintsEachStepAndWritesBothFiles) {
    ASSERT_EQ(run("pair.fa /matrix=id"), 0) << output_;
    EXPECT_EQ(output_from("Start of Pairwise"), "Start of Pairwise alignments\n"
                                                "Aligning...\n"
                                                "Sequences (1:2) Aligned. Score:  100\n"
                                                "Guide tree        file created:   [pair.dnd]\n"
                                                "Start of Multiple Alignment\n"
                                                "There are 1 groups\n"
                                                "Aligning...\n"
                                                "Group 1: Sequences:   2      Score:100\n"
                                                "Alignment Score 45\n"
                                                "MALVORN-Alignment file created  [pair.aln]\n");
    EXPECT_EQ(file("pair.dnd"), "(a:0.00000,c:0.00000);\n");
    EXPECT_EQ(file("pair.aln"), "MALVORN W (1.8) multiple sequence alignment\n\n"
                                "\n"
                                "a               ACDEFGHIKLMNPQRSTVWY\n"
                                "c               --DEFGHIKLMN--------\n"
                                "                  **********        \n");
}

// The steps of a run on real families come in the specified order, for protein and DNA.
TEST_F(AlignRun, RunTextComesInOrderForProteinAndDna) {
    struct Case {
        const char* input;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"globins4.fa",
         {"\nStart of Pairwise alignments\n", "\nAligning...\n",
          "\nSequences (1:2) Aligned. Score:  ", "\nSequences (3:4) Aligned. Score:  ",
          "\nGuide tree        file created:   [globins4.dnd]\n", "\nStart of Multiple Alignment\n",
          "\nThere are 3 groups\n", "\nAligning...\n",
          "\nGroup 1: Sequences:   2      Score:", "\nGroup 3:", "\nAlignment Score ",
          "\nMALVORN-Alignment file created  [globins4.aln]\n"}},
        {"made6.fa",
         {"\nStart of Pairwise alignments\n", "\nSequences (5:6) Aligned. Score:  ",
          "\nGuide tree        file created:   [made6.dnd]\n", "\nStart of Multiple Alignment\n",
          "\nThere are 5 groups\n", "\nGroup 5: Sequences:   6      Score:", "\nAlignment Score ",
          "\nMALVORN-Alignment file created  [made6.aln]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(run(c.input), 0) << output_;
        std::size_t at = 0;
        for (const auto& step : c.steps) {
            const auto p = output_.find(step, at);
            ASSERT_NE(p, std::string::npos) << "missing or out of order: " << step << output_;
            at = p + 1;
        }
        EXPECT_EQ(output_.find("ERROR"), std::string::npos) << output_;
    }
    EXPECT_NE(file("made6.aln").find("MALVORN W (1.8) multiple sequence alignment\n\n\n"),
              std::string::npos);
}

// Aligning along the guide tree that a run wrote gives the same alignment byte for byte, and
// running again gives the same files.
TEST_F(AlignRun, UsetreeAndRerunReproduceTheAlignment) {
    for (const std::string base : {"globins4", "made6"}) {
        SCOPED_TRACE(base);
        ASSERT_EQ(run(base + ".fa"), 0) << output_;
        const std::string aln = file(base + ".aln");
        const std::string dnd = file(base + ".dnd");
        ASSERT_FALSE(aln.empty());
        ASSERT_FALSE(dnd.empty());

        ASSERT_EQ(run(base + ".fa"), 0);
        EXPECT_EQ(file(base + ".aln"), aln);
        EXPECT_EQ(file(base + ".dnd"), dnd);

        fs::rename(dir_ / (base + ".dnd"), dir_ / "given.dnd");
        ASSERT_EQ(run(base + ".fa /usetree=given.dnd"), 0) << output_;
        EXPECT_EQ(output_.find("Start of Pairwise"), std::string::npos);
        EXPECT_NE(output_.find("\nStart of Multiple Alignment\n"), std::string::npos);
        EXPECT_EQ(file(base + ".aln"), aln);
        EXPECT_FALSE(exists(base + ".dnd"));
    }
}

// The same sequences in every input format align to the same file.
TEST_F(AlignRun, EveryInputFormatGivesTheSameAlignment) {
    ASSERT_EQ(run("globins4.fa"), 0) << output_;
    const std::string expected = file("globins4.aln");
    for (const char* ext : {"pir", "embl", "gde", "rsf", "msf", "mln"}) {
        SCOPED_TRACE(ext);
        fs::remove(dir_ / "globins4.aln");
        ASSERT_EQ(run(std::string("globins4.") + ext), 0) << output_;
        EXPECT_EQ(file("globins4.aln"), expected);
    }
}

TEST_F(AlignRun, OutputOrderIsJoiningOrderUnlessInputOrderIsAsked) {
    ASSERT_EQ(run("globins4.fa /outorder=input"), 0) << output_;
    EXPECT_EQ(aln_names(file("globins4.aln")),
              (std::vector<std::string>{"HBB_HUMAN", "HBA_HUMAN", "MYG_PHYCA", "GLB5_PETMA"}));
    // By default the sequences are listed in the order they joined the alignment: the first
    // group's pair first, the rest as the progressive steps added them.
    ASSERT_EQ(run("globins4.fa"), 0) << output_;
    const auto names = aln_names(file("globins4.aln"));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "HBB_HUMAN");
    EXPECT_EQ(names[1], "HBA_HUMAN");
}

TEST_F(AlignRun, UsetreeRefusals) {
    ASSERT_EQ(run("globins4.fa /usetree=missing.dnd"), 1);
    EXPECT_NE(output_.find("\n\nERROR: Cannot open tree file [missing.dnd]\n\n"), std::string::npos)
        << output_;
    EXPECT_EQ(output_.find("Start of Multiple Alignment"), std::string::npos);

    std::ofstream(dir_ / "other.dnd")
        << "((HBB_HUMAN:0.1,HBA_HUMAN:0.1):0.1,MYG_PHYCA:0.2,OTHER:0.3);\n";
    ASSERT_EQ(run("globins4.fa /usetree=other.dnd"), 1);
    EXPECT_NE(output_.find("\n\nERROR: tree not compatible with alignment:\nglb5_petma not "
                           "found\n\n"),
              std::string::npos)
        << output_;
    EXPECT_EQ(output_.find("MALVORN-Alignment file created"), std::string::npos);
}

// An input in the Malvorn format has the name the result will take; a run that fails before
// there is a result leaves it as it was.
TEST_F(AlignRun, FailedRunLeavesAnInputOfTheOutputNameAlone) {
    fs::copy_file(dir_ / "globins4.mln", dir_ / "seqs.aln");
    const std::string input = file("seqs.aln");
    for (const char* args : {"seqs.aln /usetree=missing.dnd", "seqs.aln /usetree=other.dnd"}) {
        SCOPED_TRACE(args);
        std::ofstream(dir_ / "other.dnd") << "(HBB_HUMAN:0.1,HBA_HUMAN:0.2);\n";
        ASSERT_EQ(run(args), 1);
        EXPECT_NE(output_.find("\n\nERROR: "), std::string::npos) << output_;
        EXPECT_EQ(file("seqs.aln"), input);
    }
    // A run that succeeds replaces it with the alignment.
    ASSERT_EQ(run("seqs.aln"), 0) << output_;
    EXPECT_NE(output_.find("MALVORN-Alignment file created  [seqs.aln]"), std::string::npos);
    EXPECT_NE(file("seqs.aln"), input);
}

} // namespace
