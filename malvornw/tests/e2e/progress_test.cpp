// End-to-end tests of the progress line: with standard error on a terminal (a pseudo-terminal
// made by the test) the pairwise stage of both methods, the progressive alignment and the
// bootstrap trials draw their line there and erase it, while standard output and the files
// written are the same as in a run with standard error in a file, which gets nothing on
// standard error. With standard output on the same terminal nothing is drawn.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TerminalRun {
    int status = -1;
    std::string terminal; // what the program wrote on the terminal
    std::string output;   // standard output, when it went to a file
};

class ProgressLine : public malvorn::test::BinaryRun {
  protected:
    ProgressLine() : BinaryRun("workers") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_fixture("prot20.fa");
    }

    // Runs the program in the directory with standard error on a new pseudo-terminal, and
    // standard output on that terminal too (`output_on_terminal`) or in a file.
    TerminalRun run_on_terminal(const std::string& line, bool output_on_terminal = false) {
        std::vector<std::string> args{MALVORNW_BIN};
        std::istringstream words(line);
        for (std::string w; words >> w;) args.push_back(w);
        const fs::path out = dir_ / ".stdout";
        TerminalRun r;
        int master = -1;
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return r;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            const int fd =
                output_on_terminal ? slave : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nul = open("/dev/null", O_RDONLY);
            if (fd < 0 || nul < 0) _exit(127);
            dup2(nul, 0);
            dup2(fd, 1);
            dup2(slave, 2);
            close(master);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(slave);
        char buffer[4096];
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
            r.terminal.append(buffer, static_cast<std::size_t>(got));
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (!output_on_terminal) {
            r.output = malvorn::test::read_file(out);
            fs::remove(out);
        }
        return r;
    }
};

// The terminal text is the first line drawn, maybe redrawn, then erased: "\r" and spaces as wide
// as the line, then "\r", last.
void expect_drawn_and_erased(const std::string& terminal, const std::string& first,
                             const std::string& what) {
    EXPECT_EQ(terminal.rfind(first, 0), 0u) << what << ": " << terminal;
    const std::size_t erase = terminal.rfind('\r', terminal.size() - 2);
    ASSERT_NE(erase, std::string::npos) << what;
    const std::size_t width = terminal.size() - erase - 2;
    EXPECT_GE(width, first.size() - 1) << what;
    EXPECT_EQ(terminal.substr(erase), std::string("\r").append(width, ' ').append("\r")) << what;
}

TEST_F(ProgressLine, PairwiseStageOfBothMethodsDrawsOnTheTerminalOnly) {
    const struct {
        const char* line;
        const char* output;
    } cases[] = {{"prot20.fa", "prot20.aln"}, {"prot20.fa /quicktree", "prot20.aln"}};
    for (const auto& c : cases) {
        const TerminalRun shown = run_on_terminal(c.line);
        const std::string aln_shown = file(c.output);
        fs::remove(dir_ / c.output);
        ASSERT_EQ(shown.status, 0) << c.line;
        expect_drawn_and_erased(shown.terminal,
                                "\rPairwise alignments: 0/190, 0:00 elapsed, -:-- left", c.line);
        // The progressive stage follows: 19 groups for 20 sequences, then every sequence added
        // one by one after them ("Sequence:" lines).
        int added = 0;
        for (auto at = shown.output.find("\nSequence:"); at != std::string::npos;
             at = shown.output.find("\nSequence:", at + 1))
            ++added;
        const std::string progressive =
            "\rProgressive alignment: 0/" + std::to_string(19 + added) + ", 0:00 elapsed";
        EXPECT_NE(shown.terminal.find(progressive), std::string::npos) << c.line;

        // Standard error in a file: nothing there, and the same output and files.
        ASSERT_EQ(run_line(c.line), 0) << c.line;
        EXPECT_EQ(errors_, "") << c.line;
        EXPECT_EQ(shown.output, output_) << c.line;
        EXPECT_EQ(aln_shown, file(c.output)) << c.line;
    }
}

TEST_F(ProgressLine, BootstrapTrialsDrawOnTheTerminalOnly) {
    ASSERT_EQ(run_line("prot20.fa /quicktree"), 0);
    const std::string line = "prot20.aln /bootstrap=200 /seed=7";
    const TerminalRun shown = run_on_terminal(line);
    const std::string tree_shown = file("prot20.phb");
    ASSERT_EQ(shown.status, 0);
    expect_drawn_and_erased(shown.terminal, "\rBootstrap trials: 0/200, 0:00 elapsed, -:-- left",
                            line);
    fs::remove(dir_ / "prot20.phb");

    ASSERT_EQ(run_line(line), 0);
    EXPECT_EQ(errors_, "");
    EXPECT_EQ(shown.output, output_);
    EXPECT_EQ(tree_shown, file("prot20.phb"));
    EXPECT_NE(tree_shown, "");
}

TEST_F(ProgressLine, NothingDrawnWhenStandardOutputIsTheSameTerminal) {
    const TerminalRun both = run_on_terminal("prot20.fa", true);
    ASSERT_EQ(both.status, 0);
    EXPECT_NE(both.terminal.find("Start of Pairwise alignments"), std::string::npos);
    EXPECT_EQ(both.terminal.find("elapsed"), std::string::npos);
    EXPECT_EQ(both.terminal.find("Pairwise alignments:"), std::string::npos);
}

} // namespace
