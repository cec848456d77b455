// Sequence weights from the guide tree: a share of 100 for every sequence.
//
// Contents: calc_weight, calc_seq_weights.
#pragma once

#include <vector>

#include "trees/tree_reading.h"

namespace malvorn {

// Raw weight of the sequence at position `position` (from 0): the sum of dist / order over its
// leaf and every ancestor below the root, times 100, truncated (single precision). Values of
// absurd trees are held within +-10^7.
int calc_weight(const GuideTree& tree, int position);

// Fills weight[b..e - 1] (positions from 0, like seq_weight; the vector must hold at least e
// entries) for the n = e - b sequences of a tree read by read_tree: equal weights 100 / n when
// n < 2, the tree has no branch lengths or no_weights is on; otherwise the raw weights
// normalised to a total of about 100, each at least 1 (all raw weights taken as 1 when their
// sum is 0). Prints nothing. Cost O(n x depth).
void calc_seq_weights(const GuideTree& tree, int b, int e, bool no_weights,
                      std::vector<int>& weight);

} // namespace malvorn
