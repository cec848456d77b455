// The pair loops spread over threads give the same console text and the same distances, bit
// for bit, as the one-pair-after-the-other loops, for both methods, protein and nucleic acid,
// all pairs and the pairs with new sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "numbered_name.h"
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
            set.emplace_back(test::numbered("s", static_cast<long long>(set.size() + 1)), s);
        }
    }
    set.emplace_back("run1", std::string(50, 'A'));
    set.emplace_back("run2", std::string(45, 'A'));
    set.emplace_back("gaps", "--------");
    set.emplace_back("empty", "");
    return set;
}

// Sequences whose diagonal counts tie a lot: short words over two or three letters and periodic
// repeats, so that the lowest of the top diagonal counts often has equals below it and the sort's
// order of equal counts decides which diagonals are searched.
Sequences tied_set(bool dna, int count) {
    const std::string alphabet = dna ? "ACA" : "AWA";
    unsigned x = dna ? 5u : 11u;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    Sequences set;
    for (int k = 0; k < count; ++k) {
        std::string s;
        const unsigned len = 6 + next(30);
        if (k % 4 == 3) {
            const std::string unit =
                dna ? (k % 8 == 3 ? "AC" : "ACG") : (k % 8 == 3 ? "AW" : "AWK");
            while (s.size() < len) s += unit;
        } else {
            for (unsigned i = 0; i < len; ++i)
                s += alphabet[next(static_cast<unsigned>(alphabet.size()))];
        }
        set.emplace_back(test::numbered("t", k + 1), s);
    }
    return set;
}

// Long sequences, so that the searched diagonals span several 64-bit words: families of
// related members over part of the alphabet, an exact copy of a member, and one sequence over
// the other letters only, which shares no word with the rest.
Sequences long_set(bool dna) {
    const std::string alphabet = dna ? "ACG" : "ACDEFGHIKL";
    const std::string other = dna ? "T" : "MNPQRSTVWY";
    unsigned x = dna ? 3u : 17u;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    auto pick = [&](const std::string& letters) {
        return letters[next(static_cast<unsigned>(letters.size()))];
    };
    Sequences set;
    for (int f = 0; f < 3; ++f) {
        std::string root;
        const unsigned len = 150 + next(150);
        for (unsigned k = 0; k < len; ++k) root += pick(alphabet);
        for (int m = 0; m < 3; ++m) {
            std::string s;
            for (char c : root) {
                const unsigned roll = next(10);
                if (roll == 0) continue;
                if (roll == 1) s += pick(alphabet);
                s += roll == 2 ? pick(alphabet) : c;
            }
            set.emplace_back(test::numbered("l", static_cast<long long>(set.size() + 1)), s);
        }
    }
    set.emplace_back("copy", set.front().second);
    std::string loner;
    for (int k = 0; k < 200; ++k) loner += pick(other);
    set.emplace_back("loner", loner);
    return set;
}

// Sequences of one to seven residues over three letters, a single non-residue and an empty
// one: fewer diagonals than top places, words that do not fit, and counts that are all 0 or
// all equal.
Sequences short_set(bool dna) {
    const std::string alphabet = dna ? "ACG" : "AWK";
    unsigned x = dna ? 23u : 29u;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    Sequences set;
    for (int k = 0; k < 24; ++k) {
        std::string s;
        const unsigned len = 1 + next(7);
        for (unsigned i = 0; i < len; ++i)
            s += alphabet[next(static_cast<unsigned>(alphabet.size()))];
        set.emplace_back(test::numbered("w", k + 1), s);
    }
    set.emplace_back("one", dna ? "A" : "W");
    set.emplace_back("odd", "X");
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
    auto& tmat = t.store.tmat();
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
        if (c.method == Method::fast) {
            EXPECT_NE(reference.console.find("(Partial alignment)"), std::string::npos) << c.what;
        }
        for (unsigned threads : {2u, 3u, 8u}) {
            const StageRun threaded = run_stage(set, c.dna, c.method, jstart, c.debug, threads);
            EXPECT_EQ(threaded.console, reference.console) << c.what << ", " << threads;
            EXPECT_EQ(threaded.tmat_bits, reference.tmat_bits) << c.what << ", " << threads;
        }
    }
}

