// End-to-end tests of inputs that cannot be read as text or that used to lose or change
// sequences: a directory given for each kind of input file, a NUL byte, an entry without
// residues, header lines longer than a read. Each case: the exit status, the message and the
// sequences the run reports.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <string>
#include <vector>

namespace {

using malvorn::test::read_file;

class UnreadableInputRun : public malvorn::test::BinaryRun {
  protected:
    UnreadableInputRun() : BinaryRun("reliability") {}
};

std::string error(const std::string& text) {
    return "\n\nERROR: " + text + "\n\n";
}

// The report line of one sequence as the loading prints it (name padded to 10, "%6.d").
std::string sequence_line(int i, const std::string& name, const std::string& length) {
    std::string padded = name;
    padded.resize(std::max<std::size_t>(10, name.size()), ' ');
    return "\nSequence " + std::to_string(i) + ": " + padded + "   " + length + " aa";
}

TEST_F(UnreadableInputRun, ADirectoryForAnyInputFileIsRefused) {
    copy_fixture("three.fa");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> messages; // in this order
    };
    const Case cases[] = {
        {{"."},
         {error("Could not open sequence file ."), "\nNo. of seqs. read = -1. No alignment!\n"}},
        {{"/infile=.", "/align"}, {error("Could not open sequence file .")}},
        {{"/profile1=.", "/profile2=three.fa"}, {error("Could not open sequence file .")}},
        {{"/profile1=three.fa", "/profile2=."},
         {error("Could not open sequence file ."), error("No sequences read from profile 2")}},
        {{"three.fa", "/matrix=."}, {error("Cannot find matrix file [.]")}},
        {{"three.fa", "/pwmatrix=."}, {error("Cannot find matrix file [.]")}},
        {{"three.fa", "/dnamatrix=."}, {error("Cannot find matrix file [.]")}},
        {{"three.fa", "/pwdnamatrix=."}, {error("Cannot find matrix file [.]")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(run(c.args), 1);
        std::size_t at = 0;
        for (const std::string& m : c.messages) {
            at = output_.find(m, at);
            ASSERT_NE(at, std::string::npos) << m << "\nin:\n" << output_;
        }
        EXPECT_EQ(output_.find("Alignment file created"), std::string::npos);
    }
}

TEST_F(UnreadableInputRun, ADirectoryAsAGuideTreeIsRefused) {
    copy_fixture("three.fa");
    put("other.fa", ">x\nMKVLAAGIVG\n>y\nMKVLSAGIVA\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"three.fa", "/usetree=."}, error("Cannot open tree file [.]")},
        {{"/profile1=three.fa", "/profile2=other.fa", "/usetree1=."}, error("cannot open .")},
        {{"/profile1=three.fa", "/profile2=other.fa", "/usetree2=."}, error("cannot open .")},
        {{"/profile1=three.fa", "/profile2=other.fa", "/sequences", "/usetree=."},
         error("cannot open .")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
        EXPECT_EQ(output_.find("Alignment file created"), std::string::npos);
    }
}

TEST_F(UnreadableInputRun, SequencesAreReadWholeOrTheFileIsRefused) {
    copy_all_fixtures();
    const std::string long_name(30, 'N');
    struct Case {
        const char* file;
        int status;
        std::string message;
        std::vector<std::string> reported; // the sequence lines, in order
    };
    const Case cases[] = {
        {"nul-in-residues.fa",
         1,
         error("Sequence file nul-in-residues.fa holds a NUL byte on line 2: it is not a text "
               "file"),
         {}},
        // The entry without residues is kept (length 0 prints as blanks with "%6.d"), and the
        // entries after it are all read.
        {"empty-first-sequence.fa",
         0,
         "\nSequence format is Pearson",
         {sequence_line(1, "a", "      "), sequence_line(2, "b", "    14"),
          sequence_line(3, "c", "    15"), sequence_line(4, "d", "    13")}},
        // Names keep their first 30 characters; the rest of each header line is not residues.
        {"long-header.fa",
         0,
         "\nSequence format is Pearson",
         {sequence_line(1, std::string("0").append(long_name, 1), "   120"),
          sequence_line(2, std::string("1").append(long_name, 1), "   120"),
          sequence_line(3, std::string("2").append(long_name, 1), "   120")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(run({c.file, "/convert", "/output=pir", "/outfile=out.pir"}), c.status);
        EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
        std::string lines;
        for (const std::string& l : c.reported) lines += l;
        if (c.reported.empty()) {
            EXPECT_EQ(output_.find("\nSequence 1:"), std::string::npos);
            EXPECT_EQ(read_file(dir_ / "out.pir"), "");
        } else {
            EXPECT_NE(output_.find(lines), std::string::npos) << output_;
        }
    }
}

TEST_F(UnreadableInputRun, AnEmptyFirstEntryIsWrittenEmpty) {
    copy_fixture("empty-first-sequence.fa");
    EXPECT_EQ(run({"empty-first-sequence.fa", "/convert", "/output=pir", "/outfile=out.pir"}), 0);
    EXPECT_EQ(file("out.pir"), ">P1;a\n\n*\n"
                               ">P1;b\n\nMKVLAAGIVGLLLA\n*\n"
                               ">P1;c\n\nMKVLSAGIVALLLAQ\n*\n"
                               ">P1;d\n\nMRVLAGGLVALLA\n*\n");
}

} // namespace
