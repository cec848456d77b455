// Progressive multiple alignment along the guide tree, and countid.
//
// Contents: placing sequences in the output order, align_group, next_sequence,
// rescale_weights, malign, countid.
#include "multiple/malign.h"

#include <cstddef>

#include "multiple/alignment_score.h"
#include "multiple/prfalign.h"
#include "trees/alignment_sets.h"
#include "trees/seq_weights.h"
#include "trees/similarities.h"
#include "trees/tree_reading.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Highest similarity of sequence i to any other (from -1, truncated as it is stored).
int best_similarity(const SequenceStore& store, int i) {
    int maxid = -1;
    for (int j = 1; j <= store.nseqs; ++j) {
        const double t = store.tmat[sz(i)][sz(j)];
        if (j != i && maxid < t) maxid = static_cast<int>(t);
    }
    return maxid;
}

} // namespace

void place(SequenceStore& store, int output_order, int& ix, int s) {
    ++ix;
    if (output_order == 0)
        store.output_index[sz(s)] = s;
    else
        store.output_index[sz(ix)] = s;
}

// ---------------------------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------------------------

GroupStep align_group(Program& program, std::vector<int>& row, const std::vector<int>& maxid,
                      std::vector<int>& aligned, int& ix, bool distance_tree) {
    SequenceStore& store = program.store;
    const int cutoff = program.settings.divergence_cutoff;
    GroupStep step;
    for (int j = 1; j <= store.nseqs; ++j) {
        if (row[sz(j)] == 0 || maxid[sz(j)] <= cutoff) continue;
        ++step.members;
        if (aligned[sz(j)] == 0) {
            place(store, program.settings.output_order, ix, j);
            aligned[sz(j)] = 1;
        }
    }
    step.score = step.members > 0 ? prfalign(program, row, aligned, distance_tree) : 0;
    return step;
}

int next_sequence(const SequenceStore& store, const std::vector<int>& aligned,
                  std::vector<int>& maxid) {
    const int nseqs = store.nseqs;
    for (int i = 1; i <= nseqs; ++i) {
        if (aligned[sz(i)] != 0) continue;
        maxid[sz(i)] = -1;
        for (int j = 1; j <= nseqs; ++j) {
            const double t = store.tmat[sz(i)][sz(j)];
            if (maxid[sz(i)] < t && aligned[sz(j)] != 0) maxid[sz(i)] = static_cast<int>(t);
        }
    }
    int best = -1;
    int chosen = 0;
    for (int i = 1; i <= nseqs; ++i) {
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

void rescale_weights(SequenceStore& store, const std::vector<int>& tree_weight,
                     const std::vector<int>& aligned, int chosen) {
    const int nseqs = store.nseqs;
    long long sum = 0;
    for (int j = 0; j < nseqs; ++j) {
        if (aligned[sz(j) + 1] == 0) continue;
        store.seq_weight[sz(j)] =
            static_cast<int>(tree_weight[sz(j)] * store.tmat[sz(j) + 1][sz(chosen)]);
        sum += store.seq_weight[sz(j)];
    }
    if (sum == 0) {
        for (int j = 0; j < nseqs; ++j) store.seq_weight[sz(j)] = 1;
        sum = nseqs;
    }
    for (int j = 0; j < nseqs; ++j) {
        if (aligned[sz(j) + 1] == 0) continue;
        int w = static_cast<int>((static_cast<long long>(store.seq_weight[sz(j)]) * 100) / sum);
        if (w < 1) w = 1;
        store.seq_weight[sz(j)] = w;
    }
}

// ---------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------

int malign(Program& program, const std::string& tree_file) {
    SequenceStore& store = program.store;
    const Settings& settings = program.settings;
    Console& console = program.console;
    const int nseqs = store.nseqs;

    console.info("Start of Multiple Alignment");

    if (store.seq_weight.size() < sz(nseqs)) store.seq_weight.resize(sz(nseqs), 0);
    if (store.output_index.size() < sz(nseqs) + 1) store.output_index.resize(sz(nseqs) + 1, 0);

    // Guide tree: weights, similarities and the groupings come from it.
    GuideTree tree;
    std::vector<AlignmentSet> sets(1);
    if (nseqs >= 2) {
        if (read_tree(tree_file, 0, nseqs, store, console, tree) == 0) return 0;
        calc_seq_weights(tree, 0, nseqs, settings.no_weights, store.seq_weight);
        if (calc_similarities(tree, nseqs, settings.interactive, store, console) == 0) return 0;
    } else if (nseqs == 1) {
        store.seq_weight[0] = 100;
    }
    const bool distance_tree = tree.distance_tree;

    std::vector<int> maxid(sz(nseqs) + 1, -1);
    for (int i = 1; i <= nseqs; ++i) maxid[sz(i)] = best_similarity(store, i);

    // Groups phase.
    if (nseqs >= 2) sets = create_sets(tree, 0, nseqs);
    const int nsets = static_cast<int>(sets.size()) - 1;
    console.info("There are %d groups", nsets);
    if (nseqs >= 2) clear_tree(tree);
    console.info("Aligning...");

    std::vector<int> aligned(sz(nseqs) + 1, 0);
    int ix = 0;
    for (int i = 1; i <= nsets; ++i) {
        std::vector<int> row = set_row(sets[sz(i)], nseqs);
        const GroupStep step = align_group(program, row, maxid, aligned, ix, distance_tree);
        if (step.score < 0) return -1;
        if (step.members > 0 && step.score > 0)
            console.info("Group %d: Sequences:%4d      Score:%d", i, step.members, step.score);
        else
            console.info("Group %d:                     Delayed", i);
    }
    sets.clear();
    const std::vector<int> tree_weight(store.seq_weight.begin(), store.seq_weight.begin() + nseqs);

    // Nothing aligned yet (every sequence divergent, or only one): start from the first
    // sequence of the most similar pair.
    if (ix == 0 && nseqs >= 1) {
        int best = -1;
        int iseq = 1;
        for (int i = 1; i <= nseqs; ++i) {
            for (int j = i + 1; j <= nseqs; ++j) {
                const double t = store.tmat[sz(i)][sz(j)];
                if (best < t) {
                    best = static_cast<int>(t);
                    iseq = i;
                }
            }
        }
        aligned[sz(iseq)] = 1;
        place(store, settings.output_order, ix, iseq);
    }

    // The delayed sequences, one at a time, most similar first.
    while (ix < nseqs) {
        const int chosen = next_sequence(store, aligned, maxid);
        if (chosen == 0) break;
        if (!settings.no_weights) rescale_weights(store, tree_weight, aligned, chosen);
        std::vector<int> group(sz(nseqs) + 1, 0);
        for (int j = 1; j <= nseqs; ++j)
            if (aligned[sz(j)] != 0) group[sz(j)] = 1;
        group[sz(chosen)] = 2;
        aligned[sz(chosen)] = 1;
        const int score = prfalign(program, group, aligned, distance_tree);
        console.info("Sequence:%d     Score:%d", chosen, score);
        place(store, settings.output_order, ix, chosen);
    }

    aln_score(store, settings.gap_open, console, settings.debug);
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
            ++total;
            if (c1 == b[sz(i)]) ++count;
        }
    }
    if (total == 0) return 0.0f;
    return static_cast<float>(100.0 * count / total);
}

} // namespace malvorn
