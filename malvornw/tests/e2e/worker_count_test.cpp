// End-to-end tests of the worker count: a run limited to one processor (as taskset -c 0 does),
// MALVORNW_THREADS=1 (the sequential loops), another count and a refused value all write the
// same files and the same console text as the default run, for the pairwise stages, the tree
// run and the bootstrap run; a refused value is reported on standard error only.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <sched.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

// Everything a run leaves: its console text and the files it wrote.
struct RunResult {
    int status = 0;
    std::string console;
    std::map<std::string, std::string> files;
};

class WorkerCount : public malvorn::test::BinaryRun {
  protected:
    WorkerCount() : BinaryRun("workers") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_fixture("prot20.fa");
        fs::copy_file(fs::path(MALVORN_FIXTURES) / "align" / "made6.fa", dir_ / "made6.fa");
        for (const auto& e : fs::directory_iterator(dir_)) inputs_.insert(e.path().filename());
    }

    // Runs the line, keeps what it wrote, and removes the files it wrote so that the next run
    // starts from the same directory. `threads`: the value of MALVORNW_THREADS (null: unset);
    // `one_processor`: the run may use processor 0 only.
    RunResult run_with(const std::string& line, const char* threads, bool one_processor) {
        if (threads)
            setenv("MALVORNW_THREADS", threads, 1);
        else
            unsetenv("MALVORNW_THREADS");
        cpu_set_t saved;
        CPU_ZERO(&saved);
        if (one_processor) {
            EXPECT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
            cpu_set_t only;
            CPU_ZERO(&only);
            CPU_SET(0, &only);
            EXPECT_EQ(sched_setaffinity(0, sizeof only, &only), 0);
        }
        RunResult r;
        r.status = run_line(line);
        if (one_processor) {
            EXPECT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
        }
        unsetenv("MALVORNW_THREADS");
        r.console = output_;
        r.files = take_files_except(inputs_);
        return r;
    }

    std::set<fs::path> inputs_;
};

TEST_F(WorkerCount, EveryCountGivesTheDefaultRunsOutput) {
    // The alignment the tree runs read, made once by the default run.
    const RunResult aligned = run_with("prot20.fa", nullptr, false);
    ASSERT_EQ(aligned.status, 0);
    ASSERT_EQ(aligned.files.count("prot20.aln"), 1u);
    put("tree.aln", aligned.files.at("prot20.aln"));
    inputs_.insert("tree.aln");

    const char* lines[] = {
        "prot20.fa",
        "prot20.fa /quicktree",
        "made6.fa /newtree=made6.dnd",
        "made6.fa /quicktree",
        "tree.aln /tree /outputtree=nj",
        "tree.aln /tree /outputtree=dist /kimura /tossgaps",
        "tree.aln /bootstrap=60 /outputtree=nj /seed=5",
    };
    struct Variant {
        const char* what;
        const char* threads;
        bool one_processor;
    };
    const Variant variants[] = {
        {"one processor", nullptr, true},
        {"MALVORNW_THREADS=1", "1", false},
        {"MALVORNW_THREADS=3", "3", false},
        {"MALVORNW_THREADS=1 on one processor", "1", true},
        {"refused MALVORNW_THREADS=0", "0", false},
        {"refused MALVORNW_THREADS=many", "many", false},
    };
    for (const char* line : lines) {
        const RunResult reference = run_with(line, nullptr, false);
        EXPECT_EQ(reference.status, 0) << line;
        EXPECT_FALSE(reference.files.empty()) << line;
        for (const Variant& v : variants) {
            const RunResult r = run_with(line, v.threads, v.one_processor);
            EXPECT_EQ(r.status, reference.status) << line << ", " << v.what;
            EXPECT_EQ(r.console, reference.console) << line << ", " << v.what;
            EXPECT_EQ(r.files, reference.files) << line << ", " << v.what;
        }
    }
}

TEST_F(WorkerCount, ARefusedValueIsReportedOnStandardErrorOnly) {
    const std::string command = "cd '" + dir_.string() + "' && MALVORNW_THREADS=" +
                                "two '" MALVORNW_BIN "' prot20.fa /quicktree >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string err = read_file(dir_ / "err.txt");
    EXPECT_EQ(err.rfind("malvornw: MALVORNW_THREADS must be a whole number from 1 to 1024, not "
                        "\"two\"; using ",
                        0),
              0u)
        << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(read_file(dir_ / "out.txt").find("MALVORNW_THREADS"), std::string::npos);
}

} // namespace
