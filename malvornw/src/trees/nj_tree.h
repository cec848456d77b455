// Neighbour-joining: the unrooted tree of a block of distances, with its cycle-by-cycle report.
//
// Contents: NjCycle, NjTree (the tree description with its branch lengths), nj_tree (engine),
// print_nj_report, nj_tree with a report.
//
// Index bases: the block holds range positions 1..n, position i at row and column
// first_seq + i - 1 of the distance table. Description rows run 1..n - 2 and columns 1..n
// (row and column 0 unused). Branch arrays have n + 2 entries used from 1.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "trees/distance_matrix.h"

namespace malvorn {

// One ordinary cycle: the two positions joined and their branch lengths (after rounding).
struct NjCycle {
    int mini = 0, minj = 0; // range positions, mini < minj
    double bi = 0.0, bj = 0.0;
    bool mini_is_node = false; // the position stood for a cluster before the join
    bool minj_is_node = false;
};

// One row of a tree description: a small mark (0 to 3) per sequence. Bytes rather than ints:
// the description is (n + 1) x (n + 1), 100 MB at ten thousand sequences in bytes.
using TreeMarks = std::vector<std::int8_t>;

// The tree description of one neighbour-joining run.
struct NjTree {
    int n = 0; // number of leaves

    // (n + 1) x (n + 1). Row c (1..n - 3): 1 in the column of every sequence in the cluster made
    // in cycle c. Row n - 2: the top-level group (1, 2 or 3) of every sequence. Empty for n < 3.
    // The tree writer clears marks while it writes (a description is written once).
    std::vector<TreeMarks> standard_tree;

    // n + 2 entries. [c] for cycle c = 1..n - 3: the branch from the cluster to its child holding
    // its lowest-numbered sequence (left) and to the other child (right). left_branch[n - 2],
    // [n - 1], [n]: the branches of top-level groups 1, 2, 3. Empty for n < 3.
    std::vector<double> left_branch;
    std::vector<double> right_branch;

    // For the report: the ordinary cycles in order (entry 0 is cycle 1) and the trichotomy.
    std::vector<NjCycle> cycles;
    std::array<int, 3> last_positions{};   // l1 < l2 < l3
    std::array<double, 3> last_branches{}; // b1, b2, b3
    std::array<bool, 3> last_is_node{};

    // n = 2: the distance of the two sequences (nothing else is filled).
    double pair_distance = 0.0;
};

// Builds the neighbour-joining tree of the n sequences (n >= 2) whose distances are in the block
// of `dist` starting at first_seq. The block is overwritten (diagonal set to 0, merged
// distances, zeroed rows) and is not valid afterwards; nothing else is read or written.
// Ties: the first pair in scan order (j ascending, then i ascending) wins.
// Cost O(n^3) time (each column sum once per cycle), O(n^2) space for the description.
NjTree nj_tree(DistanceTable& dist, int first_seq, int n);

// Writes the report of a finished tree: the method header and the cycle lines ("Cycle   1 ..."
// only for n = 2). Cost O(n).
void print_nj_report(std::FILE* report, const NjTree& tree);

// nj_tree followed, when verbose, by print_nj_report to `report`.
NjTree nj_tree(DistanceTable& dist, int first_seq, int n, std::FILE* report, bool verbose);

} // namespace malvorn
