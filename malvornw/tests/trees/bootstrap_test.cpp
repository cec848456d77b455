// Bootstrap counting on hand-made trees, the cluster diagram, the trials on several threads
// against the sequential loop, and the support of well-separated groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aligned_store.h"
#include "numbered_name.h"
#include "trees/bootstrap_counts.h"
#include "trees/bootstrap_trials.h"
#include "trees/nj_tree.h"

namespace malvorn {
namespace {

// A description of n leaves with the given cluster rows (1..n - 3) and top-level groups.
NjTree description(int n, const std::vector<std::vector<int>>& clusters,
                   const std::vector<int>& groups) {
    NjTree t;
    t.n = n;
    // Rows and columns count from 1, as the program does, so the table needs n + 1 of each and row
    // 0 and column 0 stay unused.
    t.standard_tree.assign(static_cast<std::size_t>(n) + 1,
                           TreeMarks(static_cast<std::size_t>(n) + 1, 0));
    for (std::size_t r = 0; r < clusters.size(); ++r)
        for (std::size_t s = 0; s < clusters[r].size(); ++s)
            t.standard_tree[r + 1][s + 1] = static_cast<std::int8_t>(clusters[r][s]);
    // The groups go in row n - 2, directly after the last cluster row: for n = 5 the clusters fill
    // rows 1 and 2 and the groups row 3.
    for (std::size_t s = 0; s < groups.size(); ++s)
        t.standard_tree[static_cast<std::size_t>(n - 2)][s + 1] =
            static_cast<std::int8_t>(groups[s]);
    return t;
}

TEST(CompareTree, CountsSplitsSeenFromEitherSide) {
    // Leaves 1 and 2 form the first cluster, leaves 4 and 5 the second, and leaf 3 stands alone at
    // the top level.
    const NjTree full = description(5, {{1, 1, 0, 0, 0}, {0, 0, 0, 1, 1}}, {1, 1, 2, 3, 3});
    struct Case {
        const char* what;
        std::vector<std::vector<int>> sample;
        std::vector<int> expected; // boot_totals[1], [2]
    };
    // A split and its complement are the same cut of an unrooted tree: 0 0 1 1 1 matches full row
    // 1, and 1 1 1 0 0 matches full row 2. The order of the rows in the sample must not matter
    // either.
    const Case cases[] = {
        {"same clusters", {{1, 1, 0, 0, 0}, {0, 0, 0, 1, 1}}, {1, 1}},
        {"first seen from the other side", {{0, 0, 1, 1, 1}, {0, 0, 0, 1, 1}}, {1, 1}},
        {"neither found", {{1, 0, 1, 0, 0}, {1, 0, 1, 1, 0}}, {0, 0}},
        {"only the second", {{0, 1, 1, 0, 0}, {1, 1, 1, 0, 0}}, {0, 1}},
    };
    for (const Case& c : cases) {
        const NjTree sample = description(5, c.sample, {1, 1, 2, 3, 3});
        // A new zeroed vector for each case, so that the expected values are the hits of a single
        // comparison.
        std::vector<int> totals(6, 0);
        compare_tree(full, sample, totals, 5);
        EXPECT_EQ(totals[1], c.expected[0]) << c.what;
        EXPECT_EQ(totals[2], c.expected[1]) << c.what;
    }
}

TEST(PrintTree, DrawsClustersWithTheirCounts) {
    const NjTree full = description(5, {{1, 1, 0, 0, 0}, {0, 0, 0, 1, 1}}, {1, 1, 2, 3, 3});
    // Totals are indexed by cluster row: row 1 has 1000 and row 2 has 0, which puts a line with a
    // number and one without into the same picture. The last line of the picture is the group row.
    const std::vector<int> totals = {0, 1000, 0, 0, 0, 0};
    // Stars outside the cluster, dots inside; a cluster never found shows no number.
    EXPECT_EQ(print_tree(full, totals), "\n \n..***   1000 \n***.. \n11233\n");
}

// Sequences of four groups: members of a group differ from their ancestor at a few sites,
// the ancestors differ from each other at most sites.
std::vector<std::pair<std::string, std::string>> four_groups(int length, int members) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    // The fixed seed gives the same sequences on every run, so the support threshold tested below
    // cannot fail by chance.
    unsigned state = 12345u;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // cycles.
        return (state >> 16) & 0x7fffu;
    };
    std::vector<std::pair<std::string, std::string>> seqs;
    for (int g = 0; g < 4; ++g) {
        std::string ancestor;
        for (int k = 0; k < length; ++k) ancestor += letters[next() % letters.size()];
        for (int m = 0; m < members; ++m) {
            std::string s = ancestor;
            // About one site in twenty is redrawn, and the new letter may equal the old one.
            // Adding or reordering draws here changes all the sequences that follow.
            for (int k = 0; k < length; ++k)
                if (next() % 100 < 5)
                    s[static_cast<std::size_t>(k)] = letters[next() % letters.size()];
            // Members are stored group after group; the last test works out the group from the
            // sequence number and depends on this order.
            seqs.emplace_back(test::numbered("g", g) + "m" + std::to_string(m), s);
        }
    }
    return seqs;
}

