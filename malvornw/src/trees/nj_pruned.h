// The neighbour-joining tree by the pruned pair search, whatever the size of the block.
//
// Contents: pruned_search_from, nj_tree_pruned.
//
// nj_tree (trees/nj_tree.h) takes the pruned search for blocks of pruned_search_from positions
// and more, and the plain loop (every pair scored in every cycle) below; both give the same
// tree bit for bit. This entry lets the tests run the pruned search on small blocks.
#pragma once

#include "trees/distance_matrix.h"
#include "trees/nj_tree.h"

namespace malvorn {

// Blocks of this many positions and more are joined with the pruned search.
inline constexpr int pruned_search_from = 256;

// As nj_tree (same arguments, same result, same block left behind), always with the pruned
// search: the column sums kept up to date from cycle to cycle, each row's columns ordered by
// distance, and the pairs that cannot win passed over by bounds from the column sums; the few
// pairs within rounding of the best scored again exactly as the plain loop scores them.
// Blocks holding a distance that is not a finite number, or above 1e100, and blocks of fewer
// than 4 positions go to the plain loop. Cost: O(n^2 log n) time in practice (the ordering of
// the rows), O(n^2) worst case per cycle; O(n^2) space (a column number per pair, 4 bytes).
NjTree nj_tree_pruned(DistanceTable& dist, int first_seq, int n);

} // namespace malvorn
