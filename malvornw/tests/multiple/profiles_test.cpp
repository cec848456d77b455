// Group profiles: weighted average scores of the first group, weighted frequencies of the
// second.
#include <gtest/gtest.h>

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

} // namespace
} // namespace malvorn