NjTree full_tree(SequenceStore& store, int n) {
    // Each column is used once and in order, so this is the tree of the alignment itself, against
    // which the resampled trees are compared.
    const std::vector<int> positions = identity_positions(store.seqlen_array[1]);
    // Starting from the store's table gives the right dimensions.
    DistanceTable dist(store.tmat());
    prot_distance_matrix(store, 1, n, positions, DistanceSettings{}, dist, nullptr, false);
    return nj_tree(dist, 1, n);
}

TEST(BootstrapTrials, ThreadsGiveTheSequentialResult) {
    test::AlignedStore p(four_groups(60, 2));
    SequenceStore& store = p.store;
    const int n = store.nseqs;
    const NjTree full = full_tree(store, n);
    RandomGenerator g;
    g.addrandinit(111);
    std::vector<std::vector<int>> samples;
    // All samples are drawn before either run, so both work on identical columns and the
    // generator's state cannot differ between them.
    for (int t = 0; t < 40; ++t) samples.push_back(draw_bootstrap_sample(g, store.seqlen_array[1]));

    DistanceSettings opts;
    opts.kimura = true;
    TrialResults sequential, threaded;
    sequential.boot_totals.assign(static_cast<std::size_t>(n) + 1, 0);
    threaded.boot_totals.assign(static_cast<std::size_t>(n) + 1, 0);
    run_bootstrap_trials(store, n, false, opts, full, samples, 1, sequential);
    // Only the thread count differs from the call above, 5 instead of 1.
    run_bootstrap_trials(store, n, false, opts, full, samples, 5, threaded);
    EXPECT_EQ(sequential.boot_totals, threaded.boot_totals);
    EXPECT_EQ(sequential.saturated_total, threaded.saturated_total);
    EXPECT_EQ(sequential.affected_trials, threaded.affected_trials);
    // Comparing the text as well means that messages must come out in the same order whichever
    // thread finishes first.
    EXPECT_EQ(sequential.console, threaded.console);
}

TEST(BootstrapTrials, WellSeparatedGroupsAreFoundInNearlyEveryTrial) {
    const int members = 3;
    test::AlignedStore p(four_groups(150, members));
    SequenceStore& store = p.store;
    const int n = store.nseqs;
    const NjTree full = full_tree(store, n);
    RandomGenerator g;
    g.addrandinit(111);
    std::vector<std::vector<int>> samples;
    for (int t = 0; t < 1000; ++t)
        samples.push_back(draw_bootstrap_sample(g, store.seqlen_array[1]));
    TrialResults results;
    results.boot_totals.assign(static_cast<std::size_t>(n) + 1, 0);
    run_bootstrap_trials(store, n, false, DistanceSettings{}, full, samples, 0, results);

    for (int group = 0; group < 4; ++group) {
        // The cluster row of the group: its members marked (or, seen from the other side,
        // exactly the others).
        int found = 0;
        // Row 0 is never a cluster, so found = 0 can stand for no match.
        for (int c = 1; c <= n - 3; ++c) {
            bool same = true, opposite = true;
            for (int s = 1; s <= n; ++s) {
                // With 3 members, sequences 1 to 3 give group 0, 4 to 6 group 1, and so on.
                const bool member = (s - 1) / members == group;
                const bool marked =
                    full.standard_tree[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] ==
                    1;
                same = same && member == marked;
                opposite = opposite && member != marked;
            }
            if (same || opposite) found = c;
        }
        // This has to stop the test, since the next line would otherwise look up the total of row
        // 0.
        ASSERT_GT(found, 0) << "group " << group << " is not a cluster of the full tree";
        // 950 of the 1000 trials is 95 percent support.
        EXPECT_GE(results.boot_totals[static_cast<std::size_t>(found)], 950) << "group " << group;
    }
}

} // namespace
} // namespace malvorn
