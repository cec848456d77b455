// The file names a run asks for with the menus (sequence file, matrix file, output files with
// their proposed names) and the opening of the output files.
#include "frame/file_dialogues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "aligned_program.h"
#include "output/alignment_output.h"
#include "temp_dir.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using test::AlignedProgram;

// Checks how file names are chosen and output files opened, with and without menus. The answers a
// user would type are handed to AlignedProgram as one string, and each dialogue takes the next
// line of it, so the answers must stand in the order of the questions. Opening and writing are
// separate steps: open_alignment_output settles the names and opens the files in the program's
// output state, and write_opened then fills them. Tests that look at a file's contents therefore
// call both, in that order.
const std::vector<std::pair<std::string, std::string>> one_seq = {{"a", "MKV"}};

std::string read_file(const fs::path& p) {
    return test::file_text(p);
}

// Writes the store into the files open_alignment_output opened.
void write_opened(Program& program, int fseq, int lseq) {
    create_alignment_output({program.store, program.settings, program.masks, program.console},
                            program.output, fseq, lseq);
}

class FileDialogues : public test::TempDirTest {};

TEST_F(FileDialogues, TheSequenceFileNameIsAskedWithMenus) {
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before anything reads it.
    std::ofstream(at("seqs.fa")) << ">a\nMKV\n>b\nMKW\n";
    // Two answers: the path for the first question, an empty line for the second.
    AlignedProgram a({}, false, at("seqs.fa") + "\n\n");
    a.program.settings.usemenu = true;
    EXPECT_EQ(read_sequence_file(a.program, 1), 2);
    EXPECT_EQ(a.out.str(), "Enter the name of the sequence file: \nSequence format is Pearson");
    EXPECT_EQ(a.program.store.seqname, at("seqs.fa"));
    // An empty answer reads nothing and says nothing.
    a.out.str("");
    // A result of -1 marks that no file was read, as opposed to the number of sequences, 2,
    // returned above.
    EXPECT_EQ(read_sequence_file(a.program, 1), -1);
    EXPECT_EQ(a.out.str(), "Enter the name of the sequence file: ");
    // Without menus the name in the store is read.
    AlignedProgram b({});
    b.program.store.seqname = at("seqs.fa");
    EXPECT_EQ(read_sequence_file(b.program, 1), 2);
    EXPECT_EQ(b.out.str(), "\nSequence format is Pearson");
}

TEST_F(FileDialogues, TheParameterFileNameIsProposedAndAskedWithMenus) {
    // Without menus the name is the sequence file's, cut after its last "." and "par" added.
    AlignedProgram a({{"a", "ACGT"}, {"b", "ACGA"}}, true, "\n" + at("mine.par") + "\n");
    a.program.store.seqname = at("seqs.fa");
    // With seqs.fa as the sequence file the name becomes seqs.par, in the same directory.
    EXPECT_TRUE(create_parameter_output(a.program));
    EXPECT_EQ(a.out.str(), "");
    EXPECT_TRUE(fs::exists(at("seqs.par")));
    // With menus the proposal is offered; an empty answer keeps it, a typed name replaces it.
    a.program.settings.usemenu = true;
    // Removes the file of the first call, so that finding it again proves that the second call
    // wrote it.
    fs::remove(at("seqs.par"));
    EXPECT_TRUE(create_parameter_output(a.program));
    EXPECT_EQ(a.out.str(),
              "\nEnter a name for the parameter output file [" + at("seqs.par") + "]: ");
    EXPECT_TRUE(fs::exists(at("seqs.par")));
    // Takes the second prepared answer, mine.par; the empty line was used up by the call before.
    EXPECT_TRUE(create_parameter_output(a.program));
    EXPECT_TRUE(fs::exists(at("mine.par")));
}

TEST_F(FileDialogues, TheMatrixFileNameIsAskedWithMenus) {
    AlignedProgram a({}, false, "mine.mat\n");
    // Without menus the given name is returned and the input is left alone, so "mine.mat" is still
    // there for the call with menus.
    EXPECT_EQ(matrix_file_to_read(a.program, "given.mat"), "given.mat");
    EXPECT_EQ(a.out.str(), "");
    a.program.settings.usemenu = true;
    EXPECT_EQ(matrix_file_to_read(a.program, "given.mat"), "mine.mat");
    EXPECT_EQ(a.out.str(), "Enter name of the matrix file: ");
}

TEST_F(FileDialogues, NoFormatSelected) {
    AlignedProgram a(one_seq);
    // This format is the only one on by default here, so switching it off leaves nothing to write.
    a.program.settings.output_malvorn = false;
    EXPECT_FALSE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.out.str(), "\n\nERROR: You must select an alignment output format\n\n");
}

