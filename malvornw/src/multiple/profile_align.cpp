// The drivers of the profile runs: seqalign, palign1, palign2.
//
// Contents: helpers (placing, weight shares, pair similarities), seqalign, palign1, palign2.
#include "multiple/profile_align.h"

#include <cstddef>
#include <vector>

#include "multiple/alignment_score.h"
#include "multiple/malign.h"
#include "multiple/prfalign.h"
#include "trees/seq_weights.h"
#include "trees/similarities.h"
#include "trees/tree_reading.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Makes every weight of sequences 1..nseqs (entries 0..nseqs - 1) a share of 100 of `sum`
// (integer arithmetic, at least 1). When sum is 0 every weight is 1 first and the sum nseqs.
void share_of_hundred(std::vector<int>& weight, int nseqs, long long sum) {
    if (sum == 0) {
        for (int j = 0; j < nseqs; ++j) weight[sz(j)] = 1;
        sum = nseqs;
    }
    for (int j = 0; j < nseqs; ++j) {
        long long w = static_cast<long long>(weight[sz(j)]) * 100 / sum;
        if (w < 1) w = 1;
        weight[sz(j)] = static_cast<int>(w);
    }
}

// Highest tmat[s][t] over the sequences t of first..last (from -1, truncated as stored).
int best_similarity_in(const SequenceStore& store, int s, int first, int last) {
    int maxid = -1;
    for (int t = first; t <= last; ++t) {
        const double v = store.tmat[sz(s)][sz(t)];
        if (maxid < v) maxid = static_cast<int>(v);
    }
    return maxid;
}

