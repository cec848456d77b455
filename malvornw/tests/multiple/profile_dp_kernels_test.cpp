// The vector rows of the profile aligner's halves against the one-cell rows, and the whole
// recursion on every instruction set against the plain cell-by-cell reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "multiple/profile_dp.h"
#include "multiple/profile_dp_simd.h"
#include "reference_profile_dp.h"
#include "test_random.h"

namespace malvorn {
namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

using test::Lcg;

// The vector levels this processor runs.
std::vector<SimdLevel> vector_levels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::sse41, SimdLevel::avx2})
        if (static_cast<int>(level) <= static_cast<int>(supported_simd_level()))
            levels.push_back(level);
    return levels;
}

// ---------------------------------------------------------------------------------------------
// One row
// ---------------------------------------------------------------------------------------------

struct RowCase {
    const char* name;
    int N;
    bool end_row;   // m1 0: no gap charged along profile 2
    int value_max;  // entries of the rows and scores in -value_max..value_max
    int open_max;   // openings 0..open_max
    int ext_max;    // extensions 0..ext_max
    int free_cells; // percent of columns whose mask m2 is 0
};

// The rows, scores and costs of one case; every array holds entries 0..N + 1.
struct RowData {
    std::vector<int> h, d, s, sc, o2, e2, m2, sum, fall;
    int o1_along = 0, o1_across = 0, e1_across = 0, o1_below = 0, boundary = 0, f_start = 0;
};

RowData make_row(const RowCase& c, std::uint64_t seed) {
    Lcg rng(seed);
    const std::size_t n = sz(c.N) + 2;
    RowData r;
    for (auto* v : {&r.h, &r.d, &r.s, &r.sc, &r.o2, &r.e2, &r.m2}) v->assign(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        r.h[j] = rng.between(-c.value_max, c.value_max);
        r.d[j] = r.h[j] - rng.between(0, c.value_max);
        r.s[j] = rng.between(0, c.open_max);
        r.sc[j] = rng.between(-c.value_max, c.value_max);
        r.o2[j] = rng.between(0, c.open_max);
        r.e2[j] = rng.between(0, c.ext_max);
        r.m2[j] = rng.below(100) < c.free_cells ? 0 : -1;
    }
    r.o1_along = rng.between(0, c.open_max);
    r.o1_across = rng.between(0, c.open_max);
    r.e1_across = rng.between(0, c.ext_max);
    r.o1_below = rng.between(0, c.open_max);
    r.boundary = rng.between(-c.value_max, c.value_max);
    r.f_start = rng.between(0, c.open_max);
    return r;
}

ProfileRowPass pass_of(RowData& r, const RowCase& c, bool first) {
    ProfileRowPass p;
    p.N = c.N;
    p.h = r.h.data();
    p.d = r.d.data();
    p.s = r.s.data();
    p.sc = r.sc.data();
    p.o2 = r.o2.data();
    p.e2 = r.e2.data();
    p.m2 = r.m2.data();
    p.sum = r.sum.data();
    p.fall = r.fall.data();
    p.o1_along = r.o1_along;
    p.m1 = c.end_row ? 0 : -1;
    p.o1_across = r.o1_across;
    p.e1_across = r.e1_across;
    p.o1_below = r.o1_below;
    p.first = first;
    p.boundary = r.boundary;
    p.f_start = r.f_start;
    return p;
}

// The running sums the kernels read, from their definitions; zeros on an end row.
void forward_sums(RowData& r, const RowCase& c) {
    r.sum.assign(sz(c.N) + 2, 0);
    r.fall.assign(sz(c.N) + 2, 0);
    if (c.end_row) return;
    for (int j = 1; j <= c.N; ++j) {
        r.fall[sz(j)] = r.sum[sz(j - 1)] - r.o2[sz(j)];
        r.sum[sz(j)] = r.sum[sz(j - 1)] + r.e2[sz(j)];
    }
}

