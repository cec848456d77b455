// Opening the output files (proposed names, prompts, the input's own name, explicit names,
// refusals) and writing them with their reports; the parameter file.
#include "output/alignment_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "aligned_program.h"
#include "output/parameter_output.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using test::AlignedProgram;

const std::vector<std::pair<std::string, std::string>> one_seq = {{"a", "MKV"}};

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class OutputFiles : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "malvorn-output-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(OutputFiles, NoFormatSelected) {
    AlignedProgram a(one_seq);
    a.program.settings.output_malvorn = false;
    EXPECT_FALSE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.out.str(), "\n\nERROR: You must select an alignment output format\n\n");
}

TEST_F(OutputFiles, ProposedNamesInFormatOrder) {
    AlignedProgram a({{"a", "MKV"}, {"b", "MKW"}});
    Settings& s = a.program.settings;
    s.output_gcg = s.output_phylip = s.output_nbrf = s.output_gde = true;
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    create_alignment_output(a.program, 1, 2);
    const std::string base = at("seqs.");
    EXPECT_EQ(a.out.str(), "\nMALVORN-Alignment file created  [" + base + "aln]" +
                               "\nNBRF/PIR-Alignment file created [" + base + "pir]" +
                               "\nGCG-Alignment file created      [" + base + "msf]" +
                               "\nPHYLIP-Alignment file created   [" + base + "phy]" +
                               "\nGDE-Alignment file created      [" + base + "gde]");
    EXPECT_EQ(read_file(base + "pir"), ">P1;a\n\nMKV\n*\n>P1;b\n\nMKW\n*\n");
    EXPECT_EQ(read_file(base + "gde"), "%a\nmkv\n%b\nmkw\n");
    EXPECT_FALSE(a.program.output.malvorn_outfile) << "closed after writing";
}

TEST_F(OutputFiles, MenusAskForEachName) {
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
    create_alignment_output(a.program, 1, 1);
    EXPECT_EQ(a.out.str().rfind("\nConsensus length = 3\nMALVORN-Alignment file created  [", 0),
              0u);
    EXPECT_TRUE(fs::exists(at("mine.pir")));
}

TEST_F(OutputFiles, SameNameAsTheInput) {
    // Without menus the input is overwritten after the warning.
    {
        std::ofstream(at("seqs.aln")) << "the input\n";
        AlignedProgram a(one_seq);
        a.program.store.seqname = at("seqs.aln");
        ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
        EXPECT_EQ(a.out.str(), "\n\nWARNING: Output file name is the same as input file.\n\n");
        create_alignment_output(a.program, 1, 1);
        EXPECT_EQ(read_file(at("seqs.aln")).rfind("MALVORN W (1.8)", 0), 0u);
    }
    // With menus another name may be given.
    {
        std::ofstream(at("seqs.aln")) << "the input\n";
        AlignedProgram a(one_seq, false, at("other.aln") + "\n");
        a.program.store.seqname = at("seqs.aln");
        a.program.settings.usemenu = true;
        ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
        EXPECT_EQ(a.out.str(), "\n\nWARNING: Output file name is the same as input file.\n\n"
                               "\n\nEnter new name to avoid overwriting  [" +
                                   at("seqs.aln") + "]: ");
        create_alignment_output(a.program, 1, 1);
        EXPECT_EQ(read_file(at("seqs.aln")), "the input\n");
        EXPECT_TRUE(fs::exists(at("other.aln")));
    }
}

