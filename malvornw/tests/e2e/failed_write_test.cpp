// End-to-end tests of alignment files that cannot be written: a device that is full, and a
// disk that fills during the write (a file size limit set before the program starts stands in
// for it). The run reports the file, ends with status 1, and leaves the earlier file of that
// name, an input of the same name included, as it was, with no temporary file behind.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

class FailedWriteRun : public malvorn::test::BinaryRun {
  protected:
    FailedWriteRun() : BinaryRun("reliability") {}

    // Runs the program through the shell with files limited to `kib` KiB (the signal a write
    // past the limit would raise is ignored, so the write fails as on a full disk). Standard
    // output comes through a pipe, which the limit does not touch, into output_. Returns the
    // exit status.
    int run_limited(int kib, const std::string& args) {
        const std::string command = "cd '" + dir_.string() + "' && trap '' XFSZ && ulimit -f " +
                                    std::to_string(kib) + " && exec '" + MALVORNW_BIN + "' " +
                                    args + " 2>/dev/null < /dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        output_.clear();
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output_.append(buffer, n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename());
        std::sort(n.begin(), n.end());
        return n;
    }
};

const std::string cannot_write(const std::string& name) {
    return "\n\nERROR: Cannot write output file [" + name + "]\n\n";
}

TEST_F(FailedWriteRun, AFullDeviceEndsTheRunWithStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    copy_fixture("three.fa");
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"three.fa", "/convert", "/outfile=/dev/full"}},
        {{"three.fa", "/convert", "/output=gcg,pir", "/outfile=/dev/full"}},
        {{"three.fa", "/outfile=/dev/full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(output_.find(cannot_write("/dev/full")), std::string::npos) << output_;
        EXPECT_EQ(output_.find("Alignment file created"), std::string::npos) << output_;
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST_F(FailedWriteRun, AFullDiskLeavesTheInputOfTheSameName) {
    copy_fixture("prot20u.aln");
    const std::string input = file("prot20u.aln");
    ASSERT_GT(input.size(), 8192u);
    // The realigned file is larger than the input: 8 KiB is room for the guide tree only.
    EXPECT_EQ(run_limited(8, "prot20u.aln"), 1);
    const std::size_t warned =
        output_.find("\n\nWARNING: Output file name is the same as input file.\n\n");
    ASSERT_NE(warned, std::string::npos) << output_;
    EXPECT_NE(output_.find(cannot_write("prot20u.aln"), warned), std::string::npos) << output_;
    EXPECT_EQ(file("prot20u.aln"), input);
    EXPECT_EQ(names(), (std::vector<std::string>{"prot20u.aln", "prot20u.dnd"}));
}

TEST_F(FailedWriteRun, AFullDiskLeavesNoTruncatedFile) {
    copy_fixture("prot20u.aln");
    put("out.aln", "an earlier alignment\n");
    EXPECT_EQ(run_limited(8, "prot20u.aln /outfile=out.aln"), 1);
    EXPECT_NE(output_.find(cannot_write("out.aln")), std::string::npos) << output_;
    EXPECT_EQ(output_.find("Alignment file created"), std::string::npos) << output_;
    EXPECT_EQ(file("out.aln"), "an earlier alignment\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"out.aln", "prot20u.aln", "prot20u.dnd"}));
}

} // namespace
