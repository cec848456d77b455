// Rerooting, node swapping, click handling and saving the rooted tree.
//
// Contents: placeRootOnBranch, removeRoot, chooseOutgroup, requestSwap, findClickTarget,
// handlePlotClick, replaceExtension, writeSubtree, saveRootedTree and their messages.
#pragma once

#include "plot_tree.h"
#include "viewer_state.h"

#include <string>

namespace sylvot {

inline constexpr const char* msgSaveNoMemory = "Sorry: Not enough memory!";
// printf formats: the output file name.
inline constexpr const char* fmtCannotWrite = "Sorry: cannot write to file %s";
inline constexpr const char* fmtRootedTreeSaved = "Rooted tree is now in file %s";

// ============================================================================================
// Root placement
// ============================================================================================

// Inserts the root node above node rootNodeIndex on the branch to its slot-2 neighbour,
// splitting the branch by mean tip depth (t clamped to [1 - 0.95, 0.95]; both parts 0 on a
// branch of length 0), or gives depth lengths to a tree without lengths. Sets rooted.
void placeRootOnBranch(PlotTree& tree);

// Takes the root out, joining its two neighbours by a branch of rootBranchLength; rooted :=
// no. Does nothing when the tree is not rooted.
void removeRoot(PlotTree& tree);

// New outgroup: for node number k (1..2N, not rootNodeIndex + 1) removes the root and makes
// node k - 1 the outgroup (placed at the next layout). Returns whether anything changed.
bool chooseOutgroup(PlotTree& tree, int nodeNumber);

// Swap nodes: swapRequest := k - 1 for an internal node number k (N + 2..2N + 1), else 0.
void requestSwap(const PlotTree& tree, ViewerState& state, int nodeNumber);

// ============================================================================================
// Clicks
// ============================================================================================

// Node number of the first click target (table order) within half the last text height of
// (x, y) in both directions, or 0.
int findClickTarget(const PlotTree& tree, double x, double y);

// The plot window's click procedure: when a tree is loaded, the mode is New outgroup or Swap
// nodes and the event is a click, applies the clicked target as above and sets needsLayout.
// Returns true when the window must be repainted.
bool handlePlotClick(PlotTree& tree, ViewerState& state, bool isClick, double x, double y);

// ============================================================================================
// Saving
// ============================================================================================

// The tree file name with everything from the last '.' of its last path component replaced
// by extension (".njr", ".ps"), or extension appended when that component has no '.'.
std::string replaceExtension(const std::string& fileName, const std::string& extension);

// Appends the subtree at node to out: a leaf as its display text, an internal node as
// "(" child0 [":%.5f"] "," child1 [":%.5f"] ")" followed by the label of the branch to its
// slot-2 neighbour. Follows slots 0 and 1 as the last layout left them. Returns false (out
// then partly written) when the node table doesn't form a tree below node. Cost O(subtree).
bool writeSubtree(const PlotTree& tree, int node, std::string& out);

// Save Tree: writes the rooted tree (root label after the outermost ')', then ";" and a line
// feed, doubled '@' written as one) to replaceExtension(treeFileName, ".njr"), through a
// temporary file renamed over it once complete (replaceFileContents). The text is built
// without a fixed limit. Returns the message to show: saved, "Sorry: Not enough memory!" when
// the text can't be built, or cannot write (any earlier file of that name then unchanged).
// The tree is not changed. Requires a tree laid out at least once (its display texts hold
// the leaf names in Show tree mode).
std::string saveRootedTree(const PlotTree& tree);

} // namespace sylvot
