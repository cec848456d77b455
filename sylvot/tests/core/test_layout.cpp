// Tests of tree layout and drawing: coordinates, markers per mode, branch-length texts, the
// scale bar, swapping, the page transform, flat trees, and zoom and scroll of the window.
#include "core_test_support.h"
#include "layout.h"
#include "rooting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sylvot {
namespace {

using test::loadText;
using test::RecordingSurface;

// Returns the first item with exactly this text, or nullptr. The pointer refers into
// tree.textItems, so it must not be used after another layout.
const TextItem* findText(const PlotTree& tree, const std::string& text) {
    for (const TextItem& item : tree.textItems)
        if (item.text == text) return &item;
    return nullptr;
}

// Picks out the branch-length texts by their alignment code '1', in the order the layout stored
// them.
std::vector<std::string> lengthTexts(const PlotTree& tree) {
    std::vector<std::string> out;
    for (const TextItem& item : tree.textItems)
        if (item.alignment == '1') out.push_back(item.text);
    return out;
}

// ============================================================================================
// Coordinates
// ============================================================================================

TEST(Layout, UnrootedTreeWithoutLengthsIsRootedAboveItsLastLeaf) {
    PlotTree tree;
    // An empty optional from loadText means the tree was loaded, hence ASSERT_FALSE. The leaves a,
    // b and c get indices 0 to 2, the node joining a and b gets 3, and the root gets 4.
    ASSERT_FALSE(loadText(tree, "(a,b,c);"));
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);

    EXPECT_TRUE(tree.rooted);
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 2); // c first, drawn at the bottom
    EXPECT_EQ(root.neighbour[1], 3); // then the node of (a, b)
    // The two lengths differ so that all leaves line up at x 2: c is reached in one step of 2, a
    // and b through their node at x 1.
    EXPECT_EQ(root.length[0], 2.0);
    EXPECT_EQ(root.length[1], 1.0);

    ASSERT_EQ(tree.textItems.size(), 3u); // leaf names only: inner display texts are empty
    const struct {
        const char* name;
        // The leaves share the height 0 to 1000 evenly, so three of them lie 500 apart. An inner
        // node lies midway between its children: (500 + 1000) / 2 = 750, and the root at (0 + 750)
        // / 2 = 375.
        double x, y;
    } leaves[] = {{"c", 2, 0}, {"a", 2, 500}, {"b", 2, 1000}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tree.textItems[i].text, leaves[i].name);
        EXPECT_EQ(tree.textItems[i].x, leaves[i].x);
        EXPECT_EQ(tree.textItems[i].y, leaves[i].y);
        EXPECT_EQ(tree.textItems[i].alignment, 'c');
    }
    // The node of (a, b) at x 1, y 750; the root at x 0, y 375.
    ASSERT_EQ(tree.clickTargets.size(), 2u);
    EXPECT_EQ(tree.clickTargets[0].x, 1.0);
    EXPECT_EQ(tree.clickTargets[0].y, 750.0);
    EXPECT_EQ(tree.clickTargets[0].nodeNumber, 4);
    EXPECT_EQ(tree.clickTargets[1].x, 0.0);
    EXPECT_EQ(tree.clickTargets[1].y, 375.0);
    EXPECT_EQ(tree.clickTargets[1].nodeNumber, 5);

    // A node's subtree lines come before its own. For each inner node the horizontal branches to
    // its two children are followed by the vertical line that joins them, though a child's subtree
    // may come in between.
    const std::vector<std::vector<double>> lines = {{1, 500, 2, 500},  {1, 1000, 2, 1000},
                                                    {1, 500, 1, 1000}, {0, 0, 2, 0},
                                                    {0, 750, 1, 750},  {0, 0, 0, 750}};
    ASSERT_EQ(tree.lineItems.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineItem& l = tree.lineItems[i];
        EXPECT_EQ((std::vector<double>{l.x1, l.y1, l.x2, l.y2}), lines[i]) << "line " << i;
    }
    EXPECT_EQ(tree.maximumX, 2.0);
    // The widest leaf name is one character, which the recording surface measures as 0.01.
    EXPECT_DOUBLE_EQ(tree.maximumTextWidth, 0.01);
    // After layout slot 2 of every non-root node points toward the root.
    EXPECT_EQ(tree.nodes[3].neighbour[2], 4);
    EXPECT_EQ(tree.nodes[2].neighbour[2], 4);
    EXPECT_EQ(tree.nodes[0].neighbour[2], 3);
}