void reverse_sums(RowData& r, const RowCase& c) {
    r.sum.assign(sz(c.N) + 2, 0);
    r.fall.assign(sz(c.N) + 2, 0);
    if (c.end_row) return;
    for (int j = c.N - 1; j >= 0; --j) {
        r.sum[sz(j)] = r.sum[sz(j + 1)] + r.e2[sz(j + 1)];
        r.fall[sz(j)] = r.sum[sz(j)] + r.o2[sz(j + 1)];
    }
}

class RowKernels : public testing::TestWithParam<RowCase> {};

TEST_P(RowKernels, GiveTheOneCellRowsValues) {
    const RowCase& c = GetParam();
    if (vector_levels().empty()) GTEST_SKIP() << "no vector level on this processor";
    for (SimdLevel level : vector_levels()) {
        const ProfileRowKernels* kernels = profile_row_kernels(level);
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " " + simd_level_name(level) + " seed " +
                         std::to_string(seed));
            {
                RowData want = make_row(c, seed);
                forward_sums(want, c);
                RowData got = want;
                scalar_forward_row(pass_of(want, c, false));
                kernels->forward_row(pass_of(got, c, false));
                EXPECT_EQ(got.h, want.h) << "forward HH";
                EXPECT_EQ(got.d, want.d) << "forward DD";
            }
            for (bool first : {true, false}) {
                RowData want = make_row(c, seed);
                reverse_sums(want, c);
                RowData got = want;
                scalar_reverse_row(pass_of(want, c, first));
                kernels->reverse_row(pass_of(got, c, first));
                EXPECT_EQ(got.h, want.h) << "reverse RR, first " << first;
                EXPECT_EQ(got.d, want.d) << "reverse SS, first " << first;
                EXPECT_EQ(got.s, want.s) << "reverse gS, first " << first;
            }
        }
    }
}

// Penalties at the aligner's cost limits for profiles of about 100 columns (an opening of
// INT_MAX / 32, an extension of (INT_MAX / 4) / 201), with values of that order.
constexpr int big_open = INT_MAX / 32;
constexpr int big_ext = (INT_MAX / 4) / 201;

INSTANTIATE_TEST_SUITE_P(
    Rows, RowKernels,
    testing::Values(
        // Fewer columns than lanes, and each side of one and two vectors of 4 and 8 lanes.
        RowCase{"one_column", 1, false, 300, 60, 10, 10},
        RowCase{"two_columns", 2, false, 300, 60, 10, 10},
        RowCase{"three_columns", 3, false, 300, 60, 10, 10},
        RowCase{"four_columns", 4, false, 300, 60, 10, 10},
        RowCase{"five_columns", 5, false, 300, 60, 10, 10},
        RowCase{"seven_columns", 7, false, 300, 60, 10, 10},
        RowCase{"eight_columns", 8, false, 300, 60, 10, 10},
        RowCase{"nine_columns", 9, false, 300, 60, 10, 10},
        RowCase{"nineteen_columns", 19, false, 300, 60, 10, 10},
        RowCase{"long_row", 301, false, 300, 60, 10, 10},
        // An end row of profile 1 (free gaps along profile 2), with and without a long row.
        RowCase{"end_row", 29, true, 300, 60, 10, 10},
        RowCase{"end_row_short", 3, true, 300, 60, 10, 10},
        // Ties everywhere; no costs at all; every column free; openings far above the scores
        // so that gaps open and close in every pattern.
        RowCase{"ties", 45, false, 2, 1, 1, 10}, RowCase{"free_gaps", 37, false, 50, 0, 0, 0},
        RowCase{"all_columns_free", 21, false, 50, 30, 5, 100},
        RowCase{"dear_openings", 44, false, 40, 5000, 2, 30},
        RowCase{"cost_limits", 99, false, big_open, big_open, big_ext, 10}),
    [](const testing::TestParamInfo<RowCase>& param_info) {
        return std::string(param_info.param.name);
    });

