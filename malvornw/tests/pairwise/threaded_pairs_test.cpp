// The pair loops spread over threads give the same console text and the same distances, bit
// for bit, as the one-pair-after-the-other loops, for both methods, protein and nucleic acid,
// all pairs and the pairs with new sequences.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "pairwise/fast_pairwise.h"
#include "pairwise/full_pairwise.h"
#include "pairwise_params.h"
#include "state/worker_pool.h"

namespace malvorn {
namespace {

using test::AlignedStore;
using Sequences = std::vector<std::pair<std::string, std::string>>;

// Families of related sequences (substitutions, insertions, deletions, input gaps) with
// different scores, plus the awkward ones: a run of one residue that fills the fast method's
// fragment table, a sequence of gaps only, and an empty sequence.
Sequences related_set(bool dna, int families, int members) {
    const std::string alphabet = dna ? "ACGTACGTACGTN" : "ACDEFGHIKLMNPQRSTVWYBZX";
    unsigned x = dna ? 99u : 7u;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    Sequences set;
    for (int f = 0; f < families; ++f) {
        std::string root;
        const unsigned len = 20 + next(40);
        for (unsigned k = 0; k < len; ++k)
            root += alphabet[next(static_cast<unsigned>(alphabet.size()))];
        for (int m = 0; m < members; ++m) {
            std::string s;
            for (char c : root) {
                const unsigned roll = next(12);
                if (roll == 0) continue;
                if (roll == 1) s += alphabet[next(static_cast<unsigned>(alphabet.size()))];
                if (roll == 2) s += '-';
                s += roll == 3 ? alphabet[next(static_cast<unsigned>(alphabet.size()))] : c;
            }
            set.emplace_back("s" + std::to_string(set.size() + 1), s);
        }
    }
    set.emplace_back("run1", std::string(50, 'A'));
    set.emplace_back("run2", std::string(45, 'A'));
    set.emplace_back("gaps", "--------");
    set.emplace_back("empty", "");
    return set;
}

struct StageRun {
    std::string console;
    std::vector<std::vector<std::uint64_t>> tmat_bits;
};

enum class Method { full, fast };

// One pairwise stage over pairs (from istart.. with jstart..) with the given worker count; tmat
// starts filled with a marker so that pairs left alone show as such.
StageRun run_stage(const Sequences& set, bool dna, Method method, int jstart, int debug,
                   unsigned threads) {
    AlignedStore t(set, dna);
    t.settings.debug = debug;
    load_working_settings(t.settings);
    auto& tmat = t.store.tmat;
    for (auto& row : tmat)
        for (double& d : row) d = 0.4242;
    const int n = t.store.nseqs;
    if (method == Method::full)
        pairalign(t.store, test::chosen_full_pair_params(t.settings), tmat, t.reporter, 0, n,
                  jstart, n, threads);
    else
        show_pair(t.store, ktuple_params(t.settings), tmat, t.reporter, 0, n, jstart, n, threads);
    StageRun run;
    run.console = t.reporter.text;
    for (const auto& row : tmat) {
        run.tmat_bits.emplace_back();
        for (double d : row) run.tmat_bits.back().push_back(std::bit_cast<std::uint64_t>(d));
    }
    return run;
}

TEST(ThreadedPairs, SameTextAndDistancesAsTheSequentialLoop) {
    struct Case {
        const char* what;
        bool dna;
        Method method;
        bool new_sequences; // only the pairs with a sequence from new_seq on
        int debug;
    } cases[] = {
        {"full protein", false, Method::full, false, 0},
        {"full protein, new sequences", false, Method::full, true, 0},
        {"full protein, debug report", false, Method::full, false, 2},
        {"full dna", true, Method::full, false, 0},
        {"full dna, new sequences", true, Method::full, true, 0},
        {"fast protein", false, Method::fast, false, 0},
        {"fast protein, new sequences", false, Method::fast, true, 0},
        {"fast dna", true, Method::fast, false, 0},
        {"fast dna, new sequences", true, Method::fast, true, 0},
    };
    for (const Case& c : cases) {
        // 36 sequences, 630 pairs: with 2 workers the pairs come in more than one batch.
        const Sequences set = related_set(c.dna, 8, 4);
        const int nseqs = static_cast<int>(set.size());
        ASSERT_GT(static_cast<std::size_t>(nseqs * (nseqs - 1) / 2), pair_batch_size(2));
        const int new_seq = nseqs - 6;
        const int jstart = c.new_sequences ? new_seq - 2 : 0;
        const StageRun reference = run_stage(set, c.dna, c.method, jstart, c.debug, 1);
        ASSERT_NE(reference.console.find("Aligned. Score:"), std::string::npos) << c.what;
        if (c.method == Method::fast)
            EXPECT_NE(reference.console.find("(Partial alignment)"), std::string::npos) << c.what;
        for (unsigned threads : {2u, 3u, 8u}) {
            const StageRun threaded = run_stage(set, c.dna, c.method, jstart, c.debug, threads);
            EXPECT_EQ(threaded.console, reference.console) << c.what << ", " << threads;
            EXPECT_EQ(threaded.tmat_bits, reference.tmat_bits) << c.what << ", " << threads;
        }
    }
}

TEST(ThreadedPairs, FailureInAWorkerIsRaisedOnTheCallingThread) {
    struct Failure {};
    std::vector<int> done(100, 0);
    EXPECT_THROW(compute_in_parallel(
                     done.size(), 4, []() { return 0; },
                     [&](int&, std::size_t k) {
                         if (k == 37) throw Failure{};
                         done[k] = 1;
                     }),
                 Failure);
    EXPECT_EQ(done[37], 0);
}

} // namespace
} // namespace malvorn
