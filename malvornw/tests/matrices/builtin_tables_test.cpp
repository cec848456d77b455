// The built-in tables: every identifying value of every protein table, the DNA tables against
// an independent computation of their rules, the cross-references and the menu tables.
#include "matrices/builtin_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "matrices/matrix_choice.h"
#include "matrices/menu_tables.h"
#include "state/console.h"

namespace malvorn {
namespace {

// Value of the cell (a, b) of a packed table in the given order.
template <typename Table> int cell(const Table& t, std::string_view order, char a, char b) {
    // The order is a parameter because the packing depends only on positions: the same arithmetic
    // serves the protein and the DNA tables. Positions 0 and 2 in either order read entry 2 * 3 /
    // 2 + 0 = 3.
    std::size_t i = order.find(a), j = order.find(b);
    if (i < j) std::swap(i, j);
    return t.at(i * (i + 1) / 2 + j);
}

TEST(BuiltinTables, ProteinTablesHaveTheirIdentifyingValues) {
    struct Case {
        const char* name;
        const ProteinTable& table;
        int aa, cc, ww, xx, lowest, highest;
    };
    // The Gonnet rows are in tenths, hence their larger numbers. In every row the highest value is
    // also the W-W score, so a shifted or truncated table is likely to miss several of these
    // figures at once.
    const Case cases[] = {
        {"blosum30mt", blosum30mt, 4, 17, 20, -1, -7, 20},
        {"blosum40mt", blosum40mt, 5, 16, 19, -1, -6, 19},
        {"blosum45mt", blosum45mt, 5, 12, 15, -1, -5, 15},
        {"blosum62mt2", blosum62mt2, 8, 18, 22, -2, -8, 22},
        {"blosum80mt", blosum80mt, 7, 13, 16, -2, -8, 16},
        {"pam20mt", pam20mt, 6, 10, 13, -6, -19, 13},
        {"pam60mt", pam60mt, 5, 9, 13, -3, -12, 13},
        {"pam120mt", pam120mt, 3, 9, 12, -2, -8, 12},
        {"pam350mt", pam350mt, 2, 18, 27, -1, -10, 27},
        {"gon80mt", gon80mt, 75, 154, 173, 0, -124, 173},
        {"gon120mt", gon120mt, 59, 144, 166, 0, -96, 166},
        {"gon160mt", gon160mt, 46, 135, 158, 0, -78, 158},
        {"gon250mt", gon250mt, 24, 115, 142, 0, -52, 142},
        {"gon350mt", gon350mt, 10, 93, 124, 0, -35, 124},
        {"idmat", idmat, 10, 10, 10, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cell(c.table, amino_acid_order, 'A', 'A'), c.aa);
        EXPECT_EQ(cell(c.table, amino_acid_order, 'C', 'C'), c.cc);
        EXPECT_EQ(cell(c.table, amino_acid_order, 'W', 'W'), c.ww);
        EXPECT_EQ(cell(c.table, amino_acid_order, 'X', 'X'), c.xx);
        // The extremes are taken over the whole packed array, so they also notice a stray value in
        // cells that the four diagonal checks do not read.
        EXPECT_EQ(*std::min_element(c.table.begin(), c.table.end()), c.lowest);
        EXPECT_EQ(*std::max_element(c.table.begin(), c.table.end()), c.highest);
    }
}

TEST(BuiltinTables, GonnetAmbiguityCellsAreZeroAndIdentityIsTheDiagonal) {
    // The loop puts the ambiguity letter first only; cell() orders the two positions itself, so
    // this reaches its row and its column alike.
    for (const ProteinTable* t : {&gon80mt, &gon120mt, &gon160mt, &gon250mt, &gon350mt})
        for (char a : std::string_view("BZX"))
            for (char b : amino_acid_order) EXPECT_EQ(cell(*t, amino_acid_order, a, b), 0);
    for (char a : amino_acid_order)
        for (char b : amino_acid_order)
            EXPECT_EQ(cell(idmat, amino_acid_order, a, b), a == b ? 10 : 0) << a << b;
}

// Reads a full square matrix (header of letters, labelled rows) and packs its lower triangle.
DnaTable packed_square(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // The header is read and dropped, as are the row labels below. Values are placed by position
    // alone, so the fixture must list its letters in the order of the table it is compared with.
    std::getline(in, line);
    std::vector<std::vector<int>> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string label;
        fields >> label;
        std::vector<int> row;
        for (int v; fields >> v;) row.push_back(v);
        rows.push_back(row);
    }
    DnaTable t{};
    std::size_t k = 0;
    // Entries right of the diagonal are never looked at. Row i has to supply at least i + 1
    // numbers, since rows[i][j] is not bounds-checked. A surplus row makes t.at throw, and a
    // missing one leaves k short of the table size.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j <= i; ++j) t.at(k++) = static_cast<std::int16_t>(rows[i][j]);
    EXPECT_EQ(k, t.size()) << path;
    return t;
}

TEST(BuiltinTables, DnaTablesFollowTheirRules) {
    EXPECT_EQ(swgapdnamt, packed_square(MALVORN_FIXTURES "/iub_square.txt"));
    EXPECT_EQ(malvornvdnamt, packed_square(MALVORN_FIXTURES "/own_dna_square.txt"));
    // The cells the rules single out.
    EXPECT_EQ(cell(swgapdnamt, nucleic_acid_order, 'T', 'U'), 10);
    // R stands for A or G and Y for C or T, so A matches R in full and mismatches Y. T-U scores as
    // a match because both letters name the same base.
    EXPECT_EQ(cell(swgapdnamt, nucleic_acid_order, 'A', 'R'), 10);
    EXPECT_EQ(cell(swgapdnamt, nucleic_acid_order, 'A', 'Y'), -9);
    // This table rewards plain identity of unambiguous letters: U-U scores 10, but T-U gets
    // nothing and N-N, though the same letter twice, is 0.
    EXPECT_EQ(cell(malvornvdnamt, nucleic_acid_order, 'U', 'U'), 10);
    EXPECT_EQ(cell(malvornvdnamt, nucleic_acid_order, 'T', 'U'), 0);
    EXPECT_EQ(cell(malvornvdnamt, nucleic_acid_order, 'N', 'N'), 0);
}

TEST(BuiltinTables, CrossReferencesMapTheOrdersToResidueCodes) {
    std::ostringstream out;
    std::istringstream in;
    Console console(out, in);
    init_matrix(console);
    EXPECT_EQ(out.str(), ""); // both orders hold only known letters

    CrossReference aa{};
    // Positions past the last letter must hold -1, and comparing whole arrays checks those too.
    aa.fill(-1);
    // The list runs from 0 to 23 without 18, the code of U, which is no amino acid of the tables.
    // Position 18 therefore holds code 19, and position and code differ from there on.
    const int aa_codes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                            12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23};
    for (std::size_t p = 0; p < std::size(aa_codes); ++p)
        aa[p] = static_cast<std::int16_t>(aa_codes[p]);
    EXPECT_EQ(def_aa_xref(), aa);

