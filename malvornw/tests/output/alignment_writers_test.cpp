// The five layouts on small stores: line widths, conservation characters, filling and residue
// numbers, structure and mask lines, the GCG checksum and header, PHYLIP name truncation, the
// PIR and GDE entry marks and case.
#include "output/alignment_writers.h"

#include <gtest/gtest.h>

#include <string>

#include "aligned_store.h"
#include "capture_file.h"
#include "numbered_name.h"
#include "output/gcg_checksum.h"

namespace malvorn {

namespace {

using test::AlignedStore;
using testing_support::capture_file;

using Writer = void (*)(const AlignmentSource&, std::FILE*, int, int, int, int);

// Columns and sequences are numbered from 1, both ends included. The writers take the column range
// before the sequence range, whereas conservation_line below takes the sequences first; all are
// plain ints, so a swap would still compile.
std::string write(AlignedStore& a, Writer w, int len) {
    const AlignmentSource src{a.store, a.settings, a.masks, a.reporter};
    return capture_file([&](std::FILE* f) { w(src, f, 1, len, 1, a.store.nseqs); });
}

TEST(AlignmentWriters, LineWidthFollowsTheNameWidth) {
    const int cases[][2] = {{10, 60}, {20, 60}, {21, 50}, {25, 50}, {30, 50}};
    for (const auto& c : cases) EXPECT_EQ(alignment_line_width(c[0]), c[1]) << c[0];
}

TEST(AlignmentWriters, ConservationCharacters) {
    struct Case {
        const char* label;
        std::vector<std::string> column; // one residue per sequence, "" when it has ended
        bool dna;
        char mark;
    } cases[] = {
        {"identical", {"W", "W", "W"}, false, '*'},
        {"strong MILV", {"L", "I", "M"}, false, ':'},
        {"weak SAG", {"S", "A", "G"}, false, '.'},
        {"strong before weak", {"S", "T", "A"}, false, ':'},
        {"no group", {"W", "P", "K"}, false, ' '},
        {"gap in the first sequence", {"-", "-", "-"}, false, ' '},
        {"gap in another", {"L", "-", "L"}, false, ' '},
        {"another has ended", {"L", "L", ""}, false, ' '},
        {"first has ended", {"", "L", "L"}, false, ' '},
        {"dna identical", {"A", "A", "A"}, true, '*'},
        {"dna no groups", {"A", "A", "G"}, true, ' '},
        // The last sequence decides: the marks of the first four would differ.
        {"identical but the last", {"L", "L", "L", "L", "V"}, false, ':'},
        {"strong group broken by the last", {"L", "L", "L", "L", "W"}, false, ' '},
        {"group broken after the residues differ", {"L", "I", "M", "V", "W"}, false, ' '},
        {"weak group kept to the last", {"S", "S", "S", "S", "G"}, false, '.'},
        {"ended last", {"W", "W", "W", "W", ""}, false, ' '},
        {"dna differs in the last", {"A", "A", "A", "A", "G"}, true, ' '},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> seqs;
        // The "M" in front keeps each sequence non-empty, so "" stands for one that ended before
        // the tested column: {"L", "L", ""} becomes ML, ML and M, and column 2 lies past the end
        // of the third.
        for (std::size_t k = 0; k < c.column.size(); ++k)
            seqs.emplace_back(test::numbered("s", static_cast<long long>(k)), "M" + c.column[k]);
        AlignedStore a(seqs, c.dna);
        const int n = static_cast<int>(c.column.size());
        EXPECT_EQ(conservation_line(a.store, c.dna, 1, n, 2, 2), std::string(1, c.mark)) << c.label;
    }
}

TEST(AlignmentWriters, MalvornFillsEndsAndNumbersResidues) {
    // Fifteen units fill a line of 60, so 64 columns give a full block and one of four. In the
    // second block bb has gaps of its own, while c, 60 long, has to be filled with '-' by the
    // writer. The numbers count residues, not columns: c ends its first line at 60 - 2 = 58, and a
    // line without residues gets no number.
    const std::string kvl = "MKVL";
    std::string a60, a64;
    for (int i = 0; i < 15; ++i) a60 += kvl;
    a64 = a60 + kvl;
    const std::string c60 = "--" + a60.substr(0, 58);
    AlignedStore a({{"a", a64}, {"bb", a60 + "----"}, {"c", c60}});
    a.settings.cl_seq_numbers = true;
    const std::string text = write(a, malvorn_out, 64);
    // Names are padded to 15 characters and followed by a space, so the padding is 14 for "a" and
    // "c" and 13 for "bb".
    const std::string pad(15 - 1, ' ');
    // V V M and M M V are in "MILV"; L L K and K K L in no group; the gaps of c blank the
    // first two columns.
    std::string conserved;
    // Columns 3 to 60 are 58 columns, or 29 pairs of one marked and one blank.
    for (int i = 0; i < 29; ++i) conserved += ": ";
    const std::string expected =
        "MALVORN W (1.8) multiple sequence alignment\n\n"
        "\n" +
        std::string("a") + pad + " " + a60 + " 60\n" + "bb" + std::string(13, ' ') + " " + a60 +
        " 60\n" + "c" + pad + " " + c60 + " 58\n" + std::string(16, ' ') + "  " + conserved + "\n" +
        "\n" + "a" + pad + " MKVL 64\n" + "bb" + std::string(13, ' ') + " ----\n" + "c" + pad +
        " ----\n" + std::string(16, ' ') + "    \n";
    EXPECT_EQ(text, expected);
}

TEST(AlignmentWriters, StructureAndMaskLines) {
    AlignedStore a({{"a", "MKVLAAIV"}, {"b", "MKVLAAIV"}});
    ProfileMasks& m = a.masks;
    // struct_secondary gives profile 1 both an SS and a GM line; struct_gap_mask gives profile 2 a
    // GM line alone, as case 2 below shows.
    m.struct_penalties1 = struct_secondary;
    m.sec_struct_mask1 = ".$AAAA$.";
    // The fifth column holds the code gap_pos1, which is printed as '-'. The mask keeps one
    // character for each of the eight columns: 4 + 1 + 3.
    m.gap_penalty_mask1 = std::string("1244") + static_cast<char>(gap_pos1) + "421";
    m.ss_name1 = "ss_one";
    m.struct_penalties2 = struct_gap_mask;
    m.gap_penalty_mask2 = "99999999";
    m.ss_name2 = "ss_two";
    const std::string seqs = "a               MKVLAAIV\nb               MKVLAAIV\n"
                             "                ********\n";
    // Setting 0 selects the structure lines, 1 the masks, 2 both and 3 neither.
    struct Case {
        int output_struct_penalties;
        std::string lines;
    } cases[] = {
        {0, "!SS_ss_one      .aaaaaa.\n"},
        {1, "!GM_ss_one      1244-421\n!GM_ss_two      99999999\n"},
        {2, "!SS_ss_one      .aaaaaa.\n!GM_ss_one      1244-421\n!GM_ss_two      99999999\n"},
        {3, ""},
    };
    for (const Case& c : cases) {
        a.settings.output_struct_penalties = c.output_struct_penalties;
        EXPECT_EQ(write(a, malvorn_out, 8),
                  "MALVORN W (1.8) multiple sequence alignment\n\n\n" + c.lines + seqs)
            << c.output_struct_penalties;
    }
    // Switching profile 1 off drops its SS and its GM line although setting 2 asks for both kinds;
    // the line of profile 2 stays.
    a.settings.use_ss1 = false;
    a.settings.output_struct_penalties = 2;
    EXPECT_EQ(write(a, malvorn_out, 8), "MALVORN W (1.8) multiple sequence alignment\n\n\n"
                                        "!GM_ss_two      99999999\n" +
                                            seqs);

    // GDE writes both structures before both masks.
    a.settings.use_ss1 = true;
    // Profile 2 keeps the gap mask set above, so it now has a line of each kind, and setting 2 is
    // still in force. In the structure lines '$' comes out as 'a' and '%' as 'b'.
    m.struct_penalties2 = struct_secondary;
    m.sec_struct_mask2 = "%BB%....";
    EXPECT_EQ(write(a, gde_out, 8), "%a\nmkvlaaiv\n%b\nmkvlaaiv\n"
                                    "\"SS_ss_one    \n.aaaaaa.\n"
                                    "\"SS_ss_two    \nbBBb....\n"
                                    "\"GM_ss_one    \n1244-421\n"
                                    "\"GM_ss_two    \n99999999\n");
}

TEST(AlignmentWriters, GcgChecksum) {
    EXPECT_EQ(SeqGCGCheckSum(""), 0);
    EXPECT_EQ(SeqGCGCheckSum("A"), 65);
    // Lower case counts as upper case, so "ab" gives 65 + 132 = 197.
    EXPECT_EQ(SeqGCGCheckSum("ab"), 65 + 2 * 66);
    // Position 57 (from 0) starts the weights again at 1: 65 x (1 + ... + 57 + 1) mod 10000.
    EXPECT_EQ(SeqGCGCheckSum(std::string(58, 'A')), 7510);
}

TEST(AlignmentWriters, GcgLayout) {
    AlignedStore a({{"a", "MKV"}, {"bb", "W"}});
    // seq_weight counts sequences from 0, so this is the weight of bb; in titles, index 1 is the
    // first sequence.
    a.store.seq_weight[1] = 55;
    // MKV: 77 + 2 x 75 + 3 x 86 = 485; W..: 87 + 2 x 46 + 3 x 46 = 317.
    EXPECT_EQ(write(a, gcg_out, 3), "PileUp\n\n"
                                    "\n\n   MSF:    3  Type: P    Check:   802   .. \n\n"
                                    " Name: a oo  Len:    3  Check:   485  Weight:  100.0\n"
                                    " Name: bb oo  Len:    3  Check:   317  Weight:  55.0\n"
                                    "\n//\n"
                                    "\n\n"
                                    "\na               MKV"
                                    "\nbb              W.."
                                    "\n\n");
    // Twelve residues are needed to show the space after each group of ten, and the flag for
    // nucleic acid turns type P into N.
    AlignedStore d({{"a", std::string(12, 'A')}}, true);
    const std::string text = write(d, gcg_out, 12);
    EXPECT_NE(text.find("Type: N"), std::string::npos);
    EXPECT_NE(text.find("\na               AAAAAAAAAA AA\n\n"), std::string::npos);
}

TEST(AlignmentWriters, PhylipNamesAndBlocks) {
    std::string s55(55, 'A');
    s55[10] = '-';
    AlignedStore a({{"shortname", s55}, {"b", "AC"}});
    // A line holds 50 residues in groups of ten, each full group followed by a space, so 55
    // columns leave five for a second block, which repeats no names. b is not filled up: its
    // residues stop after AC and its second line is padding alone.
    EXPECT_EQ(write(a, phylip_out, 55),
              "     2     55\n"
              "shortname  AAAAAAAAAA -AAAAAAAAA AAAAAAAAAA AAAAAAAAAA AAAAAAAAAA \n"
              "b          AC\n"
              "\n"
              "           AAAAA\n"
              "           \n");
    EXPECT_EQ(a.reporter.text, "");

    // Eleven characters are one too many and give the plain warning. X1 and Y2 lie past the tenth
    // character, so both names become abcdefghij and the warning says so. Exactly ten characters
    // are kept without a warning.
    struct Case {
        std::string n1, n2, warning;
    } cases[] = {
        {"abcdefghijk", "x",
         "\n\nWARNING: Truncating sequence names to 10 characters for PHYLIP output.\n\n"},
        {"abcdefghijX1", "abcdefghijY2",
         "\n\nWARNING: Truncating sequence names to 10 characters for PHYLIP output.\nNames in "
         "the PHYLIP format file are NOT unambiguous.\n\n"},
        {"abcdefghij", "abcdefghi", ""},
    };
    for (const Case& c : cases) {
        AlignedStore p({{c.n1, "AC"}, {c.n2, "AC"}});
        const std::string text = write(p, phylip_out, 2);
        EXPECT_EQ(p.reporter.text, c.warning) << c.n1;
        EXPECT_NE(text.find("\n" + c.n1.substr(0, 10)), std::string::npos);
    }
}

TEST(AlignmentWriters, PirAndGdeEntries) {
    // b has no residues but still gets its entry: name, empty title and end mark in PIR, the name
    // line alone in GDE.
    AlignedStore a({{"a", "ACGT-ACGT"}, {"b", ""}}, true);
    a.store.titles[1] = "the title";
    // With the default setting GDE writes lower case, as the 'w' lines below show; PIR keeps upper
    // case even then.
    a.settings.lowercase = false;
    EXPECT_EQ(write(a, nbrf_out, 9), ">DL;a\nthe title\nACGT-ACGT\n*\n>DL;b\n\n*\n");
    EXPECT_EQ(write(a, gde_out, 9), "#a\nACGT-ACGT\n#b\n");

    // Lines of W characters: 60 with short names, 50 with names over 20.
    AlignedStore w({{"a", std::string(61, 'W')}});
    EXPECT_EQ(write(w, nbrf_out, 61), ">P1;a\n\n" + std::string(60, 'W') + "\nW\n*\n");
    AlignedStore w2({{std::string(25, 'n'), std::string(100, 'W')}});
    EXPECT_EQ(write(w2, gde_out, 100), "%" + std::string(25, 'n') + "\n" + std::string(50, 'w') +
                                           "\n" + std::string(50, 'w') + "\n");
}

} // namespace

} // namespace malvorn
