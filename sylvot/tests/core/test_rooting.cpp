// Tests of rerooting, clicks and Save Tree: the clamp of the root position, zero-length
// branches, the New outgroup rules, hit-testing, the written tree text and its file name.
#include "core_test_support.h"
#include "layout.h"
#include "rooting.h"

#include <gtest/gtest.h>

#include <string>

namespace sylvot {
namespace {

using test::loadText;
using test::readFile;
using test::RecordingSurface;
using test::TempDir;

// Loads text and lays it out once in Show tree mode, as the window does before any click.
void loadAndLayOut(PlotTree& tree, const std::string& text, const std::string& name = "t.ph") {
    ASSERT_FALSE(loadText(tree, text, name)) << text;
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
}

// Each call uses a new ViewerState, so nothing a test set in another state reaches this layout.
// chooseOutgroup only notes the new root; the root node's neighbours and lengths are set by the
// layout that follows.
void layOut(PlotTree& tree, Mode mode = Mode::ShowTree) {
    ViewerState state;
    state.mode = mode;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
}

// ============================================================================================
// Root position
// ============================================================================================

TEST(Reroot, ClampsTheRootToTheUpperBound) {
    // Above leaf x (branch 1); the other side has mean depth 3: t = (1 + 3 - 0) / 2 = 2.
    PlotTree tree;
    // Leaves take indices 0 to 2, the node that joins them 3, and the root 4. chooseOutgroup
    // counts from 1, so number 1 is x at index 0.
    loadAndLayOut(tree, "(x:1,y:3,z:3);");
    ASSERT_TRUE(chooseOutgroup(tree, 1));
    EXPECT_FALSE(tree.rooted);
    layOut(tree);
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 0);
    // t is a share of the branch, measured from the outgroup, so 2 becomes 0.95. The remainder is
    // compared as a subtraction because 1.0 - 0.95 is not equal to the literal 0.05.
    EXPECT_EQ(root.length[0], 0.95);
    EXPECT_EQ(root.length[1], 1.0 - 0.95);
    EXPECT_EQ(tree.rootBranchLength, 1.0);
    EXPECT_EQ(tree.rootNodeIndex, 0);
}

TEST(Reroot, ClampsTheRootToTheLowerBoundAndFollowsTheOtherNeighbour) {
    // Above (y,z) (branch 1.5 to x after the root is taken out): t = (1.5 + 0 - 3) / 3 < 0.
    PlotTree tree;
    loadAndLayOut(tree, "((y:3,z:3):1,x:0.5);");
    ASSERT_TRUE(chooseOutgroup(tree, 4));
    layOut(tree);
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 3);
    EXPECT_EQ(root.neighbour[1], 2);
    const double low = 1.0 - 0.95;
    EXPECT_EQ(low, 0.050000000000000044);
    // t is -0.5 before the clamp, so the root stops at about 0.05 * 1.5 = 0.075 from (y,z) and
    // 1.425 from x.
    EXPECT_EQ(root.length[0], low * 1.5);
    EXPECT_EQ(root.length[1], 1.5 - low * 1.5);

    // The root's other neighbour: same branch, its subtree now first, t = (1.5+3-0)/3 > 0.95.
    ASSERT_TRUE(chooseOutgroup(tree, 3));
    layOut(tree);
    // root is a reference taken before this second layout, so reading it here relies on the layout
    // changing the nodes in place.
    EXPECT_EQ(root.neighbour[0], 2);
    EXPECT_EQ(root.neighbour[1], 3);
    EXPECT_EQ(root.length[0], 0.95 * 1.5);
    EXPECT_EQ(tree.rootBranchLength, 1.5);
}

TEST(Reroot, ZeroLengthBranchGivesTwoZeroRootBranches) {
    PlotTree tree;
    // The general formula divides by twice the branch length, which here gives 0 / 0, as both
    // sides have mean depth 1. A NaN would fail the equality checks below.
    loadAndLayOut(tree, "(a:1,b:1,(c:1,d:1):0);");
    ASSERT_TRUE(chooseOutgroup(tree, 6)); // the node of (c, d), index 5
    layOut(tree);
    const TreeNode& root = tree.nodes[6];
    EXPECT_EQ(root.neighbour[0], 5);
    EXPECT_EQ(root.neighbour[1], 4);
    EXPECT_EQ(root.length[0], 0.0);
    EXPECT_EQ(root.length[1], 0.0);
}

