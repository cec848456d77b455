// The ordered list of alignment steps ("sets") of a rooted guide tree.
//
// Contents: AlignmentSet, create_sets, set_row.
//
// Index base: sets are numbered from 1 in the order they are aligned (entry 0 of the list is
// left empty); members are columns 1..n, column k being sequence position b + k - 1, so for
// the whole store (b = 0) they are the store's sequence numbers.
#pragma once

#include <vector>

#include "trees/tree_reading.h"

namespace malvorn {

// One step: the two groups to be aligned, each in increasing order.
struct AlignmentSet {
    std::vector<int> first;  // sequences marked 1 (the left subtree)
    std::vector<int> second; // sequences marked 2 (the right subtree)
};

// The steps for positions b..e - 1 (from 0), in post-order of the rooted
// tree (left subtree, right subtree, node): one per internal node with two children; the last
// joins everything. Returns nsets + 1 entries (entry 0 empty); with n = e - b < 2, just the
// empty entry. Iterative: any depth. Cost: the total size of the sets (at most
// O(n^2), O(n log n) for a balanced tree).
std::vector<AlignmentSet> create_sets(const GuideTree& tree, int b, int e);

// Dense form of a step over sequences 1..nseqs: entry i is 1, 2 or 0 (entry 0 is 0).
std::vector<int> set_row(const AlignmentSet& set, int nseqs);

} // namespace malvorn
