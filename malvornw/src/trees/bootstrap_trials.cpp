// The bootstrap trials, spread over the workers with results independent of their number.
//
// Contents: drawing samples; one trial; the trial loop.
#include "trees/bootstrap_trials.h"

#include <algorithm>
#include <utility>

#include "state/reporter.h"
#include "state/worker_pool.h"
#include "trees/bootstrap_counts.h"

namespace malvorn {

std::vector<int> draw_bootstrap_sample(RandomGenerator& generator, int length) {
    std::vector<int> positions(static_cast<std::size_t>(std::max(length, 0)) + 1, 0);
    for (int k = 1; k <= length; ++k)
        positions[static_cast<std::size_t>(k)] =
            static_cast<int>(generator.addrand(static_cast<std::uint32_t>(length))) + 1;
    return positions;
}

namespace {

struct TrialOutcome {
    int saturated = 0;
    std::string console;
    std::vector<int> found; // per cluster row of the full tree: what compare_tree counted
};

// One trial: the sample's distances into `dist`, its tree, the full tree's clusters it holds.
TrialOutcome run_trial(const SequenceStore& store, int n, bool dnaflag,
                       const DistanceSettings& opts, const NjTree& full,
                       const std::vector<int>& positions, DistanceTable& dist) {
    TrialOutcome outcome;
    StringReporter text;
    outcome.saturated =
        dnaflag ? dna_distance_matrix(store, 1, n, positions, opts, dist, text, nullptr, false)
                : prot_distance_matrix(store, 1, n, positions, opts, dist, nullptr, false);
    NjTree sample = nj_tree(dist, 1, n);
    outcome.found.assign(static_cast<std::size_t>(n) + 1, 0);
    compare_tree(full, sample, outcome.found, n);
    outcome.console = std::move(text.text);
    return outcome;
}

} // namespace

void run_bootstrap_trials(const SequenceStore& store, int n, bool dnaflag,
                          const DistanceSettings& opts, const NjTree& full,
                          const std::vector<std::vector<int>>& samples, unsigned threads,
                          TrialResults& results) {
    const std::size_t trials = samples.size();
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    std::vector<TrialOutcome> outcomes(trials);
    // Every worker computes its trials' distances in a table of its own.
    compute_in_parallel(
        trials, threads, [size]() { return DistanceTable(size, std::vector<double>(size, 0.0)); },
        [&](DistanceTable& dist, std::size_t t) {
            outcomes[t] = run_trial(store, n, dnaflag, opts, full, samples[t], dist);
        });

    // Sums of integers in trial order: the same whatever worker met which trial.
    for (TrialOutcome& o : outcomes) {
        for (std::size_t c = 0; c < size && c < results.boot_totals.size(); ++c)
            results.boot_totals[c] += o.found[c];
        if (o.saturated > 0) {
            results.saturated_total += o.saturated;
            ++results.affected_trials;
        }
        results.console.push_back(std::move(o.console));
    }
}

} // namespace malvorn