// ---------------------------------------------------------------------------------------------
// Column scores
// ---------------------------------------------------------------------------------------------

// The kernels that have a column-score kernel.
std::vector<const ProfileRowKernels*> score_kernels() {
    std::vector<const ProfileRowKernels*> found;
    for (SimdLevel level : vector_levels())
        if (profile_row_kernels(level)->column_scores != nullptr)
            found.push_back(profile_row_kernels(level));
    return found;
}

// out[j] by the definition: the products and their sum modulo 2^32, divided truncating.
std::vector<int> plain_scores(const ColumnScorePass& p) {
    std::vector<int> out(sz(p.N) + 1, 0);
    for (int j = 1; j <= p.N; ++j) {
        unsigned sum = 0;
        if (p.dense != nullptr) {
            for (int r = 0; r < p.cells; ++r)
                sum += static_cast<unsigned>(p.a[r]) *
                       static_cast<unsigned>(p.dense[r * p.stride + j]);
        } else if (p.whole) {
            out[sz(j)] = p.a[p.cell[0][j]];
            continue;
        } else {
            for (int k = 0; k < p.slots; ++k)
                sum +=
                    static_cast<unsigned>(p.a[p.cell[k][j]]) * static_cast<unsigned>(p.value[k][j]);
        }
        out[sz(j)] = static_cast<int>(sum) / 10;
    }
    return out;
}

TEST(ColumnScoreKernel, GivesTheSumsOfEveryForm) {
    if (score_kernels().empty()) GTEST_SKIP() << "no column-score kernel on this processor";
    constexpr int cells = profile_score_cells;
    for (const ProfileRowKernels* kernels : score_kernels())
        for (int N : {1, 5, 7, 8, 9, 16, 23, 64})
            for (int form = 0; form < 4; ++form) // whole, one slot, four slots, every cell
                for (std::uint64_t seed = 1; seed <= 4; ++seed) {
                    // Small cells, then cells whose products and sums wrap around.
                    const int span = seed <= 2 ? 1000 : INT_MAX / 2;
                    Lcg rng(seed * 100 + sz(N) * 4 + sz(form));
                    std::vector<int> a(cells);
                    for (int& v : a) v = rng.between(-span, span);
                    const int stride = N + 2;
                    std::vector<int> dense(sz(cells * stride));
                    for (int& v : dense) v = rng.between(-span, span);
                    std::vector<std::vector<int>> cell(4, std::vector<int>(sz(N) + 1));
                    std::vector<std::vector<int>> value(4, std::vector<int>(sz(N) + 1));
                    for (int k = 0; k < 4; ++k)
                        for (int j = 0; j <= N; ++j) {
                            cell[sz(k)][sz(j)] = rng.below(cells);
                            value[sz(k)][sz(j)] = rng.between(-span, span);
                        }
                    ColumnScorePass pass;
                    pass.a = a.data();
                    pass.cells = cells;
                    pass.N = N;
                    pass.whole = form == 0;
                    pass.slots = form == 2 ? 4 : 1;
                    for (int k = 0; k < 4; ++k) {
                        pass.cell[k] = cell[sz(k)].data();
                        pass.value[k] = value[sz(k)].data();
                    }
                    if (form == 3) {
                        pass.dense = dense.data();
                        pass.stride = stride;
                    }
                    std::vector<int> got(sz(N) + 1, 0);
                    pass.out = got.data();
                    kernels->column_scores(pass);
                    EXPECT_EQ(got, plain_scores(pass))
                        << "N " << N << " form " << form << " seed " << seed;
                }
}

