// End-to-end: the progressive stage with several workers (groups of disjoint subtrees aligned at
// the same time) writes the same alignment, guide tree and console text, standard error
// included, as the step-by-step run with MALVORNW_THREADS=1, on protein and nucleic acid, with
// delayed divergent sequences, a closely related pair, a masked profile and debug output.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = 0;
    std::string console, errors;
    std::map<std::string, std::string> files;
};

class ProgressiveWorkers : public malvorn::test::BinaryRun {
  protected:
    ProgressiveWorkers() : BinaryRun("progressive") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
        for (const auto& e : fs::directory_iterator(dir_)) inputs_.insert(e.path().filename());
    }

    // Runs the line with MALVORNW_THREADS=threads, keeps what it wrote and removes it.
    RunResult run_with(const std::string& line, const char* threads) {
        setenv("MALVORNW_THREADS", threads, 1);
        RunResult r;
        r.status = run_line(line);
        unsetenv("MALVORNW_THREADS");
        r.console = output_;
        r.errors = errors_;
        r.files = take_files_except(inputs_);
        return r;
    }

    std::set<fs::path> inputs_;
};

TEST_F(ProgressiveWorkers, EveryWorkerCountGivesTheStepByStepOutput) {
    struct Case {
        const char* line;
        const char* expect; // a text the console must hold, so the case does what it says
    };
    const Case cases[] = {
        {"prot20.fa", "Group 19: Sequences:  20"},
        {"prot20.fa /quicktree /output=gcg /outorder=input", "Group 19: Sequences:  19"},
        {"made6.fa", "Group 5: Sequences:   6"},
        // R1 and R2 are too divergent: their groups wait and they are added one by one.
        {"delayed.fa", "Delayed"},
        {"delayed.fa /maxdiv=60", "Sequence:"},
        // Everything delayed: the groups phase aligns nothing.
        {"delayed.fa /maxdiv=100", "Sequence:"},
        // The matrix choice, profiles, penalties and recursion printed for every group; with
        // variable zones for the close pair, whose line goes to standard error.
        {"delayed.fa /debug=3 /novgap", "Type 1,1"},
        {"delayed.fa /debug=5", "mean tmat"},
        // A gap-penalty mask on the input: every group rewrites it.
        {"mask.aln /align", "Group 1"},
    };
    for (const Case& c : cases) {
        const RunResult reference = run_with(c.line, "1");
        ASSERT_EQ(reference.status, 0) << c.line;
        EXPECT_NE(reference.console.find(c.expect), std::string::npos) << c.line;
        EXPECT_FALSE(reference.files.empty()) << c.line;
        for (const char* threads : {"2", "3", "8"}) {
            const RunResult r = run_with(c.line, threads);
            EXPECT_EQ(r.status, reference.status) << c.line << ", " << threads << " workers";
            EXPECT_EQ(r.console, reference.console) << c.line << ", " << threads << " workers";
            EXPECT_EQ(r.errors, reference.errors) << c.line << ", " << threads << " workers";
            EXPECT_EQ(r.files, reference.files) << c.line << ", " << threads << " workers";
        }
    }
}

TEST_F(ProgressiveWorkers, CloselyRelatedPairReportsVariableZonesOnStandardError) {
    const RunResult r = run_with("delayed.fa /debug=1 /novgap", "4");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.errors.find("Using variable zones to set gap penalties (pcid = "),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(r.console.find("Using variable zones"), std::string::npos);
}

} // namespace
