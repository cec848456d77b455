// Expansion of packed tables into working matrices: the averages, the shift to non-negative
// values, the cells of codes outside the table and of the gap codes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "matrices/builtin_tables.h"
#include "matrices/matrix_choice.h"

namespace malvorn {
namespace {

constexpr int A = 0, C = 2, E = 4, G = 6, U = 18, W = 20;

struct Expansion {
    WorkingMatrix w{};
    int mat_avscore = 0;
    int result = 0;
    std::string printed;
};

Expansion expand(const std::int16_t* table, const CrossReference& xref, bool neg, int scale,
                 int debug = 0) {
    std::ostringstream out;
    std::istringstream in;
    Console console(out, in);
    Expansion e;
    for (auto& row : e.w) row.fill(7); // stale contents of a reused matrix
    e.result = get_matrix(table, xref, e.w, neg, scale, debug, console, e.mat_avscore);
    e.printed = out.str();
    return e;
}

CrossReference xref_of(std::initializer_list<int> codes) {
    CrossReference x{};
    x.fill(-1);
    std::size_t p = 0;
    for (int c : codes) x[p++] = static_cast<std::int16_t>(c);
    return x;
}

// Every cell that involves a gap code: 0 against a residue code (and the unused codes up to
// 29), 1 between two gap codes.
void expect_gap_cells(const WorkingMatrix& w) {
    for (int i = 0; i < gap_pos1; ++i) {
        for (int g : {gap_pos1, gap_pos2}) {
            EXPECT_EQ(w[i][g], 0) << i << "-" << g;
            EXPECT_EQ(w[g][i], 0) << g << "-" << i;
        }
    }
    for (int g : {gap_pos1, gap_pos2})
        for (int h : {gap_pos1, gap_pos2}) EXPECT_EQ(w[g][h], 1);
}

TEST(GetMatrix, AverageScoresOfTheBuiltinTables) {
    // The first four are the averages known for these tables (Gonnet 250 in tenths 82,
    // BLOSUM30 113, identity 0, the IUB table -626); the others are the values of an
    // independent model of the expansion run on the same published tables.
    struct Case {
        const char* name;
        const std::int16_t* table;
        bool dna;
        int scale, mat_avscore, result;
    };
    const Case cases[] = {
        {"gon250mt", gon250mt.data(), false, 10, 82, 24},
        {"blosum30mt", blosum30mt.data(), false, 100, 113, 24},
        {"idmat", idmat.data(), false, 100, 0, 24},
        {"swgapdnamt", swgapdnamt.data(), true, 100, -626, 18},
        {"malvornvdnamt", malvornvdnamt.data(), true, 100, 0, 18},
        {"pam350mt", pam350mt.data(), false, 100, 142, 24},
        {"blosum40mt", blosum40mt.data(), false, 100, 140, 24},
        {"blosum45mt", blosum45mt.data(), false, 100, 131, 24},
        {"blosum62mt2", blosum62mt2.data(), false, 100, 288, 24},
        {"blosum80mt", blosum80mt.data(), false, 100, 303, 24},
        {"pam20mt", pam20mt.data(), false, 100, 803, 24},
        {"pam60mt", pam60mt.data(), false, 100, 437, 24},
        {"pam120mt", pam120mt.data(), false, 100, 242, 24},
        {"gon80mt", gon80mt.data(), false, 10, 342, 24},
        {"gon120mt", gon120mt.data(), false, 10, 230, 24},
        {"gon160mt", gon160mt.data(), false, 10, 163, 24},
        {"gon350mt", gon350mt.data(), false, 10, 42, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expansion e = expand(c.table, c.dna ? def_dna_xref() : def_aa_xref(), true, c.scale);
        EXPECT_EQ(e.mat_avscore, c.mat_avscore);
        EXPECT_EQ(e.result, c.result);
        EXPECT_EQ(e.printed, "");
        expect_gap_cells(e.w);
    }
    EXPECT_EQ(expand(gon250mt.data(), def_aa_xref(), true, 10).w[A][A], 240);
}

TEST(GetMatrix, ShiftWithoutNegativesLeavesCellsOutsideTheTable) {
    Expansion e = expand(pam350mt.data(), def_aa_xref(), false, 100);
    EXPECT_EQ(e.mat_avscore, 142); // taken before the shift
    EXPECT_EQ(e.w[A][A], 1200);    // 200 plus the minimum -1000 added back
    EXPECT_EQ(e.w[W][W], 3700);
    int lowest = e.w[A][A];
    for (char a : amino_acid_order)
        for (char b : amino_acid_order) {
            int v = e.w[res_index(amino_acid_codes, a)][res_index(amino_acid_codes, b)];
            lowest = std::min(lowest, v);
        }
    EXPECT_EQ(lowest, 0);
    for (int i = 0; i <= max_aa; ++i) {
        EXPECT_EQ(e.w[U][i], 0);
        EXPECT_EQ(e.w[i][U], 0);
    }
    for (int i = max_aa + 1; i < gap_pos1; ++i)
        for (int j = 0; j < gap_pos1; ++j) EXPECT_EQ(e.w[i][j], 0) << i << "-" << j;
    expect_gap_cells(e.w);
}

TEST(GetMatrix, SmallTableByHand) {
    // A, C, G packed: A-A 4; C-A -2, C-C 6; G-A 1, G-C 0, G-G 8. With an unknown letter
    // between A and C the same values must land in the same cells: a -1 position consumes
    // no value of the table.
    const std::int16_t table[] = {4, -2, 6, 1, 0, 8};
    for (const CrossReference& x : {xref_of({A, C, G}), xref_of({A, -1, C, G})}) {
        // Sums: all 17, diagonal 18, off-diagonal -1; m = 2.
        Expansion e = expand(table, x, false, 1, 2);
        EXPECT_EQ(e.result, 4);
        EXPECT_EQ(e.mat_avscore, 1);
        EXPECT_EQ(e.printed, "average mismatch score -1\naverage match score 9\n"
                             "average score 8\nmin -2 max 8\n");
        EXPECT_EQ(e.w[A][A], 6);
        EXPECT_EQ(e.w[C][A], 0);
        EXPECT_EQ(e.w[A][C], 0);
        EXPECT_EQ(e.w[C][C], 8);
        EXPECT_EQ(e.w[G][A], 3);
        EXPECT_EQ(e.w[C][G], 2);
        EXPECT_EQ(e.w[G][G], 10);
        EXPECT_EQ(e.w[E][A], 0); // not in the table: never shifted
        expect_gap_cells(e.w);
    }
    // Negatives kept: values scaled, no shift, no min/max line.
    Expansion kept = expand(table, xref_of({A, C, G}), true, 10, 2);
    EXPECT_EQ(kept.w[C][A], -20);
    EXPECT_EQ(kept.w[G][G], 80);
    EXPECT_EQ(kept.printed, "average mismatch score -10\naverage match score 90\n"
                            "average score 85\n");
}

TEST(GetMatrix, TableOfTwoResiduesIsRefusedWithoutDividingByZero) {
    const std::int16_t table[] = {4, -2, 6};
    Expansion e = expand(table, xref_of({A, C}), true, 1);
    EXPECT_EQ(e.result, 3);
    EXPECT_EQ(e.mat_avscore, 0);
    EXPECT_EQ(e.printed, "\n\nERROR: matrix of 2 residues has no average score\n\n");
    EXPECT_EQ(e.w[C][A], -2);
    expect_gap_cells(e.w);
}

} // namespace
} // namespace malvorn
