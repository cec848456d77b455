// Leaf-to-top paths of a guide tree, laid out so that the branch-length sum from any leaf up
// to any of its ancestors, and the lowest common ancestor of a node with every leaf, cost
// O(1) and O(leaves) instead of a climb per leaf.
//
// Contents: LeafPaths, build_leaf_paths, meeting_nodes.
//
// The sums are the very single-precision sums a climb would make (added from the leaf upward
// in the same order), so results are identical to climbing; the climbing code stays as the
// reference and for trees whose paths would need too much memory.
#pragma once

#include <cstddef>
#include <vector>

#include "trees/tree_reading.h"

namespace malvorn {

struct LeafPaths {
    int top = no_node;
    std::vector<int> depth;          // per node: edges below the top (-1: not below it)
    std::vector<int> lo, hi;         // per node: its leaves are slots lo..hi - 1
    std::vector<int> leaf_slot;      // per node: the leaf's slot (-1 for other nodes)
    std::vector<std::size_t> offset; // per slot: where its sums start in `prefix`
    std::vector<float> prefix;       // prefix[offset + k]: sum of dist of the first k nodes
                                     // climbing from the leaf (k = 0..depth)

    // Sum of dist from `leaf` up to, not including, its ancestor `ancestor`.
    float climbed(int leaf, int ancestor) const {
        const auto s = static_cast<std::size_t>(leaf_slot[static_cast<std::size_t>(leaf)]);
        const auto k =
            depth[static_cast<std::size_t>(leaf)] - depth[static_cast<std::size_t>(ancestor)];
        return prefix[offset[s] + static_cast<std::size_t>(k)];
    }
};

// Lays out the paths of every leaf in tree.lptr. Returns false (and `paths` is not to be
// used) when a leaf is not below the top or the sums would exceed max_sums entries.
// Cost O(sum of leaf depths).
bool build_leaf_paths(const GuideTree& tree, LeafPaths& paths, std::size_t max_sums);

// For every leaf slot, the first node of the path from p to the top that has the leaf below
// it (p itself for p's own leaves). `meet` is resized to the number of slots. Cost O(leaves +
// depth of p).
void meeting_nodes(const GuideTree& tree, const LeafPaths& paths, int p, std::vector<int>& meet);

} // namespace malvorn
