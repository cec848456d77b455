// Independent readers agree with what we write: EMBOSS seqret reads our PIR, MSF and PHYLIP
// files, Biopython (Debian's /usr/bin/python3) reads them with AlignIO "msf" / "phylip" and
// SeqIO "pir", and the per-sequence MSF checksums equal those seqret writes. Each part is
// skipped when its tool is not installed (scripts/install-deps installs them).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "aligned_store.h"
#include "output/alignment_writers.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using test::AlignedStore;
using Seqs = std::vector<std::pair<std::string, std::string>>;
using Writer = void (*)(const AlignmentSource&, std::FILE*, int, int, int, int);

// Aligned, all of one length, gaps inside only (seqret writes end gaps of MSF files as '~',
// which changes their checksums), names of at most 10 characters (PHYLIP).
const Seqs aligned = {
    {"HBB_HUMAN", "VHLTPEEKSAVTALWGKV--NVDEVGGEALGRLLVVYPWTQRFFESFGDLSTPDAVMGNPKVKAHGKKVLG"},
    {"HBA_HUMAN", "VLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHF-DLS---HGSAQVKGHGKKVADALT"},
    {"MYG_PHYCA", "VLSEGEWQLVLHVWAKVEADVAGHGQDILIRLFKSHPETLEKFDRFKHLKTEAEMKASEDLKKHGVTVLTA"},
    {"GLB5_PETMA", "PIVDTGSVAPLSAAEKTKIRSAWAPVYSTYETSGVDILVKFFTSTPAAQEFFPKFKGLTTADQLKKSADVR"},
};

// A file that cannot be opened gives an empty string, which then fails in the comparisons of the
// caller rather than here.
std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// "name<TAB>residues" lines into a map; gaps of any kind as '-', letters upper case.
std::map<std::string, std::string> parse_pairs(const std::string& text) {
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        auto tab = l.find('\t');
        // Lines without a tab carry no pair and are passed over, so empty output ends as an empty
        // map and not as an error.
        if (tab == std::string::npos) continue;
        std::string seq = l.substr(tab + 1);
        for (char& c : seq) {
            // MSF files mark gaps with '.' or '~', so all kinds are made one before the
            // comparison. The cast below is needed because toupper is undefined for negative char
            // values.
            if (c == '.' || c == '~') c = '-';
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        m[l.substr(0, tab)] = seq;
    }
    return m;
}

// A FASTA text as "name<TAB>residues" lines.
std::string fasta_to_pairs(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l[0] == '>') {
            // The line break goes before each header but the first, since a record's end shows
            // only when the next one starts; wrapped residue lines are joined without a separator.
            if (!out.empty()) out += "\n";
            // The name ends at the first space: in ">HBB_HUMAN text" the space is at index 10, so
            // 10 - 1 = 9 characters are taken from index 1. Without a space the whole rest is the
            // name.
            out += l.substr(1, l.find(' ') == std::string::npos ? std::string::npos
                                                                : l.find(' ') - 1) +
                   "\t";
        } else {
            out += l;
        }
    }
    return out + "\n";
}

// The table is already upper case with '-' for gaps, the form parse_pairs gives, so it needs no
// conversion.
std::map<std::string, std::string> expected_pairs() {
    std::map<std::string, std::string> m;
    for (const auto& [n, s] : aligned) m[n] = s;
    return m;
}

// SetUp runs before each test, so each gets a directory of its own with the same alignment written
// in three formats, and TearDown removes it with whatever the tools added.
class IndependentReaders : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "malvorn-indep-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        AlignedStore a(aligned);
        // The length of the first sequence serves for all, which holds because the table is
        // aligned.
        const int len = static_cast<int>(aligned[0].second.size());
        const std::pair<const char*, Writer> files[] = {
            {"ours.pir", nbrf_out}, {"ours.msf", gcg_out}, {"ours.phy", phylip_out}};
        for (const auto& [name, writer] : files) {
            std::FILE* f = std::fopen((dir_ / name).c_str(), "w");
            ASSERT_NE(f, nullptr);
            writer({a.store, a.settings, a.masks, a.reporter}, f, 1, len, 1, a.store.nseqs);
            // Closing flushes the buffered text; the tools open these files by name later and need
            // them complete.
            std::fclose(f);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a shell command, giving its standard output.
    std::string run(const std::string& cmd) {
        std::string out;
        if (std::FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            // The output is read to its end before pclose waits for the command, so a full pipe
            // cannot block it. A non-zero exit status fails the test, but the output is still
            // returned for the message of the caller.
            EXPECT_EQ(pclose(p), 0) << cmd;
        }
        return out;
    }

    fs::path dir_;
};