// The fast method written out with the step-by-step aligner: both word indexes rebuilt for
// every pair, every fragment linked into the score order by a walk from its head.
StageRun reference_fast_stage(const Sequences& set, bool dna, const KtupleParams& params,
                              int jstart) {
    AlignedStore t(set, dna);
    auto& tmat = t.store.tmat();
    for (auto& row : tmat)
        for (double& d : row) d = 0.4242;
    const int n = t.store.nseqs;
    const auto& store = t.store;
    // The bound show_pair takes: the store's (twice the longest sequence).
    KtupleAligner aligner(params, store.max_aln_length);
    t.reporter.print("\n\n");
    for (int i = 1; i <= n; ++i) {
        const int len1 = store.seqlen_array[static_cast<std::size_t>(i)];
        for (int j = std::max(i + 1, jstart + 2); j <= n; ++j) {
            const int len2 = store.seqlen_array[static_cast<std::size_t>(j)];
            aligner.index_first(store.seq_array[static_cast<std::size_t>(i)], len1);
            aligner.index_second(store.seq_array[static_cast<std::size_t>(j)], len2);
            const FastPairResult r =
                aligner.pair_align(store.seq_array[static_cast<std::size_t>(i)], len1, len2);
            if (r.partial) t.reporter.info("(Partial alignment)");
            double score = 0.0;
            const double d = fast_pair_distance(r.best_score, len1, len2, params.percent, score);
            tmat[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = d;
            tmat[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = d;
            if (score > 0.1)
                t.reporter.info("Sequences (%d:%d) Aligned. Score: %lg", i, j, score);
            else
                t.reporter.info("Sequences (%d:%d) Not Aligned", i, j);
        }
    }
    StageRun run;
    run.console = t.reporter.text;
    for (const auto& row : tmat) {
        run.tmat_bits.emplace_back();
        for (double d : row) run.tmat_bits.back().push_back(std::bit_cast<std::uint64_t>(d));
    }
    return run;
}

// The pair loop scores with word indexes built once per sequence and fragments linked by score;
// it must give the text and the distances of the step-by-step aligner, bit for bit.
TEST(ThreadedPairs, FastLoopGivesTheTextAndDistancesOfTheStepByStepAligner) {
    struct Case {
        const char* what;
        bool dna;
        int ktup, window, signif, wind_gap;
        bool percent, new_sequences;
        // families 0: tied_set of `members` sequences; -1: long_set; -2: short_set
        int families, members;
    } cases[] = {
        {"protein ties", false, 1, 5, 5, 3, true, false, 0, 40},
        {"protein ties, one top diagonal, no window", false, 1, 0, 1, 3, true, false, 0, 40},
        {"protein ties, ktup 2, many top diagonals", false, 2, 1, 12, 2, false, false, 0, 40},
        {"protein ties, new sequences", false, 1, 2, 3, 3, true, true, 0, 30},
        {"dna ties", true, 2, 4, 4, 5, true, false, 0, 40},
        {"dna ties, ktup 1, one top diagonal", true, 1, 1, 1, 5, true, false, 0, 40},
        {"dna ties, ktup 4", true, 4, 0, 2, 1, true, false, 0, 40},
        {"protein defaults", false, 1, 5, 5, 3, true, false, 8, 5},
        {"protein ktup 2, wide window", false, 2, 12, 8, 1, true, false, 6, 5},
        {"protein, absolute scores, large gap penalty", false, 1, 3, 2, 40, false, false, 6, 4},
        {"protein, new sequences", false, 1, 5, 5, 3, true, true, 8, 4},
        {"dna defaults", true, 2, 4, 4, 5, true, false, 8, 5},
        {"dna ktup 4", true, 4, 2, 6, 2, true, false, 6, 5},
        {"dna ktup 1, new sequences", true, 1, 6, 3, 5, true, true, 6, 4},
        {"protein ktup 3", false, 3, 4, 5, 2, true, false, 6, 4},
        {"protein ktup 4, codes beyond 16 bits", false, 4, 5, 5, 3, true, false, 6, 4},
        {"long protein, defaults", false, 1, 5, 5, 3, true, false, -1, 0},
        {"long protein, searched span over several words", false, 1, 40, 10, 3, false, false, -1,
         0},
        {"long protein ktup 2, new sequences", false, 2, 20, 6, 2, true, true, -1, 0},
        {"long dna ktup 3", true, 3, 30, 8, 4, true, false, -1, 0},
        // More top diagonals than the sort's shortcut used to handle, no window: the counts
        // alone decide which diagonals are searched, or the sort's order of equal counts.
        {"long protein, 80 top diagonals", false, 1, 0, 80, 3, true, false, -1, 0},
        {"protein ties, 70 top diagonals", false, 1, 0, 70, 3, true, false, 0, 40},
        {"short protein", false, 1, 5, 5, 3, true, false, -2, 0},
        {"short protein ktup 2", false, 2, 1, 3, 1, true, false, -2, 0},
        {"short dna ktup 4", true, 4, 4, 4, 5, true, false, -2, 0},
        {"short dna ktup 1, no gap penalty", true, 1, 2, 2, 0, false, false, -2, 0},
    };
    for (const Case& c : cases) {
        const Sequences set = c.families == 0    ? tied_set(c.dna, c.members)
                              : c.families == -1 ? long_set(c.dna)
                              : c.families == -2 ? short_set(c.dna)
                                                 : related_set(c.dna, c.families, c.members);
        const int n = static_cast<int>(set.size());
        const int jstart = c.new_sequences ? n - 8 : 0;
        KtupleParams params;
        params.dna = c.dna;
        params.ktup = c.ktup;
        params.window = c.window;
        params.signif = c.signif;
        params.wind_gap = c.wind_gap;
        params.percent = c.percent;
        const StageRun reference = reference_fast_stage(set, c.dna, params, jstart);
        ASSERT_NE(reference.console.find("Aligned. Score:"), std::string::npos) << c.what;
        for (unsigned threads : {1u, 4u}) {
            AlignedStore t(set, c.dna);
            auto& tmat = t.store.tmat();
            for (auto& row : tmat)
                for (double& d : row) d = 0.4242;
            show_pair(t.store, params, tmat, t.reporter, 0, n, jstart, n, threads);
            EXPECT_EQ(t.reporter.text, reference.console) << c.what << ", " << threads;
            std::vector<std::vector<std::uint64_t>> bits;
            for (const auto& row : tmat) {
                bits.emplace_back();
                for (double d : row) bits.back().push_back(std::bit_cast<std::uint64_t>(d));
            }
            EXPECT_EQ(bits, reference.tmat_bits) << c.what << ", " << threads;
        }
    }
}

// A reporter whose output fails after a number of writes, as on a full disk.
class FailingReporter final : public Reporter {
  public:
    explicit FailingReporter(int writes) : left_(writes) {}
    void write(std::string_view t) override {
        if (left_-- == 0) throw std::runtime_error("write failed");
        text.append(t);
    }
    char prompt_for_yes_no(std::string_view, std::string_view) override { return 'y'; }
    std::string text;

  private:
    int left_;
};

// The fast loop prints its pairs in chunks from the workers: a failing write there stops the
// workers (none waits for ever for a chunk to be printed) and is raised on the calling thread,
// after the text of the chunks before it.
TEST(ThreadedPairs, FastLoopFailingOutputStopsTheWorkersAndIsRaised) {
    const Sequences set = related_set(false, 8, 5); // 44 sequences, 946 pairs
    const int n = static_cast<int>(set.size());
    const StageRun reference = run_stage(set, false, Method::fast, 0, 0, 1);
    for (int writes : {1, 2, 5}) {
        AlignedStore t(set);
        FailingReporter reporter(writes);
        EXPECT_THROW(
            show_pair(t.store, ktuple_params(t.settings), t.store.tmat(), reporter, 0, n, 0, n, 4),
            std::runtime_error)
            << writes;
        EXPECT_LT(reporter.text.size(), reference.console.size()) << writes;
        EXPECT_EQ(reference.console.compare(0, reporter.text.size(), reporter.text), 0) << writes;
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
