// The progressive driver: the run's console text, delayed divergent sequences, the output
// order, a single sequence, the one-by-one weights, and countid.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "multiple/malign.h"
#include "prfalign_store_fixture.h"

namespace malvorn {
namespace {

using testing::StoreFixture;

// Tree files go to the temporary directory under names of this process, so that builds
// running the same tests at once do not share them.
std::string write_tree(const std::string& file, const std::string& text) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + file;
    std::ofstream(path) << text;
    return path;
}

// Three identical sequences of 9 residues: with the identity matrix each profile step of a
// group against one more sequence scores 9 x 1000 / 100 = 90; the BLOSUM45 score of the
// result is 3 pairs x (A 5 + C 12 + D 7 + E 6 + F 8 + G 7 + H 10 + I 5 + K 5) = 195.
const std::vector<std::string> three_same{"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"};
const std::vector<std::string> abc{"a", "b", "c"};

TEST(Malign, DivergentSequenceIsDelayedAndAddedAtTheEnd) {
    // b and c are 0.2 apart (similarity 80), a is 0.9 from both (10): a is delayed. The
    // root's group joins {b, c} with nothing aligned on a's side, so it is delayed too.
    StoreFixture f;
    f.load(three_same, abc);
    const std::string tree = write_tree("malign_delay.dnd", "((b:0.1,c:0.1):0.3,a:0.5);\n");

    EXPECT_EQ(malign(f.context, tree), 3);

    EXPECT_EQ(f.reporter.text, "\nStart of Multiple Alignment"
                               "\nThere are 2 groups"
                               "\nAligning..."
                               "\nGroup 1: Sequences:   2      Score:90"
                               "\nGroup 2:                     Delayed"
                               "\nSequence:1     Score:90"
                               "\nAlignment Score 195");
    const auto& oi = f.store.output_index;
    EXPECT_EQ(std::vector<int>(oi.begin() + 1, oi.begin() + 4), (std::vector<int>{2, 3, 1}));
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(f.text(s), "ACDEFGHIK");
}

// Equal weights (no weighting asked for) of more than 100 sequences: 100 / 101 is 0 in
// integers, which would empty every profile; each sequence still counts 1.
TEST(Malign, EqualWeightsStayPositiveBeyondHundredSequences) {
    StoreFixture f;
    std::vector<std::string> seqs(100, "ACDEFGHIK");
    seqs.push_back("ACDFGHIK");
    f.load(seqs);
    f.settings.no_weights = true;
    std::string text = "(s1:0.001,s2:0.001)";
    for (int s = 3; s <= 101; ++s) text = "(" + text + ":0.001,s" + std::to_string(s) + ":0.001)";
    const std::string tree = write_tree("malign_equal_weights.dnd", text + ";\n");

    ASSERT_EQ(malign(f.context, tree), 101);
    for (int j = 0; j < 101; ++j) EXPECT_EQ(f.store.seq_weight[static_cast<std::size_t>(j)], 1);
    EXPECT_EQ(f.text(101), "ACD.FGHIK");
    EXPECT_EQ(f.text(1), "ACDEFGHIK");
}

TEST(Malign, InputOrderLeavesOutputIndexInInputOrder) {
    StoreFixture f;
    f.load(three_same, abc);
    f.settings.output_order = 0;
    const std::string tree = write_tree("malign_order0.dnd", "((b:0.1,c:0.1):0.3,a:0.5);\n");

    EXPECT_EQ(malign(f.context, tree), 3);

    const auto& oi = f.store.output_index;
    EXPECT_EQ(std::vector<int>(oi.begin() + 1, oi.begin() + 4), (std::vector<int>{1, 2, 3}));
}

TEST(Malign, EverySequenceDelayedStartsFromTheMostSimilarPair) {
    // All three 0.75 apart (similarity 25, below the cutoff): every group is delayed; the
    // first pair (1, 2) gives sequence 1, then 2 (lowest number on the tie) and 3 are added.
    StoreFixture f;
    f.load(three_same, abc);
    const std::string tree = write_tree("malign_all.dnd", "(a:0.375,b:0.375,c:0.375);\n");

    EXPECT_EQ(malign(f.context, tree), 3);

    EXPECT_EQ(f.reporter.text, "\nStart of Multiple Alignment"
                               "\nThere are 2 groups"
                               "\nAligning..."
                               "\nGroup 1:                     Delayed"
                               "\nGroup 2:                     Delayed"
                               "\nSequence:2     Score:90"
                               "\nSequence:3     Score:90"
                               "\nAlignment Score 195");
    const auto& oi = f.store.output_index;
    EXPECT_EQ(std::vector<int>(oi.begin() + 1, oi.begin() + 4), (std::vector<int>{1, 2, 3}));
}

// The cutoff is strict: a best similarity of exactly 30 (tree distance 0.7) is delayed, 31
// (distance 0.69) is aligned with the groups.
struct CutoffCase {
    const char* name;
    const char* tree;
    const char* lines;
};

class MalignCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(MalignCutoff, BestSimilarityMustExceedTheCutoff) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDEFGHIK"}, {"a", "b"});
    const std::string tree =
        write_tree(std::string("malign_") + GetParam().name + ".dnd", GetParam().tree);
    EXPECT_EQ(malign(f.context, tree), 2);
    EXPECT_EQ(f.reporter.text, std::string("\nStart of Multiple Alignment\nThere are 1 groups"
                                           "\nAligning...") +
                                   GetParam().lines + "\nAlignment Score 65");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalignCutoff,
    ::testing::Values(CutoffCase{"at30", "(a:0.35,b:0.35);\n",
                                 "\nGroup 1:                     Delayed\nSequence:2     Score:90"},
                      CutoffCase{"at31", "(a:0.345,b:0.345);\n",
                                 "\nGroup 1: Sequences:   2      Score:90"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Malign, SingleSequenceReadsNoTreeAndIsPlaced) {
    StoreFixture f;
    f.load({"MKVLAW"}, {"only"});

    EXPECT_EQ(malign(f.context, "no-such-file.dnd"), 1);

    EXPECT_EQ(f.reporter.text, "\nStart of Multiple Alignment\nThere are 0 groups\nAligning..."
                               "\nAlignment Score 0");
    EXPECT_EQ(f.store.output_index[1], 1);
    EXPECT_EQ(f.text(1), "MKVLAW");
}

TEST(Malign, UnreadableTreeReturnsZero) {
    StoreFixture f;
    f.load(three_same, abc);
    EXPECT_EQ(malign(f.context, ::testing::TempDir() + "missing-tree.dnd"), 0);
    EXPECT_NE(f.reporter.text.find("cannot open"), std::string::npos);
}

TEST(Malign, GroupsAlignAlongTheTree) {
    // Two close pairs: {1, 2} and {3, 4}; sequence 4 lacks GHI. Groups: (s1, s2), (s3, s4),
    // then the two pairs against each other: the gap opposite GHI reaches every member.
    StoreFixture f;
    f.load({"ACDEFGHIKLMNPQRSTVWY", "ACDEFGHIKLMNPQRSTVWY", "ACDEFGHIKLMNPQRSTVWY",
            "ACDEFKLMNPQRSTVWY"});
    const std::string tree =
        write_tree("malign_four.dnd", "((s1:0.05,s2:0.05):0.1,(s3:0.05,s4:0.05):0.1);\n");

    EXPECT_EQ(malign(f.context, tree), 4);

    EXPECT_NE(f.reporter.text.find("\nThere are 3 groups"), std::string::npos);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(f.text(s), "ACDEFGHIKLMNPQRSTVWY");
    EXPECT_EQ(f.text(4), "ACDEF...KLMNPQRSTVWY");
    const auto& oi = f.store.output_index;
    EXPECT_EQ(std::vector<int>(oi.begin() + 1, oi.begin() + 5), (std::vector<int>{1, 2, 3, 4}));
}

// ---------------------------------------------------------------------------------------------
// Steps of the one-by-one additions
// ---------------------------------------------------------------------------------------------

TEST(NextSequence, MostSimilarToTheAlignedLowestNumberOnTies) {
    StoreFixture f;
    f.load({"A", "A", "A", "A"});
    f.set_similarity(1, 2, 40.7);
    f.set_similarity(1, 3, 40.2);
    f.set_similarity(1, 4, 90.0);
    f.set_similarity(2, 4, 10.0);
    f.set_similarity(3, 4, 10.0);
    std::vector<int> aligned{0, 1, 0, 0, 0};
    std::vector<int> maxid(5, -1);
    // Over aligned {1}: 2 -> 40, 3 -> 40, 4 -> 90.
    EXPECT_EQ(next_sequence(f.store, aligned, maxid), 4);
    EXPECT_EQ(maxid[2], 40);
    aligned = {0, 1, 0, 0, 1};
    // Over aligned {1, 4}: 2 -> 40, 3 -> 40: the tie goes to 2.
    EXPECT_EQ(next_sequence(f.store, aligned, maxid), 2);
}

// Raising the maxid by the last added sequence only gives the whole recomputation's values and
// choices, step after step, on similarities with fractions, negatives and ties.
TEST(NextSequence, RaisedByTheLastAddedAsRecomputedOverAllAligned) {
    StoreFixture f;
    const int n = 9;
    f.load(std::vector<std::string>(n, "A"));
    const double values[] = {40.7, -0.5, 12.0, 30.0, 29.99, -3.2, 40.2, 0.4, 55.5, 40.9};
    int k = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) f.set_similarity(i, j, values[(k++ * 7) % 10]);
    std::vector<int> whole_aligned(n + 1, 0), quick_aligned(n + 1, 0);
    whole_aligned[3] = quick_aligned[3] = 1;
    std::vector<int> whole_maxid(n + 1, -1), quick_maxid(n + 1, -1);
    int last = 0;
    for (int step = 1; step < n; ++step) {
        const int whole = next_sequence(f.store, whole_aligned, whole_maxid);
        const int quick = next_sequence(f.store, quick_aligned, quick_maxid, last);
        ASSERT_EQ(quick, whole) << "step " << step;
        for (int s = 1; s <= n; ++s) {
            if (whole_aligned[s] != 0) continue;
            EXPECT_EQ(quick_maxid[s], whole_maxid[s]) << s;
        }
        whole_aligned[whole] = quick_aligned[quick] = 1;
        last = quick;
    }
}

TEST(RescaleWeights, TreeWeightTimesSimilarityAsShareOfHundred) {
    StoreFixture f;
    f.load({"A", "A", "A"});
    f.set_similarity(1, 3, 50.0);
    f.set_similarity(2, 3, 25.5);
    const std::vector<int> tree_weight{40, 60, 10};
    const std::vector<int> aligned{0, 1, 1, 0};
    rescale_weights(f.store, tree_weight, aligned, 3);
    // 40 x 50 = 2000, trunc(60 x 25.5) = 1530; sum 3530: 200000 / 3530 = 56, 153000 / 3530 = 43.
    EXPECT_EQ(f.store.seq_weight[0], 56);
    EXPECT_EQ(f.store.seq_weight[1], 43);
    EXPECT_EQ(f.store.seq_weight[2], 100); // the chosen one keeps its weight
}

TEST(RescaleWeights, ZeroSumMakesEveryWeightOneBeforeScaling) {
    StoreFixture f;
    f.load({"A", "A", "A", "A"});
    const std::vector<int> tree_weight{40, 60, 10, 5};
    const std::vector<int> aligned{0, 1, 1, 0, 0};
    rescale_weights(f.store, tree_weight, aligned, 3); // all similarities 0
    // Every weight 1, the sum taken as nseqs (4): aligned ones 1 x 100 / 4 = 25.
    EXPECT_EQ(f.store.seq_weight, (std::vector<int>{25, 25, 1, 1, 0}));
}

// ---------------------------------------------------------------------------------------------
// countid
// ---------------------------------------------------------------------------------------------

TEST(Countid, IdentityOverResiduesOfTheFirstWithinBothLengths) {
    struct Case {
        std::string a, b;
        float expected;
    };
    const std::vector<Case> cases{
        {"ACDE", "ACDF", 75.0f},    // 3 of 4
        {"AC..", "ACDE", 100.0f},   // gaps of the first are not counted
        {"ACZZ", "ACZZ", 100.0f},   // Z (the highest code) is not counted either
        {"ACDEFG", "AC", 100.0f},   // only within both lengths
        {"...", "ACD", 0.0f},       // nothing counted
        {"ACD", "A.W", 100.0f / 3}, // gaps of the second are mismatches
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.load({c.a, c.b});
        EXPECT_FLOAT_EQ(countid(f.store, 1, 2), c.expected) << c.a << " / " << c.b;
    }
}

} // namespace
} // namespace malvorn
