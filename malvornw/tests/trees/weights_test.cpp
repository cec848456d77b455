// Sequence weights from the guide tree.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "numbered_name.h"
#include "tree_reading_support.h"
#include "trees/seq_weights.h"

namespace malvorn {
namespace {

using test::TreeCase;

std::vector<int> weights_of(TreeCase& c, bool no_weights = false) {
    std::vector<int> w(static_cast<std::size_t>(c.store.nseqs), -1);
    calc_seq_weights(c.tree, 0, c.store.nseqs, no_weights, w);
    return w;
}

// After rooting (A:1,B:1,C:4) is ((A:1,B:1):1.5,C:2.5): raw A = (1/1 + 1.5/2) x 100 = 175,
// B 175, C 250; sum 600; 17500 / 600 = 29, 25000 / 600 = 41.
TEST(Weights, ShareOfTheBranchLengths) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("(A:1,B:1,C:4);"), 1) << c.out.str();
    EXPECT_EQ(calc_weight(c.tree, 0), 175);
    EXPECT_EQ(calc_weight(c.tree, 2), 250);
    EXPECT_EQ(weights_of(c), (std::vector<int>{29, 29, 41}));
}

// ((s1:0.075,s2:0.075):0.02,s3:0.035,s4:0.075) is rooted on the branch above (s1, s2), at 0
// from it (see the rooting tests): raw s1 = s2 = trunc(0.075 x 100) = 7, s3 = trunc((0.035 +
// 0.02 / 2) x 100) = 4, s4 = trunc((0.075 + 0.02 / 2) x 100) = 8; sum 26. A root placed
// elsewhere gives other weights (30/30/11/26 for the root above s3).
TEST(Weights, FourLeavesRootedAboveTheClosePair) {
    TreeCase c({"s1", "s2", "s3", "s4"});
    ASSERT_EQ(c.read("((s1:0.075,s2:0.075):0.02,s3:0.035,s4:0.075);"), 1) << c.out.str();
    EXPECT_EQ(weights_of(c), (std::vector<int>{26, 26, 15, 30}));
}

TEST(Weights, EqualWeightsWithoutLengthsOrWhenSwitchedOff) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A,B),C);"), 1) << c.out.str();
    EXPECT_EQ(weights_of(c), (std::vector<int>{33, 33, 33}));

    TreeCase d({"a", "b", "c"});
    ASSERT_EQ(d.read("(A:1,B:1,C:4);"), 1) << d.out.str();
    EXPECT_EQ(weights_of(d, true), (std::vector<int>{33, 33, 33}));
}

// Equal shares of 100 are 0 in integers beyond 100 sequences; they must stay positive so that
// every sequence still takes part in the profiles.
TEST(Weights, EqualWeightsStayPositiveBeyondHundredSequences) {
    std::vector<std::string> names;
    std::string tree = "s0";
    for (int i = 0; i < 150; ++i) names.push_back(test::numbered("s", i));
    for (int i = 1; i < 150; ++i) tree = "(" + tree + ",s" + std::to_string(i) + ")";
    TreeCase c(names);
    ASSERT_EQ(c.read(tree + ";"), 1) << c.out.str();
    const auto w = weights_of(c, true);
    EXPECT_EQ(w, std::vector<int>(150, 1));
}

TEST(Weights, AllZeroLengthsCountAlike) {
    TreeCase c({"a", "b", "c", "d"});
    ASSERT_EQ(c.read("((A:0,B:0):0,(C:0,D:0):0);"), 1) << c.out.str();
    EXPECT_EQ(weights_of(c), (std::vector<int>{25, 25, 25, 25}));
}

// ((A:0.001,B:0.001):0.001,C:10): raw A = (0.001 + 0.0005) x 100 = 0.15 -> 0, C 1000: A and B
// get 0 and are raised to 1.
TEST(Weights, NoWeightBelowOne) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A:0.001,B:0.001):0.001,C:10);"), 1) << c.out.str();
    EXPECT_EQ(weights_of(c), (std::vector<int>{1, 1, 100}));
}

TEST(Weights, SumToAboutOneHundred) {
    TreeCase c({"a", "b", "c", "d", "e", "f", "g", "h"});
    ASSERT_EQ(c.read("(((A:0.12,B:0.31):0.05,(C:0.2,D:0.02):0.11):0.03,"
                     "((E:0.4,F:0.41):0.2,G:0.07):0.01,H:0.66);"),
              1)
        << c.out.str();
    const auto w = weights_of(c);
    const int sum = std::accumulate(w.begin(), w.end(), 0);
    EXPECT_LE(sum, 100);
    EXPECT_GE(sum, 100 - 8); // each of the 8 loses less than 1 to the integer division
    for (int x : w) EXPECT_GE(x, 1);
}

TEST(Weights, OneSequenceTakesEverything) {
    TreeCase c({"a"});
    std::vector<int> w(1, -1);
    calc_seq_weights(c.tree, 0, 1, false, w);
    EXPECT_EQ(w[0], 100);
}

} // namespace
} // namespace malvorn
