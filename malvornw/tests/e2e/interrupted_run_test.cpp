// End-to-end tests of runs interrupted (SIGINT, SIGTERM) while their outputs are open: an
// alignment interrupted at moments spread over the whole run, and a long bootstrap. Each output
// is either the earlier file of its name or the complete new one, never a part, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sixty related random protein sequences of 200 residues: long enough to align that an
// interrupt can be sent at many moments of the run.
std::string many_sequences() {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    unsigned state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fffu;
    };
    std::string root;
    for (int k = 0; k < 200; ++k) root += letters[next() % letters.size()];
    std::string fasta;
    for (int i = 1; i <= 60; ++i) {
        std::string s = root;
        for (char& c : s)
            if (next() % 100 < 30) c = letters[next() % letters.size()];
        fasta += ">s" + std::to_string(i) + "\n" + s + "\n";
    }
    return fasta;
}

class InterruptedRun : public malvorn::test::BinaryRun {
  protected:
    InterruptedRun() : BinaryRun("reliability") {}

    // Starts the program in the directory on two workers (so that the run's length varies
    // little with the machine), standard output to a file, standard input empty.
    pid_t start(const std::vector<std::string>& args) const {
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            const int out = open("/dev/null", O_WRONLY);
            const int in = open("/dev/null", O_RDONLY);
            if (out < 0 || in < 0) _exit(127);
            dup2(out, 1);
            dup2(out, 2);
            dup2(in, 0);
            setenv("MALVORNW_THREADS", "2", 1);
            std::string bin = MALVORNW_BIN;
            std::vector<std::string> copy = args;
            std::vector<char*> argv{bin.data()};
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    static int wait_for(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // Runs the program to its end; the time it took.
    Clock::duration timed_run(const std::vector<std::string>& args) const {
        const auto begin = Clock::now();
        const int status = wait_for(start(args));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return Clock::now() - begin;
    }

    // Starts a run, sends `sig` after `delay`, and returns how it ended.
    int interrupted(const std::vector<std::string>& args, Clock::duration delay, int sig) const {
        const pid_t pid = start(args);
        std::this_thread::sleep_for(delay);
        kill(pid, sig);
        return wait_for(pid);
    }

    bool temporaries_left() const {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".tmp") != std::string::npos) return true;
        return false;
    }
};

const std::string earlier_alignment = "an earlier alignment\n";
const std::string earlier_tree = "an earlier tree\n";

TEST_F(InterruptedRun, AnAlignmentLeavesTheEarlierOrTheCompleteNewFiles) {
    put("seqs.fa", many_sequences());
    const Clock::duration whole = timed_run({"seqs.fa"});
    const std::string new_alignment = file("seqs.aln");
    const std::string new_tree = file("seqs.dnd");
    ASSERT_NE(new_alignment.find("s60"), std::string::npos);

    // Moments spread over the whole run: the guide tree's temporary file is open from before
    // the pairwise stage to the end of neighbour-joining, the alignment's at the end.
    int ended_by_signal = 0;
    for (int k = 1; k <= 12; ++k) {
        const int sig = k % 2 == 0 ? SIGINT : SIGTERM;
        const Clock::duration delay = whole * k / 12;
        SCOPED_TRACE("signal " + std::to_string(sig) + " after " +
                     std::to_string(std::chrono::duration<double>(delay).count()) + " s");
        put("seqs.aln", earlier_alignment);
        put("seqs.dnd", earlier_tree);
        const int status = interrupted({"seqs.fa"}, delay, sig);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), sig);
            ++ended_by_signal;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(file("seqs.aln"), new_alignment) << "a run that ended wrote everything";
        }
        const std::string aln = file("seqs.aln");
        const std::string dnd = file("seqs.dnd");
        EXPECT_TRUE(aln == earlier_alignment || aln == new_alignment) << aln.size();
        EXPECT_TRUE(dnd == earlier_tree || dnd == new_tree) << dnd;
        EXPECT_FALSE(temporaries_left());
    }
    EXPECT_GT(ended_by_signal, 0) << "no run was interrupted";
}

TEST_F(InterruptedRun, ALongBootstrapLeavesTheEarlierFilesAndNoTemporary) {
    put("seqs.fa", many_sequences());
    timed_run({"seqs.fa"});
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        put("seqs.njb", earlier_tree);
        put("seqs.phb", earlier_tree);
        // Ten thousand trials of sixty sequences take seconds; the report and the tree are
        // open from the start.
        const int status = interrupted({"seqs.aln", "/bootstrap=10000", "/outputtree=nj"},
                                       std::chrono::milliseconds(300), sig);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(file("seqs.njb"), earlier_tree);
        EXPECT_EQ(file("seqs.phb"), earlier_tree);
        EXPECT_FALSE(temporaries_left());
    }
}

} // namespace
