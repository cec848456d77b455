// Tree-based similarities and the check for too divergent pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbered_name.h"
#include "tree_reading_support.h"
#include "trees/similarities.h"

namespace malvorn {
namespace {

using test::TreeCase;

double similarity(const TreeCase& c, int i, int j) {
    return c.store.similarity(i, j);
}

// (A:0.125,B:0.125,C:0.5) is rooted as ((A,B):0.1875,C:0.3125): A-B 0.25, A-C 0.625.
TEST(Similarities, PercentOfThePathLength) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("(A:0.125,B:0.125,C:0.5);"), 1) << c.out.str();
    ASSERT_EQ(calc_similarities(c.tree, 3, false, c.store, c.console), 1);
    EXPECT_DOUBLE_EQ(similarity(c, 1, 2), 75.0);
    EXPECT_DOUBLE_EQ(similarity(c, 2, 1), 75.0);
    EXPECT_DOUBLE_EQ(similarity(c, 1, 3), 37.5);
    EXPECT_DOUBLE_EQ(similarity(c, 3, 2), 37.5);
    EXPECT_DOUBLE_EQ(similarity(c, 2, 2), 0.0);
    EXPECT_EQ(c.out.str(), "");
}

// The similarities held for the progressive stage are the values the table gets back.
TEST(Similarities, HeldValuesGoBackIntoTheTable) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A:0.15,B:0.15),C:0);"), 1) << c.out.str();
    c.store.tmat()[1][1] = 3.0; // the diagonal is cleared
    ASSERT_EQ(calc_similarities(c.tree, 3, false, c.store, c.console), 1);
    const DistanceTable& t = c.store.tmat();
    EXPECT_EQ(t[1][2], 70.0);
    EXPECT_EQ(t[2][1], 70.0);
    EXPECT_EQ(t[1][1], 0.0);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                      t[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]);
}

// 100 - 100 x distance is taken in single precision from the float distance, so the values
// are exact: a distance capped at 0.01 gives 99 (100 x 0.01f rounds to 1), and the path 0.15 +
// 0.15 gives 70 (100 x 0.3f rounds to 30.000002, 100 minus that to 70; in double it would
// be 69.9999988...).
TEST(Similarities, SinglePrecisionSimilarities) {
    struct Case {
        const char* tree;
        double similarity;
    };
    for (const Case& k : {Case{"((A,B),C);", 99.0}, Case{"((A:0.001,B:0.002),C:0.003);", 99.0},
                          Case{"((A:0.15,B:0.15),C:0);", 70.0}}) {
        TreeCase c({"a", "b", "c"});
        ASSERT_EQ(c.read(k.tree), 1) << c.out.str();
        ASSERT_EQ(calc_similarities(c.tree, 3, false, c.store, c.console), 1);
        EXPECT_EQ(similarity(c, 1, 2), k.similarity) << k.tree;
        EXPECT_EQ(similarity(c, 2, 1), k.similarity) << k.tree;
    }
    // Every pair of a tree without lengths gets 99.
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A,B),C);"), 1) << c.out.str();
    ASSERT_EQ(calc_similarities(c.tree, 3, false, c.store, c.console), 1);
    EXPECT_EQ(similarity(c, 3, 1), 99.0);
    EXPECT_EQ(similarity(c, 3, 2), 99.0);
}

// The divergence cutoff (30 by default) compares the similarity truncated to an integer:
// path 0.7 gives 30 (delayed, not above 30), 0.69 gives 31.
TEST(Similarities, CutoffNeighboursThirtyAndThirtyOne) {
    struct Case {
        const char* tree;
        int truncated;
    };
    for (const Case& k : {Case{"(A:0.35,B:0.35);", 30}, Case{"(A:0.345,B:0.345);", 31}}) {
        TreeCase c({"a", "b"});
        ASSERT_EQ(c.read(k.tree), 1) << c.out.str();
        ASSERT_EQ(calc_similarities(c.tree, 2, false, c.store, c.console), 1);
        EXPECT_EQ(static_cast<int>(similarity(c, 1, 2)), k.truncated) << k.tree;
    }
}

const std::string divergence_prompt =
    "\nThe following sequences are too divergent to be aligned:\n"
    "           b and a (distance 1.200)\n"
    "(All distances should be between 0.0 and 1.0)\n"
    "This may not be fatal but you have been warned!\n"
    "SUGGESTION: Remove one or more problem sequences and try again\n"
    "Continue (y/n) ? [y]: ";

