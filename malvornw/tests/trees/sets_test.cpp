// The alignment steps of a rooted guide tree.
#include <gtest/gtest.h>

#include <vector>

#include "tree_reading_support.h"
#include "trees/alignment_sets.h"

namespace malvorn {
namespace {

using test::TreeCase;
using Members = std::vector<int>;

// Store order d, a, c, b: the steps name store sequences, in post-order of the tree.
TEST(Sets, PostOrderStepsOfStoreSequences) {
    TreeCase c({"d", "a", "c", "b"});
    ASSERT_EQ(c.read("((A:1,B:1):1,(C:1,D:1):1);"), 1) << c.out.str();
    const auto sets = create_sets(c.tree, 0, 4);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[1].first, Members{2});
    EXPECT_EQ(sets[1].second, Members{4});
    EXPECT_EQ(sets[2].first, Members{3});
    EXPECT_EQ(sets[2].second, Members{1});
    EXPECT_EQ(sets[3].first, (Members{2, 4}));
    EXPECT_EQ(sets[3].second, (Members{1, 3}));
    EXPECT_EQ(set_row(sets[3], 4), (std::vector<int>{0, 2, 1, 2, 1}));
    EXPECT_EQ(set_row(sets[1], 4), (std::vector<int>{0, 0, 1, 0, 2}));
}

TEST(Sets, RootedRootJoinsEverythingLast) {
    TreeCase c({"a", "b", "c", "d", "e"});
    ASSERT_EQ(c.read("((A:0.25,B:0.5):0.125,(C:0.5,D:0.25):0.25,E:0.75);"), 1) << c.out.str();
    const auto sets = create_sets(c.tree, 0, 5);
    ASSERT_EQ(sets.size(), 5u); // n - 1 steps
    EXPECT_EQ(sets[4].first.size() + sets[4].second.size(), 5u);
}

// Names that differ only in case fold to one leaf name, so both sequences match the same
// leaf: every step below that leaf takes both of them ("x" and "X" here; leaf z has none).
TEST(Sets, SequencesSharingALeafAreMarkedTogether) {
    TreeCase c({"x", "X", "y"});
    ASSERT_EQ(c.read("((x:1,y:1):1,z:1);"), 1) << c.out.str();
    const auto sets = create_sets(c.tree, 0, 3);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[1].first, (Members{1, 2}));
    EXPECT_EQ(sets[1].second, Members{3});
    EXPECT_EQ(sets[2].first, (Members{1, 2, 3}));
    EXPECT_EQ(sets[2].second, Members{});
}

TEST(Sets, FewerThanTwoSequencesGiveNoSteps) {
    TreeCase c({"a"});
    EXPECT_EQ(create_sets(c.tree, 0, 1).size(), 1u);
}

} // namespace
} // namespace malvorn
