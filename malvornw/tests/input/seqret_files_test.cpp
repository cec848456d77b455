// Files that EMBOSS seqret writes in six formats are read with the names and residues the
// reading rules give. Skipped when seqret is not installed (scripts/install-deps installs it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/sequence_formats.h"
#include "loaded_store.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using testing_support::LoadedStore;

struct Expected {
    std::string name, residues;
};

class SeqretFiles : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/seqret")) GTEST_SKIP() << "EMBOSS seqret is not installed";
        std::string pattern = (fs::temp_directory_path() / "malvorn-seqret-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Writes `fasta` and has seqret convert it; gives the name of the file it wrote.
    std::string convert(const std::string& fasta, const std::string& format) {
        const fs::path in = dir_ / "in.fa", out = dir_ / ("out." + format);
        std::ofstream(in) << fasta;
        const std::string cmd = "/usr/bin/seqret -sequence " + in.string() + " -osformat2 " +
                                format + " -outseq " + out.string() + " -auto >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out.string();
    }

    void expect_read(const std::string& file, const char* detected,
                     const std::vector<Expected>& entries) {
        LoadedStore p;
        p.store.seqname = file;
        ASSERT_EQ(p.read_named(), static_cast<int>(entries.size())) << p.out.str();
        EXPECT_EQ(formatNames[static_cast<std::size_t>(p.settings.seqFormat)], detected);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const int i = static_cast<int>(k) + 1;
            EXPECT_EQ(p.name(i), entries[k].name);
            EXPECT_EQ(p.residues(i), entries[k].residues);
        }
    }

    fs::path dir_;
};

const std::string protein = ">seq_one\nMKV-LAAIVGSWW\n>second_seq\nMKVALA-IVGSWK\n"
                            ">third\nmkvllaaivgsw-\n";
const std::vector<Expected> protein_read = {
    {"seq_one", "MKV-LAAIVGSWW"}, {"second_seq", "MKVALA-IVGSWK"}, {"third", "MKVLLAAIVGSW-"}};

TEST_F(SeqretFiles, ProteinFormats) {
    struct Case {
        const char* format;
        const char* detected;
    } cases[] = {
        {"swiss", "EMBL/Swiss-Prot"},
        {"pir", "PIR"},
        {"pearson", "Pearson"},
        {"msf", "Pileup/MSF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        expect_read(convert(protein, c.format), c.detected, protein_read);
    }
    // seqret marks protein GDE entries with '#', the nucleic-acid mark: the first entry is
    // read as one, then the type decided from its residues (protein) makes the reader look
    // for '%' entries, of which there are none.
    expect_read(convert(protein, "gde"), "GDE", {protein_read[0]});
}

TEST_F(SeqretFiles, NucleicAcidEmbl) {
    // The ID line's name runs to the first blank, so its ';' is kept and becomes '_'.
    const std::string file = convert(">dna_one\nACGTACGTAA\n>dna2\nacgtttggca\n", "embl");
    expect_read(file, "EMBL/Swiss-Prot", {{"dna_one_", "ACGTACGTAA"}, {"dna2_", "ACGTTTGGCA"}});
    LoadedStore p;
    p.store.seqname = file;
    ASSERT_EQ(p.read_named(), 2);
    EXPECT_TRUE(p.settings.dnaflag);
}

} // namespace

} // namespace malvorn
