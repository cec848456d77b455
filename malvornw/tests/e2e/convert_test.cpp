// End-to-end tests of the convert action: every input format written in every output format,
// compared byte for byte with the expected files, run on the real binary in a directory of
// its own.
//
// The seven fixtures hold the same three sequences, each in the manner of its format (lower
// case, blanks, digits, '*', '.', '~', J and O in the residue lines, names over 30 characters,
// blanks and punctuation in names), so they all read into the same store; only the PIR input
// brings titles. The expected files were worked out from the written layout of each format.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

class ConvertRun : public malvorn::test::BinaryRun {
  protected:
    ConvertRun() : BinaryRun("convert") {}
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
            ASSERT_EQ(run(args), 0) << output_;
            EXPECT_NE(output_.find(std::string("\nSequence format is ") + in.detected),
                      std::string::npos);
            EXPECT_NE(output_.find(out.created), std::string::npos) << output_;

            const std::string written = std::string("three.") + out.extension;
            std::string expected_name = std::string("expected.") + out.extension;
            if (std::string(in.extension) == "pir" && std::string(out.extension) == "pir")
                expected_name = "expected_titled.pir"; // only PIR input carries titles
            EXPECT_EQ(read_file(dir_ / written), read_file(fixture(expected_name)));

            // Writing over the input is warned about and then done, as no menu can ask.
            const bool same = written == input;
            EXPECT_EQ(output_.find(same_name_warning) != std::string::npos, same);
            EXPECT_EQ(output_.find(phylip_warning) != std::string::npos,
                      std::string(out.extension) == "phy");
            // Only the selected format is written.
            int files = 0;
            for (const auto& e : fs::directory_iterator(dir_)) {
                const std::string f = e.path().filename().string();
                EXPECT_TRUE(f == input || f == written) << f;
                ++files;
            }
            EXPECT_EQ(files, same ? 1 : 2);
            fs::remove(dir_ / written);
            fs::remove(dir_ / input);
        }
    }
}

TEST_F(ConvertRun, UnreadableInputEndsWithStatusOne) {
    std::ofstream(dir_ / "junk.txt") << "this is not a sequence file\n";
    EXPECT_EQ(run({"junk.txt", "/convert"}), 1);
    EXPECT_NE(output_.find("\nSequence format is unknown"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "junk.aln"));
}

} // namespace
