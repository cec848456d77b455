// Position-specific gap penalties: gapped columns, terminal gaps, separation distance,
// hydrophilic runs, residue and variable-zone weights, masks, end records, length factors.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "gap_penalties_support.h"
#include "multiple/gap_penalties.h"
#include "state/console.h"
#include "state/reporter.h"
#include "state/settings.h"

namespace malvorn {
namespace {

using test::rows_of;

// Base penalties used throughout: opening 100, extension 20.
constexpr int O = 100;
constexpr int E = 20;

struct Penalties {
    std::vector<int> gaps;
    std::vector<int> open; // records 0..prf_length
    std::vector<int> ext;
    std::string printed;
};

Settings plain_settings() {
    Settings s;
    s.no_hyd_penalties = true;
    s.no_pref_penalties = true;
    return s;
}

Penalties penalties(const std::vector<std::string>& lines, const Settings& s,
                    const std::string& mask = "", bool use_mask = false,
                    const CostLimits& limits = {}) {
    const GroupRows rows = rows_of(lines);
    const int len = static_cast<int>(lines[0].size());
    Profile prf = make_profile(len);
    std::ostringstream out;
    std::istringstream in;
    Console console(out, in);
    Penalties p;
    GapSettings g = gap_settings(s);
    g.limits = limits;
    calc_gap_coeff(rows, p.gaps, prf, use_mask, mask, 0, static_cast<int>(rows.size()), len, O, E,
                   g, console);
    for (int i = 0; i <= len; ++i) {
        p.open.push_back(prf[static_cast<std::size_t>(i)][GAPCOL]);
        p.ext.push_back(prf[static_cast<std::size_t>(i)][LENCOL]);
    }
    p.printed = out.str();
    return p;
}

using V = std::vector<int>;

// ---------------------------------------------------------------------------------------------
// Gapped columns and end records
// ---------------------------------------------------------------------------------------------

// Column 3 is a gap in every row: trunc(100 x 0 x 0.15) raised to 1, extension 20 / 2.
// Records 0 and 7 (the last column) are 0.
TEST(GapPenalties, AllGapColumn) {
    const Penalties p = penalties({"AAA-AAA", "AAA-AAA"}, plain_settings());
    EXPECT_EQ(p.gaps, (V{0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(p.open, (V{0, O, O, O, 1, O, O, 0}));
    EXPECT_EQ(p.ext, (V{0, E, E, E, 10, E, E, 0}));
}

// One gap in four rows: s = 3/4 x 0.15 = 0.1125, trunc(100 x 0.1125) = 11.
TEST(GapPenalties, PartlyGappedColumn) {
    const Penalties p = penalties({"AAA.AAA", "AAAAAAA", "AAAAAAA", "AAAAAAA"}, plain_settings());
    EXPECT_EQ(p.gaps[3], 1);
    EXPECT_EQ(p.open[4], 11);
    EXPECT_EQ(p.ext[4], 10);
}

TEST(GapPenalties, TerminalGapsAreNotCounted) {
    const Penalties p = penalties({"--AAAA--", "AAAAAAAA"}, plain_settings());
    EXPECT_EQ(p.gaps, (V{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.open, (V{0, O, O, O, O, O, O, O, 0}));

    // Counted with use_endgaps: s = 1/2 x 0.15, trunc(7.5) = 7.
    Settings s = plain_settings();
    s.use_endgaps = true;
    const Penalties q = penalties({"--AAAA--", "AAAAAAAA"}, s);
    EXPECT_EQ(q.gaps, (V{1, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(q.open, (V{0, 7, 7, O, O, O, O, 7, 0}));
}

// ---------------------------------------------------------------------------------------------
// Separation distance
// ---------------------------------------------------------------------------------------------

// gap_dist 4 and a block at columns 10-11: 7, 8, 9 get -3, -2, -1 and 12..15 get -1..-4.
// Penalties: x (2 + 2 x (4 - d) / 4) = 3.5, 3, 2.5, 2 for d = 1..4.
TEST(GapPenalties, SeparationDistanceFour) {
    Settings s = plain_settings();
    s.gap_dist = 4;
    const Penalties p = penalties({"AAAAAAAAAA--AAAAAAAA", "AAAAAAAAAAAAAAAAAAAA"}, s);
    EXPECT_EQ(gap_positions(p.gaps, 20, 4, false),
              (V{0, 0, 0, 0, 0, 0, 0, -3, -2, -1, 1, 1, -1, -2, -3, -4, 0, 0, 0, 0}));
    // Records are column + 1.
    EXPECT_EQ(V(p.open.begin() + 7, p.open.begin() + 18),
              (V{O, 250, 300, 350, 7, 7, 350, 300, 250, 200, O}));
    EXPECT_EQ(p.ext[8], E); // the extension penalty is not raised
}

// Between two blocks a column ends with its distance to the following block.
TEST(GapPenalties, LaterMarksOverwriteEarlierOnes) {
    const V gaps{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(gap_positions(gaps, 13, 4, false),
              (V{-3, -2, -1, 1, -3, -2, -1, 1, -1, -2, -3, -4, 0}));
    // Nucleic acid, or no distance: the counts themselves.
    EXPECT_EQ(gap_positions(gaps, 13, 4, true), gaps);
    EXPECT_EQ(gap_positions(gaps, 13, 0, false), gaps);
}

// Blocks at columns 5 and 9, gdist 8: columns 2..4 lie within reach of both and keep the
// distance to the later block (-7, -6, -5); columns 0 and 1 only reach the first (-5, -4);
// behind the first block 6..8 are overwritten by the second (-3..-1); behind the last, -1, -2.
TEST(GapPenalties, ColumnWithinReachOfTwoBlocksKeepsTheLaterOne) {
    const V gaps{0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(gap_positions(gaps, 12, 8, false), (V{-5, -4, -7, -6, -5, 1, -3, -2, -1, 1, -1, -2}));
}

// The marks written block by block, each over the earlier ones: d = gdist - 1 .. 1 before the
// block, the counts of the block, d = 1 .. gdist after it up to the next gapped column.
V marks_block_by_block(const V& gaps, int gdist) {
    const int n = static_cast<int>(gaps.size());
    V mark(gaps.size(), 0);
    auto at = [](V& v, int i) -> int& { return v[static_cast<std::size_t>(i)]; };
    V g = gaps;
    int i = 0;
    while (i < n) {
        if (at(g, i) == 0) {
            ++i;
            continue;
        }
        for (int d = gdist - 1; d >= 1; --d)
            if (i - d >= 0 && at(g, i - d) == 0) at(mark, i - d) = -d;
        while (i < n && at(g, i) > 0) {
            at(mark, i) = at(g, i);
            ++i;
        }
        for (int d = 1; d <= gdist && i < n && at(g, i) == 0; ++d, ++i) at(mark, i) = -d;
    }
    return mark;
}

// Gap counts of many shapes (a fixed pseudo-random sequence: runs of gapped and gap-free
// columns of lengths 1..6) against the block-by-block marks, for short and long distances.
TEST(GapPenalties, MarksEqualTheBlockByBlockRuleForEveryDistance) {
    unsigned state = 12345;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    for (int trial = 0; trial < 200; ++trial) {
        V gaps;
        const int len = 1 + static_cast<int>(next(60));
        bool gapped = next(2) == 0;
        while (static_cast<int>(gaps.size()) < len) {
            const int run = 1 + static_cast<int>(next(6));
            for (int k = 0; k < run && static_cast<int>(gaps.size()) < len; ++k)
                gaps.push_back(gapped ? 1 + static_cast<int>(next(3)) : 0);
            gapped = !gapped;
        }
        for (int gdist : {1, 2, 3, 4, 7, 20, 61, 100}) {
            SCOPED_TRACE("trial " + std::to_string(trial) + " gdist " + std::to_string(gdist));
            EXPECT_EQ(gap_positions(gaps, len, gdist, false), marks_block_by_block(gaps, gdist));
        }
    }
}

// A distance beyond the profile reaches no further than the profile: the largest distance
// marks like one of the profile's length, at once.
TEST(GapPenalties, DistanceBeyondTheProfileMarksLikeTheProfileLength) {
    const V gaps{0, 0, 1, 0, 0, 0, 2, 2, 0, 0, 0};
    const int len = static_cast<int>(gaps.size());
    EXPECT_EQ(gap_positions(gaps, len, std::numeric_limits<int>::max(), false),
              gap_positions(gaps, len, len + 1, false));
    EXPECT_EQ(gap_positions(gaps, len, len + 1, false),
              (V{-6, -5, 1, -3, -2, -1, 2, 2, -1, -2, -3}));
}

// ---------------------------------------------------------------------------------------------
// Cost limits
// ---------------------------------------------------------------------------------------------

// Limits of 280 (opening) and 50 (extension), column 1 gapped. Without a mask, gap_dist 4:
// columns 0 and 2 next to it get 100 x 3.5 = 350, column 3 100 x 3 = 300, all cut to 280;
// the gapped column's trunc(100 x 0.075) = 7 stays. A mask turns the distance off; its digit
// 9 makes 900 and 180 of column 0, cut to 280 and 50, and 63 and 90 of column 1, of which
// only the extension is cut.
TEST(GapPenalties, ColumnCostsStayWithinTheLimits) {
    Settings s = plain_settings();
    s.gap_dist = 4;
    const CostLimits limits{280, 50, 1000};
    const Penalties p = penalties({"A-AAA", "AAAAA"}, s, "", false, limits);
    EXPECT_EQ(p.open, (V{0, 280, 7, 280, 280, 0}));
    EXPECT_EQ(p.ext, (V{0, E, 10, E, E, 0}));
    const Penalties m = penalties({"A-AAA", "AAAAA"}, s, "99111", true, limits);
    EXPECT_EQ(m.open, (V{0, 280, 63, O, O, 0}));
    EXPECT_EQ(m.ext, (V{0, 50, 50, E, E, 0}));
}

// Base penalties at the limits of two short profiles, raised by the distance factor or by
// the digit 9, stay defined and within the limits.
TEST(GapPenalties, BasePenaltiesAtTheLimitsStayWithinThem) {
    Settings s = plain_settings();
    s.gap_dist = 8;
    const CostLimits limits = cost_limits(5, 5);
    for (bool use_mask : {false, true}) {
        const GroupRows rows = rows_of({"A-AAA", "AAAAA"});
        Profile prf = make_profile(5);
        std::vector<int> gaps;
        GapSettings g = gap_settings(s);
        g.limits = limits;
        StringReporter reporter;
        calc_gap_coeff(rows, gaps, prf, use_mask, "99999", 0, 2, 5, limits.open, limits.ext, g,
                       reporter);
        for (std::size_t r = 1; r < 5; ++r) {
            EXPECT_GE(prf[r][GAPCOL], 1);
            EXPECT_LE(prf[r][GAPCOL], limits.open);
            EXPECT_GE(prf[r][LENCOL], 1);
            EXPECT_LE(prf[r][LENCOL], limits.ext);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Residue-based adjustments
// ---------------------------------------------------------------------------------------------

TEST(GapPenalties, HydrophilicRunsOfThreeAndFour) {
    Settings s; // hydrophilic adjustment on by default
    s.no_pref_penalties = true;
    const Penalties three = penalties({"AAAAGGGAAAA", "AAAAGGGAAAA"}, s);
    EXPECT_EQ(three.open, (V{0, O, O, O, O, O, O, O, O, O, O, 0}));
    const Penalties four = penalties({"AAAAGGGGAAA", "AAAAGGGGAAA"}, s);
    EXPECT_EQ(four.open, (V{0, O, O, O, O, 50, 50, 50, 50, O, O, 0}));
}

// Residue weights: 180 - pas_op; A 93, W 103, a column of A and W (93 + 103) / 2 = 98.
TEST(GapPenalties, ResidueSpecificWeights) {
    Settings s;
    s.no_hyd_penalties = true;
    const Penalties p = penalties({"AWAA", "AWWA"}, s);
    EXPECT_EQ(p.open, (V{0, 93, 103, 98, 0}));
}

// Two rows 70% identical with no_var_penalties off: variable zones only (A's residue weight
// 93 is not applied). Column 0: window 0..4, 5 of 5 alike: 100. Column 5: 7 of 10: 17 x 100
// / 20 = 85. Column 8: window 3..9, 4 of 7: 11 x 100 / 14 = 78.
TEST(GapPenalties, VariableZonesForCloseRelatives) {
    Settings s;
    s.no_var_penalties = false;
    testing::internal::CaptureStderr();
    s.debug = 1;
    const Penalties p = penalties({"AAAAAAAAAA", "AAAAAAAWWW"}, s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Using variable zones to set gap penalties (pcid = 70)\n");
    EXPECT_EQ(p.open[1], 100);
    EXPECT_EQ(p.open[6], 85);
    EXPECT_EQ(p.open[9], 78);

    // 60% identical is not enough: the residue weights apply (A 93).
    s.debug = 0;
    const Penalties q = penalties({"AAAAAAAAAA", "AAAAAAWWWW"}, s);
    EXPECT_EQ(q.open[1], 93);
}

// Variable zones keep the separation distance of the settings (no value is carried over
// from an earlier group): 95% identical rows with a gap at column 8 and gap_dist 4 raise
// columns 7 and 9 to 100 x 3.5 (their windows are all identical, weight 100).
TEST(GapPenalties, VariableZonesUseTheSeparationDistance) {
    Settings s;
    s.no_var_penalties = false;
    s.gap_dist = 4;
    // A group with a mask first (distance 0 for it) changes nothing for the next group.
    penalties({"AAAA", "AAAA"}, s, "1111", true);
    const Penalties p = penalties({"AAAAAAAAAAAAAAAAAAAA", "AAAAAAAA-AAAAAAAAAAA"}, s);
    EXPECT_EQ(V(p.open.begin() + 5, p.open.begin() + 15),
              (V{O, 250, 300, 350, 7, 350, 300, 250, 200, O}));
}

TEST(GapPenalties, VariableZoneWeightsNeverBelowFifty) {
    const GroupRows rows = rows_of({"AAAAAAAAAA", "WWWWWWWWWW"});
    std::vector<int> w;
    calc_v_penalties(rows, 10, 0, 2, w);
    EXPECT_EQ(V(w.begin(), w.begin() + 10), V(10, 50));
}

TEST(GapPenalties, PercentIdentity) {
    struct Case {
        std::string a, b;
        float pcid;
    };
    // Z (the highest residue code) and gaps of the first row are not counted.
    for (const Case& k : {Case{"ACDE", "ACXX", 50.0f}, Case{"AZ-C", "AYAC", 100.0f},
                          Case{"--", "AA", 0.0f}, Case{"ACD", "ACE", 200.0f / 3.0f}}) {
        const GroupRows r = rows_of({k.a, k.b});
        EXPECT_FLOAT_EQ(percentid(r[0], r[1], static_cast<int>(k.a.size())), k.pcid) << k.a;
    }
}

// ---------------------------------------------------------------------------------------------
// Masks
// ---------------------------------------------------------------------------------------------

// "3" triples both penalties, "2" doubles them; "0", "-", letters leave them; the mask also
// switches off the hydrophilic adjustment (a run of G); the last record stays 0 under "9".
TEST(GapPenalties, MaskDigitsMultiply) {
    Settings s; // residue adjustments on, but the mask overrides them
    const Penalties p = penalties({"GGGGGGGG", "GGGGGGGG"}, s, "13-0a2x9", true);
    EXPECT_EQ(p.open, (V{0, O, 300, O, O, O, 200, O, 0}));
    EXPECT_EQ(p.ext, (V{0, E, 60, E, E, E, 40, E, 0}));
}

TEST(GapPenalties, EndRecordsAreAlwaysZero) {
    Settings s = plain_settings();
    const Penalties p = penalties({"A-A", "-AA"}, s, "999", true);
    EXPECT_EQ(p.open.front(), 0);
    EXPECT_EQ(p.ext.front(), 0);
    EXPECT_EQ(p.open.back(), 0);
    EXPECT_EQ(p.ext.back(), 0);
}

// ---------------------------------------------------------------------------------------------
// Diagnostics
// ---------------------------------------------------------------------------------------------

TEST(GapPenalties, DebugPrints) {
    Settings s = plain_settings();
    s.dnaflag = true;
    s.debug = 2;
    const Penalties p = penalties({"A-A", "AAA"}, s);
    EXPECT_EQ(p.printed, "gap open 100 gap ext 20\n"
                         "gaps:\n0 1 0 \n"
                         "gap_pos:\n0 1 0 \n"
                         "Opening penalties:\n 0:0  1:100  2:7  3:0 \n"
                         "Extension penalties:\n0:0 1:20 2:10 3:0 \n");
}

// ---------------------------------------------------------------------------------------------
// Length factors of the base opening penalty
// ---------------------------------------------------------------------------------------------

// 100 and 400: logdiff = 1 + 0.5 x log10(0.25) = 0.699, raised to 0.9; logmin = 1 / 2.
TEST(GapPenalties, LengthFactors) {
    const LengthFactors f = length_factors(100, 400);
    EXPECT_TRUE(f.from_lengths);
    EXPECT_DOUBLE_EQ(f.minlen, 100.0);
    EXPECT_DOUBLE_EQ(f.logmin, 0.5);
    EXPECT_DOUBLE_EQ(f.logdiff, 0.9);
    EXPECT_DOUBLE_EQ(length_factors(400, 100).logdiff, 0.9);
    // 100 and 150: 1 + 0.5 x log10(2/3) = 0.91195 stays.
    EXPECT_NEAR(length_factors(100, 150).logdiff, 0.911954, 1e-6);
    EXPECT_DOUBLE_EQ(length_factors(50, 50).logdiff, 1.0);
    const LengthFactors none = length_factors(0, 30);
    EXPECT_FALSE(none.from_lengths);
    EXPECT_DOUBLE_EQ(none.logmin, 1.0);
    EXPECT_DOUBLE_EQ(none.logdiff, 1.0);
}

} // namespace
} // namespace malvorn