    CrossReference dna{};
    dna.fill(-1);
    // Position and code part early here: position 4 holds code 6, which is G. T and U, codes 17
    // and 18, sit at positions 11 and 12.
    const int dna_codes[] = {0, 1, 2, 3, 6, 7, 9, 11, 12, 15, 16, 17, 18, 19, 20, 21, 22};
    for (std::size_t p = 0; p < std::size(dna_codes); ++p)
        dna[p] = static_cast<std::int16_t>(dna_codes[p]);
    EXPECT_EQ(def_dna_xref(), dna);
}

TEST(BuiltinTables, MenuTablesListTheChoices) {
    struct Case {
        const MatrixMenu& menu;
        std::vector<std::pair<std::string_view, std::string_view>> entries;
    };
    const Case cases[] = {
        {matrix_menu,
         {{"BLOSUM series", "blosum"},
          {"PAM series", "pam"},
          {"Gonnet series", "gonnet"},
          {"Identity matrix", "id"},
          {"User defined", ""}}},
        {pw_matrix_menu,
         {{"BLOSUM 30", "blosum"},
          {"PAM 350", "pam"},
          {"Gonnet 250", "gonnet"},
          {"Identity matrix", "id"},
          {"User defined", ""}}},
        {dnamatrix_menu, {{"IUB", "iub"}, {"MALVORNW(1.6)", "malvornw"}, {"User defined", ""}}},
    };
    for (const Case& c : cases) {
        // A fatal check, because the loop below indexes opt by the expected count and must not run
        // past a shorter menu.
        ASSERT_EQ(c.menu.noptions, static_cast<int>(c.entries.size()));
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(c.menu.opt[i].title, c.entries[i].first);
            EXPECT_EQ(c.menu.opt[i].keyword, c.entries[i].second);
        }
    }
}

} // namespace
} // namespace malvorn
