// The matrix options of the command line run on user files: good files of all four kinds are
// accepted and the run goes on; a file that does not read ends the run with status 1 and the
// reader's own message as the last thing printed.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A temporary directory holding copies of the matrix fixtures, removed afterwards.
class MatrixOptionRun : public malvorn::test::BinaryRun {
  protected:
    MatrixOptionRun() : BinaryRun("matrix") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
    }
};

std::string error(const std::string& text) {
    return "\n\nERROR: " + text + "\n\n";
}

using malvorn::test::ends_with;

TEST_F(MatrixOptionRun, GoodUserFilesOfEveryKindAreAccepted) {
    const char* cases[] = {
        "seqs.fa /convert /matrix=protein.mat",   // single matrix, profile stage
        "seqs.fa /convert /matrix=series.ser",    // series, profile stage
        "seqs.fa /convert /pwmatrix=protein.mat", // pairwise stage
        "dna.fa /convert /dnamatrix=dna.mat",     // DNA, profile stage
        "dna.fa /convert /pwdnamatrix=dna.mat",   // DNA, pairwise stage
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run_line(args), 0) << output_;
        EXPECT_EQ(output_.find("ERROR"), std::string::npos) << output_;
        EXPECT_EQ(output_.find("WARNING"), std::string::npos) << output_;
        // The conversion went on to write the alignment file after the matrix was read.
        const std::string input(args, std::string_view(args).find('.'));
        EXPECT_TRUE(fs::exists(dir_ / (input + ".aln")));
        fs::remove(dir_ / (input + ".aln"));
    }
}

TEST_F(MatrixOptionRun, UnreadableUserFilesEndTheRun) {
    struct Case {
        const char* args;
        std::string tail;
    };
    const Case cases[] = {
        {"seqs.fa /convert /matrix=short.mat", error("wrong format in matrix short.mat")},
        {"seqs.fa /convert /matrix=badlimits.ser",
         error("in file badlimits.ser: lower limit is greater than upper (50-50)\n")},
        {"seqs.fa /convert /pwmatrix=series.ser", error("in series.ser - single matrix expected.")},
        {"dna.fa /convert /dnamatrix=nosuch.mat", error("Cannot find matrix file [nosuch.mat]")},
        {"dna.fa /convert /pwdnamatrix=short.mat", error("wrong format in matrix short.mat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run_line(c.args), 1);
        EXPECT_TRUE(ends_with(output_, c.tail)) << output_;
    }
}

} // namespace
