// Leaf-to-top paths of a guide tree for fast common-ancestor sums.
//
// Contents: build_leaf_paths, meeting_nodes.
#include "trees/leaf_paths.h"

namespace malvorn {

// Climbs from the first leaf to the top, numbers the leaves into slots by a depth-first walk that
// also gives each node its slot range, and lays out the sums only once their total is known to fit
// max_sums.
bool build_leaf_paths(const GuideTree& tree, LeafPaths& paths, std::size_t max_sums) {
    if (tree.lptr.empty()) return false;
    const std::size_t nnodes = tree.nodes.size();
    int top = tree.lptr.front();
    while (tree[top].parent != no_node) top = tree[top].parent;
    paths.top = top;
    paths.depth.assign(nnodes, -1);
    paths.lo.assign(nnodes, 0);
    paths.hi.assign(nnodes, 0);
    paths.leaf_slot.assign(nnodes, -1);

    // Depth-first from the top without recursion: slots in left-to-right leaf order.
    int slots = 0;
    struct Visit {
        int node;
        bool done;
    };
    std::vector<Visit> stack{{top, false}};
    paths.depth[static_cast<std::size_t>(top)] = 0;
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        const auto u = static_cast<std::size_t>(v.node);
        if (v.done) {
            paths.hi[u] = slots;
            continue;
        }
        paths.lo[u] = slots;
        const GuideTreeNode& node = tree[v.node];
        if (node.leaf) {
            paths.leaf_slot[u] = slots++;
            paths.hi[u] = slots;
            continue;
        }
        // Goes back under its children, so it is popped again only after the whole subtree has
        // taken its slots; the count at that moment is the end of the node's range.
        stack.push_back({v.node, true});
        // The right child is pushed first so that the left one is popped, and numbered, first.
        for (int child : {node.right_child, node.left_child}) {
            if (child == no_node) continue;
            paths.depth[static_cast<std::size_t>(child)] = paths.depth[u] + 1;
            stack.push_back({child, false});
        }
    }

    std::size_t total = 0;
    for (int leaf : tree.lptr) {
        const int d = paths.depth[static_cast<std::size_t>(leaf)];
        // A leaf the walk from this top did not reach still has depth -1.
        if (d < 0 || paths.leaf_slot[static_cast<std::size_t>(leaf)] < 0) return false;
        total += static_cast<std::size_t>(d) + 1;
        if (total > max_sums) return false;
    }
    // A leaf met in the walk but absent from lptr would get a slot whose offset is never filled
    // in.
    if (slots != static_cast<int>(tree.lptr.size())) return false;

    paths.offset.assign(static_cast<std::size_t>(slots), 0);
    paths.prefix.clear();
    paths.prefix.reserve(total);
    for (int leaf : tree.lptr) {
        paths.offset[static_cast<std::size_t>(paths.leaf_slot[static_cast<std::size_t>(leaf)])] =
            paths.prefix.size();
        float sum = 0.0f;
        paths.prefix.push_back(sum);
        // A leaf at depth 2 with dist 0.5 under a node with dist 0.25 stores 0, 0.5, 0.75; the
        // top's own dist is never added.
        for (int q = leaf; tree[q].parent != no_node; q = tree[q].parent) {
            sum += tree[q].dist;
            paths.prefix.push_back(sum);
        }
    }
    return true;
}

void meeting_nodes(const GuideTree& tree, const LeafPaths& paths, int p, std::vector<int>& meet) {
    meet.resize(paths.offset.size());
    auto fill = [&](int from, int to, int node) {
        for (int s = from; s < to; ++s) meet[static_cast<std::size_t>(s)] = node;
    };
    const auto lo = [&](int n) { return paths.lo[static_cast<std::size_t>(n)]; };
    const auto hi = [&](int n) { return paths.hi[static_cast<std::size_t>(n)]; };
    fill(lo(p), hi(p), p);
    // The range of a encloses that of below, so only the slots on either side are new. With below
    // at 2..3 and a at 0..4, slots 0, 1 and 4 get a.
    for (int below = p, a = tree[p].parent; a != no_node; below = a, a = tree[a].parent) {
        fill(lo(a), lo(below), a);
        fill(hi(below), hi(a), a);
    }
}

} // namespace malvorn
