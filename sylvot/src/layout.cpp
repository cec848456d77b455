// Tree layout and drawing: from the rooted plot tree to items, from items to a page; zoom.
//
// Contents: recording items; clearLayoutItems, layoutTree, layoutSubtree; drawTree,
// paintPlot; fitToWindow, zoomWindow, scrollWindow.
#include "layout.h"

#include "rooting.h"
#include "text_format.h"

#include <algorithm>

namespace sylvot {

namespace {

// A branch must be longer than this (in tree units) to get a length text.
constexpr double branchLengthThreshold = 0.008;

// Empty texts change nothing, so a node without marker or name takes no room. The start x and the
// widest text are tracked apart, because drawTree ends the tree area one widest text before the
// right edge: even that text, starting at maximumX, still fits on the page.
void recordText(PlotTree& tree, DrawingPrimitives& surface, double x, double y,
                const std::string& text, char alignment) {
    if (text.empty()) return;
    tree.textItems.push_back(TextItem{x, y, text, alignment});
    tree.maximumX = std::max(tree.maximumX, x);
    tree.maximumTextWidth = std::max(tree.maximumTextWidth, surface.measureText(text).width);
}

void recordLine(PlotTree& tree, double x1, double y1, double x2, double y2) {
    tree.lineItems.push_back(LineItem{x1, y1, x2, y2});
    tree.maximumX = std::max({tree.maximumX, x1, x2});
}

// The target stores node + 1, so node 0 is kept as 1. Its page position starts as the tree
// position and is overwritten by drawTree.
void recordTarget(PlotTree& tree, double x, double y, int node) {
    tree.clickTargets.push_back(ClickTarget{x, y, static_cast<std::int16_t>(node + 1), x, y});
}

// Rotates node's slots so that slot 2 holds `from` and the other two keep their order, each
// neighbour keeping its branch length.
void rotateToward(TreeNode& node, int from) {
    int k = 2;
    for (int s = 0; s < 3; ++s)
        if (node.neighbour[s] == from) {
            k = s;
            break;
        }
    if (k == 2) return;
    // The new order is built in a copy because slots are read after others would already be
    // overwritten. Slots (A, from, B) give k = 1, first = 0 and the result (A, B, from); (from, A,
    // B) give first = 1 and the same result.
    const int first = k == 0 ? 1 : 0; // the two others, in slot order: first, then slot 2
    TreeNode rotated;
    rotated.neighbour[0] = node.neighbour[first];
    rotated.length[0] = node.length[first];
    rotated.neighbour[1] = node.neighbour[2];
    rotated.length[1] = node.length[2];
    rotated.neighbour[2] = node.neighbour[k];
    rotated.length[2] = node.length[k];
    node = rotated;
}

// The tree-to-page transform. Each coordinate is multiplied by the page span before it is
// divided by the tree span: scaling by their ratio first rounds differently, and PostScript
// drops the fraction, so a point at 250 would land on 249.
double pageX(const PlotTree& tree, double x) {
    return 0.01 + x * (tree.areaRight - 0.01) / (tree.xSpan - 0.0);
}
double pageY(const PlotTree& tree, double y) {
    return tree.areaBottom + y * (tree.areaTop - tree.areaBottom) / (tree.yExtent - 0.0);
}

} // namespace

// ============================================================================================
// Layout
// ============================================================================================

void clearLayoutItems(PlotTree& tree) {
    tree.textItems.clear();
    tree.lineItems.clear();
    tree.clickTargets.clear();
    tree.maximumX = 0.0;
    // Each leaf adds leafSpacing before it takes its y, so starting one step below zero puts the
    // first leaf at 0. With N = 4 there are five leaves, spaced 250 apart, from 0 to 1000.
    tree.yCursor = -tree.leafSpacing;
    tree.maximumTextWidth = 0.0;
}

void layoutTree(PlotTree& tree, const ViewerState& state, DrawingPrimitives& surface) {
    if (!tree.loaded()) return;
    // An unrooted tree without lengths leaves loading with rooted still false; the walk below
    // needs a root to start from.
    if (!tree.rooted) placeRootOnBranch(tree);

    const int n = tree.N;
    tree.displayText.assign(static_cast<std::size_t>(2 * n + 1), std::string());
    const std::string outgroupMarker = "# ";
    const std::string swapMarker = "#";
    if (state.mode == Mode::NewOutgroup) {
        // Leaves are 0 to n, internal nodes n + 1 to 2n, and the root is 2n. With n = 4 this loop
        // marks 0 to 7 and skips the root, while the swap loop marks 5 to 8, root included.
        for (int i = 0; i < 2 * n; ++i)
            tree.displayText[static_cast<std::size_t>(i)] = outgroupMarker;
    } else if (state.mode == Mode::SwapNodes) {
        for (int i = n + 1; i <= 2 * n; ++i)
            tree.displayText[static_cast<std::size_t>(i)] = swapMarker;
    }
    for (int i = 0; i <= n; ++i) {
        std::string& text = tree.displayText[static_cast<std::size_t>(i)];
        text += tree.leafNames[static_cast<std::size_t>(i)];
        // The limit counts the marker too: a 49-character name after "# " loses its last two
        // characters.
        if (text.size() > maxNameLength) text.resize(maxNameLength);
    }

    // layoutSubtree only appends items and moves the cursor on, so old items must go first.
    clearLayoutItems(tree);
    layoutSubtree(tree, state, surface, noNode, tree.rootIndex(), 0.0);
}

double layoutSubtree(PlotTree& tree, const ViewerState& state, DrawingPrimitives& surface, int from,
                     int node, double x) {
    const auto index = static_cast<std::size_t>(node);
    TreeNode& n = tree.nodes[index];
    const bool hasEmptySlot =
        n.neighbour[0] == noNode || n.neighbour[1] == noNode || n.neighbour[2] == noNode;
    // The root has an empty slot as well, but it is entered from noNode and so isn't taken for a
    // leaf.
    if (from != noNode && hasEmptySlot) {
        rotateToward(n, from);
        tree.yCursor += tree.leafSpacing;
        const double y = tree.yCursor;
        recordText(tree, surface, x, y, tree.displayText[index], 'c');
        if (state.mode == Mode::NewOutgroup) recordTarget(tree, x, y, node);
        return y;
    }

    // 0 means no request; node 0 is a leaf and has no children to swap. The swap is written into
    // the tree itself, and the request isn't cleared here, so a second layout with the same value
    // swaps the children back.
    if (state.swapRequest != 0 && node == state.swapRequest) {
        int others[2] = {0, 1};
        int found = 0;
        for (int s = 0; s < 3 && found < 2; ++s)
            if (n.neighbour[s] != from) others[found++] = s;
        // Lengths move with their neighbours. Swapping before the rotation works because
        // rotateToward keeps the order of the two others: (A, from, B) becomes (B, from, A), then
        // (B, A, from).
        std::swap(n.neighbour[others[0]], n.neighbour[others[1]]);
        std::swap(n.length[others[0]], n.length[others[1]]);
    }
    rotateToward(n, from);
    const int a = n.neighbour[0];
    const int b = n.neighbour[1];
    const double la = n.length[0];
    const double lb = n.length[1];

    const double xa = x + la;
    const double xb = x + lb;
    // The order of these calls sets the picture: leaves draw their y from the shared cursor, so
    // those under a lie below those under b, and ya is less than yb.
    const double ya = layoutSubtree(tree, state, surface, node, a, xa);
    const double yb = layoutSubtree(tree, state, surface, node, b, xb);

    recordLine(tree, x, ya, xa, ya);
    recordLine(tree, x, yb, xb, yb);
    recordLine(tree, x, ya, x, yb);
    const double y = (ya + yb) / 2.0;

    if (state.mode == Mode::ShowTree) {
        // The label of the lower branch hangs below its line and that of the upper branch stands
        // above its line, so both stay clear of the gap between the children.
        if (const std::string* label = labelBetween(tree, node, a))
            recordText(tree, surface, x, ya, *label, 't');
        if (const std::string* label = labelBetween(tree, node, b))
            recordText(tree, surface, x, yb, *label, 'b');
        // The root splits the branch a-b, whose label may still be stored under those two nodes,
        // so it is looked up by them and drawn at the root.
        if (node == tree.rootIndex())
            if (const std::string* label = labelBetween(tree, a, b))
                recordText(tree, surface, x, y, *label, 'c');
    }

    recordText(tree, surface, x, y, tree.displayText[index], 'c');
    recordTarget(tree, x, y, node);

    if (state.showBranchLengths && tree.withLengths()) {
        // The text starts a tenth of the way along the branch: length 0.5 from x = 0.2 puts it at
        // 0.25. That is short of the branch's end, so it doesn't raise maximumX.
        if (la > branchLengthThreshold)
            recordText(tree, surface, x + la / 10.0, ya, formatNumber(la, true, 3), '1');
        if (lb > branchLengthThreshold)
            recordText(tree, surface, x + lb / 10.0, yb, formatNumber(lb, true, 3), '1');
    }
    return y;
}

// ============================================================================================
// Drawing
// ============================================================================================

void drawTree(PlotTree& tree, DrawingPrimitives& surface, const std::string& title) {
    const double width = surface.pageWidth();
    const double height = surface.pageHeight();
    const double h = surface.measureText("Mq").height();
    tree.textHeight = h;
    tree.areaLeft = 0.01;
    // The text width comes from the last layout, so the items must have been laid out before, with
    // widths that suit this surface.
    tree.areaRight = width - tree.maximumTextWidth;
    // One line is left free at the bottom for a label hanging below the lowest branch. Of the two
    // at the top, the upper one holds the title.
    tree.areaBottom = h;
    tree.areaTop = height - 2.0 * h;
    // With every branch of length 0 the horizontal scale is undefined: the tree is drawn on
    // the left edge (one tree unit per page unit, so nothing is divided by zero).
    const bool flat = !(tree.maximumX > 0.0);
    tree.xSpan = flat ? 1.0 : tree.maximumX;
    // The scales are only recorded here; pageX and pageY work from the spans, for the rounding
    // reason given there.
    tree.scaleX = (tree.areaRight - 0.01) / tree.xSpan;
    tree.scaleY = (tree.areaTop - h) / (tree.yExtent - 0.0);

    for (const LineItem& line : tree.lineItems) {
        surface.moveTo(pageX(tree, line.x1), pageY(tree, line.y1));
        surface.lineTo(pageX(tree, line.x2), pageY(tree, line.y2));
    }
    for (const TextItem& item : tree.textItems) {
        double y = pageY(tree, item.y);
        // Page y grows upward, so subtracting lowers the text. 'b' takes the default and starts on
        // the line itself.
        switch (item.alignment) {
        case '1':
            y += h / 10.0;
            break;
        case 'c':
            y -= h / 2.0;
            break;
        case 't':
            y -= h;
            break;
        default:
            break;
        }
        surface.moveTo(pageX(tree, item.x), y);
        surface.drawText(item.text);
    }
    surface.moveTo(0.01, height - h);
    surface.drawText(title);

    if (tree.withLengths() && !flat) {
        const std::string s = formatNumber(tree.maximumX / 10.0, false, 2);
        const TextExtent extent = surface.measureText(s);
        const double hs = extent.height();
        const double xs = 0.8 * width;
        const double half = hs / 2.0;
        const double ys = height - hs - half;
        // A tenth of the drawn width stands for a tenth of maximumX, the number in s, so bar and
        // number agree at any page size.
        const double bar = (tree.areaRight - 0.01) / 10.0;
        surface.moveTo(xs, ys);
        surface.lineTo(xs + bar, ys);
        surface.moveTo(xs, ys - half);
        surface.lineTo(xs, ys + half);
        surface.moveTo(xs + bar, ys - half);
        surface.lineTo(xs + bar, ys + half);
        // Centres the number over the bar; a number wider than the bar sticks out equally on both
        // sides.
        surface.moveTo(xs + (bar - extent.width) / 2.0, height - hs);
        surface.drawText(s);
    }

    // From the tree coordinates kept by the layout: converting the last page coordinates
    // again would move the targets away from their markers at every repaint.
    for (ClickTarget& target : tree.clickTargets) {
        target.x = pageX(tree, target.treeX);
        target.y = pageY(tree, target.treeY);
    }
}

void paintPlot(PlotTree& tree, ViewerState& state, DrawingPrimitives& surface,
               const std::string& treename) {
    if (treename.empty() || !tree.loaded()) return;
    // The early return leaves needsLayout set, so the first paint with a loaded tree still lays it
    // out. Later repaints reuse the items.
    if (state.needsLayout) layoutTree(tree, state, surface);
    state.needsLayout = false;
    drawTree(tree, surface, treename);
}

// ============================================================================================
// Visible area
// ============================================================================================

void fitToWindow(VisibleWindow& window) {
    window.y1 = 0.0;
    window.y2 = 1.0;
}

void zoomWindow(VisibleWindow& window, double factor) {
    const double centre = (window.y1 + window.y2) / 2.0;
    // From 0 to 1, factor 1.5 gives about 0.167 to 0.833, and 2/3 then restores 0 to 1. Nothing is
    // clamped: 2/3 applied to the full range gives -0.25 to 1.25. The factor must not be 0.
    const double half = (window.y2 - window.y1) / 2.0 / factor;
    window.y1 = centre - half;
    window.y2 = centre + half;
}

void scrollWindow(VisibleWindow& window, double v) {
    // Taken before y1 changes, so the height is kept. At v = 0 a window of height 0.5 runs from
    // -0.25 to 0.25, past the page's end.
    const double half = (window.y2 - window.y1) / 2.0;
    window.y1 = v - half;
    window.y2 = v + half;
}

} // namespace sylvot
