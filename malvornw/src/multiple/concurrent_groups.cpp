// The groups phase with independent steps aligned at the same time.
//
// Contents: concurrent_groups_allowed, the plan of the steps (members, rounds), the rounds and
// the reports in set order, the return to the step-by-step state after a negative score,
// align_sets_concurrently.
#include "multiple/concurrent_groups.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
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
    std::vector<int> group; // 1, 2 per qualifying member, 0 elsewhere (entries 1..nseqs)
    bool runs = false;      // both sides hold a qualifying member: a profile alignment
    int round = 0;          // 1 + the latest round of an earlier step sharing a sequence
    bool done = false;      // computed and written back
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

// Computes one step from the store as it stands (its subtree written back): the groups, the
// parameter record (its messages in `text`), the alignment.
ProfileAlignment compute_step(const ProfileContext& context, const PlannedStep& step,
                              const std::vector<int>& qualifies, bool distance_tree,
                              std::string& text) {
    std::vector<int> group = step.group;
    ProfileGroups groups = collect_groups(context.store, group, qualifies);
    StringReporter messages;
    // No series is in use here (concurrent_groups_allowed), so the flag is only read.
    bool series_warned = context.user_matrices.series_warned;
    const ProfileParams params =
        profile_params(context.store, groups, context.settings, context.user_matrices,
                       distance_tree, series_warned, messages);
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
    // in which round it can be computed.
    std::vector<int> qualifies(sz(nseqs) + 1, 0);
    for (int j = 1; j <= nseqs; ++j) qualifies[sz(j)] = maxid[sz(j)] > settings.divergence_cutoff;
    std::vector<PlannedStep> steps(sz(nsets) + 1);
    std::vector<int> last_writer(sz(nseqs) + 1, 0);
    int rounds = 0;
    for (int i = 1; i <= nsets; ++i) {
        PlannedStep& step = steps[sz(i)];
        step.group = set_row(sets[sz(i)], nseqs);
        int side1 = 0, side2 = 0;
        for (int j = 1; j <= nseqs; ++j) {
            int& g = step.group[sz(j)];
            if (qualifies[sz(j)] == 0) g = 0;
            side1 += g == 1;
            side2 += g == 2;
        }
        step.runs = side1 > 0 && side2 > 0;
        if (!step.runs) continue;
        step.round = 1;
        for (int j = 1; j <= nseqs; ++j) {
            if (step.group[sz(j)] == 0) continue;
            const int before = last_writer[sz(j)];
            if (before != 0) step.round = std::max(step.round, steps[sz(before)].round + 1);
            last_writer[sz(j)] = i;
        }
        rounds = std::max(rounds, step.round);
    }
    std::vector<std::vector<int>> by_round(sz(rounds) + 1);
    for (int i = 1; i <= nsets; ++i)
        if (steps[sz(i)].runs) by_round[sz(steps[sz(i)].round)].push_back(i);

    SavedRows saved{store.seq_array, store.seqlen_array, store.max_aln_length};

    // A negative score at step `failed`: the loop would have stopped there, with every step up
    // to it written back and none after. Back to the saved rows, then those steps again.
    auto stop_at = [&](int failed) {
        store.seq_array = std::move(saved.seq_array);
        store.seqlen_array = std::move(saved.seqlen_array);
        store.max_aln_length = saved.max_aln_length;
        for (int k = 1; k <= failed; ++k) {
            if (!steps[sz(k)].runs) continue;
            std::string ignored;
            const ProfileAlignment again =
                compute_step(context, steps[sz(k)], qualifies, distance_tree, ignored);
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
            for (int j = 1; j <= nseqs; ++j) {
                if (step.group[sz(j)] == 0) continue;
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
            if (outcome.score < 0) {
                stop_at(next_report);
                return -1;
            }
            report_group(reporter, next_report, outcome);
            step.group = {};
            step.messages = {};
            step.stderr_text = {};
        }
        return 0;
    };

    if (report_ready() < 0) return -1;
    int last_run = 0;
    for (int r = 1; r <= rounds; ++r) {
        const std::vector<int>& ready = by_round[sz(r)];
        std::vector<ProfileAlignment> results(ready.size());
        std::vector<std::string> texts(ready.size());
        compute_in_parallel(
            ready.size(), workers, [] { return 0; },
            [&](int&, std::size_t k) {
                results[k] =
                    compute_step(context, steps[sz(ready[k])], qualifies, distance_tree, texts[k]);
            });
        for (std::size_t k = 0; k < ready.size(); ++k) {
            PlannedStep& step = steps[sz(ready[k])];
            ProfileAlignment& result = results[k];
            write_back_alignment(store, context.masks, result);
            step.score = result.score;
            step.max_aln_length = store.max_aln_length;
            step.stderr_text = std::move(result.stderr_text);
            step.messages = std::move(texts[k]);
            step.messages += result.messages;
            step.done = true;
            last_run = std::max(last_run, ready[k]);
        }
        results.clear();
        if (report_ready() < 0) return -1;
    }
    // The loop's last write-back decides it.
    if (last_run > 0) store.max_aln_length = steps[sz(last_run)].max_aln_length;
    return 0;
}

} // namespace malvorn