TEST(Similarities, SlightlyAboveOneIsCappedWithoutWarning) {
    TreeCase c({"a", "b"}, "n\n");
    ASSERT_EQ(c.read("(A:0.525,B:0.525);"), 1) << c.out.str();
    EXPECT_EQ(calc_similarities(c.tree, 2, true, c.store, c.console), 1);
    EXPECT_DOUBLE_EQ(similarity(c, 1, 2), 0.0);
    EXPECT_EQ(c.out.str(), "");
}

// The float distance is widened to double before it is compared with 1.1: 0.55 + 0.55 is the
// float nearest 1.1, 1.10000002, which lies above 1.1 and is listed.
TEST(Similarities, FloatNearestOnePointOneIsListed) {
    TreeCase c({"a", "b"}, "y\n");
    ASSERT_EQ(c.read("(A:0.55,B:0.55);"), 1) << c.out.str();
    EXPECT_EQ(calc_similarities(c.tree, 2, true, c.store, c.console), 1);
    EXPECT_NE(c.out.str().find("           b and a (distance 1.100)\n"), std::string::npos)
        << c.out.str();
    EXPECT_EQ(similarity(c, 1, 2), 0.0);
}

TEST(Similarities, TooDivergentPairDeclined) {
    TreeCase c({"a", "b"}, "n\n");
    ASSERT_EQ(c.read("(A:0.6,B:0.6);"), 1) << c.out.str();
    c.store.tmat()[1][2] = c.store.tmat()[2][1] = 0.5;
    EXPECT_EQ(calc_similarities(c.tree, 2, true, c.store, c.console), 0);
    EXPECT_EQ(c.out.str(), divergence_prompt);
    EXPECT_DOUBLE_EQ(similarity(c, 1, 2), 0.5); // unchanged
}

TEST(Similarities, TooDivergentPairAccepted) {
    TreeCase c({"a", "b"}, "y\n");
    ASSERT_EQ(c.read("(A:0.6,B:0.6);"), 1) << c.out.str();
    EXPECT_EQ(calc_similarities(c.tree, 2, true, c.store, c.console), 1);
    EXPECT_EQ(c.out.str(), divergence_prompt);
    EXPECT_DOUBLE_EQ(similarity(c, 1, 2), 0.0);
}

TEST(Similarities, WithoutMenusNothingIsAsked) {
    TreeCase c({"a", "b"});
    ASSERT_EQ(c.read("(A:0.6,B:0.6);"), 1) << c.out.str();
    EXPECT_EQ(calc_similarities(c.tree, 2, false, c.store, c.console), 1);
    EXPECT_EQ(c.out.str(), "");
    EXPECT_DOUBLE_EQ(similarity(c, 1, 2), 0.0);
}

TEST(Similarities, AtMostFivePairsAreListed) {
    // Seven leaves far apart: 21 pairs above 1.1, the first five in order (i outer, j inner);
    // c-a is C 1 + (A,B) 1 + A 1 = 3, d-a 4.
    TreeCase c({"a", "b", "c", "d", "e", "f", "g"}, "y\n");
    ASSERT_EQ(c.read("((((((A:1,B:1):1,C:1):1,D:1):1,E:1):1,F:1):1,G:1);"), 1) << c.out.str();
    EXPECT_EQ(calc_similarities(c.tree, 7, true, c.store, c.console), 1);
    const std::string out = c.out.str();
    EXPECT_NE(out.find("           b and a (distance 2.000)\n"
                       "           c and a (distance 3.000)\n"
                       "           c and b (distance 3.000)\n"
                       "           d and a (distance 4.000)\n"
                       "           d and b (distance 4.000)\n"
                       "(All distances"),
              std::string::npos)
        << out;
}

// Laid-out paths give the very distances that climbing the tree gives.
TEST(Similarities, LaidOutPathsMatchClimbing) {
    const int n = 50;
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(test::numbered("s", i));
    for (unsigned seed : {3u, 99u}) {
        TreeCase c(names);
        ASSERT_EQ(c.read(test::scrambled_tree(n, seed)), 1) << c.out.str();
        const TreeDistances fast = tree_distances(c.tree, n);
        const TreeDistances slow = tree_distances(c.tree, n, 0);
        EXPECT_EQ(fast.lower, slow.lower); // bit for bit
        EXPECT_EQ(fast.ndivergent, slow.ndivergent);
    }
}

} // namespace
} // namespace malvorn
