// Progressive multiple alignment along the guide tree, and countid.
//
// Contents: placing sequences in the output order, the driver arrays, align_group,
// next_sequence, share_of_hundred, rescale_weights, add_sequences, malign, countid.
#include "multiple/malign.h"

#include <cstddef>

#include "multiple/alignment_score.h"
#include "multiple/concurrent_groups.h"
#include "state/allocator_arenas.h"
#include "trees/alignment_sets.h"
#include "trees/seq_weights.h"
#include "trees/similarities.h"
#include "trees/tree_reading.h"

namespace malvorn {

namespace {

// Turns an int into a vector index. A negative argument would wrap to a huge index, so callers
// pass values from 0 up.
std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Highest similarity of sequence i to any other (from -1, truncated as it is stored).
int best_similarity(const SequenceStore& store, int i) {
    // Stays -1 when there is no other sequence, so a lone sequence counts as divergent under any
    // cutoff of -1 or more.
    int maxid = -1;
    for (int j = 1; j <= store.nseqs; ++j) {
        const double t = store.similarity(i, j);
        // The bound is kept as a whole number: 45.9 is stored as 45, and a later 45.2 passes the
        // test again but leaves 45.
        if (j != i && maxid < t) maxid = static_cast<int>(t);
    }
    return maxid;
}

} // namespace

void place(SequenceStore& store, int output_order, int& ix, int s) {
    // Advanced in both output orders, because the drivers also read ix as the count of sequences
    // placed so far.
    ++ix;
    if (output_order == 0)
        store.output_index[sz(s)] = s;
    else
        store.output_index[sz(ix)] = s;
}

// Only grows the arrays, so they may stay longer than nseqs needs. Code that takes all the weights
// must stop at nseqs, as malign does when it copies them.
void prepare_driver_arrays(SequenceStore& store) {
    const int nseqs = store.nseqs;
    if (store.seq_weight.size() < sz(nseqs)) store.seq_weight.resize(sz(nseqs), 0);
    if (store.output_index.size() < sz(nseqs) + 1) store.output_index.resize(sz(nseqs) + 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------------------------

GroupStep align_group(ProfileContext& context, std::vector<int>& row, const std::vector<int>& maxid,
                      std::vector<int>& aligned, int& ix, bool distance_tree) {
    SequenceStore& store = context.store;
    const int cutoff = context.settings.divergence_cutoff;
    GroupStep step;
    for (int j = 1; j <= store.nseqs; ++j) {
        // A divergent member is skipped here but keeps its label in row. collect_groups clears
        // that label later, because the sequence is still not marked aligned.
        if (row[sz(j)] == 0 || maxid[sz(j)] <= cutoff) continue;
        ++step.members;
        // A sequence can turn up again in a later, larger set. It takes its output position only
        // the first time, so ix counts it once.
        if (aligned[sz(j)] == 0) {
            place(store, context.settings.output_order, ix, j);
            // Must be set before align_groups runs: collect_groups drops every sequence whose
            // aligned flag is 0.
            aligned[sz(j)] = 1;
        }
    }
    // If all qualifying members lie on one side of the split, align_groups returns 0 without
    // aligning. The members remain marked and placed all the same.
    step.score = step.members > 0 ? align_groups(context, row, aligned, distance_tree) : 0;
    return step;
}

// A set whose qualifying members scored 0, for instance because they were all on one side, is also
// reported as delayed.
void report_group(Reporter& reporter, int i, const GroupStep& step) {
    if (step.members > 0 && step.score > 0)
        reporter.info("Group %d: Sequences:%4d      Score:%d", i, step.members, step.score);
    else
        reporter.info("Group %d:                     Delayed", i);
}

int next_sequence(const SequenceStore& store, const std::vector<int>& aligned,
                  std::vector<int>& maxid, int newly_aligned) {
    const int nseqs = store.nseqs;
    for (int i = 1; i <= nseqs; ++i) {
        if (aligned[sz(i)] != 0) continue;
        // The shortcut relies on maxid holding the values of the previous call. After any other
        // change to aligned or maxid, pass 0 to force the full recomputation.
        if (newly_aligned > 0) {
            // Taking t when maxid < t is taking the larger of maxid and trunc(t).
            const double t = store.similarity(i, newly_aligned);
            if (maxid[sz(i)] < t) maxid[sz(i)] = static_cast<int>(t);
            continue;
        }
        // Resets the value, which until now may cover similarities to sequences that are not
        // aligned, as malign's first maxid does.
        maxid[sz(i)] = -1;
        for (int j = 1; j <= nseqs; ++j) {
            const double t = store.similarity(i, j);
            if (maxid[sz(i)] < t && aligned[sz(j)] != 0) maxid[sz(i)] = static_cast<int>(t);
        }
    }
    int best = -1;
    int chosen = 0;
    for (int i = 1; i <= nseqs; ++i) {
        // The strict comparison keeps the lowest number on ties. Since best starts at -1, a
        // sequence whose maxid is still -1 is not chosen here and falls to the loop below.
        if (aligned[sz(i)] == 0 && maxid[sz(i)] > best) {
            best = maxid[sz(i)];
            chosen = i;
        }
    }
    // An unaligned sequence whose similarities are all below 0 (a hand-made distance matrix)
    // is still added: the first unaligned one.
    if (chosen == 0)
        for (int i = 1; i <= nseqs && chosen == 0; ++i)
            if (aligned[sz(i)] == 0) chosen = i;
    return chosen;
}

void share_of_hundred(std::vector<int>& weight, int nseqs, long long sum,
                      const std::vector<int>* only) {
    if (sum == 0) {
        // Resets every entry, even those that `only` leaves out. With three sequences and no mask,
        // each weight of 1 then becomes 100 / 3 = 33.
        for (int j = 0; j < nseqs; ++j) weight[sz(j)] = 1;
        sum = nseqs;
    }
    for (int j = 0; j < nseqs; ++j) {
        // The mask is indexed from 1 and the weights from 0, hence the + 1.
        if (only != nullptr && (*only)[sz(j) + 1] == 0) continue;
        // The product is made in 64 bits so a large weight times 100 cannot overflow an int.
        // Weights 30, 50 and 120 with sum 200 become 15, 25 and 60.
        long long w = static_cast<long long>(weight[sz(j)]) * 100 / sum;
        // Keeps a small weight from vanishing: 1 out of 500 would divide to 0 and the sequence
        // would no longer count in the profile.
        if (w < 1) w = 1;
        weight[sz(j)] = static_cast<int>(w);
    }
}

void rescale_weights(SequenceStore& store, const std::vector<int>& tree_weight,
                     const std::vector<int>& aligned, int chosen) {
    const int nseqs = store.nseqs;
    long long sum = 0;
    for (int j = 0; j < nseqs; ++j) {
        if (aligned[sz(j) + 1] == 0) continue;
        // Starts from the tree weight each time, not from the last rescaled value, so scalings for
        // earlier sequences do not build up. A tree weight of 40 and a similarity of 62.5 give
        // 2500.
        store.seq_weight[sz(j)] =
            static_cast<int>(tree_weight[sz(j)] * store.similarity(j + 1, chosen));
        sum += store.seq_weight[sz(j)];
    }
    share_of_hundred(store.seq_weight, nseqs, sum, &aligned);
}

int start_from_guide_tree(ProfileContext& context, const std::string& tree_file, GuideTree& tree) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    const int nseqs = store.nseqs;
    context.reporter.info("Start of Multiple Alignment");
    // Comes before the weights are set, since the single-sequence branch writes entry 0 directly.
    prepare_driver_arrays(store);
    if (nseqs >= 2) {
        if (read_tree(tree_file, 0, nseqs, store, context.reporter, tree) == 0) return 0;
        calc_seq_weights(tree, 0, nseqs, settings.no_weights, store.seq_weight);
        if (calc_similarities(tree, nseqs, settings.interactive, store, context.reporter) == 0)
            return 0;
        // The distance table's rows and the neighbour-joining's work space are free now, far
        // more than the alignment will need: give their pages back rather than keep them.
        return_free_memory();
    } else if (nseqs == 1) {
        store.seq_weight[0] = 100;
    }
    return 1;
}

namespace {

// The weights of AddedWeights::every_sequence for adding `chosen` to the aligned sequences.
void weigh_every_sequence(ProfileContext& context, const std::vector<int>& tree_weight,
                          const std::vector<int>& aligned, int chosen) {
    SequenceStore& store = context.store;
    Reporter& reporter = context.reporter;
    const bool show = context.settings.debug > 1;
    const int nseqs = store.nseqs;
    for (int j = 0; j < nseqs; ++j)
        store.seq_weight[sz(j)] =
            static_cast<int>(tree_weight[sz(j)] * store.similarity(j + 1, chosen));
    if (show)
        for (int j = 0; j < nseqs; ++j)
            if (aligned[sz(j) + 1] != 0)
                reporter.print("sequence %d: %d\n", j + 1, tree_weight[sz(j)]);
    // The sum covers the aligned sequences only, yet the scaling below applies to all. An
    // unaligned sequence can therefore end above 100: weight 600 against a sum of 200 gives 300.
    long long sum = 0;
    for (int j = 0; j < nseqs; ++j)
        if (aligned[sz(j) + 1] != 0) sum += store.seq_weight[sz(j)];
    share_of_hundred(store.seq_weight, nseqs, sum);
    if (show) {
        reporter.print("new weights\n");
        for (int j = 0; j < nseqs; ++j)
            if (aligned[sz(j) + 1] != 0)
                reporter.print("sequence %d: %d\n", j + 1, store.seq_weight[sz(j)]);
    }
}

} // namespace

void add_sequences(ProfileContext& context, const std::vector<int>& tree_weight,
                   AddedWeights weights, std::vector<int>& aligned, std::vector<int>& maxid,
                   int& ix, bool distance_tree) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    const int nseqs = store.nseqs;
    // Starting at 0 makes the first next_sequence call recompute every maxid; later calls only
    // raise them by the sequence just added.
    int last_added = 0; // the maxid of the unaligned are over the aligned up to this one
    while (ix < nseqs) {
        const int chosen = next_sequence(store, aligned, maxid, last_added);
        if (chosen == 0) break;
        // The weights are taken over the sequences aligned so far, the chosen one not yet
        // among them.
        if (weights == AddedWeights::every_sequence)
            weigh_every_sequence(context, tree_weight, aligned, chosen);
        else if (!settings.no_weights)
            rescale_weights(store, tree_weight, aligned, chosen);
        // Built anew on each pass because align_groups may clear labels and swap 1 and 2 in it.
        std::vector<int> group(sz(nseqs) + 1, 0);
        for (int j = 1; j <= nseqs; ++j)
            if (aligned[sz(j)] != 0) group[sz(j)] = 1;
        group[sz(chosen)] = 2;
        // Set after the weights, which must leave the chosen sequence out, and before
        // align_groups, which would otherwise drop it and return 0.
        aligned[sz(chosen)] = 1;
        last_added = chosen;
        const int score = align_groups(context, group, aligned, distance_tree);
        context.reporter.info("Sequence:%d     Score:%d", chosen, score);
        place(store, settings.output_order, ix, chosen);
        context.progress.advance();
    }
}

// ---------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------

int malign(ProfileContext& context, const std::string& tree_file) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    Reporter& reporter = context.reporter;
    const int nseqs = store.nseqs;