TEST(Drawing, MapsItemsOntoThePageWithAlignmentShifts) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a,b,c);"));
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    drawTree(tree, surface, "tree.ph");

    // h = 0.04 ("Mq" ascent + descent); right = 1 - 0.01; top = 1 - 2h.
    EXPECT_DOUBLE_EQ(tree.textHeight, 0.04);
    // The drawing runs from x 0.01 to 0.99 for a deepest leaf at 2, and from y 0.04 to 0.92 for a
    // layout height of 1000. That makes 0.49 per unit of x and 0.00088 per unit of y.
    const double scaleX = (0.99 - 0.01) / 2.0;
    const double scaleY = (0.92 - 0.04) / 1000.0;
    // Six lines (move + line each), three texts (move + text), the title; no scale bar.
    ASSERT_EQ(surface.calls.size(), 6u * 2 + 3 * 2 + 2);
    EXPECT_EQ(surface.calls[0].kind, 'm');
    EXPECT_DOUBLE_EQ(surface.calls[0].x, 0.01 + 1 * scaleX);
    EXPECT_DOUBLE_EQ(surface.calls[0].y, 0.04 + 500 * scaleY);
    EXPECT_EQ(surface.calls[1].kind, 'l');
    EXPECT_DOUBLE_EQ(surface.calls[1].x, 0.01 + 2 * scaleX);
    // Leaf c at (2, 0), centred: Y lowered by h / 2.
    const auto& c = surface.calls[13];
    // The six lines fill calls 0 to 11, so call 12 moves to the first text and call 13 draws it.
    // The surface gives a text the position of the last move, which is why c has coordinates to
    // check.
    EXPECT_EQ(c.text, "c");
    EXPECT_DOUBLE_EQ(c.x, 0.99);
    EXPECT_DOUBLE_EQ(c.y, 0.04 - 0.02);
    const auto& title = surface.calls.back();
    EXPECT_EQ(title.text, "tree.ph");
    EXPECT_DOUBLE_EQ(title.x, 0.01);
    EXPECT_DOUBLE_EQ(title.y, 1.0 - 0.04);
    // Click targets now in page coordinates.
    EXPECT_DOUBLE_EQ(tree.clickTargets[1].x, 0.01);
    // The layout's y of 375 becomes 0.04 + 375 * 0.00088 = 0.37, the place where clicks on the
    // root's marker are looked for.
    EXPECT_DOUBLE_EQ(tree.clickTargets[1].y, 0.04 + 375 * scaleY);
    // Drawn again without a layout (a repaint), and on a page whose texts are twice as high
    // (a magnified window): the targets follow their markers instead of being converted twice.
    drawTree(tree, surface, "tree.ph");
    EXPECT_DOUBLE_EQ(tree.clickTargets[1].x, 0.01);
    EXPECT_DOUBLE_EQ(tree.clickTargets[1].y, 0.04 + 375 * scaleY);
    RecordingSurface taller;
    taller.height = 2.0;
    drawTree(tree, taller, "tree.ph");
    // Top edge 2 - 2h = 1.92.
    EXPECT_DOUBLE_EQ(tree.clickTargets[1].y, 0.04 + 375 * (1.92 - 0.04) / 1000.0);
}

TEST(Drawing, LabelAlignmentShifts) {
    // Labels hang below ('t') or sit on ('b') the branch point; length texts ('1') sit h / 10
    // above their branch.
    PlotTree tree;
    // Five leaves lie 250 apart, so L1's node is at y 125 and L2's at 625. L1 belongs to the first
    // child of its parent and L2 to the second, and this decides between 't' and 'b'.
    ASSERT_FALSE(loadText(tree, "(((a:1,b:1)L1:1,(c:1,d:1)L2:1):1,e:3);"));
    ViewerState state;
    state.showBranchLengths = true;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    const TextItem* l1 = findText(tree, "L1");
    const TextItem* l2 = findText(tree, "L2");
    ASSERT_TRUE(l1 && l2);
    EXPECT_EQ(l1->alignment, 't');
    EXPECT_EQ(l2->alignment, 'b');
    drawTree(tree, surface, "t");
    for (const auto& call : surface.calls) {
        if (call.text == "L1") {
            // Alignment 't' lowers the text by its full height of 0.04, while 'b' below adds no
            // shift.
            EXPECT_DOUBLE_EQ(call.y, 0.04 + l1->y * tree.scaleY - 0.04);
        }
        if (call.text == "L2") {
            EXPECT_DOUBLE_EQ(call.y, 0.04 + l2->y * tree.scaleY);
        }
    }
    const TextItem* length = findText(tree, "3.000");
    ASSERT_NE(length, nullptr);
    // A length text starts a tenth of the way along its branch: e's branch runs from x 0 to 3, so
    // the text is at 0.3.
    EXPECT_DOUBLE_EQ(length->x, 0.3);
    for (const auto& call : surface.calls) {
        if (call.text == "3.000") {
            EXPECT_DOUBLE_EQ(call.y, 0.04 + length->y * tree.scaleY + 0.004);
        }
    }
}

