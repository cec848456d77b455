// Rooting of unrooted guide trees: the balance values and the placement of the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "numbered_name.h"
#include "tree_reading_support.h"
#include "trees/tree_rooting.h"

namespace malvorn {
namespace {

using test::TreeCase;

// ((A:1,B:1):1,C:4), read as written (rooted), so the balance values can be checked on it.
TEST(Rooting, BalanceValues) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A:1,B:1):1,C:4);"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    const int ab = t[t.olptr[0]].parent;
    float maxd = -1.0f;
    // Above the A,B node: outside C at 4 + 1, inside A and B at 1 each.
    EXPECT_FLOAT_EQ(calc_mean(t, ab, maxd), 4.0f);
    EXPECT_FLOAT_EQ(maxd, 4.0f);
    // Above leaf A: inside A at 0; outside B at 1 + 1, C at 4 + (1 + 1): mean 4.
    EXPECT_FLOAT_EQ(calc_mean(t, t.olptr[0], maxd), 4.0f);
    EXPECT_FLOAT_EQ(maxd, 4.0f);
    // At the top: left side A, B at 2, right side C at 4.
    EXPECT_FLOAT_EQ(calc_root_mean(t, t.root, maxd), -2.0f);
    EXPECT_FLOAT_EQ(maxd, 4.0f);
}

// (A:1,B:1,C:4): only the branch above C is eligible (diff 5 < 2 x 4, maxd 1); the root goes
// on it at 5 / 2 from C, and the old top is removed, its length moving to the A,B node.
TEST(Rooting, RootGoesOnTheBalancedBranch) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("(A:1,B:1,C:4);"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    const GuideTreeNode& root = t[t.root];
    ASSERT_EQ(root.right_child, t.olptr[2]);
    EXPECT_FLOAT_EQ(t[root.right_child].dist, 2.5f);
    const GuideTreeNode& ab = t[root.left_child];
    EXPECT_FLOAT_EQ(ab.dist, 1.5f);
    EXPECT_EQ(ab.left_child, t.olptr[0]);
    EXPECT_EQ(ab.right_child, t.olptr[1]);
    EXPECT_EQ(ab.parent, t.root);
    EXPECT_EQ(t[t.olptr[2]].parent, t.root);
    EXPECT_FLOAT_EQ(root.dist, 0.0f);
    EXPECT_EQ(root.order, 3);
    EXPECT_EQ(ab.order, 2);
}

// (A:1,B:1,C:1): the first eligible candidate is the outermost node itself (diff 0), so the
// root goes on the branch above its right child B, at (1 + 1) / 2, capped at B's length.
TEST(Rooting, OutermostNodeChosenMovesToItsRightChild) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("(A:1,B:1,C:1);"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    const GuideTreeNode& root = t[t.root];
    EXPECT_EQ(root.right_child, t.olptr[1]);
    EXPECT_FLOAT_EQ(t[t.olptr[1]].dist, 1.0f);
    // The other side: the old outermost node, now holding A and C (C's length unchanged).
    const GuideTreeNode& other = t[root.left_child];
    EXPECT_FLOAT_EQ(other.dist, 0.0f);
    EXPECT_EQ(other.left_child, t.olptr[0]);
    EXPECT_EQ(other.right_child, t.olptr[2]);
    EXPECT_FLOAT_EQ(t[t.olptr[2]].dist, 1.0f);
    EXPECT_EQ(test::leaves_from_root(t), (std::vector<std::string>{"A", "C", "B"}));
}

