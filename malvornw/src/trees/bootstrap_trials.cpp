// The bootstrap trials, spread over threads with results independent of their number.
//
// Contents: drawing samples; one trial; the trial loop.
#include "trees/bootstrap_trials.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "state/console.h"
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
};

// One trial: the sample's distances into `dist`, its tree, its clusters counted into `totals`.
TrialOutcome run_trial(const SequenceStore& store, int n, bool dnaflag,
                       const DistanceSettings& opts, const NjTree& full,
                       const std::vector<int>& positions, DistanceTable& dist,
                       std::vector<int>& totals) {
    TrialOutcome outcome;
    std::ostringstream text;
    std::istringstream no_input;
    Console console(text, no_input);
    outcome.saturated =
        dnaflag ? dna_distance_matrix(store, 1, n, positions, opts, dist, console, nullptr, false)
                : prot_distance_matrix(store, 1, n, positions, opts, dist, nullptr, false);
    NjTree sample = nj_tree(dist, 1, n);
    compare_tree(full, sample, totals, n);
    outcome.console = text.str();
    return outcome;
}

} // namespace

void run_bootstrap_trials(const SequenceStore& store, int n, bool dnaflag,
                          const DistanceSettings& opts, const NjTree& full,
                          const std::vector<std::vector<int>>& samples, unsigned threads,
                          TrialResults& results) {
    const std::size_t trials = samples.size();
    if (trials == 0) return;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, trials));

    const std::size_t size = static_cast<std::size_t>(n) + 1;
    std::vector<TrialOutcome> outcomes(trials);
    std::vector<std::vector<int>> worker_totals(threads, std::vector<int>(size, 0));
    std::atomic<std::size_t> next{0};

    // A failure inside a worker (running out of memory) is kept and raised again on the
    // calling thread once every worker has stopped, where it ends the program as anywhere else.
    std::mutex failure_lock;
    std::exception_ptr failure;
    auto worker = [&](unsigned w) {
        try {
            DistanceTable dist(size, std::vector<double>(size, 0.0));
            for (std::size_t t = next++; t < trials; t = next++)
                outcomes[t] =
                    run_trial(store, n, dnaflag, opts, full, samples[t], dist, worker_totals[w]);
        } catch (...) {
            next = trials; // the others stop after their current trial
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure) failure = std::current_exception();
        }
    };
    // The calling thread is worker 0. Workers take trials from a shared counter, so when the
    // system gives fewer threads than asked for, those there are do all the trials.
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned w = 1; w < threads; ++w) {
        try {
            pool.emplace_back(worker, w);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker(0);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    // Sums of integers: the same whatever the order the workers met the trials in.
    for (const std::vector<int>& totals : worker_totals)
        for (std::size_t c = 0; c < size && c < results.boot_totals.size(); ++c)
            results.boot_totals[c] += totals[c];
    for (TrialOutcome& o : outcomes) {
        if (o.saturated > 0) {
            results.saturated_total += o.saturated;
            ++results.affected_trials;
        }
        results.console.push_back(std::move(o.console));
    }
}

} // namespace malvorn
