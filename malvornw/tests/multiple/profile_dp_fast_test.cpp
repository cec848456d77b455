// The fast recursion (unfolded cost functions, per-row column scores from profile 2's non-zero
// cells) against the plain cell-by-cell reference: the same score, path and debug text on
// profiles of every shape the progressive stage meets.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "multiple/profile_dp.h"
#include "reference_profile_dp.h"
#include "test_random.h"

namespace malvorn {
namespace {

using test::Lcg;

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

struct Shape {
    const char* name;
    int len1, len2;
    int cells2;    // non-zero cells per column of profile 2 (1..profile_score_cells)
    int crowded;   // percent of profile-2 columns holding every cell
    int score_max; // profile-1 cells in -score_max..score_max (small values make ties)
    int open_max, ext_max;
    int debug;
    unsigned workers = 1;      // threads the recursion may use
    bool one_sequence = false; // profile 2 as one sequence makes it: one cell of 10 a column
};

// Profile 1 of scores, profile 2 of frequencies (values 1..10 in `cells2` cells, all cells in
// `crowded` percent of the columns); inner records get penalties, the end records 0.
void make_profiles(const Shape& s, std::uint64_t seed, DpProfile& p1, DpProfile& p2) {
    Lcg rng(seed);
    p1.resize(s.len1);
    p2.resize(s.len2);
    for (int c = 1; c <= s.len1; ++c)
        for (int& v : p1.cells[sz(c)]) v = rng.below(2 * s.score_max + 1) - s.score_max;
    for (int c = 1; c <= s.len2; ++c) {
        auto& cells = p2.cells[sz(c)];
        const bool full = rng.below(100) < s.crowded;
        const int n = full ? profile_score_cells : s.cells2;
        for (int k = 0; k < n; ++k)
            cells[sz(rng.below(profile_score_cells))] = s.one_sequence ? 10 : 1 + rng.below(10);
    }
    for (DpProfile* p : {&p1, &p2}) {
        for (int c = 1; c < p->prf_length; ++c) {
            p->open[sz(c)] = rng.below(s.open_max + 1);
            p->ext[sz(c)] = rng.below(s.ext_max + 1);
        }
    }
}

class FastRecursion : public testing::TestWithParam<Shape> {};

TEST_P(FastRecursion, GivesTheReferenceScorePathAndDebugText) {
    const Shape& s = GetParam();
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        DpProfile p1, p2;
        make_profiles(s, seed, p1, p2);
        StringReporter fast_text, reference_text;
        ProfileDp fast(p1, p2, s.debug, &fast_text, s.workers);
        reference::ReferenceProfileDp plain(p1, p2, s.debug, &reference_text);
        fast.path.clear();
        plain.path.clear();
        // The opening of profile 1's end records (0) decides whether end gaps are charged.
        const int go1 = p1.open[0], go2 = p1.open[sz(s.len1)];
        const int fast_score = fast.pdiff(0, 0, s.len1, s.len2, go1, go2);
        const int plain_score = plain.pdiff(0, 0, s.len1, s.len2, go1, go2);
        SCOPED_TRACE(std::string(s.name) + " seed " + std::to_string(seed));
        EXPECT_EQ(fast_score, plain_score);
        EXPECT_EQ(fast.path.displ, plain.path.displ);
        EXPECT_EQ(fast_text.text, reference_text.text);
        for (int i = 1; i <= s.len1; ++i)
            for (int j = 1; j <= s.len2; ++j) ASSERT_EQ(fast.prfscore(i, j), plain.prfscore(i, j));
        for (int k = 0; k <= s.len2 + 1; ++k) {
            ASSERT_EQ(fast.gap_penalty1(1, 1, k), plain.gap_penalty1(1, 1, k));
            ASSERT_EQ(fast.gap_penalty1(s.len1 > 1 ? 1 : 0, s.len2, k),
                      plain.gap_penalty1(s.len1 > 1 ? 1 : 0, s.len2, k));
        }
        for (int k = 0; k <= s.len1 + 1; ++k) {
            ASSERT_EQ(fast.gap_penalty2(1, 1, k), plain.gap_penalty2(1, 1, k));
            ASSERT_EQ(fast.gap_penalty2(s.len1, 1, k), plain.gap_penalty2(s.len1, 1, k));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FastRecursion,
    testing::Values(
        // One sequence in profile 2: one cell per column.
        Shape{"one_cell", 40, 35, 1, 0, 300, 60, 10, 0},
        Shape{"one_cell_ties", 30, 30, 1, 0, 2, 3, 1, 3},
        // A few sequences: a handful of cells, some columns crowded (summed over every cell).
        Shape{"few_cells", 50, 45, 3, 5, 200, 80, 15, 0},
        Shape{"few_cells_ties", 25, 28, 2, 10, 1, 2, 1, 3},
        // Large groups: most columns crowded, every cell summed.
        Shape{"crowded", 45, 50, 26, 80, 150, 70, 12, 0},
        Shape{"crowded_ties", 20, 22, 26, 100, 1, 1, 0, 3},
        // Free gaps, and gaps dearer than any match.
        Shape{"free_gaps", 30, 33, 2, 0, 50, 0, 0, 0},
        Shape{"dear_gaps", 30, 20, 2, 0, 5, 100000, 5000, 0},
        // Profiles of one and two columns, and very unequal lengths.
        Shape{"one_column", 1, 17, 1, 0, 40, 10, 3, 3},
        Shape{"one_column_other", 19, 1, 3, 0, 40, 10, 3, 3},
        Shape{"two_columns", 2, 2, 1, 0, 3, 2, 1, 3},
        Shape{"long_against_short", 120, 6, 4, 20, 100, 40, 8, 0},
        // Segments large enough to be spread over threads: halves side by side and
        // sub-alignments elsewhere, the path put together in order; with ties; a long profile
        // against a single sequence, as when a sequence joins the whole alignment; debug
        // prints (which keep the one-thread order) with workers to spare.
        Shape{"threads_one_cell", 420, 330, 1, 0, 300, 60, 10, 0, 4},
        Shape{"threads_ties", 300, 360, 2, 10, 1, 2, 1, 0, 8},
        Shape{"threads_crowded", 330, 300, 26, 80, 150, 70, 12, 0, 3},
        Shape{"threads_long_against_one", 3000, 150, 1, 0, 200, 80, 15, 0, 15},
        Shape{"threads_type_two", 600, 600, 3, 5, 100, 400, 1, 0, 6},
        Shape{"threads_with_debug", 300, 260, 2, 0, 50, 30, 5, 3, 4},
        // Profile 2 one sequence, each column's score the profile-1 cell itself: alone, with
        // ties, over threads.
        Shape{"one_sequence", 60, 45, 1, 0, 300, 60, 10, 0, 1, true},
        Shape{"one_sequence_ties", 40, 30, 1, 0, 2, 3, 1, 3, 1, true},
        Shape{"one_sequence_threads", 2000, 300, 1, 0, 200, 80, 15, 0, 4, true}),
    [](const testing::TestParamInfo<Shape>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
} // namespace malvorn