TEST(Reroot, WithoutLengthsGivesDepthLengths) {
    PlotTree tree;
    loadAndLayOut(tree, "(((a,b),c),d);");
    ASSERT_TRUE(chooseOutgroup(tree, 1)); // leaf a
    layOut(tree);
    const TreeNode& root = tree.nodes[6];
    EXPECT_EQ(root.neighbour[0], 0);
    // This node joined a and b under the old root; seen from a it now holds b and (c, d).
    EXPECT_EQ(root.neighbour[1], 4);
    // a is a leaf (height 0); (b, (c, d)) has height 2; the root 3.
    EXPECT_EQ(root.length[0], 3.0);
    EXPECT_EQ(root.length[1], 1.0);
}

TEST(Reroot, OnlyOtherNonRootNodesMoveTheRoot) {
    PlotTree tree;
    loadAndLayOut(tree, "((a,b),c);");
    EXPECT_EQ(tree.rootNodeIndex, 4);
    EXPECT_FALSE(chooseOutgroup(tree, 5)); // the root itself
    EXPECT_FALSE(chooseOutgroup(tree, 0));
    EXPECT_TRUE(tree.rooted);
    // c is already next to the root, but as its second neighbour. Choosing it is accepted and
    // brings it first; asking again is then refused.
    ASSERT_TRUE(chooseOutgroup(tree, 3)); // leaf c
    layOut(tree);
    EXPECT_FALSE(chooseOutgroup(tree, 3)); // now the outgroup already
    EXPECT_TRUE(tree.rooted);
}

TEST(Reroot, LabelOfTheSplitBranchIsDrawnAtTheRoot) {
    PlotTree tree;
    loadAndLayOut(tree, "(a:1,b:2,(c:1,d:1)95:0.5);");
    ASSERT_TRUE(chooseOutgroup(tree, 6)); // the node of (c, d): the root splits the 95 branch
    layOut(tree);
    // Points into tree.textItems, so the tree must not be laid out again while label is in use.
    const TextItem* label = nullptr;
    for (const TextItem& item : tree.textItems)
        if (item.text == "95") label = &item;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment, 'c');
    EXPECT_EQ(label->x, 0.0);
}

// ============================================================================================
// Clicks
// ============================================================================================

TEST(Clicks, HitWithinHalfATextHeightInTheClickingModesOnly) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,b),c);"));
    ViewerState state;
    state.mode = Mode::NewOutgroup;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    drawTree(tree, surface, "t");
    const ClickTarget leafA = tree.clickTargets[0];
    ASSERT_EQ(leafA.nodeNumber, 1);
    const double tol = tree.textHeight / 2;

    // Both offsets are 0.9 of the tolerance, about 1.27 of it along the diagonal, and this still
    // hits: x and y are tested separately, as a square and not a circle. The next line leaves the
    // square in x alone and gets 0, no target.
    EXPECT_EQ(findClickTarget(tree, leafA.x + tol * 0.9, leafA.y - tol * 0.9), 1);
    EXPECT_EQ(findClickTarget(tree, leafA.x + tol * 1.1, leafA.y), 0);

    state.mode = Mode::ShowTree;
    EXPECT_FALSE(handlePlotClick(tree, state, true, leafA.x, leafA.y));
    state.mode = Mode::NewOutgroup;
    EXPECT_FALSE(handlePlotClick(tree, state, false, leafA.x, leafA.y));
    EXPECT_FALSE(handlePlotClick(tree, state, true, leafA.x + 3 * tol, leafA.y));
    EXPECT_FALSE(state.needsLayout);
    EXPECT_TRUE(handlePlotClick(tree, state, true, leafA.x, leafA.y));
    EXPECT_TRUE(state.needsLayout);
    EXPECT_EQ(tree.rootNodeIndex, 0);
    EXPECT_FALSE(tree.rooted);

    PlotTree empty;
    // state is still in NewOutgroup mode here, so the refusal comes from the tree having nothing
    // loaded.
    EXPECT_FALSE(handlePlotClick(empty, state, true, 0.5, 0.5));
}

