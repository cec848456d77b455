// Writing a neighbour-joining tree in the bracketed tree format.
//
// Contents: TreeLabels, print_phylip_tree, phylip_tree_text, two_way_split.
//
// Label modes: 0 no labels (guide trees and plain trees), 1 bootstrap counts in brackets after
// branch lengths, 2 counts as node labels.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "trees/nj_tree.h"

namespace malvorn {

// How leaves are named and clusters labelled.
struct TreeLabels {
    // The store's names: range position s is names[first_seq + s - 1].
    const std::vector<std::string>* names = nullptr;
    int first_seq = 1;
    int max_names = 0;  // precision of "%.*s" for a leaf name
    int label_mode = 0; // 0, 1 or 2 (see above)
    // Bootstrap counts by description row (index from 1; index 0 unused). Read only in label
    // modes 1 and 2; counts of 0 are never written.
    const std::vector<int>* boot_totals = nullptr;
};

// The text of one bracketed tree. n = 2: "(%s:%7.5f,%s:%7.5f);" with the full pair distance on
// both branches and no line feed; otherwise the three-group layout ending with ";\n".
// Consumes the description (marks of tree.standard_tree are cleared). Cost O(n^2).
std::string phylip_tree_text(NjTree& tree, const TreeLabels& labels);

// Writes phylip_tree_text to `out`.
void print_phylip_tree(NjTree& tree, std::FILE* out, const TreeLabels& labels);

// Appends to `out` the subtree of description row `row` (the top-level row n - 2 with
// group number `group`, or a cluster row). Returns, for row n - 2, 0 when the group is a single
// sequence and the group's cluster row otherwise; for other rows the row itself.
int two_way_split(NjTree& tree, std::string& out, int row, int group, const TreeLabels& labels);

} // namespace malvorn