void ensure_store_vectors(SequenceStore& store) {
    const int nseqs = store.nseqs;
    if (store.seq_weight.size() < sz(nseqs)) store.seq_weight.resize(sz(nseqs), 0);
    if (store.output_index.size() < sz(nseqs) + 1) store.output_index.resize(sz(nseqs) + 1, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sequences added one by one
// ---------------------------------------------------------------------------------------------

int seqalign(Program& program, int istart, const std::string& tree_file) {
    SequenceStore& store = program.store;
    const Settings& settings = program.settings;
    Console& console = program.console;
    const int nseqs = store.nseqs;

    console.info("Start of Multiple Alignment");
    ensure_store_vectors(store);

    GuideTree tree;
    if (nseqs >= 2) {
        if (read_tree(tree_file, 0, nseqs, store, console, tree) == 0) return 0;
        calc_seq_weights(tree, 0, nseqs, settings.no_weights, store.seq_weight);
    } else if (nseqs == 1) {
        store.seq_weight[0] = 100;
    }
    const std::vector<int> tree_weight(store.seq_weight.begin(), store.seq_weight.begin() + nseqs);
    if (nseqs >= 2 && calc_similarities(tree, nseqs, settings.interactive, store, console) == 0)
        return 0;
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

    while (ix < nseqs) {
        const int chosen = next_sequence(store, aligned, maxid);
        if (chosen == 0) break;
        std::vector<int> group(sz(nseqs) + 1, 0);
        for (int j = 1; j <= nseqs; ++j)
            if (aligned[sz(j)] != 0) group[sz(j)] = 1;
        group[sz(chosen)] = 2;
        aligned[sz(chosen)] = 1;

        // Every sequence weighs its tree weight times its similarity to the new one; the
        // shares are taken of the aligned sequences' total.
        for (int j = 0; j < nseqs; ++j)
            store.seq_weight[sz(j)] =
                static_cast<int>(tree_weight[sz(j)] * store.tmat[sz(j) + 1][sz(chosen)]);
        if (settings.debug > 1)
            for (int j = 0; j < nseqs; ++j)
                if (group[sz(j) + 1] == 1)
                    console.print("sequence %d: %d\n", j + 1, tree_weight[sz(j)]);
        long long sum = 0;
        for (int j = 0; j < nseqs; ++j)
            if (group[sz(j) + 1] == 1) sum += store.seq_weight[sz(j)];
        share_of_hundred(store.seq_weight, nseqs, sum);
        if (settings.debug > 1) {
            console.print("new weights\n");
            for (int j = 0; j < nseqs; ++j)
                if (group[sz(j) + 1] == 1)
                    console.print("sequence %d: %d\n", j + 1, store.seq_weight[sz(j)]);
        }

        const int score = prfalign(program, group, aligned, distance_tree);
        console.info("Sequence:%d     Score:%d", chosen, score);
        place(store, settings.output_order, ix, chosen);
    }

    aln_score(store, settings.gap_open, console, settings.debug);
    return nseqs;
}

// ---------------------------------------------------------------------------------------------
// Two profiles
// ---------------------------------------------------------------------------------------------

int palign1(Program& program) {
    SequenceStore& store = program.store;
    Console& console = program.console;
    const int nseqs = store.nseqs;
    const int p1 = store.profile1_nseqs;

    console.info("Start of Initial Alignment");
    ensure_store_vectors(store);
    // Equal shares of 100; beyond 100 sequences the share would be 0 in integers, which
    // would empty both profiles, so every sequence then counts 1 (only the ratios matter).
    const int equal_weight = nseqs > 100 ? 1 : 100 / nseqs;
    for (int j = 0; j < nseqs; ++j) store.seq_weight[sz(j)] = equal_weight;

    std::vector<int> group(sz(nseqs) + 1, 0);
    std::vector<int> aligned(sz(nseqs) + 1, 0);
    for (int s = 1; s <= nseqs; ++s) {
        group[sz(s)] = s <= p1 ? 1 : 2;
        aligned[sz(s)] = 1;
    }
    // Without a guide tree there are no distances: the fixed matrices are used.
    const int score = prfalign(program, group, aligned, false);
    console.info("Sequences:%d      Score:%d", nseqs, score);

    for (int i = 1; i <= nseqs; ++i) {
        for (int j = i + 1; j <= nseqs; ++j) {
            const float calc_id = countid(store, i, j);
            const double d = (100.0 - calc_id) / 100.0;
            store.tmat[sz(i)][sz(j)] = d;
            store.tmat[sz(j)][sz(i)] = d;
        }
    }
    return nseqs;
}

int palign2(Program& program, const std::string& tree_file1, const std::string& tree_file2) {
    SequenceStore& store = program.store;
    const Settings& settings = program.settings;
    Console& console = program.console;
    const int nseqs = store.nseqs;
    const int p1 = store.profile1_nseqs;

    console.info("Start of Multiple Alignment");
    ensure_store_vectors(store);

    // Tree weights of each profile from its own tree (equal shares for a single sequence).
    std::vector<int> weight1(sz(nseqs), 0);
    std::vector<int> weight2(sz(nseqs), 0);
    bool distance_tree = false;
    {
        GuideTree tree;
        if (p1 >= 2) {
            if (read_tree(tree_file1, 0, p1, store, console, tree) == 0) return 0;
            distance_tree = tree.distance_tree;
        }
        calc_seq_weights(tree, 0, p1, settings.no_weights, weight1);
    }
    {
        GuideTree tree;
        if (nseqs - p1 >= 2) {
            if (read_tree(tree_file2, p1, nseqs, store, console, tree) == 0) return 0;
            distance_tree = tree.distance_tree;
        }
        calc_seq_weights(tree, p1, nseqs, settings.no_weights, weight2);
    }

    // Distances to similarities.
    for (int i = 1; i <= nseqs; ++i) {
        for (int j = i + 1; j <= nseqs; ++j) {
            const double v = 100.0 - 100.0 * store.tmat[sz(i)][sz(j)];
            store.tmat[sz(i)][sz(j)] = v;
            store.tmat[sz(j)][sz(i)] = v;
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
        console.print("new weights\n");
        for (int s = 1; s <= nseqs; ++s)
            console.print("sequence %d: %d\n", s, store.seq_weight[sz(s) - 1]);
    }

    console.info("Aligning...");
    std::vector<int> group(sz(nseqs) + 1, 0);
    std::vector<int> aligned(sz(nseqs) + 1, 0);
    for (int s = 1; s <= nseqs; ++s) {
        group[sz(s)] = s <= p1 ? 1 : 2;
        aligned[sz(s)] = 1;
    }
    const int score = prfalign(program, group, aligned, distance_tree);
    console.info("Sequences:%d      Score:%d", nseqs, score);

    for (int s = 1; s <= nseqs; ++s) store.output_index[sz(s)] = s;
    return nseqs;
}

} // namespace malvorn
