// Placing a root on an unrooted guide tree, and counting the leaves below every node.
//
// Contents: reroot, calc_mean, calc_root_mean, insert_root, order_nodes.
//
// All branch-length arithmetic here is single precision. Nodes are indices into
// GuideTree::nodes (trees/tree_reading.h).
#pragma once

#include <cstddef>

#include "trees/leaf_paths.h"
#include "trees/tree_reading.h"

namespace malvorn {

// Balance of the tree around the branch above node p (which has a parent): the mean distance
// of the leaves outside p's subtree minus the mean distance of the leaves inside it (p itself,
// when a leaf, inside at distance 0). Writes to maxdist the largest distance climbed from a
// leaf to p's path. Reads tree.lptr, links and dist. Cost O(leaves x depth).
float calc_mean(const GuideTree& tree, int p, float& maxdist);

// Balance at a node p without a parent: mean leaf distance under its left child minus that of
// the other leaves; maxdist the largest leaf distance. Cost O(leaves x depth).
float calc_root_mean(const GuideTree& tree, int p, float& maxdist);

// Puts a new root node on the branch above p (which has a parent), dist(p) = diff / 2 within
// 0..old dist(p), reverses the path from p's parent up to the old top and removes the old top
// (its remaining child takes its place). Returns the new root (no parent, length 0).
int insert_root(GuideTree& tree, int p, float diff);

// Chooses the root position by the balance rule over tree.ptrs (creation order; the first
// eligible candidate, replaced only by one with a strictly smaller maxdist), inserts the root
// and returns it. The balance values are computed from laid-out leaf paths (O(nodes x
// leaves)) when those need at most max_laid_out_sums floats, otherwise by climbing as
// calc_mean does (O(nodes x leaves x depth)); the choice is the same either way.
int reroot(GuideTree& tree, std::size_t max_laid_out_sums = default_laid_out_sums);

// Sets every node's order to the number of leaves at or below it. Cost O(leaves x depth).
void order_nodes(GuideTree& tree);

} // namespace malvorn
