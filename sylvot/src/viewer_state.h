// The viewer's interaction state that layout, drawing, rooting and PostScript output read.
//
// Contents: Mode, VisibleWindow, ViewerState.
//
// The window owns one ViewerState for the whole run and passes it to the tree operations; the
// core never keeps a copy of its own.
#pragma once

namespace sylvot {

// ============================================================================================
// Interaction modes
// ============================================================================================

// What a click in the plot window does: nothing, reroot above the clicked node, or exchange
// the two subtrees of the clicked internal node.
enum class Mode { ShowTree, NewOutgroup, SwapNodes };

// ============================================================================================
// Visible area of the plot window
// ============================================================================================

// The plot window's world rectangle ("window" property). The drawing fills the page of 1 x 1
// world units; zoom and scroll only ever change y1 and y2.
struct VisibleWindow {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 1.0;
};

// ============================================================================================
// Program state read by the tree operations
// ============================================================================================

struct ViewerState {
    Mode mode = Mode::ShowTree;
    // 0, or the node index (not number) of the internal node whose children the next layouts
    // exchange; index 0 is a leaf, so 0 doubles as "no request".
    int swapRequest = 0;
    // Draw branch-length texts (only for a tree with lengths).
    bool showBranchLengths = false;
    // The next repaint lays the tree out again before drawing.
    bool needsLayout = false;
    // On only while Save Plot runs.
    bool postScriptMode = false;
    VisibleWindow visibleWindow;
};

} // namespace sylvot
