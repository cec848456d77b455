// Percent similarities of all sequence pairs from path lengths in the guide tree, with the
// check for pairs too divergent to align.
//
// Contents: DivergentPair, max_divergent_shown, TreeDistances, tree_distances,
// calc_similarities.
#pragma once

#include <vector>

#include "state/reporter.h"
#include "state/sequence_store.h"
#include "trees/leaf_paths.h"
#include "trees/tree_reading.h"

namespace malvorn {

// A pair whose tree distance was above 1.1 (positions from 0, i > j), with the distance
// before capping.
struct DivergentPair {
    int i = 0;
    int j = 0;
    float dist = 0.0f;
};

// How many divergent pairs the warning lists.
inline constexpr int max_divergent_shown = 5;

struct TreeDistances {
    int n = 0;
    // Path lengths (single precision, uncapped) of the pairs i > j, at i * (i - 1) / 2 + j.
    std::vector<float> lower;
    std::vector<DivergentPair> divergent; // the first five noted (i outer, j inner)
    long long ndivergent = 0;             // all pairs above 1.1

    float raw(int i, int j) const {
        return lower[static_cast<std::size_t>(i) * static_cast<std::size_t>(i - 1) / 2 +
                     static_cast<std::size_t>(j)];
    }
    // The distance used for the similarity: raw, held within 0.01..1.0 (single precision).
    float capped(int i, int j) const;
};

// Path lengths between the leaves of positions 0..n - 1 (tree.olptr), summed in single
// precision, and the pairs above 1.1. Pure. The leaf paths are laid out in advance when they
// need at most max_laid_out_sums floats (then O(n^2) time), otherwise each pair climbs the
// tree (O(n^2 x depth)); both give identical results. O(n^2) memory for the distances.
TreeDistances tree_distances(const GuideTree& tree, int n,
                             std::size_t max_laid_out_sums = default_laid_out_sums);

// Holds 100 - 100 x tree distance (0 on the diagonal) as the similarities of sequences 1..n
// (store.hold_similarities: until store.return_similarities puts them into tmat[1..n][1..n],
// those rows of tmat are given up and store.similarity reads the held table). When pairs above
// 1.1 were noted and `interactive` is on, asks once through reporter.prompt_for_yes_no with
// the list of the first five pairs ("The following sequences are too divergent to be
// aligned:\n" ... "SUGGESTION: Remove one or more problem sequences and try again", prompt
// "Continue "); a "no" returns 0 and leaves tmat unchanged. Returns 1 otherwise (also for
// n < 2, when only the diagonal is held). Reads store.names, holds the similarities.
int calc_similarities(const GuideTree& tree, int n, bool interactive, SequenceStore& store,
                      Reporter& reporter);

} // namespace malvorn
