// Group profiles: weighted average scores of the first group, weighted frequencies of the
// second.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gap_penalties_support.h"
#include "multiple/profiles.h"
#include "state/residue_codes.h"

namespace malvorn {
namespace {

using test::rows_of;

const int A = res_index(amino_acid_codes, 'A');
const int C = res_index(amino_acid_codes, 'C');
const int W = res_index(amino_acid_codes, 'W');

// A small hand-made matrix: A-A 10, C-C 8, A-C 2, A against an aligner gap 3, gap-gap 1.
WorkingMatrix small_matrix() {
    WorkingMatrix m{};
    auto set = [&](int a, int b, int v) {
        m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = v;
        m[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = v;
    };
    set(A, A, 10);
    set(C, C, 8);
    set(A, C, 2);
    set(A, gap_pos1, 3);
    set(gap_pos1, gap_pos1, 1);
    set(gap_pos2, gap_pos2, 1);
    set(gap_pos2, gap_pos1, 1);
    return m;
}

int cell(const Profile& p, int column, int code) {
    return p[static_cast<std::size_t>(column + 1)][static_cast<std::size_t>(code)];
}

// Column 0: A (weight 60) and C (40), no gaps: cell A = (600 + 80) / 100 = 6.8 -> 6, cell C =
// (120 + 320) / 100 = 4.4 -> 4, cell gap_pos1 = (60 x 3) / 100 = 1.8 -> 1.
// Column 1: A and a gap (count 1 of 2, s = 0.5): cell A = (600 + 40 x 3) / 100 x 0.5 = 3.6
// -> 3; cell gap_pos1 = (60 x 3 + 40 x 1) / 100 x 0.5 = 1.1 -> 1.
// Column 2: gaps only: the matrix's gap column (A 3, C 0, gap codes 1).
TEST(Profiles, FirstGroupWeightedAverageScores) {
    const GroupRows rows = rows_of({"AA-", "C--"});
    const std::vector<int> gaps{0, 1, 2};
    const std::vector<int> weights{60, 40};
    Profile p = make_profile(3);
    calc_prf1(p, rows, gaps, small_matrix(), weights, 3, 0, 2);
    EXPECT_EQ(cell(p, 0, A), 6);
    EXPECT_EQ(cell(p, 0, C), 4);
    EXPECT_EQ(cell(p, 0, W), 0);
    EXPECT_EQ(cell(p, 0, gap_pos1), 1);
    EXPECT_EQ(cell(p, 1, A), 3);
    EXPECT_EQ(cell(p, 1, gap_pos1), 1);
    EXPECT_EQ(cell(p, 2, A), 3);
    EXPECT_EQ(cell(p, 2, C), 0);
    EXPECT_EQ(cell(p, 2, gap_pos1), 1);
    EXPECT_EQ(cell(p, 2, gap_pos2), 1);
    // Penalty slots and the outer records are not the profile's business.
    EXPECT_EQ(p[1][GAPCOL], 0);
    EXPECT_EQ(p[0][A], 0);
    EXPECT_EQ(p[4][A], 0);
}

// A 50 + A 25 of 100: 7.5 -> 7; C 25: 2.5 -> 2; an input gap "." 0 here.
TEST(Profiles, SecondGroupWeightedFrequencies) {
    const GroupRows rows = rows_of({"A.", "AC", "CC"});
    Profile p = make_profile(2);
    calc_prf2(p, rows, {50, 25, 25}, 2, 0, 3);
    EXPECT_EQ(cell(p, 0, A), 7);
    EXPECT_EQ(cell(p, 0, C), 2);
    EXPECT_EQ(cell(p, 1, C), 5);
    EXPECT_EQ(cell(p, 1, gap_pos2), 5);
    EXPECT_EQ(cell(p, 1, A), 0);
}

TEST(Profiles, GroupOfZeroWeightScoresNothing) {
    const GroupRows rows = rows_of({"A", "C"});
    Profile p = make_profile(1);
    calc_prf2(p, rows, {0, 0}, 1, 0, 2);
    EXPECT_EQ(cell(p, 0, A), 0);
    calc_prf1(p, rows, {0}, small_matrix(), {0, 0}, 1, 0, 2);
    EXPECT_EQ(cell(p, 0, A), 0);
}

// Only the rows first..last take part; a row shorter than the profile reads as gaps.
TEST(Profiles, RowsOfTheGroupOnly) {
    const GroupRows rows = rows_of({"CC", "AA", "A"});
    Profile p = make_profile(2);
    calc_prf2(p, rows, {100, 50, 50}, 2, 1, 3);
    EXPECT_EQ(cell(p, 0, A), 10);
    EXPECT_EQ(cell(p, 0, C), 0);
    EXPECT_EQ(cell(p, 1, A), 5);
    EXPECT_EQ(cell(p, 1, gap_pos1), 5);
}

// The bounds of a row's residues and its count of positions holding neither gap code: gaps of
// both kinds before and after, runs of more than eight gaps (skipped a word at a time), rows
// without a residue, an empty row.
TEST(ResidueBounds, FirstAndEndOfTheResiduesAndTheNonGapCount) {
    struct Case {
        const char* row;
        int first, end, non_gaps;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"----------", 0, 0, 0},
        {"..--.-", 0, 0, 0},
        {"A", 0, 1, 1},
        {"W.", 0, 1, 1},
        {"---------------A----------------", 15, 16, 1},
        {".-------------AC-.W-----------.-", 14, 19, 3},
        {"-----------------.C", 18, 19, 1},
        {"AAAAAAAAAAAAAAAAAAAAAAAA", 0, 24, 24},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        const std::vector<char> row = rows_of({k.row})[0];
        int non_gaps = -1;
        const ResidueBounds b = residue_bounds(row.data(), static_cast<int>(row.size()), &non_gaps);
        EXPECT_EQ(b.first, k.first);
        EXPECT_EQ(b.end, k.end);
        EXPECT_EQ(non_gaps, k.non_gaps);
    }
}

// Hydrophilic runs cut by the edges of the one pass's stretches of columns (58 columns each):
// a run of 4 across the first edge is long, runs of 3 across either edge are not, runs of 4 at
// the start and at the end of a row are long, also where the row ends before the profile (128
// codes of 130) (K hydrophilic, A not). Every column of a long run gets 100 per row.
TEST(GroupProfilePass, HydrophilicRunsAcrossTheEdgesOfItsStretches) {
    std::string full(130, 'A'), shorter(128, 'A');
    for (int c : {0, 1, 2, 3, 55, 56, 57, 58, 114, 115, 116, 126, 127, 128, 129})
        full[static_cast<std::size_t>(c)] = 'K';
    for (int c : {56, 57, 58, 124, 125, 126, 127}) shorter[static_cast<std::size_t>(c)] = 'K';
    const GroupRows rows = rows_of({full, shorter});
    RowsInPlace in;
    for (const auto& row : rows) {
        int non_gaps = 0;
        const ResidueBounds b = residue_bounds(row.data(), static_cast<int>(row.size()), &non_gaps);
        in.codes.push_back(row.data());
        in.lens.push_back(static_cast<int>(row.size()));
        in.first_residue.push_back(b.first);
        in.residue_end.push_back(b.end);
    }
    std::array<int, 256> hydrophilic{};
    hydrophilic[static_cast<std::size_t>(res_index(amino_acid_codes, 'K'))] = 1;
    for (int one_row = 1; one_row >= 0; --one_row) {
        const int last = one_row ? 1 : 2;
        GapColumnSums sums;
        Profile p = make_profile(130);
        ASSERT_TRUE(group_profile_pass(in, 0, last, 130, {1, 1}, small_matrix(), false, nullptr,
                                       hydrophilic.data(), sums, p));
        std::vector<int> expected(130, 0);
        for (int c : {0, 1, 2, 3, 55, 56, 57, 58, 126, 127, 128, 129})
            expected[static_cast<std::size_t>(c)] += 100;
        if (!one_row)
            for (int c : {124, 125, 126, 127}) expected[static_cast<std::size_t>(c)] += 100;
        EXPECT_EQ(sums.hydrophilic, expected);
        EXPECT_TRUE(sums.residue.empty());
        // Column 128 holds the end of the shorter row, column 129 lies beyond it: no gaps
        // there, as the row's last residue is before them.
        EXPECT_EQ(sums.gaps, std::vector<int>(130, 0));
    }
}

// The pass leaves rows longer than the profile and weights beyond what its sums hold to the
// row-by-row passes, writing nothing.
TEST(GroupProfilePass, DeclinesWhatItsSumsDoNotHold) {
    const GroupRows rows = rows_of({"AC-A", "A"});
    RowsInPlace in;
    for (const auto& row : rows) {
        in.codes.push_back(row.data());
        in.lens.push_back(static_cast<int>(row.size()));
        in.first_residue.push_back(0);
        in.residue_end.push_back(1);
    }
    GapColumnSums sums;
    Profile p = make_profile(4);
    EXPECT_FALSE(
        group_profile_pass(in, 0, 2, 3, {1, 1}, small_matrix(), false, nullptr, nullptr, sums, p));
    EXPECT_FALSE(group_profile_pass(in, 0, 2, 4, {2000000000, -200000000}, small_matrix(), false,
                                    nullptr, nullptr, sums, p));
    EXPECT_TRUE(sums.gaps.empty());
    EXPECT_EQ(p, make_profile(4));
}

} // namespace
} // namespace malvorn
