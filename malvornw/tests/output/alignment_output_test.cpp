// Writing the opened output files with their reports, refusals to open a named file; the
// parameter file.
#include "output/alignment_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "aligned_store.h"
#include "output/parameter_output.h"
#include "temp_dir.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using test::AlignedStore;

// Checks what the alignment and parameter writers put on disk and what they report, including
// refused and failed output. An AlignedStore supplies the sequences, settings and reporter, and
// source hands these to create_alignment_output, while an OutputState holds the names and the
// files opened beforehand. Opening and selecting are separate, so a format can be selected without
// a file, or have a file without being selected. The results are judged by the reporter's text and
// by reading the files back.
AlignmentSource source(AlignedStore& a) {
    return {a.store, a.settings, a.masks, a.reporter};
}

const std::vector<std::pair<std::string, std::string>> one_seq = {{"a", "MKV"}};

std::string read_file(const fs::path& p) {
    return test::file_text(p);
}

// The tests share no state through the fixture beyond its directory: at() turns a name into a path
// inside dir_.
class OutputFiles : public test::TempDirTest {};

TEST_F(OutputFiles, EverySelectedFormatIsWrittenAndReported) {
    AlignedStore a({{"a", "MKV"}, {"b", "MKW"}});
    Settings& s = a.settings;
    // The aln format is not set here although its report is expected below: it is already on in
    // the settings that AlignedStore starts with.
    s.output_gcg = s.output_phylip = s.output_nbrf = s.output_gde = true;
    OutputState o;
    for (const AlignmentFormat& f : alignment_formats) {
        // The table holds pointers to members of OutputState. Member access binds tighter than .*,
        // so o.*f.name needs no parentheses, but the call to open on the next line does.
        o.*f.name = at(std::string("seqs.") + f.extension);
        ASSERT_TRUE((o.*f.file).open(o.*f.name));
    }
    EXPECT_TRUE(create_alignment_output(source(a), o, 1, 2));
    const std::string base = at("seqs.");
    // The text is compared whole, so the order of the reports (aln, pir, msf, phy, gde) and the
    // blanks that line up the names both count.
    EXPECT_EQ(a.reporter.text, "\nMALVORN-Alignment file created  [" + base + "aln]" +
                                   "\nNBRF/PIR-Alignment file created [" + base + "pir]" +
                                   "\nGCG-Alignment file created      [" + base + "msf]" +
                                   "\nPHYLIP-Alignment file created   [" + base + "phy]" +
                                   "\nGDE-Alignment file created      [" + base + "gde]");
    EXPECT_EQ(read_file(base + "pir"), ">P1;a\n\nMKV\n*\n>P1;b\n\nMKW\n*\n");
    // With the default settings the residues come out in lower case here, while the PIR file above
    // keeps capitals.
    EXPECT_EQ(read_file(base + "gde"), "%a\nmkv\n%b\nmkw\n");
    EXPECT_FALSE(o.malvorn_outfile) << "closed after writing";
}