TEST(Clicks, RootMarkerInNewOutgroupModeChangesNothing) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,b),c);"));
    ViewerState state;
    state.mode = Mode::NewOutgroup;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    drawTree(tree, surface, "t");
    const ClickTarget root = tree.clickTargets.back();
    ASSERT_EQ(root.nodeNumber, 5);
    // True says that the click met a target, not that the tree changed: node 5 is the root, which
    // chooseOutgroup refuses.
    EXPECT_TRUE(handlePlotClick(tree, state, true, root.x, root.y));
    EXPECT_TRUE(tree.rooted);
    EXPECT_EQ(tree.rootNodeIndex, 4);
}

// ============================================================================================
// Save Tree
// ============================================================================================

struct SaveCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // letters, digits or underscores only.
    const char* name;
    std::string text;
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case. It has to
// stay in the namespace of SaveCase.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name << ": " << test::quoted(c.text) << " saved as " << test::quoted(c.written);
}

class SaveTree : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveTree, WritesTheRootedTreeToNjr) {
    TempDir dir;
    PlotTree tree;
    loadAndLayOut(tree, GetParam().text, dir.file("tree.ph"));
    const std::string message = saveRootedTree(tree);
    EXPECT_EQ(message, "Rooted tree is now in file " + dir.file("tree.njr"));
    EXPECT_EQ(readFile(dir.file("tree.njr")), GetParam().written);
}