TEST_F(FileDialogues, ProposedNamesInFormatOrder) {
    AlignedProgram a({{"a", "MKV"}, {"b", "MKW"}});
    Settings& s = a.program.settings;
    s.output_gcg = s.output_phylip = s.output_nbrf = s.output_gde = true;
    // The path passed in already ends with the dot; each format only appends its extension, as
    // "seqs." plus "msf".
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.out.str(), "") << "nothing is asked or said without menus";
    const OutputState& o = a.program.output;
    const std::string base = at("seqs.");
    EXPECT_EQ(o.malvorn_outname, base + "aln");
    EXPECT_EQ(o.nbrf_outname, base + "pir");
    EXPECT_EQ(o.gcg_outname, base + "msf");
    EXPECT_EQ(o.phylip_outname, base + "phy");
    EXPECT_EQ(o.gde_outname, base + "gde");
    // f.file is a pointer to a member of OutputState, so the loop tests the file of each format in
    // the table without naming it.
    for (const AlignmentFormat& f : alignment_formats) EXPECT_TRUE(o.*f.file) << f.extension;
}

TEST_F(FileDialogues, MenusAskForEachName) {
    // The empty line accepts the proposal for the first format, and the typed name answers the
    // question for the second.
    AlignedProgram a(one_seq, false, "\n" + at("mine.pir") + "\n");
    Settings& s = a.program.settings;
    s.usemenu = true;
    s.output_nbrf = true;
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.out.str(), "\nEnter a name for the MALVORN output file  [" + at("seqs.aln") +
                               "]: \nEnter a name for the NBRF/PIR output file [" + at("seqs.pir") +
                               "]: ");
    EXPECT_EQ(a.program.output.malvorn_outname, at("seqs.aln"));
    EXPECT_EQ(a.program.output.nbrf_outname, at("mine.pir"));
    a.out.str("");
    write_opened(a.program, 1, 1);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this string.
    EXPECT_EQ(a.out.str().rfind("\nConsensus length = 3\nMALVORN-Alignment file created  [", 0),
              0u);
    EXPECT_TRUE(fs::exists(at("mine.pir")));
}

TEST_F(FileDialogues, SameNameAsTheInput) {
    // Without menus the input is overwritten after the warning.
    {
        // The file has to exist with known contents, so that the checks after writing can tell
        // whether it was replaced.
        std::ofstream(at("seqs.aln")) << "the input\n";
        AlignedProgram a(one_seq);
        a.program.store.seqname = at("seqs.aln");
        ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
        EXPECT_EQ(a.out.str(), "\n\nWARNING: Output file name is the same as input file.\n\n");
        write_opened(a.program, 1, 1);
        EXPECT_EQ(read_file(at("seqs.aln")).rfind("MALVORN W (1.8)", 0), 0u);
    }
    // With menus another name may be given.
    {
        std::ofstream(at("seqs.aln")) << "the input\n";
        AlignedProgram a(one_seq, false, at("other.aln") + "\n");
        a.program.store.seqname = at("seqs.aln");
        a.program.settings.usemenu = true;
        ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
        // The new-name question takes the place of the usual one for this format, so a single
        // answer is enough.
        EXPECT_EQ(a.out.str(), "\n\nWARNING: Output file name is the same as input file.\n\n"
                               "\n\nEnter new name to avoid overwriting  [" +
                                   at("seqs.aln") + "]: ");
        write_opened(a.program, 1, 1);
        // The input must survive the opening as well as the writing, since opening an output file
        // under its name would already empty it.
        EXPECT_EQ(read_file(at("seqs.aln")), "the input\n");
        EXPECT_TRUE(fs::exists(at("other.aln")));
    }
}

TEST_F(FileDialogues, ExplicitNameForTwoFormats) {
    AlignedProgram a(one_seq);
    // An explicit name is taken as it stands for both formats: the proposed base is ignored and no
    // extension is added.
    a.program.settings.outfile_name = at("x");
    a.program.settings.output_nbrf = true;
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.program.output.malvorn_outname, at("x"));
    EXPECT_EQ(a.program.output.nbrf_outname, at("x"));
    write_opened(a.program, 1, 1);
    // Both formats end up in the one file, one after the other.
    const std::string text = read_file(at("x"));
    EXPECT_EQ(text.rfind("MALVORN W (1.8) multiple sequence alignment\n", 0), 0u);
    EXPECT_NE(text.find("\n>P1;a\n\nMKV\n*\n"), std::string::npos);
    // The NBRF record is exactly 13 characters long, so it must be the last thing in the file and
    // nothing may follow it.
    EXPECT_EQ(text.substr(text.size() - 13), ">P1;a\n\nMKV\n*\n");
}

TEST_F(FileDialogues, OpeningRefusals) {
    AlignedProgram a(one_seq);
    // The directory "missing" does not exist and is not created, so the opening fails, and the
    // error names the full path with its extension.
    EXPECT_FALSE(open_alignment_output(a.program, at("missing/seqs.")));
    EXPECT_EQ(a.out.str(),
              "\n\nERROR: Cannot open output file [" + at("missing/seqs.aln") + "]\n\n");
}

} // namespace

} // namespace malvorn