TEST_F(OutputFiles, UnselectedOrUnopenedFormatsAreNotWritten) {
    AlignedStore a(one_seq);
    // The menu setting adds the consensus length to the report; the 3 expected below is the length
    // of MKV.
    a.settings.usemenu = true;
    a.settings.output_nbrf = true; // selected, but its file was not opened
    OutputState o;
    o.malvorn_outname = at("seqs.aln");
    ASSERT_TRUE(o.malvorn_outfile.open(o.malvorn_outname));
    o.gcg_outname = at("seqs.msf");
    ASSERT_TRUE(o.gcg_outfile.open(o.gcg_outname)); // opened, but not selected
    create_alignment_output(source(a), o, 1, 1);
    EXPECT_EQ(a.reporter.text,
              "\nConsensus length = 3\nMALVORN-Alignment file created  [" + at("seqs.aln") + "]");
    // Discarding has to come before the two checks: the opened but unselected file must leave
    // neither its final name nor a temporary one, so that seqs.aln is the one entry counted.
    o.gcg_outfile.discard();
    EXPECT_FALSE(fs::exists(at("seqs.msf")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1)
        << "no temporary file is left";
}

TEST_F(OutputFiles, Refusals) {
    StringReporter r;
    // An empty name gets a message of its own, distinct from that for a path that cannot be
    // opened.
    EXPECT_FALSE(open_explicit_file(r, ""));
    EXPECT_EQ(r.text, "\n\nERROR: Bad output file []\n\n");
    // The reporter gathers text across calls, so it is emptied before the next case.
    r.text.clear();
    const std::string bad = at("missing/dir/x");
    EXPECT_FALSE(open_explicit_file(r, bad));
    EXPECT_EQ(r.text, "\n\nERROR: Cannot open output file [" + bad + "]\n\n");
    r.text.clear();
    // This path exists but is a directory, so it fails for another reason than the missing parent
    // above, with the same message.
    EXPECT_FALSE(open_explicit_file(r, dir_.string()));
    EXPECT_EQ(r.text, "\n\nERROR: Cannot open output file [" + dir_.string() + "]\n\n");
}

TEST_F(OutputFiles, AWriteThatFailsIsReported) {
    // The device opens like a file but refuses written data for lack of space, so the failure
    // appears after open has succeeded. Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    AlignedStore a(one_seq);
    OutputState o;
    o.malvorn_outname = "/dev/full";
    ASSERT_TRUE(o.malvorn_outfile.open("/dev/full"));
    EXPECT_FALSE(create_alignment_output(source(a), o, 1, 1));
    EXPECT_EQ(a.reporter.text, "\n\nERROR: Cannot write output file [/dev/full]\n\n");
    // Renaming a finished temporary file over this name would leave a regular file in place of the
    // device.
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is written, never replaced";
}

// ---------------------------------------------------------------------------------------------
// Parameter file
// ---------------------------------------------------------------------------------------------

TEST_F(OutputFiles, ParameterFileOfADefaultProteinRun) {
    AlignedStore a({{"a", "MKV"}, {"b", "MKW"}});
    a.store.seqname = at("seqs.pir");
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the writer runs; the comparison of the whole file then shows that none of it remains.
    std::ofstream(at("seqs.par")) << "an old parameter file that is much longer than the new\n";
    EXPECT_TRUE(write_parameter_output(a.settings, a.store, a.reporter, at("seqs.par")));
    // Pairwise and multiple gap extensions have different defaults, 0.10 and 0.20, so exchanging
    // the two would show here.
    EXPECT_EQ(read_file(at("seqs.par")), "malvornw \\\n"
                                         "-infile=" +
                                             at("seqs.pir") +
                                             " \\\n"
                                             "-type=protein \\\n"
                                             "-pwmatrix=gonnet \\\n"
                                             "-pwgapopen=10.00 \\\n"
                                             "-pwgapext=0.10 \\\n"
                                             "-matrix=gonnet \\\n"
                                             "-gapopen=10.00 \\\n"
                                             "-gapext=0.20 \\\n"
                                             "-maxdiv=30 \\\n"
                                             "-endgaps \\\n"
                                             "-novgap \\\n"
                                             "-hgapresidues=GPSNDQEKR \\\n"
                                             "-gapdist=0 \\\n"
                                             "-outorder=aligned \\\n"
                                             "-interactive\n");
}

TEST_F(OutputFiles, ParameterFileOfAProfileRun) {
    AlignedStore a({{"a", "MKV"}, {"b", "MKW"}});
    SequenceStore& st = a.store;
    // seqname is set, yet with both profiles present the file names the profiles and has no
    // -infile.
    st.seqname = at("p2.aln");
    st.profile1_empty = false;
    st.profile2_empty = false;
    st.profile1_name = "p1.aln";
    st.profile2_name = "p2.aln";
    a.settings.output_gde = true;
    a.settings.lowercase = false;
    a.settings.outfile_name = "out.x";
    // Order 0 is written as input; the runs that leave this setting alone get aligned.
    a.settings.output_order = 0;
    write_parameter_output(a.settings, a.store, a.reporter, at("p2.par"));
    const std::string text = read_file(at("p2.par"));
    EXPECT_EQ(text.find("-infile"), std::string::npos);
    // Each search string spans several options, so these must follow one another directly and in
    // this order.
    EXPECT_NE(text.find("malvornw \\\n-profile1=p1.aln\\\n-profile2=p2.aln \\\n-type=protein"),
              std::string::npos);
    EXPECT_NE(text.find("-output=gde \\\n-outfile=out.x \\\n-outorder=input \\\n-case=upper "
                        "\\\n-interactive\n"),
              std::string::npos);
}

TEST_F(OutputFiles, ParameterFileOfADnaRun) {
    // The second argument makes this a DNA run, which the expected -type=dna confirms.
    AlignedStore a({{"a", "ACGT"}, {"b", "ACGA"}}, true);
    Settings& s = a.settings;
    load_working_settings(s);
    s.output_phylip = true;
    a.store.seqname = at("seqs.fa");
    write_parameter_output(s, a.store, a.reporter, at("seqs.par"));
    EXPECT_EQ(a.reporter.text, "");
    // Unlike the protein run, a DNA run lists no matrices and no -novgap, -hgapresidues or
    // -gapdist, but adds -transweight.
    EXPECT_EQ(read_file(at("seqs.par")), "malvornw \\\n"
                                         "-infile=" +
                                             at("seqs.fa") +
                                             " \\\n"
                                             "-type=dna \\\n"
                                             "-pwgapopen=15.00 \\\n"
                                             "-pwgapext=6.66 \\\n"
                                             "-gapopen=15.00 \\\n"
                                             "-gapext=6.66 \\\n"
                                             "-maxdiv=30 \\\n"
                                             "-endgaps \\\n"
                                             "-transweight=0.50 \\\n"
                                             "-output=phylip \\\n"
                                             "-outorder=aligned \\\n"
                                             "-interactive\n");

    // Fast pairwise settings are written as their working values.
    s.quick_pairalign = true;
    // This turns the score option into absolute in the text searched for below.
    s.percent = false;
    // Writing again to the same name replaces the first file, so the search below sees the new
    // settings.
    write_parameter_output(s, a.store, a.reporter, at("seqs.par"));
    // The string ends with -gapopen directly after -score, which leaves no place between them for
    // the pairwise gap penalties of the first write.
    EXPECT_NE(read_file(at("seqs.par"))
                  .find("-type=dna \\\n-quicktree \\\n-ktuple=2 \\\n-window=4 \\\n-pairgap=5 "
                        "\\\n-topdiags=4 \\\n-score=absolute \\\n-gapopen"),
              std::string::npos);
}

} // namespace

} // namespace malvorn
