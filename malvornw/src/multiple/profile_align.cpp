// The drivers of the profile runs: seqalign, palign1, palign2.
//
// Contents: helpers (the two fixed groups, pair similarities), seqalign, palign1, palign2.
#include "multiple/profile_align.h"

#include <cstddef>
#include <vector>

#include "multiple/alignment_score.h"
#include "multiple/malign.h"
#include "trees/seq_weights.h"
#include "trees/tree_reading.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Highest similarity of s to the sequences t of first..last (from -1, truncated as stored).
int best_similarity_in(const SequenceStore& store, int s, int first, int last) {
    int maxid = -1;
    for (int t = first; t <= last; ++t) {
        const double v = store.similarity(s, t);
        if (maxid < v) maxid = static_cast<int>(v);
    }
    return maxid;
}

// Aligns profile 1 (sequences 1..profile1_nseqs) to profile 2 (the rest) as two groups, every
// sequence aligned. Returns the score.
int align_profiles(ProfileContext& context, bool distance_tree) {
    const int nseqs = context.store.nseqs;
    const int p1 = context.store.profile1_nseqs;
    std::vector<int> group(sz(nseqs) + 1, 0);
    std::vector<int> aligned(sz(nseqs) + 1, 0);
    for (int s = 1; s <= nseqs; ++s) {
        group[sz(s)] = s <= p1 ? 1 : 2;
        aligned[sz(s)] = 1;
    }
    return align_groups(context, group, aligned, distance_tree);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sequences added one by one
// ---------------------------------------------------------------------------------------------

int seqalign(ProfileContext& context, int istart, const std::string& tree_file) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    Reporter& reporter = context.reporter;
    const int nseqs = store.nseqs;

    GuideTree tree;
    if (start_from_guide_tree(context, tree_file, tree) == 0) return 0;
    const std::vector<int> tree_weight(store.seq_weight.begin(), store.seq_weight.begin() + nseqs);
    const bool distance_tree = nseqs >= 2 && tree.distance_tree;
    if (nseqs >= 2) clear_tree(tree);

    // The existing alignment is placed first, in its own order.
    std::vector<int> aligned(sz(nseqs) + 1, 0);
    std::vector<int> maxid(sz(nseqs) + 1, -1);
    int ix = 0;
    for (int s = 1; s <= istart + 1 && s <= nseqs; ++s) {
        aligned[sz(s)] = 1;
        place(store, settings.output_order, ix, s);
    }

    // Every sequence weighs its tree weight times its similarity to the new one; the shares
    // are taken of the aligned sequences' total.
    const ProgressStage stage(context.progress, "Progressive alignment", nseqs - ix);
    add_sequences(context, tree_weight, AddedWeights::every_sequence, aligned, maxid, ix,
                  distance_tree);

    aln_score(store, settings.gap_open, reporter, settings.debug);
    return nseqs;
}

// ---------------------------------------------------------------------------------------------
// Two profiles
// ---------------------------------------------------------------------------------------------

int palign1(ProfileContext& context) {
    SequenceStore& store = context.store;
    Reporter& reporter = context.reporter;
    const int nseqs = store.nseqs;

    reporter.info("Start of Initial Alignment");
    prepare_driver_arrays(store);
    // Equal shares of 100; beyond 100 sequences the share would be 0 in integers, which
    // would empty both profiles, so every sequence then counts 1 (only the ratios matter).
    const int equal_weight = nseqs > 100 ? 1 : 100 / nseqs;
    for (int j = 0; j < nseqs; ++j) store.seq_weight[sz(j)] = equal_weight;

    // Without a guide tree there are no distances: the fixed matrices are used.
    const int score = align_profiles(context, false);
    reporter.info("Sequences:%d      Score:%d", nseqs, score);

    DistanceTable& tmat = store.tmat();
    for (int i = 1; i <= nseqs; ++i) {
        for (int j = i + 1; j <= nseqs; ++j) {
            const float calc_id = countid(store, i, j);
            const double d = (100.0 - calc_id) / 100.0;
            tmat[sz(i)][sz(j)] = d;
            tmat[sz(j)][sz(i)] = d;
        }
    }
    return nseqs;
}

int palign2(ProfileContext& context, const std::string& tree_file1, const std::string& tree_file2) {
    SequenceStore& store = context.store;
    const Settings& settings = context.settings;
    Reporter& reporter = context.reporter;
    const int nseqs = store.nseqs;
    const int p1 = store.profile1_nseqs;

    reporter.info("Start of Multiple Alignment");
    prepare_driver_arrays(store);

    // Tree weights of each profile from its own tree (equal shares for a single sequence).
    std::vector<int> weight1(sz(nseqs), 0);
    std::vector<int> weight2(sz(nseqs), 0);
    bool distance_tree = false;
    {
        GuideTree tree;
        if (p1 >= 2) {
            if (read_tree(tree_file1, 0, p1, store, reporter, tree) == 0) return 0;
            distance_tree = tree.distance_tree;
        }
        calc_seq_weights(tree, 0, p1, settings.no_weights, weight1);
    }
    {
        GuideTree tree;
        if (nseqs - p1 >= 2) {
            if (read_tree(tree_file2, p1, nseqs, store, reporter, tree) == 0) return 0;
            distance_tree = tree.distance_tree;
        }
        calc_seq_weights(tree, p1, nseqs, settings.no_weights, weight2);
    }

    // Distances to similarities.
    DistanceTable& tmat = store.tmat();
    for (int i = 1; i <= nseqs; ++i) {
        for (int j = i + 1; j <= nseqs; ++j) {
            const double v = 100.0 - 100.0 * tmat[sz(i)][sz(j)];
            tmat[sz(i)][sz(j)] = v;
            tmat[sz(j)][sz(i)] = v;
        }
    }

    // Each sequence weighs its tree weight times its best similarity to the other profile.
    long long sum = 0;
    for (int s = 1; s <= nseqs; ++s) {
        const bool in_first = s <= p1;
        const int maxid = in_first ? best_similarity_in(store, s, p1 + 1, nseqs)
                                   : best_similarity_in(store, s, 1, p1);
        const int tw = in_first ? weight1[sz(s) - 1] : weight2[sz(s) - 1];
        store.seq_weight[sz(s) - 1] = maxid * tw;
        sum += store.seq_weight[sz(s) - 1];
    }
    share_of_hundred(store.seq_weight, nseqs, sum);
    if (settings.debug > 1) {
        reporter.print("new weights\n");
        for (int s = 1; s <= nseqs; ++s)
            reporter.print("sequence %d: %d\n", s, store.seq_weight[sz(s) - 1]);
    }

    reporter.info("Aligning...");
    const int score = align_profiles(context, distance_tree);
    reporter.info("Sequences:%d      Score:%d", nseqs, score);

    for (int s = 1; s <= nseqs; ++s) store.output_index[sz(s)] = s;
    return nseqs;
}

} // namespace malvorn
