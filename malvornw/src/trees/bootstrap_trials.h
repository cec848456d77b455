// The bootstrap trials: distances and neighbour-joining on resampled columns, and the counts
// of the full tree's clusters found in them.
//
// Contents: draw_bootstrap_sample, TrialResults, run_bootstrap_trials.
//
// The trials are independent once their columns are drawn, so they may run on several
// workers; the results (integer sums, per-trial texts in trial order) are the same for any
// number of workers.
#pragma once

#include <string>
#include <vector>

#include "state/sequence_store.h"
#include "trees/distance_matrix.h"
#include "trees/nj_tree.h"
#include "trees/random_generator.h"

namespace malvorn {

// One resampled column map: entry k (1..length) = addrand(length) + 1, drawn in position order;
// entry 0 unused.
std::vector<int> draw_bootstrap_sample(RandomGenerator& generator, int length);

struct TrialResults {
    std::vector<int> boot_totals;     // added to per cluster row of the full tree (from 1)
    long saturated_total = 0;         // saturated distances over the affected trials
    int affected_trials = 0;          // trials with at least one saturated distance
    std::vector<std::string> console; // per trial: what the distance calculator printed
};

// Runs one trial per column map in `samples` on store sequences 1..n (dnaflag chooses the
// calculator), counting into results.boot_totals (which must hold n + 1 entries) the clusters of
// `full` found in each sample tree (compare_tree). threads: the worker count (1 runs the trials one
// after the other; each trial computes its distances on one thread). Cost O(trials (n^2 L + n^3)).
void run_bootstrap_trials(const SequenceStore& store, int n, bool dnaflag,
                          const DistanceSettings& opts, const NjTree& full,
                          const std::vector<std::vector<int>>& samples, unsigned threads,
                          TrialResults& results);

// What runs a chunk of trials: run_bootstrap_trials, or one with the same results that spreads
// them further (over the processes of a job).
using BootstrapTrialRunner = void (*)(const SequenceStore& store, int n, bool dnaflag,
                                      const DistanceSettings& opts, const NjTree& full,
                                      const std::vector<std::vector<int>>& samples,
                                      unsigned threads, TrialResults& results);

} // namespace malvorn