// ((A:1,B:2):1,C:2,D:3): above the A,B node diff = (C 2 + 1, D 3 + 1) / 2 - (A 1, B 2) / 2
// = 3.5 - 1.5 = 2, exactly twice its length 1: not eligible. The only eligible branch is the
// one above D (diff (5 + 6 + 5) / 3 = 16/3 < 6), so the root goes there at 8/3 from D (were
// the bound not strict, the earlier A,B branch would be taken, maxd 3 not beaten by D's 3).
TEST(Rooting, DiffOfExactlyTwiceTheLengthIsNotEligible) {
    TreeCase c({"a", "b", "c", "d"});
    ASSERT_EQ(c.read("((A:1,B:2):1,C:2,D:3);"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    const GuideTreeNode& root = t[t.root];
    ASSERT_EQ(root.right_child, t.olptr[3]);
    EXPECT_FLOAT_EQ(t[t.olptr[3]].dist, 8.0f / 3.0f);
    const int s = t[t.olptr[2]].parent; // the node holding (A,B) and C
    EXPECT_EQ(root.left_child, s);
    EXPECT_FLOAT_EQ(t[s].dist, 3.0f - 8.0f / 3.0f);
}

// ((s1:0.075,s2:0.075):0.02,s3:0.035,s4:0.075): above the (s1, s2) node the inside mean is
// 0.075 and the outside leaves are s3 at 0.035 + 0.02 and s4 at 0.075 + (0.02 + 0). Each
// outside distance is one float formed before it joins the total; so formed, the outside mean
// is exactly 0.075 in single precision and diff is exactly 0 (adding 0.035, 0.02, 0.075, 0.02
// to the total one at a time gives -2^-27 instead, and the branch is not eligible). The
// branch is then chosen: the root goes on it at 0 from the (s1, s2) node. Climbing and the
// laid-out paths must agree.
TEST(Rooting, OutsideLeafDistanceIsFormedBeforeItJoinsTheTotal) {
    const std::string text = "((s1:0.075,s2:0.075):0.02,s3:0.035,s4:0.075);";
    for (std::size_t laid_out : {default_laid_out_sums, std::size_t{0}}) {
        SCOPED_TRACE(laid_out == 0 ? "climbing" : "laid out");
        TreeCase c({"s1", "s2", "s3", "s4"});
        std::istringstream in(text);
        ASSERT_EQ(read_tree(in, "t", 0, 4, c.store, c.console, c.tree, laid_out), 1) << c.out.str();
        const GuideTree& t = c.tree;
        const int s12 = t[t.olptr[0]].parent;
        ASSERT_EQ(t[t.olptr[1]].parent, s12);
        const GuideTreeNode& root = t[t.root];
        EXPECT_EQ(root.right_child, s12);
        EXPECT_EQ(t[s12].dist, 0.0f);
        // The other side holds the remaining 0.02 above s4 (in the slot where s12 hung, taking
        // the place of the old top) and s3.
        const GuideTreeNode& other = t[root.left_child];
        EXPECT_EQ(other.dist, 0.02f);
        EXPECT_EQ(other.left_child, t.olptr[3]);
        EXPECT_EQ(other.right_child, t.olptr[2]);
        EXPECT_EQ(t[t.olptr[3]].dist, 0.075f);
    }
    // The balance value itself, on the tree read as rooted (the same nodes above s12).
    TreeCase c({"s1", "s2", "s3", "s4"});
    ASSERT_EQ(c.read("(((s1:0.075,s2:0.075):0.02,s3:0.035):0,s4:0.075);"), 1) << c.out.str();
    float maxd = -1.0f;
    EXPECT_EQ(calc_mean(c.tree, c.tree[c.tree.olptr[0]].parent, maxd), 0.0f);
    EXPECT_EQ(maxd, 0.075f);
}

// Path lengths between leaves are those of the file after rooting (all lengths are exact
// binary fractions, so the sums are exact).
TEST(Rooting, KeepsPathLengths) {
    TreeCase c({"a", "b", "c", "d", "e"});
    ASSERT_EQ(c.read("((A:0.25,B:0.5):0.125,(C:0.5,D:0.25):0.25,E:0.75);"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    // Path length by walking both leaves up to their lowest common ancestor.
    auto path = [&](int i, int j) {
        std::vector<int> up;
        for (int p = t.olptr[static_cast<std::size_t>(i)]; p != no_node; p = t[p].parent)
            up.push_back(p);
        float sum = 0.0f;
        int q = t.olptr[static_cast<std::size_t>(j)];
        while (std::find(up.begin(), up.end(), q) == up.end()) {
            sum += t[q].dist;
            q = t[q].parent;
        }
        for (int p : up) {
            if (p == q) break;
            sum += t[p].dist;
        }
        return sum;
    };
    EXPECT_EQ(t[t.root].order, 5);
    EXPECT_FLOAT_EQ(path(0, 1), 0.75f);
    EXPECT_FLOAT_EQ(path(0, 4), 1.125f);
    EXPECT_FLOAT_EQ(path(2, 4), 1.5f);
    EXPECT_FLOAT_EQ(path(0, 2), 1.125f);
    EXPECT_FLOAT_EQ(path(1, 3), 1.125f);
    EXPECT_FLOAT_EQ(path(3, 4), 1.25f);
}

std::vector<std::string> numbered_names(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(test::numbered("s", i));
    return names;
}

// The laid-out balance values root the tree exactly where climbing the tree roots it.
TEST(Rooting, LaidOutPathsMatchClimbing) {
    const int n = 60;
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        const std::string text = test::scrambled_tree(n, seed);
        TreeCase fast(numbered_names(n));
        TreeCase slow(numbered_names(n));
        std::istringstream a(text), b(text);
        ASSERT_EQ(read_tree(a, "t", 0, n, fast.store, fast.console, fast.tree), 1);
        ASSERT_EQ(read_tree(b, "t", 0, n, slow.store, slow.console, slow.tree, 0), 1);
        ASSERT_EQ(fast.tree.nodes.size(), slow.tree.nodes.size());
        EXPECT_EQ(fast.tree.root, slow.tree.root);
        for (std::size_t k = 0; k < fast.tree.nodes.size(); ++k) {
            const GuideTreeNode& x = fast.tree.nodes[k];
            const GuideTreeNode& y = slow.tree.nodes[k];
            EXPECT_EQ(x.parent, y.parent) << seed << " node " << k;
            EXPECT_EQ(x.left_child, y.left_child);
            EXPECT_EQ(x.right_child, y.right_child);
            EXPECT_EQ(x.dist, y.dist); // bit for bit
        }
    }
}

} // namespace
} // namespace malvorn