// In the automatically rooted case the split makes the leaves equally far from the root: 1 + 1.5 =
// 2.5 for a and b, and 2.5 for c.
INSTANTIATE_TEST_SUITE_P(
    Rooting, SaveTree,
    ::testing::Values(SaveCase{"WithLengthsAndLabel", "((a:1,b:1)90:1,c:2);",
                               "((a:1.00000,b:1.00000)90:1.00000,c:2.00000);\n"},
                      SaveCase{"WithoutLengths", "((a,b),c);", "((a,b),c);\n"},
                      SaveCase{"RootLabel", "((a,b),(c,d))root;", "((a,b),(c,d))root;\n"},
                      SaveCase{"AtWrittenOnce", "((a@b,c),d);", "((a@b,c),d);\n"},
                      SaveCase{"QuotedNameUnquoted", "(('my taxon',b),c);", "((my taxon,b),c);\n"},
                      // Automatic rooting: 1.5 from the node of (a, b), 2.5 from c.
                      SaveCase{"AutomaticallyRooted", "(a:1,b:1,c:4);",
                               "((a:1.00000,b:1.00000):1.50000,c:2.50000);\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SaveTreeAfterChanges, WritesSwappedOrderAndNewRoot) {
    TempDir dir;
    PlotTree tree;
    loadAndLayOut(tree, "(((a,b),c),d);", dir.file("t.ph"));
    ViewerState state;
    state.mode = Mode::SwapNodes;
    // Number 6 is index 5, the node joining (a,b) and c, so the expected text has c first.
    requestSwap(tree, state, 6);
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    // Laid out again with a new state: the swapped order must be held by the tree itself.
    layOut(tree);
    saveRootedTree(tree);
    EXPECT_EQ(readFile(dir.file("t.njr")), "((c,(a,b)),d);\n");

    ASSERT_TRUE(chooseOutgroup(tree, 1));
    layOut(tree);
    saveRootedTree(tree);
    // The same file is written a second time, and the new text replaces the old.
    EXPECT_EQ(readFile(dir.file("t.njr")), "(a,(b,(c,d)));\n");
}

TEST(SaveTreeAfterChanges, RootLabelMovedInsideStillReadsBack) {
    TempDir dir;
    PlotTree tree;
    loadAndLayOut(tree, "((a:1,b:1):1,(c:1,d:1):1)x,y;", dir.file("r.ph"));
    ASSERT_TRUE(chooseOutgroup(tree, 1)); // leaf a: the label "x" moves inside the tree
    layOut(tree);
    ASSERT_EQ(saveRootedTree(tree), "Rooted tree is now in file " + dir.file("r.njr"));
    // The label read is x,y. A comma inside the tree would read back as a separator, so only the x
    // may stand before the length.
    const std::string saved = readFile(dir.file("r.njr"));
    EXPECT_NE(saved.find(")x:"), std::string::npos) << saved;
    PlotTree again;
    EXPECT_EQ(loadTree(again, dir.file("r.njr")), std::nullopt) << saved;
    // N is one less than the number of leaves: 3 for a to d.
    EXPECT_EQ(again.N, 3);
}

TEST(SaveTreeFailures, CannotWrite) {
    PlotTree tree;
    loadAndLayOut(tree, "((a,b),c);", "/nonexistent-dir/tree.ph");
    EXPECT_EQ(saveRootedTree(tree), "Sorry: cannot write to file /nonexistent-dir/tree.njr");
}

TEST(SaveTreeFailures, LongLengthsAreNotCutByTheTextRead) {
    // The written text is far longer than 1.5 times the text read; it is still written whole.
    TempDir dir;
    PlotTree tree;
    // 20 characters are read and 51 written, not counting the newline.
    loadAndLayOut(tree, "((a:1e9,b:1):1,c:1);", dir.file("big"));
    EXPECT_EQ(saveRootedTree(tree), "Rooted tree is now in file " + dir.file("big.njr"));
    EXPECT_EQ(readFile(dir.file("big.njr")),
              "((a:1000000000.00000,b:1.00000):1.00000,c:1.00000);\n");
}

struct NameCase {
    const char* in;
    const char* njr;
    const char* ps;
};

TEST(OutputNames, ExtensionReplacesTheLastExtensionOfTheName) {
    // Only the last dot after the last slash starts an extension: dir.v2/t.ph loses .ph, and ./t
    // has none, so the new one is added.
    const NameCase cases[] = {
        {"tree.ph", "tree.njr", "tree.ps"},
        {"tree.nj", "tree.njr", "tree.ps"},
        {"mytree", "mytree.njr", "mytree.ps"},
        {"a.b.c", "a.b.njr", "a.b.ps"},
        // Two trees of one family no longer share their outputs.
        {"pk.node100.phb", "pk.node100.njr", "pk.node100.ps"},
        {"pk.default1000.phb", "pk.default1000.njr", "pk.default1000.ps"},
        {"trailing.", "trailing.njr", "trailing.ps"},
        {"dir.v2/t.ph", "dir.v2/t.njr", "dir.v2/t.ps"},
        {"./t", "./t.njr", "./t.ps"},
        {"../x/t.dnd", "../x/t.njr", "../x/t.ps"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(replaceExtension(c.in, ".njr"), c.njr) << c.in;
        EXPECT_EQ(replaceExtension(c.in, ".ps"), c.ps) << c.in;
    }
}

// ============================================================================================
// Large trees stay within the stack
// ============================================================================================

TEST(LargeTrees, DeepCaterpillarLoadsLaysOutRerootsAndSaves) {
    // Builds a chain 3000 levels deep: one pair, 2998 rounds of the loop and the outer node. With
    // a0 to a2999, z and y it has 3002 leaves, hence N is 3001.
    std::string text = "(a0:1,a1:1)";
    for (int i = 2; i < 3000; ++i) text = "(" + text + ":1,a" + std::to_string(i) + ":1)";
    text = "(" + text + ":1,z:1,y:1);";
    TempDir dir;
    PlotTree tree;
    loadAndLayOut(tree, text, dir.file("deep.ph"));
    EXPECT_EQ(tree.N, 3001);
    // a0 is a leaf at the bottom of the chain, so the root moves through its whole depth.
    ASSERT_TRUE(chooseOutgroup(tree, 1));
    layOut(tree);
    EXPECT_EQ(saveRootedTree(tree), "Rooted tree is now in file " + dir.file("deep.njr"));
}

} // namespace
} // namespace sylvot
