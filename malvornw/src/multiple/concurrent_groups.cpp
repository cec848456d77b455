// The groups phase with independent steps aligned at the same time.
//
// Contents: concurrent_groups_allowed, the plan of the steps (members, the steps each waits
// for), the workers taking ready steps, the reports in set order, the return to the step-by-step
// state after a negative score, align_sets_concurrently.
#include "multiple/concurrent_groups.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "state/worker_pool.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// One set of the groups phase.
struct PlannedStep {
    bool runs = false;     // both sides hold a qualifying member: a profile alignment
    int waiting = 0;       // earlier steps sharing a sequence with it, not yet written back
    std::vector<int> then; // the later steps that wait for it
    bool done = false;     // computed and written back
    int score = 0;
    int max_aln_length = 0;  // what its write-back leaves in store.max_aln_length
    std::string stderr_text; // its alignment's standard error text
    std::string messages;    // the matrix choice's and the alignment's messages, in order
};

// The rows of the store, kept to return to them.
struct SavedRows {
    std::vector<std::vector<char>> seq_array;
    std::vector<int> seqlen_array;
    int max_aln_length = 0;
};

// The grouping of a set as its step sees it: 1 and 2 for the members that qualify (entry s of
// qualifies not 0), 0 elsewhere (entries 1..nseqs).
std::vector<int> step_group(const AlignmentSet& set, int nseqs, const std::vector<int>& qualifies) {
    std::vector<int> group = set_row(set, nseqs);
    for (int j = 1; j <= nseqs; ++j)
        if (qualifies[sz(j)] == 0) group[sz(j)] = 0;
    return group;
}

// Computes one step from the store as it stands (its subtree written back): the groups, the
// parameter record (its messages in `text`), the alignment; its passes over the rows and its
// recursion on up to `step_workers` threads.
ProfileAlignment compute_step(const ProfileContext& context, const AlignmentSet& set,
                              const std::vector<int>& qualifies, bool distance_tree,
                              std::string& text, unsigned step_workers = 1) {
    std::vector<int> group = step_group(set, context.store.nseqs, qualifies);
    // Group 1 is read where it is: no step writes this step's rows before its own write-back
    // (a step waits for every earlier one sharing a sequence with it, and the later ones wait
    // for it), and the write-backs of other steps only touch their own rows.
    ProfileGroups groups = collect_groups(context.store, group, qualifies, step_workers, true);
    StringReporter messages;
    // No series is in use here (concurrent_groups_allowed), so the flag is only read.
    bool series_warned = context.user_matrices.series_warned;
    ProfileParams params =
        profile_params(context.store, groups, context.settings, context.user_matrices,
                       distance_tree, series_warned, messages);
    params.workers = step_workers;
    params.rebuild_rows = false;
    text = std::move(messages.text);
    return prfalign(std::move(groups), context.masks, params);
}

} // namespace

bool concurrent_groups_allowed(const ProfileContext& context, unsigned workers) {
    return workers > 1 && context.masks.struct_penalties1 == struct_none &&
           context.masks.struct_penalties2 == struct_none && !context.settings.user_series;
}

