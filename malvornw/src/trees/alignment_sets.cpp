// The ordered list of alignment steps of a rooted guide tree.
//
// Contents: create_sets, set_row.
#include "trees/alignment_sets.h"

#include <algorithm>
#include <iterator>

namespace malvorn {

std::vector<AlignmentSet> create_sets(const GuideTree& tree, int b, int e) {
    std::vector<AlignmentSet> sets(1);
    const int n = e - b;
    if (n < 2 || tree.root == no_node) return sets;

    // Columns of each leaf (position i is column i - b + 1), in increasing order. Names that
    // fold alike match one leaf, and every sequence on it belongs to the steps above it.
    std::vector<std::vector<int>> seqs_of(tree.nodes.size());
    for (int i = b; i < e; ++i) {
        int leaf = tree.olptr[static_cast<std::size_t>(i)];
        if (leaf != no_node) seqs_of[static_cast<std::size_t>(leaf)].push_back(i - b + 1);
    }

    // Post-order walk without recursion. Every node's sequences are collected in `members`
    // (a stack of lists); a node with a right child appends its set once both sides are known.
    struct Visit {
        int node;
        bool expanded;
    };
    std::vector<Visit> stack{{tree.root, false}};
    std::vector<std::vector<int>> members;
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        const GuideTreeNode& node = tree[v.node];
        if (node.leaf) {
            members.push_back(seqs_of[static_cast<std::size_t>(v.node)]);
            continue;
        }
        if (!v.expanded) {
            stack.push_back({v.node, true});
            if (node.right_child != no_node) stack.push_back({node.right_child, false});
            if (node.left_child != no_node) stack.push_back({node.left_child, false});
            continue;
        }
        std::vector<int> right;
        std::vector<int> left;
        if (node.right_child != no_node) {
            right = std::move(members.back());
            members.pop_back();
        }
        if (node.left_child != no_node) {
            left = std::move(members.back());
            members.pop_back();
        }
        // Both lists are in increasing order already; so is their merge.
        std::vector<int> both;
        both.reserve(left.size() + right.size());
        std::merge(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(both));
        if (node.right_child != no_node)
            sets.push_back(AlignmentSet{std::move(left), std::move(right)});
        members.push_back(std::move(both));
    }
    return sets;
}

std::vector<int> set_row(const AlignmentSet& set, int nseqs) {
    std::vector<int> row(static_cast<std::size_t>(nseqs + 1), 0);
    for (int s : set.first)
        if (s >= 1 && s <= nseqs) row[static_cast<std::size_t>(s)] = 1;
    for (int s : set.second)
        if (s >= 1 && s <= nseqs) row[static_cast<std::size_t>(s)] = 2;
    return row;
}

} // namespace malvorn