// ============================================================================================
// Branch lengths and the scale bar
// ============================================================================================

TEST(BranchLengths, ThresholdAndFormat) {
    PlotTree tree;
    // The two short branches lie on either side of the limit for showing a length: 0.008 gets no
    // text, 0.0081 does.
    ASSERT_FALSE(loadText(tree, "((a:0.008,b:0.0081):1,c:1);"));
    ViewerState state;
    RecordingSurface surface;
    state.showBranchLengths = true;
    layoutTree(tree, state, surface);
    // The text "0.008" is b's 0.0081 written with three decimals, not a's length. The position
    // checks below prove it: y 500 is the middle leaf, and x is a tenth of 0.0081 past the inner
    // node at 1.
    EXPECT_EQ(lengthTexts(tree), (std::vector<std::string>{"0.008", "1.000", "1.000"}));
    const TextItem* short_ = findText(tree, "0.008");
    ASSERT_NE(short_, nullptr);
    EXPECT_DOUBLE_EQ(short_->x, 1.0 + 0.0081 / 10);
    EXPECT_DOUBLE_EQ(short_->y, 500.0);

    state.showBranchLengths = false;
    // Length texts are made by the layout and not while drawing, so the changed setting needs a
    // new layout to show.
    layoutTree(tree, state, surface);
    EXPECT_TRUE(lengthTexts(tree).empty());
}

TEST(BranchLengths, NoneForATreeWithoutLengths) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,b),c);"));
    ViewerState state;
    state.showBranchLengths = true;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    EXPECT_TRUE(lengthTexts(tree).empty());
    drawTree(tree, surface, "t");
    // The title is the last text, which also shows that a tree without lengths gets no scale bar
    // text after it.
    EXPECT_EQ(surface.texts(), (std::vector<std::string>{"a", "b", "c", "t"}));
}

TEST(ScaleBar, TextIsATenthOfTheDeepestLeaf) {
    PlotTree tree;
    // The deepest leaf is b at 0 + 0.5. It spans the full drawing width, so a bar of a tenth of
    // that width stands for 0.05.
    ASSERT_FALSE(loadText(tree, "((a:0.25,b:0.5):0,c:0.1);"));
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    EXPECT_DOUBLE_EQ(tree.maximumX, 0.5);
    drawTree(tree, surface, "t");
    const auto& calls = surface.calls;
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls.back().text, "0.05");
    // Three bar lines before the text: bar = (right - 0.01) / 10 with right = 1 - 0.01;
    // text "0.05" measures 0.04 wide and 0.04 high, so ys = 1 - 0.04 - 0.02.
    const double bar = (0.99 - 0.01) / 10;
    // Counted from the end, the calls are three pairs of move and line, then the move and the
    // text. The first pair is the bar at y 0.94; the other two are its end ticks, from 0.92 to
    // 0.96.
    const std::size_t n = calls.size();
    EXPECT_DOUBLE_EQ(calls[n - 8].x, 0.8);
    EXPECT_DOUBLE_EQ(calls[n - 8].y, 0.94);
    EXPECT_DOUBLE_EQ(calls[n - 7].x, 0.8 + bar);
    EXPECT_DOUBLE_EQ(calls[n - 6].y, 0.92);
    EXPECT_DOUBLE_EQ(calls[n - 5].y, 0.96);
    EXPECT_DOUBLE_EQ(calls[n - 4].x, 0.8 + bar);
    // Centres the text over the bar: the bar is 0.098 wide and the text 0.04, so the text starts
    // 0.029 to the right of the bar's start.
    EXPECT_DOUBLE_EQ(calls.back().x, 0.8 + (bar - 0.04) / 2);
    EXPECT_DOUBLE_EQ(calls.back().y, 0.96);
}

