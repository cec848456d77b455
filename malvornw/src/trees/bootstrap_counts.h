// Counting how often the clusters of a tree recur in bootstrap samples, and the cluster
// diagram of the bootstrap report.
//
// Contents: compare_tree, print_tree.
//
// Index bases: descriptions as in nj_tree.h (rows 1..n - 2, columns 1..n); boot_totals has one
// entry per description row, from 1 (entry 0 unused).
#pragma once

#include <string>
#include <vector>

#include "trees/nj_tree.h"

namespace malvorn {

// For every cluster row c (1..n - 3) of the full tree and every cluster row k of the sample,
// adds 1 to boot_totals[c] when the two rows agree in every column 1..n, or disagree in every
// column (the same split seen from the other side). Cost O(n^3).
void compare_tree(const NjTree& full, const NjTree& sample, std::vector<int>& boot_totals, int n);

// The cluster diagram of the report: per cluster row a line of '*' (outside the cluster) and
// '.' (inside), in store order, with its count when above 0; then the top-level group number
// of every sequence. Cost O(n^2).
std::string print_tree(const NjTree& full, const std::vector<int>& boot_totals);

} // namespace malvorn