// Every cell index looks up its own cell, and the division truncates toward zero at the ends of
// the int range and around the multiples of 10.
TEST(ColumnScoreKernel, LooksUpEachCellAndDividesTowardZero) {
    constexpr int cells = profile_score_cells;
    const std::vector<int> sums = {
        INT_MIN, INT_MIN + 1, -2147483641, -21, -20, -19, -11, -10,        -9,          -1,     0,
        1,       9,           10,          11,  19,  20,  21,  2147483639, INT_MAX - 1, INT_MAX};
    for (const ProfileRowKernels* kernels : score_kernels()) {
        const int N = cells * static_cast<int>(sums.size());
        std::vector<int> cell(sz(N) + 1), value(sz(N) + 1, 1), a(cells);
        for (int r = 0; r < cells; ++r) a[sz(r)] = 1000 * r - 7;
        std::vector<int> want_whole(sz(N) + 1, 0), want_divided(sz(N) + 1, 0);
        for (int j = 1; j <= N; ++j) {
            const int r = (j - 1) % cells;
            cell[sz(j)] = r;
            want_whole[sz(j)] = 1000 * r - 7;
        }
        ColumnScorePass pass;
        pass.a = a.data();
        pass.cells = cells;
        pass.N = N;
        pass.whole = true;
        pass.cell[0] = cell.data();
        pass.value[0] = value.data();
        std::vector<int> got(sz(N) + 1, 0);
        pass.out = got.data();
        kernels->column_scores(pass);
        EXPECT_EQ(got, want_whole);

        // Column j: a[0] x 1 with a[0] one of the sums.
        pass.whole = false;
        pass.N = static_cast<int>(sums.size());
        std::fill(cell.begin(), cell.end(), 0);
        for (std::size_t s = 0; s < sums.size(); ++s) {
            a[0] = sums[s];
            std::vector<int> one(sz(pass.N) + 1, 0);
            pass.out = one.data();
            kernels->column_scores(pass);
            for (int j = 1; j <= pass.N; ++j) ASSERT_EQ(one[sz(j)], sums[s] / 10) << sums[s];
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The whole recursion on every level
// ---------------------------------------------------------------------------------------------

struct DpCase {
    const char* name;
    int len1, len2;
    int cells2;    // non-zero cells per column of profile 2; 0: one sequence (one cell of 10)
    int score_max; // profile-1 cells in -score_max..score_max
    int open_max, ext_max;
    int raised; // percent of inner records with their opening raised 100-fold
    unsigned workers;
    bool kernels; // whether the vector rows apply to these profiles
};

void make_profiles(const DpCase& c, std::uint64_t seed, DpProfile& p1, DpProfile& p2) {
    Lcg rng(seed);
    p1.resize(c.len1);
    p2.resize(c.len2);
    for (int i = 1; i <= c.len1; ++i)
        for (int& v : p1.cells[sz(i)]) v = rng.between(-c.score_max, c.score_max);
    for (int j = 1; j <= c.len2; ++j) {
        auto& cells = p2.cells[sz(j)];
        if (c.cells2 == 0)
            cells[sz(rng.below(profile_score_cells))] = 10;
        else
            for (int k = 0; k < c.cells2; ++k)
                cells[sz(rng.below(profile_score_cells))] = 1 + rng.below(10);
    }
    // The end records keep 0, as the aligner's profiles have them.
    for (DpProfile* p : {&p1, &p2})
        for (int r = 1; r < p->prf_length; ++r) {
            p->open[sz(r)] = rng.between(0, c.open_max);
            if (rng.below(100) < c.raised) p->open[sz(r)] *= 100;
            p->ext[sz(r)] = rng.between(0, c.ext_max);
        }
}

class RecursionLevels : public testing::TestWithParam<DpCase> {};

TEST_P(RecursionLevels, GiveTheReferenceScoreAndPath) {
    const DpCase& c = GetParam();
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        DpProfile p1, p2;
        make_profiles(c, seed, p1, p2);
        reference::ReferenceProfileDp plain(p1, p2, 0, nullptr);
        plain.path.clear();
        for (int go1 : {0, 1})
            for (int go2 : {0, 1}) {
                plain.path.clear();
                const int want = plain.pdiff(0, 0, c.len1, c.len2, go1, go2);
                for (SimdLevel level : {SimdLevel::scalar, SimdLevel::sse41, SimdLevel::avx2}) {
                    if (static_cast<int>(level) > static_cast<int>(supported_simd_level()))
                        continue;
                    SCOPED_TRACE(std::string(c.name) + " " + simd_level_name(level) + " seed " +
                                 std::to_string(seed) + " go " + std::to_string(go1) +
                                 std::to_string(go2));
                    ProfileDp fast(p1, p2, 0, nullptr, c.workers, level);
                    EXPECT_EQ(fast.uses_row_kernels(), c.kernels && level != SimdLevel::scalar);
                    fast.path.clear();
                    EXPECT_EQ(fast.pdiff(0, 0, c.len1, c.len2, go1, go2), want);
                    EXPECT_EQ(fast.path.displ, plain.path.displ);
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RecursionLevels,
    testing::Values(
        // A sequence joining an alignment, and a few sequences against a few; lengths off the
        // lane counts.
        DpCase{"one_sequence", 70, 43, 0, 300, 60, 10, 0, 1, true},
        DpCase{"few_rows", 50, 37, 3, 200, 80, 15, 0, 1, true},
        DpCase{"crowded_columns", 33, 29, 20, 150, 70, 12, 0, 1, true},
        // Profile 2 of one, two and three columns; profile 1 of two.
        DpCase{"one_column", 40, 1, 0, 100, 20, 5, 0, 1, true},
        DpCase{"two_columns", 40, 2, 2, 100, 20, 5, 0, 1, true},
        DpCase{"three_columns", 35, 3, 0, 100, 20, 5, 0, 1, true},
        DpCase{"two_rows", 2, 25, 2, 100, 20, 5, 0, 1, true},
        // Openings raised at some columns (gap masks), ties, and large penalties.
        DpCase{"raised_openings", 60, 53, 2, 100, 40, 8, 15, 1, true},
        DpCase{"ties", 30, 41, 1, 1, 2, 1, 0, 1, true},
        DpCase{"large_penalties", 60, 40, 0, 500000, 500000, 50000, 0, 1, true},
        // Halves side by side and sub-alignments on other threads, with rows kept for them.
        DpCase{"threads", 700, 150, 0, 200, 80, 15, 0, 4, true},
        // Too large for the lanes' sums: the one-cell rows, at the cost limits and with
        // scores near the int range.
        DpCase{"cost_limits", 60, 40, 0, 4000000, INT_MAX / 32 / 100, (INT_MAX / 4) / 101, 5, 1,
               false},
        DpCase{"beyond_the_lanes", 40, 30, 0, INT_MAX / 200, 100, 10, 0, 1, false}),
    [](const testing::TestParamInfo<DpCase>& param_info) {
        return std::string(param_info.param.name);
    });

// A negative opening would let a gap close and reopen for a profit, which the kernels' running
// maximum does not follow: such profiles keep the one-cell rows.
TEST(RecursionLevels, NegativeOpeningsKeepTheOneCellRows) {
    DpProfile p1, p2;
    make_profiles(DpCase{"negative", 30, 30, 0, 100, 20, 5, 0, 1, false}, 3, p1, p2);
    p2.open[7] = -50;
    reference::ReferenceProfileDp plain(p1, p2, 0, nullptr);
    plain.path.clear();
    const int want = plain.pdiff(0, 0, 30, 30, 1, 1);
    for (SimdLevel level : vector_levels()) {
        ProfileDp fast(p1, p2, 0, nullptr, 1, level);
        EXPECT_FALSE(fast.uses_row_kernels());
        fast.path.clear();
        EXPECT_EQ(fast.pdiff(0, 0, 30, 30, 1, 1), want);
        EXPECT_EQ(fast.path.displ, plain.path.displ);
    }
}

} // namespace
} // namespace malvorn