TEST(ScaleBar, FlatTreeIsDrawnOnTheLeftEdgeWithoutBar) {
    PlotTree tree;
    // With all lengths 0 the deepest leaf is at x 0, so a scale found by dividing the width by
    // that depth would not be finite. The drawing has to avoid this and put the whole tree at x
    // 0.01.
    ASSERT_FALSE(loadText(tree, "((a:0,b:0):0,c:0);"));
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    drawTree(tree, surface, "t");
    for (const auto& call : surface.calls) {
        EXPECT_TRUE(std::isfinite(call.x) && std::isfinite(call.y));
        // Leaves the title's own text call out of the left-edge check, since it is not part of the
        // tree.
        if (call.kind != 't' || call.text != "t") {
            EXPECT_DOUBLE_EQ(call.x, 0.01);
        }
    }
    // The title comes last, so no scale bar text was drawn.
    EXPECT_EQ(surface.texts(), (std::vector<std::string>{"a", "b", "c", "t"}));
}

// ============================================================================================
// Markers per mode
// ============================================================================================

struct MarkerCase {
    Mode mode;
    std::vector<std::string> display; // nodes 0..4
    std::vector<int> targets;         // node numbers in table order
    bool label;                       // the 90 label is drawn
};

// GoogleTest finds this function through the namespace of MarkerCase and uses it to print the
// parameter in test names and failures. It must stay in the same namespace as the type.
void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << (c.mode == Mode::ShowTree      ? "Show tree"
            : c.mode == Mode::NewOutgroup ? "New outgroup"
                                          : "Swap nodes")
        << " mode";
}

class Markers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Markers, DisplayTextsAndClickTargets) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a:1,b:1)90:1,c:2);"));
    ViewerState state;
    state.mode = GetParam().mode;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    // The tree has nodes a, b and c at 0 to 2, the labelled node at 3 and the root at 4, so the
    // expected texts are listed by index while the targets are listed by number, one higher.
    EXPECT_EQ(tree.displayText, GetParam().display);
    std::vector<int> targets;
    for (const ClickTarget& t : tree.clickTargets) targets.push_back(t.nodeNumber);
    EXPECT_EQ(targets, GetParam().targets);
    EXPECT_EQ(findText(tree, "90") != nullptr, GetParam().label);
}

// Targets come in the order the layout visits nodes, children before their parent: with a new
// outgroup a is 1, b is 2, their node is 4, c is 3 and the root is 5. The root has no "# " there
// because it can't be chosen. Show tree mode stores targets too, but handlePlotClick ignores
// clicks in that mode.
INSTANTIATE_TEST_SUITE_P(
    Layout, Markers,
    ::testing::Values(
        MarkerCase{Mode::ShowTree, {"a", "b", "c", "", ""}, {4, 5}, true},
        MarkerCase{Mode::NewOutgroup, {"# a", "# b", "# c", "# ", ""}, {1, 2, 4, 3, 5}, false},
        MarkerCase{Mode::SwapNodes, {"a", "b", "c", "#", "#"}, {4, 5}, false}));

TEST(Markers, DisplayTextKeepsAtMost49Characters) {
    const std::string name(49, 'n');
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((" + name + ",b),c);"));
    ViewerState state;
    state.mode = Mode::NewOutgroup;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    // The marker "# " takes two of the 49 characters, so the last two of the name are cut.
    EXPECT_EQ(tree.displayText[0], "# " + name.substr(0, 47));
}

// ============================================================================================
// Swapping
// ============================================================================================

std::vector<std::string> leafOrder(const PlotTree& tree) {
    std::vector<std::string> out;
    // Skips empty texts and the '#' markers of swap mode, so that the same helper works in both
    // modes. It suits trees without labels or length texts, which would be listed as leaves.
    for (const TextItem& item : tree.textItems)
        if (!item.text.empty() && item.text[0] != '#') out.push_back(item.text);
    return out;
}