TEST_F(IndependentReaders, SeqretReadsPirMsfPhylip) {
    if (!fs::exists("/usr/bin/seqret")) GTEST_SKIP() << "EMBOSS seqret is not installed";
    // Each entry is file::format. "ours.pir::pir" splits at index 8 into "ours.pir" and, two
    // characters further, "pir", which is passed as the input format.
    for (const char* f : {"ours.pir::pir", "ours.msf::msf", "ours.phy::phylip"}) {
        const std::string entry = f;
        const std::string file = entry.substr(0, entry.find("::"));
        const std::string format = entry.substr(entry.find("::") + 2);
        SCOPED_TRACE(file);
        const std::string text = fasta_to_pairs(
            run("/usr/bin/seqret -sequence " + (dir_ / file).string() + " -sformat1 " + format +
                " -osformat2 fasta -outseq stdout -auto 2>/dev/null"));
        // Whole maps are compared, so a missing or extra sequence fails as well as a changed
        // residue.
        EXPECT_EQ(parse_pairs(text), expected_pairs()) << text;
    }
}

TEST_F(IndependentReaders, MsfChecksumsEqualSeqrets) {
    if (!fs::exists("/usr/bin/seqret")) GTEST_SKIP() << "EMBOSS seqret is not installed";
    run("/usr/bin/seqret -sequence " + (dir_ / "ours.msf").string() + " -osformat2 msf -outseq " +
        (dir_ / "theirs.msf").string() + " -auto 2>/dev/null");
    auto checks = [](const std::string& text) {
        std::map<std::string, long> m;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            std::istringstream w(l);
            std::string key, name;
            // The first word must be "Name:", which leaves out the MSF header line with its
            // checksum for the whole file.
            if (!(w >> key >> name) || key != "Name:") continue;
            auto at = l.find("Check:");
            // "Check:" has six characters. stol skips the spaces after it and stops at the first
            // character that is no digit, so "   485  Weight:" gives 485.
            if (at != std::string::npos) m[name] = std::stol(l.substr(at + 6));
        }
        return m;
    };
    const auto ours = checks(read_file(dir_ / "ours.msf"));
    const auto theirs = checks(read_file(dir_ / "theirs.msf"));
    // Two empty maps would be equal too; the size makes sure that all four checksums were found.
    EXPECT_EQ(ours.size(), aligned.size());
    EXPECT_EQ(ours, theirs);
}

TEST_F(IndependentReaders, BiopythonReadsMsfPhylipPir) {
    if (!fs::exists("/usr/bin/python3") ||
        std::system("/usr/bin/python3 -c 'import Bio' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Biopython is not installed for /usr/bin/python3";
    // The script prints the name<TAB>residues lines that parse_pairs reads. Both branches give
    // something to loop over record by record, so one loop serves all formats.
    const std::string script = "import sys\n"
                               "from Bio import AlignIO, SeqIO\n"
                               "fmt, path = sys.argv[1], sys.argv[2]\n"
                               "recs = SeqIO.parse(path, 'pir') if fmt == 'pir' else "
                               "AlignIO.read(path, fmt)\n"
                               "for r in recs:\n"
                               "    print(r.id + '\\t' + str(r.seq))\n";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(dir_ / "read.py") << script;
    // Here the format comes first and the file second, the reverse of the seqret table.
    for (const char* f : {"msf:ours.msf", "phylip:ours.phy", "pir:ours.pir"}) {
        const std::string entry = f;
        const std::string format = entry.substr(0, entry.find(':'));
        const std::string file = entry.substr(entry.find(':') + 1);
        SCOPED_TRACE(file);
        const std::string text = run("/usr/bin/python3 " + (dir_ / "read.py").string() + " " +
                                     format + " " + (dir_ / file).string());
        EXPECT_EQ(parse_pairs(text), expected_pairs()) << text;
    }
}

} // namespace

} // namespace malvorn