int align_sets_concurrently(ProfileContext& context, const std::vector<AlignmentSet>& sets,
                            const std::vector<int>& maxid, std::vector<int>& aligned, int& ix,
                            bool distance_tree, unsigned workers) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    Reporter& reporter = context.reporter;
    const int nseqs = store.nseqs;
    const int nsets = static_cast<int>(sets.size()) - 1;

    // Plan: which members take part in each step (those above the divergence cutoff; every
    // one of them is aligned by the time its set comes, the others never in this phase) and
    // which earlier steps it waits for: the last one to rewrite each of its sequences.
    std::vector<int> qualifies(sz(nseqs) + 1, 0);
    for (int j = 1; j <= nseqs; ++j) qualifies[sz(j)] = maxid[sz(j)] > settings.divergence_cutoff;
    std::vector<PlannedStep> steps(sz(nsets) + 1);
    std::vector<int> last_writer(sz(nseqs) + 1, 0);
    std::set<int> ready; // steps that wait for nothing, lowest set first
    int to_compute = 0;
    for (int i = 1; i <= nsets; ++i) {
        PlannedStep& step = steps[sz(i)];
        const std::vector<int> group = step_group(sets[sz(i)], nseqs, qualifies);
        int side1 = 0, side2 = 0;
        for (int j = 1; j <= nseqs; ++j) {
            side1 += group[sz(j)] == 1;
            side2 += group[sz(j)] == 2;
        }
        step.runs = side1 > 0 && side2 > 0;
        if (!step.runs) continue;
        ++to_compute;
        for (int j = 1; j <= nseqs; ++j) {
            if (group[sz(j)] == 0) continue;
            const int before = last_writer[sz(j)];
            last_writer[sz(j)] = i;
            if (before == 0) continue;
            std::vector<int>& then = steps[sz(before)].then;
            if (!then.empty() && then.back() == i) continue;
            then.push_back(i);
            ++step.waiting;
        }
        if (step.waiting == 0) ready.insert(i);
    }

    SavedRows saved{store.seq_array, store.seqlen_array, store.max_aln_length};

    // A negative score at step `failed`: the loop would have stopped there, with every step up
    // to it written back and none after. Back to the saved rows, then those steps again.
    auto stop_at = [&](int last) {
        store.seq_array = std::move(saved.seq_array);
        store.seqlen_array = std::move(saved.seqlen_array);
        store.max_aln_length = saved.max_aln_length;
        for (int k = 1; k <= last; ++k) {
            if (!steps[sz(k)].runs) continue;
            std::string ignored;
            const ProfileAlignment again =
                compute_step(context, sets[sz(k)], qualifies, distance_tree, ignored);
            write_back_alignment(store, context.masks, again);
        }
    };

    // Reports in set order, as far as the steps are done.
    int next_report = 1;
    auto report_ready = [&]() {
        for (; next_report <= nsets; ++next_report) {
            PlannedStep& step = steps[sz(next_report)];
            if (step.runs && !step.done) return 0;
            GroupStep outcome;
            const std::vector<int> group = step_group(sets[sz(next_report)], nseqs, qualifies);
            for (int j = 1; j <= nseqs; ++j) {
                if (group[sz(j)] == 0) continue;
                ++outcome.members;
                if (aligned[sz(j)] == 0) {
                    place(store, settings.output_order, ix, j);
                    aligned[sz(j)] = 1;
                }
            }
            if (step.runs) {
                outcome.score = step.score;
                if (!step.stderr_text.empty()) std::fputs(step.stderr_text.c_str(), stderr);
                reporter.write(step.messages);
            }
            context.progress.advance();
            if (outcome.score < 0) return -1; // next_report stays at the failed set
            report_group(reporter, next_report, outcome);
            step.messages = {};
            step.stderr_text = {};
        }
        return 0;
    };

    if (report_ready() < 0) {
        stop_at(next_report);
        return -1;
    }

    // Every worker takes the lowest ready step, computes it from the store, then (holding the
    // lock) writes it back, frees the steps waiting for it and reports what is due. A step
    // being computed shares no sequence with any other step computed or written back at the
    // same time: of two steps sharing one, the later waits for the earlier.
    std::mutex lock;
    std::condition_variable wake;
    int last_run = 0;
    int busy = 0;        // workers computing a step
    int failed = 0;      // the set whose score was negative, 0 while none
    bool broken = false; // a worker failed (out of memory): the others stop
    auto work = [&]() {
        std::unique_lock<std::mutex> held(lock);
        try {
            for (;;) {
                wake.wait(held, [&] {
                    return !ready.empty() || to_compute == 0 || failed != 0 || broken;
                });
                if (ready.empty() || failed != 0 || broken) return;
                const int i = *ready.begin();
                ready.erase(ready.begin());
                // Workers left idle (the steps along the spine of the tree, each waiting for
                // the one before) lend their share to this step.
                ++busy;
                const unsigned step_workers =
                    ready.empty() ? workers - static_cast<unsigned>(busy) + 1 : 1;
                held.unlock();
                std::string text;
                ProfileAlignment result = compute_step(context, sets[sz(i)], qualifies,
                                                       distance_tree, text, step_workers);
                // The step's rows are its own until the steps waiting for it are freed below
                // (those being computed or written back meanwhile share no sequence with it),
                // so they are written back before the lock is taken; the one value all steps
                // set, max_aln_length, is set under it.
                write_back_rows(store, context.masks, result, step_workers);
                held.lock();
                --busy;
                PlannedStep& step = steps[sz(i)];
                store.max_aln_length = result.groups.prf_length1 + result.groups.prf_length2 + 2;
                step.score = result.score;
                step.max_aln_length = store.max_aln_length;
                step.stderr_text = std::move(result.stderr_text);
                step.messages = std::move(text);
                step.messages += result.messages;
                step.done = true;
                last_run = std::max(last_run, i);
                --to_compute;
                for (int later : step.then)
                    if (--steps[sz(later)].waiting == 0) ready.insert(later);
                if (failed == 0 && report_ready() < 0) failed = next_report;
                wake.notify_all();
            }
        } catch (...) {
            // Out of memory: the other workers stop after their step, and the pool raises it
            // again on the calling thread.
            if (!held.owns_lock()) held.lock();
            broken = true;
            wake.notify_all();
            throw;
        }
    };
    compute_in_parallel(
        workers, workers, [] { return 0; }, [&](int&, std::size_t) { work(); });
    if (failed != 0) {
        stop_at(failed);
        return -1;
    }
    // The loop's last write-back decides it.
    if (last_run > 0) store.max_aln_length = steps[sz(last_run)].max_aln_length;
    return 0;
}

} // namespace malvorn
