// The path of the profile alignment: insertions placed ahead of a pending deletion,
// deletions merged, and the two per-position paths built from it.
#include <gtest/gtest.h>

#include <vector>

#include "multiple/profile_dp.h"

namespace malvorn {
namespace {

TEST(ProfilePath, InsertionGoesAheadOfPendingDeletionAndDeletionsMerge) {
    ProfilePath p;
    p.pdel(2);
    p.padd(3); // recorded before the deletion, which stays last
    p.pdel(1); // merges with the pending deletion
    p.palign();
    p.padd(1);
    EXPECT_EQ(p.displ, (std::vector<int>{0, 3, -3, 0, 1}));
    EXPECT_EQ(p.print_ptr(), 5);
    EXPECT_EQ(p.last_print, 1);
}

TEST(ProfilePath, TracepathExpandsEntriesIntoPositions) {
    ProfilePath p;
    p.displ = {0, 2, -1, 0, 0};
    std::vector<char> a, b;
    EXPECT_EQ(ptracepath(p, a, b, 0, nullptr), 5);
    EXPECT_EQ(a, (std::vector<char>{1, 1, 2, 2, 2}));
    EXPECT_EQ(b, (std::vector<char>{2, 2, 1, 2, 2}));
}

// A profile of `len` columns whose cells score 100 between equal letters (cell index = letter
// code) and whose penalties are `open` and `ext` in every inner record; end records 0.
DpProfile letters(const std::vector<int>& codes, int open, int ext, int value) {
    DpProfile d;
    const int len = static_cast<int>(codes.size());
    d.resize(len);
    for (int c = 0; c < len; ++c) {
        d.cells[static_cast<std::size_t>(c + 1)]
               [static_cast<std::size_t>(codes[static_cast<std::size_t>(c)])] = value;
        if (c + 1 < len) {
            d.open[static_cast<std::size_t>(c + 1)] = open;
            d.ext[static_cast<std::size_t>(c + 1)] = ext;
        }
    }
    return d;
}

TEST(ProfileDp, InternalGapCostsBothOpeningsAndOneExtensionPerColumn) {
    // Profile 1: A B C D E, profile 2: A B D E (C missing). Profile-1 cells hold 100 for their
    // letter, profile-2 cells 10: a match scores 100 x 10 / 10 = 100. The gap in profile 2
    // opposite C costs O1 + O2 + E1 = 7 + 7 + 2 = 16: 400 - 16.
    const DpProfile p1 = letters({0, 1, 2, 3, 4}, 7, 2, 100);
    const DpProfile p2 = letters({0, 1, 3, 4}, 7, 2, 10);
    ProfileDp dp(p1, p2, 0, nullptr);
    EXPECT_EQ(dp.prfscore(1, 1), 100);
    EXPECT_EQ(dp.prfscore(1, 2), 0);
    const int score = dp.pdiff(0, 0, 5, 4, 0, 0);
    EXPECT_EQ(score, 384);
    std::vector<char> a, b;
    EXPECT_EQ(ptracepath(dp.path, a, b, 0, nullptr), 5);
    EXPECT_EQ(a, (std::vector<char>{2, 2, 2, 2, 2}));
    EXPECT_EQ(b, (std::vector<char>{2, 2, 1, 2, 2}));
}

TEST(ProfileDp, EndGapsAreFree) {
    // Profile 2 (B C) matches the middle of profile 1 (A B C D): two matches, nothing charged
    // for the overhanging A and D.
    const DpProfile p1 = letters({0, 1, 2, 3}, 50, 5, 100);
    const DpProfile p2 = letters({1, 2}, 50, 5, 10);
    ProfileDp dp(p1, p2, 0, nullptr);
    EXPECT_EQ(dp.pdiff(0, 0, 4, 2, 0, 0), 200);
    std::vector<char> a, b;
    ptracepath(dp.path, a, b, 0, nullptr);
    EXPECT_EQ(b, (std::vector<char>{1, 2, 2, 1}));
}

TEST(ProfileDp, GapCostFunctionsAreZeroAtTheEndRecords) {
    const DpProfile p1 = letters({0, 1, 2}, 7, 2, 100);
    const DpProfile p2 = letters({0, 1, 2, 3}, 5, 3, 10);
    ProfileDp dp(p1, p2, 0, nullptr);
    EXPECT_EQ(dp.open_penalty1(0, 1), 0);
    EXPECT_EQ(dp.open_penalty1(3, 1), 0);
    EXPECT_EQ(dp.open_penalty1(1, 1), 12);
    EXPECT_EQ(dp.ext_penalty1(1, 2), 3);
    EXPECT_EQ(dp.open_penalty2(1, 0), 0);
    EXPECT_EQ(dp.open_penalty2(1, 4), 0);
    EXPECT_EQ(dp.ext_penalty2(2, 1), 2);
    // k columns of profile 2 from record 2: O1[1] + O2[2] + k x E2 of the last record before
    // the end (record 3), 0 extension when it starts at the last record.
    EXPECT_EQ(dp.gap_penalty1(1, 2, 2), 7 + 5 + 2 * 3);
    EXPECT_EQ(dp.gap_penalty1(1, 2, 0), 0);
    EXPECT_EQ(dp.gap_penalty2(1, 1, 5), 7 + 5 + 5 * 2);
    EXPECT_EQ(dp.gap_penalty2(1, 4, 1), 0);
}

} // namespace
} // namespace malvorn
