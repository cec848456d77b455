// End-to-end tests of outputs that cannot be written (alignment files, guide trees, tree files,
// reports, the distance matrix, the parameter file): a device that is full, and a disk that
// fills during the write (a file size limit set before the program starts stands in for it).
// The run reports the file, ends with status 1, and leaves the earlier file of that name, an
// input of the same name included, as it was, with no temporary file behind.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // output comes through a pipe, which the limit does not touch, into output_; `keys` is
    // what is typed (for the menus). Returns the exit status.
    int run_limited(int kib, const std::string& args, const std::string& keys = "") {
        const fs::path typed = dir_.parent_path() / (dir_.filename().string() + ".keys");
        std::ofstream(typed, std::ios::binary) << keys;
        const std::string command = "cd '" + dir_.string() + "' && trap '' XFSZ && ulimit -f " +
                                    std::to_string(kib) + " && exec '" + MALVORNW_BIN + "' " +
                                    args + " 2>/dev/null < '" + typed.string() + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        output_.clear();
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output_.append(buffer, n);
        const int status = pclose(pipe);
        fs::remove(typed);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Copies a fixture of another folder of the end-to-end fixtures into the directory.
    void copy_from(const std::string& folder, const std::string& name,
                   const std::string& as = "") const {
        fs::copy_file(fs::path(MALVORN_FIXTURES) / folder / name, dir_ / (as.empty() ? name : as),
                      fs::copy_options::overwrite_existing);
    }

    // Whether a temporary file of an output was left behind.
    bool temporaries_left() const {
        for (const std::string& n : names())
            if (n.find(".tmp") != std::string::npos) return true;
        return false;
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

// ---------------------------------------------------------------------------------------------
// Guide trees, tree files, reports and the distance matrix
// ---------------------------------------------------------------------------------------------

// One output of a run that is made to fail: the inputs (fixture folder, file, name in the
// run's directory), the arguments, the file, and the announcement it must not get.
struct OutputCase {
    const char* label;
    std::vector<std::vector<std::string>> inputs;
    std::string args;
    std::string output;
    std::string announced;
    bool first = true; // the first file the run writes (a full disk stops the run before others)
};

const char* const guide_tree_created = "Guide tree        file created:   [";
const char* const tree_created = "Phylogenetic tree file created:   [";
const char* const matrix_created = "Distance matrix  file  created:   [";
const char* const bootstrap_completed = "Bootstrap output file completed       [";

std::vector<OutputCase> output_cases() {
    const std::vector<std::vector<std::string>> three = {{"reliability", "three.fa", "three.fa"}};
    const std::vector<std::vector<std::string>> profiles = {{"profile", "a.aln", "a.aln"},
                                                            {"profile", "b.aln", "b.aln"}};
    const std::vector<std::vector<std::string>> added = {{"profile", "a.aln", "a.aln"},
                                                         {"profile", "three.fa", "add.fa"}};
    const std::vector<std::vector<std::string>> aligned = {{"tree_runs", "aln.aln", "aln.aln"}};
    return {
        {"guide tree of an alignment", three, "three.fa", "three.dnd", guide_tree_created},
        {"guide tree only", three, "three.fa /newtree=only.dnd", "only.dnd", guide_tree_created},
        {"guide tree of profile 1", profiles, "/profile1=a.aln /profile2=b.aln", "a.dnd",
         guide_tree_created},
        {"guide tree of profile 2", profiles, "/profile1=a.aln /profile2=b.aln", "b.dnd",
         guide_tree_created, false},
        {"guide tree of sequences added to a profile", added,
         "/profile1=a.aln /profile2=add.fa /sequences", "add.dnd", guide_tree_created},
        {"tree report", aligned, "aln.aln /tree /outputtree=nj", "aln.nj", tree_created},
        {"tree", aligned, "aln.aln /tree /outputtree=nj", "aln.ph", tree_created},
        {"distance matrix", aligned, "aln.aln /tree /outputtree=dist", "aln.dst", matrix_created},
        {"bootstrap report", aligned, "aln.aln /bootstrap=100 /outputtree=nj", "aln.njb",
         bootstrap_completed},
        {"bootstrap tree", aligned, "aln.aln /bootstrap=100 /outputtree=nj", "aln.phb",
         bootstrap_completed},
    };
}

TEST_F(FailedWriteRun, EveryOutputOnAFullDeviceIsReportedAndEndsTheRunWithStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const OutputCase& c : output_cases()) {
        SCOPED_TRACE(c.label);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        for (const auto& in : c.inputs) copy_from(in[0], in[1], in[2]);
        // Behind the output's name, a device that takes no byte: it is written directly.
        fs::create_symlink("/dev/full", dir_ / c.output);
        EXPECT_EQ(run_line(c.args), 1) << output_;
        EXPECT_TRUE(has(cannot_write(c.output))) << output_;
        EXPECT_FALSE(has(c.announced + c.output + "]")) << output_;
        EXPECT_FALSE(has("Wrong format in tree file")) << "a tree not written is not read";
        EXPECT_FALSE(has("Alignment file created"));
        EXPECT_TRUE(fs::is_symlink(dir_ / c.output));
        for (const auto& in : c.inputs)
            EXPECT_EQ(file(in[2]), read_file(fs::path(MALVORN_FIXTURES) / in[0] / in[1]));
        EXPECT_FALSE(temporaries_left());
    }
}

TEST_F(FailedWriteRun, EveryOutputOnAFullDiskLeavesTheEarlierFile) {
    for (const OutputCase& c : output_cases()) {
        if (!c.first) continue;
        SCOPED_TRACE(c.label);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        for (const auto& in : c.inputs) copy_from(in[0], in[1], in[2]);
        put(c.output, "an earlier file\n");
        EXPECT_EQ(run_limited(0, c.args), 1) << output_;
        EXPECT_TRUE(has(cannot_write(c.output))) << output_;
        EXPECT_FALSE(has(c.announced + c.output + "]")) << output_;
        EXPECT_EQ(file(c.output), "an earlier file\n");
        for (const auto& in : c.inputs)
            EXPECT_EQ(file(in[2]), read_file(fs::path(MALVORN_FIXTURES) / in[0] / in[1]));
        EXPECT_FALSE(temporaries_left());
    }
}

// ---------------------------------------------------------------------------------------------
// The parameter file
// ---------------------------------------------------------------------------------------------

// The menus' keys: load three.fa, switch the parameter file on in the format menu, align with
// every proposed name, then leave.
const std::string align_with_parameters =
    "1\nthree.fa\n2\n9\n0\n\n1\n\n\n\n" + std::string(12, '\n') + "x\n";

TEST_F(FailedWriteRun, AParameterFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    copy_fixture("three.fa");
    fs::create_symlink("/dev/full", dir_ / "three.par");
    EXPECT_EQ(run_limited(1024, "", align_with_parameters), 0) << "the menus end normally";
    const std::size_t reported = output_.find(cannot_write("three.par"));
    ASSERT_NE(reported, std::string::npos) << output_;
    // Reported when it is written, at the start of the run, which then goes on.
    EXPECT_NE(output_.find("Guide tree        file created:   [three.dnd]", reported),
              std::string::npos);
    EXPECT_NE(output_.find("MALVORN-Alignment file created  [three.aln]", reported),
              std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir_ / "three.par"));
    EXPECT_FALSE(temporaries_left());

    // On a full disk the earlier parameter file stays as it was.
    fs::remove(dir_ / "three.par");
    put("three.par", "an earlier file\n");
    run_limited(0, "", align_with_parameters);
    EXPECT_TRUE(has(cannot_write("three.par"))) << output_;
    EXPECT_EQ(file("three.par"), "an earlier file\n");
    EXPECT_FALSE(temporaries_left());
}

} // namespace