TEST_F(OutputFiles, ExplicitNameForTwoFormats) {
    AlignedProgram a(one_seq);
    a.program.settings.outfile_name = at("x");
    a.program.settings.output_nbrf = true;
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    EXPECT_EQ(a.program.output.malvorn_outname, at("x"));
    EXPECT_EQ(a.program.output.nbrf_outname, at("x"));
    create_alignment_output(a.program, 1, 1);
    // Both formats end up in the one file, one after the other.
    const std::string text = read_file(at("x"));
    EXPECT_EQ(text.rfind("MALVORN W (1.8) multiple sequence alignment\n", 0), 0u);
    EXPECT_NE(text.find("\n>P1;a\n\nMKV\n*\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), ">P1;a\n\nMKV\n*\n");
}

TEST_F(OutputFiles, Refusals) {
    AlignedProgram a(one_seq);
    EXPECT_FALSE(open_explicit_file(a.program, ""));
    EXPECT_EQ(a.out.str(), "\n\nERROR: Bad output file []\n\n");
    a.out.str("");
    const std::string bad = at("missing/dir/x");
    EXPECT_FALSE(open_explicit_file(a.program, bad));
    EXPECT_EQ(a.out.str(), "\n\nERROR: Cannot open output file [" + bad + "]\n\n");
    a.out.str("");
    EXPECT_FALSE(open_alignment_output(a.program, at("missing/seqs.")));
    EXPECT_EQ(a.out.str(),
              "\n\nERROR: Cannot open output file [" + at("missing/seqs.aln") + "]\n\n");
}

TEST_F(OutputFiles, AWriteThatFailsIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    AlignedProgram a(one_seq);
    a.program.settings.outfile_name = "/dev/full";
    ASSERT_TRUE(open_alignment_output(a.program, at("seqs.")));
    create_alignment_output(a.program, 1, 1);
    EXPECT_EQ(a.out.str(), "\n\nERROR: Cannot write output file [/dev/full]\n\n");
}

// ---------------------------------------------------------------------------------------------
// Parameter file
// ---------------------------------------------------------------------------------------------

TEST_F(OutputFiles, ParameterFileOfADefaultProteinRun) {
    AlignedProgram a({{"a", "MKV"}, {"b", "MKW"}});
    a.program.store.seqname = at("seqs.pir");
    std::ofstream(at("seqs.par")) << "an old parameter file that is much longer than the new\n";
    create_parameter_output(a.program);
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
    AlignedProgram a({{"a", "MKV"}, {"b", "MKW"}});
    SequenceStore& st = a.program.store;
    st.seqname = at("p2.aln");
    st.profile1_empty = false;
    st.profile2_empty = false;
    st.profile1_name = "p1.aln";
    st.profile2_name = "p2.aln";
    a.program.settings.output_gde = true;
    a.program.settings.lowercase = false;
    a.program.settings.outfile_name = "out.x";
    a.program.settings.output_order = 0;
    create_parameter_output(a.program);
    const std::string text = read_file(at("p2.par"));
    EXPECT_EQ(text.find("-infile"), std::string::npos);
    EXPECT_NE(text.find("malvornw \\\n-profile1=p1.aln\\\n-profile2=p2.aln \\\n-type=protein"),
              std::string::npos);
    EXPECT_NE(text.find("-output=gde \\\n-outfile=out.x \\\n-outorder=input \\\n-case=upper "
                        "\\\n-interactive\n"),
              std::string::npos);
}

TEST_F(OutputFiles, ParameterFileOfADnaRun) {
    AlignedProgram a({{"a", "ACGT"}, {"b", "ACGA"}}, true, "\n");
    Settings& s = a.program.settings;
    load_working_settings(s);
    s.usemenu = true;
    s.output_phylip = true;
    a.program.store.seqname = at("seqs.fa");
    create_parameter_output(a.program);
    EXPECT_EQ(a.out.str(),
              "\nEnter a name for the parameter output file [" + at("seqs.par") + "]: ");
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
    s.percent = false;
    s.usemenu = false;
    create_parameter_output(a.program);
    EXPECT_NE(read_file(at("seqs.par"))
                  .find("-type=dna \\\n-quicktree \\\n-ktuple=2 \\\n-window=4 \\\n-pairgap=5 "
                        "\\\n-topdiags=4 \\\n-score=absolute \\\n-gapopen"),
              std::string::npos);
}

} // namespace

} // namespace malvorn
