// Profile-profile alignment: single-sequence groups with free end gaps, group switching with
// the masks following their sequences, empty groups, ragged rows, the base-penalty lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "multiple/prfalign.h"
#include "prfalign_store_fixture.h"

namespace malvorn {
namespace {

using testing::StoreFixture;

// With the identity matrix a matched column of two single sequences scores 10 x 100 (the
// profile of group 1 holds the matrix row, that of group 2 frequency 10, divided by 10), so an
// alignment of k matches and free end gaps scores k x 1000 and prfalign returns 10 k.
struct TwoSequenceCase {
    const char* name;
    std::string first, second;
    std::string aligned_first, aligned_second;
    int score;
};

class TwoSingleSequences : public ::testing::TestWithParam<TwoSequenceCase> {};

TEST_P(TwoSingleSequences, OptimalGlobalAlignmentWithFreeEndGaps) {
    const auto& c = GetParam();
    StoreFixture f;
    f.load({c.first, c.second});
    f.set_similarity(1, 2, 50.0);
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    const int score = align_groups(f.context, group, aligned, true);

    EXPECT_EQ(score, c.score);
    EXPECT_EQ(f.text(1), c.aligned_first);
    EXPECT_EQ(f.text(2), c.aligned_second);
    const auto len = c.aligned_first.size();
    for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(f.store.seqlen_array[static_cast<std::size_t>(s)], static_cast<int>(len));
        EXPECT_EQ(f.store.seq_array[static_cast<std::size_t>(s)][len + 1], end_mark_char)
            << "end mark behind the new last column of sequence " << s;
    }
    EXPECT_EQ(f.store.max_aln_length, static_cast<int>(c.first.size() + c.second.size() + 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoSingleSequences,
    ::testing::Values(
        // The short sequence lies inside the long one: both end gaps of the second are free.
        TwoSequenceCase{"contained", "ACDEFGHIKLMNPQRSTVWY", "DEFGHIK", "ACDEFGHIKLMNPQRSTVWY",
                        "..DEFGHIK...........", 70},
        // The same with the short sequence as the first group (a tie keeps the order).
        TwoSequenceCase{"contained_first", "DEFGHIK", "ACDEFGHIKLMNPQRSTVWY",
                        "..DEFGHIK...........", "ACDEFGHIKLMNPQRSTVWY", 70},
        // Overlapping ends: a leading end gap in one and a trailing one in the other.
        TwoSequenceCase{"overlap", "GHIKLMNPQR", "ACDEFGHIKL", ".....GHIKLMNPQR", "ACDEFGHIKL.....",
                        50},
        // Identical sequences: no gap at all.
        TwoSequenceCase{"identical", "MKVLAW", "MKVLAW", "MKVLAW", "MKVLAW", 60}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Prfalign, InternalGapGoesOppositeTheMissingResidues) {
    StoreFixture f;
    f.load({"ACDEFGHIKLMNPQRSTVWY", "ACDEFKLMNPQRSTVWY"});
    f.set_similarity(1, 2, 80.0);
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    const int score = align_groups(f.context, group, aligned, true);

    EXPECT_EQ(f.text(1), "ACDEFGHIKLMNPQRSTVWY");
    EXPECT_EQ(f.text(2), "ACDEF...KLMNPQRSTVWY");
    // 17 matches less an internal gap of 3, which costs something.
    EXPECT_LT(score, 170);
    EXPECT_GT(score, 0);
}

TEST(Prfalign, SmallerFirstGroupIsSwitchedAndMasksFollowTheirSequences) {
    StoreFixture f;
    // Profile 1 is sequence 1 (with a secondary structure and its gap mask), profile 2 the
    // sequences 2 and 3 (with a gap mask). The larger group (2 and 3) becomes group 1.
    f.load({"ACDEFGHIKLMNPQRSTVWY", "ACDEFKLMNPQRSTVWYCCC", "ACDEFKLMNPQRSTVWYCCC"});
    f.set_similarity(1, 2, 70.0);
    f.set_similarity(1, 3, 70.0);
    f.set_similarity(2, 3, 100.0);
    ProfileMasks& m = f.masks;
    m.struct_penalties1 = struct_secondary;
    m.sec_struct_mask1 = "AAAAABBBBBCCCCCDDDDD";
    m.gap_penalty_mask1 = "abcdefghijklmnopqrst";
    m.struct_penalties2 = struct_gap_mask;
    m.gap_penalty_mask2 = "ABCDEFGHIJKLMNOPQRST";
    std::vector<int> group{0, 1, 2, 2};
    std::vector<int> aligned{0, 1, 1, 1};

    align_groups(f.context, group, aligned, true);

    EXPECT_EQ(group, (std::vector<int>{0, 2, 1, 1}));
    EXPECT_EQ(f.text(1), "ACDEFGHIKLMNPQRSTVWY...");
    EXPECT_EQ(f.text(2), "ACDEF...KLMNPQRSTVWYCCC");
    EXPECT_EQ(f.text(3), "ACDEF...KLMNPQRSTVWYCCC");
    const std::string g3(3, static_cast<char>(gap_pos1));
    EXPECT_EQ(m.gap_penalty_mask1, "abcdefghijklmnopqrst" + g3);
    EXPECT_EQ(m.sec_struct_mask1, "AAAAABBBBBCCCCCDDDDD" + g3);
    EXPECT_EQ(m.gap_penalty_mask2, "ABCDE" + g3 + "FGHIJKLMNOPQRST");
}

TEST(Prfalign, EmptyGroupReturnsZeroAndChangesNothing) {
    StoreFixture f;
    f.load({"ACDEF", "ACDF", "CDEF"});
    // Sequence 3, the only member of group 2, is not aligned yet: it is dropped.
    std::vector<int> group{0, 1, 1, 2};
    std::vector<int> aligned{0, 1, 1, 0};

    EXPECT_EQ(align_groups(f.context, group, aligned, true), 0);

    EXPECT_EQ(group, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(f.text(1), "ACDEF");
    EXPECT_EQ(f.text(2), "ACDF");
    EXPECT_EQ(f.text(3), "CDEF");
}

TEST(Prfalign, RowShorterThanItsGroupEndsInAlignerGaps) {
    StoreFixture f;
    // Sequence 2 is shorter than the other member of its group; after its last residue its
    // rebuilt row has no codes left, and the store gets aligner gaps there.
    f.load({"ACDEFGHIK", "ACDEFGH", "ACDEFGHIK"});
    f.set_similarity(1, 3, 90.0);
    f.set_similarity(2, 3, 90.0);
    std::vector<int> group{0, 1, 1, 2};
    std::vector<int> aligned{0, 1, 1, 1};

    align_groups(f.context, group, aligned, true);

    EXPECT_EQ(f.text(1), "ACDEFGHIK");
    EXPECT_EQ(f.text(2), "ACDEFGH..");
    EXPECT_EQ(f.text(3), "ACDEFGHIK");
    EXPECT_EQ(f.store.seq_array[2][10], end_mark_char);
}

// ---------------------------------------------------------------------------------------------
// Penalties far beyond any ordinary value
// ---------------------------------------------------------------------------------------------

// With ordinary penalties the second sequence takes an internal gap of 3 (see above). When an
// opening or an extension costs more than all matches together, the best alignment has no
// internal gap: the second sequence shifted by 3, its last 12 residues matching (12 x 10).
struct HugePenaltyCase {
    const char* name;
    float gap_open, gap_extend;
};

class HugePenalties : public ::testing::TestWithParam<HugePenaltyCase> {};

TEST_P(HugePenalties, AlignWithoutInternalGaps) {
    const auto& c = GetParam();
    StoreFixture f;
    f.load({"ACDEFGHIKLMNPQRSTVWY", "ACDEFKLMNPQRSTVWY"});
    f.set_similarity(1, 2, 80.0);
    f.settings.gap_open = c.gap_open;
    f.settings.gap_extend = c.gap_extend;
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    EXPECT_EQ(align_groups(f.context, group, aligned, true), 120);
    EXPECT_EQ(f.text(1), "ACDEFGHIKLMNPQRSTVWY");
    EXPECT_EQ(f.text(2), "...ACDEFKLMNPQRSTVWY");
}

INSTANTIATE_TEST_SUITE_P(Cases, HugePenalties,
                         ::testing::Values(HugePenaltyCase{"open_2e6", 2e6f, 0.2f},
                                           HugePenaltyCase{"open_1e30", 1e30f, 0.2f},
                                           HugePenaltyCase{"open_infinite",
                                                           std::numeric_limits<float>::infinity(),
                                                           0.2f},
                                           HugePenaltyCase{"extend_3e5", 10.0f, 3e5f},
                                           HugePenaltyCase{"extend_1e30", 10.0f, 1e30f},
                                           HugePenaltyCase{"both_1e30", 1e30f, 1e30f}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A user matrix of the largest scores a table holds (32767 at scale 100) and sequences of 1000
// residues: 1000 matched columns would sum to over 3 x 10^9, beyond the int range; held
// within the limits the sum stays defined and positive, and identical sequences still align
// without a gap.
TEST(Prfalign, LargestMatrixScoresStayDefined) {
    StoreFixture f;
    std::string seq;
    for (int i = 0; i < 50; ++i) seq += "ACDEFGHIKLMNPQRSTVWY";
    f.load({seq, seq});
    f.set_similarity(1, 2, 100.0);
    f.settings.mtrxname = "user";
    f.user_matrices.usermat.fill(32767);
    f.user_matrices.aa_xref = def_aa_xref();
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    const int score = align_groups(f.context, group, aligned, true);

    EXPECT_GT(score, 0);
    EXPECT_EQ(f.text(1), seq);
    EXPECT_EQ(f.text(2), seq);
}

// ---------------------------------------------------------------------------------------------
// Mean lengths and the logarithmic factors of the opening penalty
// ---------------------------------------------------------------------------------------------

ProfileGroups groups_of_lengths(int len1, int len2) {
    ProfileGroups g;
    g.nseqs1 = g.nseqs2 = 1;
    g.alignment = {std::vector<char>(static_cast<std::size_t>(len1), 0),
                   std::vector<char>(static_cast<std::size_t>(len2), 0)};
    g.aln_len = {len1, len2};
    g.prf_length1 = len1;
    g.prf_length2 = len2;
    return g;
}

TEST(GroupLengths, LogdiffIsRaisedToPointNineAndLogminFollowsTheShorter) {
    const BasePenalties b = group_lengths(groups_of_lengths(100, 400), false);
    EXPECT_EQ(b.len1, 100);
    EXPECT_EQ(b.len2, 400);
    EXPECT_EQ(b.minlen, 100);
    EXPECT_DOUBLE_EQ(b.logmin, 0.5);  // 1 / log10(100)
    EXPECT_DOUBLE_EQ(b.logdiff, 0.9); // 1 + 0.5 log10(0.25) = 0.699, raised
}

TEST(GroupLengths, CloseLengthsKeepTheirLogdiff) {
    const BasePenalties b = group_lengths(groups_of_lengths(100, 125), false);
    EXPECT_NEAR(b.logdiff, 1.0 + 0.5 * std::log10(0.8), 1e-12);
}

TEST(GroupLengths, GapsAreNotResiduesAndMeansAreTruncated) {
    ProfileGroups g;
    g.nseqs1 = 2;
    g.nseqs2 = 1;
    const char gp1 = static_cast<char>(gap_pos1), gp2 = static_cast<char>(gap_pos2);
    g.alignment = {{0, gp1, 2, 3}, {0, gp2, gp1, 3}, {0, 1, 2, 3, 4}};
    g.aln_len = {4, 4, 5};
    g.prf_length1 = 4;
    g.prf_length2 = 5;
    const BasePenalties b = group_lengths(g, false);
    EXPECT_EQ(b.len1, 2); // (3 + 2) / 2
    EXPECT_EQ(b.len2, 5);
}

TEST(GroupLengths, OneResidueKeepsTheOpeningPenaltyFinite) {
    const BasePenalties b = group_lengths(groups_of_lengths(1, 50), false);
    EXPECT_EQ(b.minlen, 1);
    EXPECT_TRUE(std::isfinite(b.logmin));
    EXPECT_DOUBLE_EQ(b.logmin, 1.0 / std::log10(2.0));
}

TEST(GroupLengths, GroupWithoutResiduesUsesNeutralFactorsAndMinlenZero) {
    ProfileGroups g = groups_of_lengths(3, 50);
    g.alignment[0].assign(3, static_cast<char>(gap_pos2));
    const BasePenalties b = group_lengths(g, false);
    EXPECT_EQ(b.len1, 0);
    EXPECT_EQ(b.minlen, 0);
    EXPECT_DOUBLE_EQ(b.logmin, 1.0);
    EXPECT_DOUBLE_EQ(b.logdiff, 1.0);
}

TEST(Prfalign, GroupWithoutResiduesStillAligns) {
    StoreFixture f;
    f.load({"---", "ACD"});
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};
    align_groups(f.context, group, aligned, true);
    EXPECT_EQ(f.store.seqlen_array[1], f.store.seqlen_array[2]);
    EXPECT_NE(f.text(2).find("ACD"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Gap insertion into masks
// ---------------------------------------------------------------------------------------------

TEST(AddGgapsMask, TakesTheNextCharacterOnTwoAndAGapOnOne) {
    const std::vector<char> path{2, 1, 2, 2, 1};
    const std::string g(1, static_cast<char>(gap_pos1));
    EXPECT_EQ(add_ggaps_mask("xyz", 5, path), "x" + g + "yz" + g);
    // A mask shorter than its profile reads as gaps past its end.
    EXPECT_EQ(add_ggaps_mask("x", 5, path), "x" + g + g + g + g);
}

} // namespace
} // namespace malvorn

namespace malvorn {
namespace {

TEST(Prfalign, DebugOutputNamesTheGroupsAndTheRecursion) {
    testing::StoreFixture f;
    f.load({"ACDEFGHIKLMNPQRSTVWY", "DEFGHIK"});
    f.set_similarity(1, 2, 50.0);
    f.settings.debug = 5;
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    EXPECT_EQ(align_groups(f.context, group, aligned, true), 70);

    const std::string out = f.reporter.text;
    for (const char* text :
         {"mean tmat 50.0\n", "sequences profile 1:\ns1\nsequences profile 2:\ns2\n",
          "20 7 logmin ", "Matrix  id\n", "A 0 B 0 M 20 N 7 midi 10 go1 0 go2 0\n",
          "Type 1,1: midj ", "ACDEFGHIKLMNPQRSTVWY\n\n--DEFGHIK-----------\n\n"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

} // namespace
} // namespace malvorn

namespace malvorn {
namespace {

// Nucleic acid base penalties are gap x 100 x scale in single precision, left to right, then
// truncated: with the defaults (opening 15, extension 6.66, the IUB table at scale 1) they are
// 1500 and 666 (6.66f x 100 rounds to 666 in float; in double it is 665.99998...).
TEST(Prfalign, NucleicAcidBasePenaltiesInSinglePrecision) {
    testing::StoreFixture f;
    f.load({"ACGTACGTAC", "ACGTCGTAC"}, {}, true);
    f.settings.dnamtrxname = "iub";
    f.settings.debug = 1;
    f.set_similarity(1, 2, 50.0);
    std::vector<int> group{0, 1, 2};
    std::vector<int> aligned{0, 1, 1};

    align_groups(f.context, group, aligned, true);

    EXPECT_NE(
        f.reporter.text.find("Gap Open1 1500  Gap Open2 1500  Gap Extend1 666   Gap Extend2 666\n"),
        std::string::npos)
        << f.reporter.text;
}

} // namespace
} // namespace malvorn