    // Guide tree: weights, similarities and the groupings come from it.
    GuideTree tree;
    // Entry 0 is unused, so this one-entry vector means no groups when there are fewer than two
    // sequences.
    std::vector<AlignmentSet> sets(1);
    if (start_from_guide_tree(context, tree_file, tree) == 0) return 0;
    // Copied out because the tree is cleared before the alignments that need this flag.
    const bool distance_tree = tree.distance_tree;

    std::vector<int> maxid(sz(nseqs) + 1, -1);
    for (int i = 1; i <= nseqs; ++i) maxid[sz(i)] = best_similarity(store, i);

    // Groups phase.
    if (nseqs >= 2) sets = create_sets(tree, 0, nseqs);
    const int nsets = static_cast<int>(sets.size()) - 1;
    // The steps: every group, then every sequence delayed as divergent, one by one (all but
    // the one started from when every sequence is divergent).
    int delayed = 0;
    for (int i = 1; i <= nseqs; ++i)
        if (maxid[sz(i)] <= settings.divergence_cutoff) ++delayed;
    if (delayed == nseqs) --delayed;
    const ProgressStage stage(context.progress, "Progressive alignment", nsets + delayed);
    reporter.info("There are %d groups", nsets);
    if (nseqs >= 2) clear_tree(tree);
    reporter.info("Aligning...");

