// The output file that replaces the file of its name only once it is complete: a complete
// write, a write that fails part way (a file size limit stands in for a full disk), a device,
// a symbolic link, an output given up, one added to, an interrupted writer with and without the
// handler that removes the temporary files.
#include "state/output_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "numbered_name.h"
#include "temp_dir.h"

namespace malvorn {
namespace {

namespace fs = std::filesystem;
using test::file_text;

class OutputFileTest : public test::TempDirTest {
  protected:
    // The names in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(at(name), std::ios::binary) << text;
    }
};

// Writes `text` to an output opened for `name` and commits it.
bool write_whole(const std::string& name, const std::string& text, bool keep = false) {
    OutputFile out;
    if (!out.open(name, keep)) return false;
    std::fputs(text.c_str(), out.get());
    return out.commit();
}

// Lowers the file size limit for the scope of one test: writes beyond `bytes` fail with EFBIG
// (the signal that would end the process is ignored), as they would on a full disk.
class SizeLimit {
  public:
    explicit SizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~SizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    sighandler_t old_handler_;
};

TEST_F(OutputFileTest, ACompleteWriteReplacesTheFileAndKeepsItsMode) {
    put("seqs.aln", "the earlier file\n");
    chmod(at("seqs.aln").c_str(), 0640);
    OutputFile out;
    ASSERT_TRUE(out.open(at("seqs.aln")));
    std::fputs("the new text\n", out.get());
    EXPECT_EQ(file_text(at("seqs.aln")), "the earlier file\n") << "untouched until committed";
    EXPECT_EQ(names().size(), 2u) << "the temporary file sits next to it";
    EXPECT_TRUE(out.commit());
    EXPECT_FALSE(out);
    EXPECT_EQ(file_text(at("seqs.aln")), "the new text\n");
    EXPECT_EQ(names(), std::vector<std::string>{"seqs.aln"});
    struct stat st {};
    ASSERT_EQ(stat(at("seqs.aln").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(out.commit()) << "nothing left to commit";
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheEarlierFileAndNoTemporary) {
    const std::string earlier(100, 'e');
    const std::string big(100000, 'x');
    struct Case {
        const char* label;
        bool exists;
    } cases[] = {{"over an earlier file", true}, {"a new file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(at("out.aln"));
        if (c.exists) put("out.aln", earlier);
        {
            SizeLimit limit(4096);
            EXPECT_FALSE(write_whole(at("out.aln"), big));
        }
        EXPECT_EQ(names(),
                  c.exists ? std::vector<std::string>{"out.aln"} : std::vector<std::string>{});
        if (c.exists) {
            EXPECT_EQ(file_text(at("out.aln")), earlier);
        }
    }
}

TEST_F(OutputFileTest, ADeviceIsWrittenDirectly) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(write_whole("/dev/full", std::string(10000, 'x')));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // Through a link too: the link stays and the device is not replaced.
    fs::create_symlink("/dev/full", dir_ / "three.dnd");
    EXPECT_FALSE(write_whole(at("three.dnd"), "(a,b);\n"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "three.dnd"));
    EXPECT_EQ(names(), std::vector<std::string>{"three.dnd"});
    EXPECT_TRUE(write_whole("/dev/null", "text\n"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtTheReplacedFile) {
    fs::create_directory(dir_ / "real");
    put("real/seqs.aln", "old\n");
    fs::create_symlink(dir_ / "real" / "seqs.aln", dir_ / "seqs.aln");
    EXPECT_TRUE(write_whole(at("seqs.aln"), "new\n"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "seqs.aln"));
    EXPECT_EQ(file_text(at("real/seqs.aln")), "new\n");
}

TEST_F(OutputFileTest, GivingUpLeavesTheEarlierFile) {
    put("a.aln", "old\n");
    {
        OutputFile out;
        ASSERT_TRUE(out.open(at("a.aln")));
        std::fputs("half", out.get());
    } // not committed
    EXPECT_EQ(file_text(at("a.aln")), "old\n");
    EXPECT_EQ(names(), std::vector<std::string>{"a.aln"});
    OutputFile moved;
    {
        OutputFile out;
        ASSERT_TRUE(out.open(at("a.aln")));
        moved = std::move(out);
    }
    std::fputs("new\n", moved.get());
    EXPECT_TRUE(moved.commit());
    EXPECT_EQ(file_text(at("a.aln")), "new\n");
}

TEST_F(OutputFileTest, AddingKeepsThePresentContent) {
    put("x", "first format\n");
    EXPECT_TRUE(write_whole(at("x"), "second format\n", true));
    EXPECT_EQ(file_text(at("x")), "first format\nsecond format\n");
    EXPECT_TRUE(write_whole(at("new"), "only\n", true));
    EXPECT_EQ(file_text(at("new")), "only\n");
}

TEST_F(OutputFileTest, ADirectoryOrAMissingFolderCannotBeOpened) {
    OutputFile out;
    EXPECT_FALSE(out.open(dir_.string()));
    EXPECT_FALSE(out.open(at("missing/x.aln")));
    EXPECT_FALSE(out);
    EXPECT_EQ(names(), std::vector<std::string>{});
}

// How a writer in a child process ended, and what it left: the child opens `count` outputs
// over earlier files, writes to them until told it is under way, and is then sent `sig`.
struct Interrupted {
    int status = 0;
    std::vector<std::string> names;
};

class InterruptedWriter : public OutputFileTest {
  protected:
    Interrupted interrupt(int sig, bool handler, int count = 2) {
        for (int k = 0; k < count; ++k) put("big" + std::to_string(k) + ".aln", "old\n");
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            if (handler) remove_temporaries_on_interrupt();
            std::vector<OutputFile> outs(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k)
                if (!outs[static_cast<std::size_t>(k)].open(at("big" + std::to_string(k) + ".aln")))
                    _exit(2);
            const std::string line(1000, 'x');
            for (int i = 0;; ++i) {
                for (OutputFile& out : outs) std::fputs(line.c_str(), out.get());
                if (i == 100 && write(ready[1], "r", 1) != 1) _exit(3);
            }
        }
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        kill(pid, sig);
        Interrupted result;
        waitpid(pid, &result.status, 0);
        close(ready[0]);
        close(ready[1]);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(file_text(at("big" + std::to_string(k) + ".aln")), "old\n");
        result.names = names();
        for (const std::string& n : result.names) fs::remove(dir_ / n);
        return result;
    }
};

TEST_F(InterruptedWriter, LeavesTheEarlierFilesAndWithTheHandlerNoTemporary) {
    struct Case {
        int sig;
        bool handler;
        bool temporaries_removed;
    } cases[] = {
        {SIGINT, true, true},   {SIGTERM, true, true},  {SIGHUP, true, true},
        {SIGKILL, true, false}, {SIGINT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + (c.handler ? " with the handler" : " without"));
        const Interrupted r = interrupt(c.sig, c.handler);
        // The program ends by the signal itself, as without the handler.
        ASSERT_TRUE(WIFSIGNALED(r.status));
        EXPECT_EQ(WTERMSIG(r.status), c.sig);
        const std::vector<std::string> earlier{"big0.aln", "big1.aln"};
        if (c.temporaries_removed)
            EXPECT_EQ(r.names, earlier);
        else
            EXPECT_EQ(r.names.size(), 4u) << "both temporary files stay without the handler";
    }
}

TEST_F(InterruptedWriter, MoreOutputsThanTheTableHoldsAreStillWrittenSafely) {
    // Forty outputs at once: the first ones are entered in the table and removed on the
    // interrupt; the others, which the table has no room for, are still only temporary files.
    const Interrupted r = interrupt(SIGINT, true, 40);
    ASSERT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(WTERMSIG(r.status), SIGINT);
    std::size_t temporaries = 0;
    for (const std::string& n : r.names) temporaries += n.find(".tmp") != std::string::npos;
    EXPECT_EQ(r.names.size() - temporaries, 40u);
    EXPECT_LT(temporaries, 40u);
    // And forty outputs committed one after the other each replace their file.
    for (int k = 0; k < 40; ++k) {
        OutputFile out;
        ASSERT_TRUE(out.open(at(test::numbered("n", k))));
        std::fputs("new\n", out.get());
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(names().size(), 40u);
}

TEST_F(InterruptedWriter, ASignalIgnoredAtStartStaysIgnored) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGHUP, SIG_IGN);
        remove_temporaries_on_interrupt();
        raise(SIGHUP);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace malvorn
