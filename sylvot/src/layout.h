// Tree layout and drawing: from the rooted plot tree to text, line and click items, and from
// the items to a page through a set of drawing primitives; zoom and scroll of the plot window.
//
// Contents: clearLayoutItems, layoutTree, layoutSubtree, drawTree, paintPlot, fitToWindow,
// zoomWindow, scrollWindow, magnifyFactor, reduceFactor.
//
// Tree coordinates: x from the root (0) along the branch lengths, y from 0 (first leaf laid
// out) to 1000 (last leaf). The page has y growing upward, so the first leaf is at the bottom.
#pragma once

#include "drawing_primitives.h"
#include "plot_tree.h"
#include "viewer_state.h"

#include <string>

namespace sylvot {

// ============================================================================================
// Layout
// ============================================================================================

// Empties the three item tables and resets the layout state (maximum x, y cursor at
// -leafSpacing, maximum text width). Cost O(1) amortised.
void clearLayoutItems(PlotTree& tree);

// Lays out the whole tree: places the root first if the tree is unrooted (placeRootOnBranch),
// rebuilds the display texts for state.mode (markers "# " on every non-root node in New
// outgroup mode, "#" on every internal node in Swap nodes mode, then leaf names, at most 49
// characters), then the item tables. surface measures every text item. Applies
// state.swapRequest at that node. Requires a loaded tree. Cost O(L).
void layoutTree(PlotTree& tree, const ViewerState& state, DrawingPrimitives& surface);

// Lays out the subtree at node entered from `from` (noNode for the root) at horizontal
// position x, rotating each node so that slot 2 points to `from` and slots 0/1 hold the
// children in drawing order; returns the subtree's y.
double layoutSubtree(PlotTree& tree, const ViewerState& state, DrawingPrimitives& surface, int from,
                     int node, double x);

// ============================================================================================
// Drawing
// ============================================================================================

// Maps every line and text item onto the page of surface and draws them, then the title at
// the top left and, for a tree with lengths, the scale bar; finally sets the click targets'
// page coordinates from their tree coordinates (so drawing again without a layout, as every
// repaint after a zoom does, leaves them on their markers). Records the text height and the
// transform in tree. A tree whose maximum x is 0 (all branches of length 0) is drawn with every
// node on the left edge and without a scale bar.
void drawTree(PlotTree& tree, DrawingPrimitives& surface, const std::string& title);

// The plot window's paint procedure: nothing when treename is empty; otherwise lays out when
// state.needsLayout is set, clears it, and draws with treename as the title.
void paintPlot(PlotTree& tree, ViewerState& state, DrawingPrimitives& surface,
               const std::string& treename);

// ============================================================================================
// Visible area
// ============================================================================================

inline constexpr double magnifyFactor = 1.5;
inline constexpr double reduceFactor = 2.0 / 3.0;
// Scroll value that Fit to window gives the scroll control.
inline constexpr double fitScrollValue = 0.5;

// y1 := 0, y2 := 1 (the caller sets the scroll control to fitScrollValue).
void fitToWindow(VisibleWindow& window);
// Keeps the centre and divides the height by factor (magnifyFactor or reduceFactor).
void zoomWindow(VisibleWindow& window, double factor);
// Centres the window's height on v (the scroll control's value, 0 to 1).
void scrollWindow(VisibleWindow& window, double v);

} // namespace sylvot