    std::vector<int> aligned(sz(nseqs) + 1, 0);
    int ix = 0;
    if (concurrent_groups_allowed(context, context.workers)) {
        if (align_sets_concurrently(context, sets, maxid, aligned, ix, distance_tree,
                                    context.workers) < 0)
            return -1;
    } else {
        for (int i = 1; i <= nsets; ++i) {
            // A fresh row for each set, since the alignment may relabel its entries.
            std::vector<int> row = set_row(sets[sz(i)], nseqs);
            const GroupStep step = align_group(context, row, maxid, aligned, ix, distance_tree);
            context.progress.advance();
            if (step.score < 0) return -1;
            report_group(reporter, i, step);
        }
    }
    sets.clear();
    // add_sequences overwrites store.seq_weight for each added sequence, so the tree's own weights
    // are saved first. The copy stops at nseqs because the store's vector may be longer.
    const std::vector<int> tree_weight(store.seq_weight.begin(), store.seq_weight.begin() + nseqs);

    // Nothing aligned yet (every sequence divergent, or only one): start from the first
    // sequence of the most similar pair.
    if (ix == 0 && nseqs >= 1) {
        int best = -1;
        // Stands when no pair beats -1, as with a single sequence.
        int iseq = 1;
        for (int i = 1; i <= nseqs; ++i) {
            for (int j = i + 1; j <= nseqs; ++j) {
                const double t = store.similarity(i, j);
                // Compares with the truncated best, so a later pair can win within the same whole
                // number: after 80.2 is stored as 80, 80.7 passes and moves iseq.
                if (best < t) {
                    best = static_cast<int>(t);
                    iseq = i;
                }
            }
        }
        aligned[sz(iseq)] = 1;
        // Brings ix to 1, leaving nseqs - 1 sequences for add_sequences.
        place(store, settings.output_order, ix, iseq);
    }

    // The delayed sequences, one at a time, most similar first.
    add_sequences(context, tree_weight, AddedWeights::aligned, aligned, maxid, ix, distance_tree);

    aln_score(store, settings.gap_open, reporter, settings.debug);
    return nseqs;
}

// ---------------------------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------------------------

float countid(const SequenceStore& store, int s1, int s2) {
    const auto& a = store.seq_array[sz(s1)];
    const auto& b = store.seq_array[sz(s2)];
    const int len1 = store.seqlen_array[sz(s1)];
    const int len2 = store.seqlen_array[sz(s2)];
    int count = 0;
    int total = 0;
    for (int i = 1; i <= len1 && i <= len2; ++i) {
        const int c1 = a[sz(i)];
        if (c1 >= 0 && c1 < max_aa) {
            // Only s1 decides what is counted, so a gap in s2 opposite a residue of s1 is a
            // mismatch. Swapping s1 and s2 can change the result.
            ++total;
            if (c1 == b[sz(i)]) ++count;
        }
    }
    if (total == 0) return 0.0f;
    // The 100.0 makes the division floating point: 2 matches in 3 positions give about 66.67, not
    // 66.
    return static_cast<float>(100.0 * count / total);
}

} // namespace malvorn