TEST(Swap, SameRequestTwiceRestoresAndTheOrderStays) {
    PlotTree tree;
    // Four leaves make N 3: the leaves are nodes 0 to 3, (a,b) is 4, ((a,b),c) is 5 and the root
    // is 6.
    ASSERT_FALSE(loadText(tree, "(((a,b),c),d);"));
    ViewerState state;
    RecordingSurface surface;
    layoutTree(tree, state, surface);
    ASSERT_EQ(leafOrder(tree), (std::vector<std::string>{"a", "b", "c", "d"}));

    state.mode = Mode::SwapNodes;
    requestSwap(tree, state, 6); // node ((a,b),c), index 5
    EXPECT_EQ(state.swapRequest, 5);
    // The request stays set after a layout, so each further layout exchanges the children again: c
    // a b d, then a b c d, then c a b d after the third.
    layoutTree(tree, state, surface);
    EXPECT_EQ(leafOrder(tree), (std::vector<std::string>{"c", "a", "b", "d"}));
    layoutTree(tree, state, surface);
    EXPECT_EQ(leafOrder(tree), (std::vector<std::string>{"a", "b", "c", "d"}));
    layoutTree(tree, state, surface);

    // Leaving the mode clears the request; the exchanged order remains in the tree.
    state.mode = Mode::ShowTree;
    // Without clearing the request, the next layout could exchange the children a fourth time and
    // hide whether the order had been kept in the tree.
    state.swapRequest = 0;
    layoutTree(tree, state, surface);
    EXPECT_EQ(leafOrder(tree), (std::vector<std::string>{"c", "a", "b", "d"}));

    // Leaves and out-of-range numbers make no request; the root (2N + 1) is swappable.
    requestSwap(tree, state, 1);
    EXPECT_EQ(state.swapRequest, 0);
    // With N 3 the accepted numbers are N + 2 = 5 to 2N + 1 = 7. So 8 is just past the root, 7 is
    // the root itself and 5 is the first inner node, stored as index 4.
    requestSwap(tree, state, 8);
    EXPECT_EQ(state.swapRequest, 0);
    requestSwap(tree, state, 7);
    EXPECT_EQ(state.swapRequest, 6);
    requestSwap(tree, state, 5);
    EXPECT_EQ(state.swapRequest, 4);
}

// ============================================================================================
// Paint procedure
// ============================================================================================

TEST(Paint, LaysOutOnlyWhenAskedAndDrawsNothingWithoutAName) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,b),c);"));
    ViewerState state;
    state.needsLayout = true;
    RecordingSurface surface;
    paintPlot(tree, state, surface, "");
    EXPECT_TRUE(surface.calls.empty());
    // The flag must survive a paint without a file name, or the first paint with a name would draw
    // without a layout.
    EXPECT_TRUE(state.needsLayout);

    paintPlot(tree, state, surface, "tree.ph");
    EXPECT_FALSE(state.needsLayout);
    EXPECT_EQ(surface.texts().back(), "tree.ph");
    // A mode change without needsLayout redraws the stored items unchanged.
    state.mode = Mode::NewOutgroup;
    paintPlot(tree, state, surface, "tree.ph");
    // A layout in this mode would have made the text "# a", so the plain "a" shows that none took
    // place.
    EXPECT_EQ(tree.displayText[0], "a");
}

// ============================================================================================
// Visible area
// ============================================================================================

TEST(VisibleArea, MagnifyReduceFitScroll) {
    VisibleWindow window;
    zoomWindow(window, magnifyFactor);
    // Magnifying divides the visible height by 1.5 around the centre: half the height drops from
    // 0.5 to 0.333, and the window runs from about 0.167 to 0.833.
    EXPECT_DOUBLE_EQ(window.y1, 0.5 - 0.5 / 1.5);
    EXPECT_DOUBLE_EQ(window.y2, 0.5 + 0.5 / 1.5);
    zoomWindow(window, reduceFactor);
    // Zooming in and out again goes through rounded arithmetic, so y is compared with a small
    // tolerance; x is not changed by zooming and is compared exactly.
    EXPECT_NEAR(window.y1, 0.0, 1e-15);
    EXPECT_NEAR(window.y2, 1.0, 1e-15);
    EXPECT_EQ(window.x1, 0.0);
    EXPECT_EQ(window.x2, 1.0);

    zoomWindow(window, magnifyFactor);
    scrollWindow(window, 0.2);
    // The scroll value is the new centre and the height stays the same. The lower edge becomes
    // about -0.133, so scrolling does not hold the window inside the page.
    EXPECT_DOUBLE_EQ(window.y1, 0.2 - 0.5 / 1.5);
    EXPECT_DOUBLE_EQ(window.y2, 0.2 + 0.5 / 1.5);
    fitToWindow(window);
    EXPECT_EQ(window.y1, 0.0);
    EXPECT_EQ(window.y2, 1.0);
    // The full window from 0 to 1 has its centre at 0.5, so this is the scroll value that matches
    // a fitted window.
    EXPECT_EQ(fitScrollValue, 0.5);
}

} // namespace
} // namespace sylvot
