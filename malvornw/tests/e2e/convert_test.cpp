// End-to-end tests of the convert action: every input format written in every output format,
// compared byte for byte with the expected files, run on the real binary in a directory of
// its own.
//
// The seven fixtures hold the same three sequences, each in the manner of its format (lower
// case, blanks, digits, '*', '.', '~', J and O in the residue lines, names over 30 characters,
// blanks and punctuation in names), so they all read into the same store; only the PIR input
// brings titles. The expected files were worked out from the written layout of each format.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ConvertRun : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "malvorn-convert-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static fs::path fixture(const std::string& name) {
        return fs::path(MALVORN_FIXTURES) / "convert" / name;
    }

    void copy_fixture(const std::string& name) {
        fs::copy_file(fixture(name), dir_ / name, fs::copy_options::overwrite_existing);
    }

    // Runs the program in the directory with these arguments (no shell), standard input
    // empty; keeps standard output in stdout_ and returns the exit status.
    int run(const std::vector<std::string>& args) {
        const fs::path out = dir_ / "stdout.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nul = open("/dev/null", O_RDWR);
            if (fd < 0 || nul < 0) _exit(127);
            dup2(fd, 1);
            dup2(nul, 0);
            dup2(nul, 2);
            std::string bin = MALVORNW_BIN;
            std::vector<std::string> copy = args;
            std::vector<char*> argv{bin.data()};
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        stdout_ = read_file(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string stdout_;
};

struct OutputFormat {
    const char* option; // value of /output, or nullptr for the default (Malvorn) format
    const char* extension;
    const char* created;
};

const std::vector<OutputFormat> output_formats = {
    {nullptr, "aln", "\nMALVORN-Alignment file created  [three.aln]"},
    {"gcg", "msf", "\nGCG-Alignment file created      [three.msf]"},
    {"phylip", "phy", "\nPHYLIP-Alignment file created   [three.phy]"},
    {"pir", "pir", "\nNBRF/PIR-Alignment file created [three.pir]"},
    {"gde", "gde", "\nGDE-Alignment file created      [three.gde]"},
};

struct InputFormat {
    const char* extension;
    const char* detected;
};

const std::vector<InputFormat> input_formats = {
    {"embl", "EMBL/Swiss-Prot"}, {"pir", "PIR"},        {"fa", "Pearson"}, {"gde", "GDE"},
    {"aln", "Malvorn"},          {"msf", "Pileup/MSF"}, {"rsf", "RSF"},
};

TEST_F(ConvertRun, EveryInputFormatToEveryOutputFormat) {
    const std::string same_name_warning =
        "\n\nWARNING: Output file name is the same as input file.\n\n";
    const std::string phylip_warning =
        "\n\nWARNING: Truncating sequence names to 10 characters for PHYLIP output.\n\n";
    for (const InputFormat& in : input_formats) {
        const std::string input = std::string("three.") + in.extension;
        for (const OutputFormat& out : output_formats) {
            SCOPED_TRACE(input + " -> " + out.extension);
            // A fresh copy each time: writing under the input's own name replaces it.
            copy_fixture(input);
            std::vector<std::string> args{input, "/convert"};
            if (out.option) args.push_back(std::string("/output=") + out.option);
            ASSERT_EQ(run(args), 0) << stdout_;
            EXPECT_NE(stdout_.find(std::string("\nSequence format is ") + in.detected),
                      std::string::npos);
            EXPECT_NE(stdout_.find(out.created), std::string::npos) << stdout_;

            const std::string written = std::string("three.") + out.extension;
            std::string expected_name = std::string("expected.") + out.extension;
            if (std::string(in.extension) == "pir" && std::string(out.extension) == "pir")
                expected_name = "expected_titled.pir"; // only PIR input carries titles
            EXPECT_EQ(read_file(dir_ / written), read_file(fixture(expected_name)));

            // Writing over the input is warned about and then done, as no menu can ask.
            const bool same = written == input;
            EXPECT_EQ(stdout_.find(same_name_warning) != std::string::npos, same);
            EXPECT_EQ(stdout_.find(phylip_warning) != std::string::npos,
                      std::string(out.extension) == "phy");
            // Only the selected format is written.
            int files = 0;
            for (const auto& e : fs::directory_iterator(dir_)) {
                const std::string f = e.path().filename().string();
                EXPECT_TRUE(f == input || f == written || f == "stdout.txt") << f;
                ++files;
            }
            EXPECT_EQ(files, same ? 2 : 3);
            fs::remove(dir_ / written);
            fs::remove(dir_ / input);
        }
    }
}

TEST_F(ConvertRun, UnreadableInputEndsWithStatusOne) {
    std::ofstream(dir_ / "junk.txt") << "this is not a sequence file\n";
    EXPECT_EQ(run({"junk.txt", "/convert"}), 1);
    EXPECT_NE(stdout_.find("\nSequence format is unknown"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "junk.aln"));
}

} // namespace
