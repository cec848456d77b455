// Fast pairwise distances: word codes and indexes, the diagonal sort, fragment order, pair
// scores and the pair loop's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "aligned_store.h"
#include "pairwise/fast_pairwise.h"
#include "state/residue_codes.h"

namespace malvorn {
namespace {

using test::AlignedStore;
using test::codes;

KtupleParams protein_params() {
    return KtupleParams{1, 5, 5, 3, true, false};
}

KtupleParams dna_params() {
    return KtupleParams{2, 4, 4, 5, true, true};
}

// ---------------------------------------------------------------------------------------------
// Word codes and indexes
// ---------------------------------------------------------------------------------------------

TEST(FastPairwiseWords, CodesAreDigitsWeightedByPosition) {
    struct Case {
        const char* letters;
        bool dna;
        int ktup;
        int code;
    } cases[] = {
        {"CA", false, 2, 2},      // C = 2, A = 0 at weight 24
        {"AC", false, 2, 2 * 24}, // the second residue weighs 24
        {"ZZ", false, 2, 23 + 23 * 24},
        {"A-", false, 2, -1}, // a gap has no code
        {"GA", true, 2, 2},   // nucleotides: A 0, C 1, G 2, T/U 3; weight 4
        {"AG", true, 2, 2 * 4},
        {"TU", true, 2, 3 + 3 * 4}, // U and T share a digit
        {"AN", true, 2, -1},        // an ambiguity letter ends the word
        {"ACGT", true, 4, 0 + 1 * 4 + 2 * 16 + 3 * 64},
    };
    for (const Case& c : cases) {
        KtupleParams p = c.dna ? dna_params() : protein_params();
        p.ktup = c.ktup;
        EXPECT_EQ(word_code(codes(c.letters), 1, p), c.code) << c.letters;
    }
    // The end mark after the last residue is no digit either.
    KtupleParams p = protein_params();
    p.ktup = 2;
    EXPECT_EQ(word_code(codes("A"), 1, p), -1);
}

TEST(FastPairwiseWords, IndexHoldsHighestStartAndChainsDownwards) {
    const KtupleParams p = protein_params();
    WordIndex index;
    index.chain.assign(10, 7);
    index.heads.assign(static_cast<std::size_t>(word_code_count(p)) + 1, 9);
    make_p_ptrs(index, codes("ABAB-A"), 6, p);
    const auto a = static_cast<std::size_t>(res_index(amino_acid_codes, 'A')) + 1;
    const auto b = static_cast<std::size_t>(res_index(amino_acid_codes, 'B')) + 1;
    EXPECT_EQ(index.heads[a], 6);
    EXPECT_EQ(index.chain[6], 3);
    EXPECT_EQ(index.chain[3], 1);
    EXPECT_EQ(index.chain[1], 0);
    EXPECT_EQ(index.heads[b], 4);
    EXPECT_EQ(index.chain[4], 2);
    EXPECT_EQ(index.chain[2], 0);
    EXPECT_EQ(index.chain[5], 0); // the gap starts no word
    EXPECT_EQ(index.heads[a + 2], 0);

    const KtupleParams d = dna_params();
    WordIndex dna;
    dna.chain.assign(10, 0);
    dna.heads.assign(static_cast<std::size_t>(word_code_count(d)) + 1, 0);
    make_n_ptrs(dna, codes("ACACNAC"), 7, d);
    const std::size_t ac = 0 + 1 * 4 + 1;
    EXPECT_EQ(dna.heads[ac], 6);
    EXPECT_EQ(dna.chain[6], 3);
    EXPECT_EQ(dna.chain[3], 1);
}

// ---------------------------------------------------------------------------------------------
// Sort and fragment order
// ---------------------------------------------------------------------------------------------

TEST(FastPairwiseSort, AscendingWithTheQuicksortOrderOfEqualKeys) {
    struct Case {
        std::vector<int> key, companion, sorted_key, sorted_companion;
    } cases[] = {
        {{0, 3, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 2, 3, 1}},
        // Traced by hand through the partition: equal keys do not keep their order.
        {{0, 1, 1, 1}, {0, 1, 2, 3}, {0, 1, 1, 1}, {0, 2, 3, 1}},
        {{0, 2, 1, 2, 1}, {0, 1, 2, 3, 4}, {0, 1, 1, 2, 2}, {0, 2, 4, 1, 3}},
        {{0, 5}, {0, 1}, {0, 5}, {0, 1}},
    };
    for (Case& c : cases) {
        const int n = static_cast<int>(c.key.size()) - 1;
        des_quick_sort(c.key, c.companion, n);
        EXPECT_EQ(c.key, c.sorted_key);
        EXPECT_EQ(c.companion, c.sorted_companion);
    }
}

TEST(FastPairwiseSort, LongInputsEndSortedWithCompanionsAlong) {
    std::vector<int> key(2001), companion(2001), original(2001);
    unsigned x = 12345;
    for (int i = 1; i <= 2000; ++i) {
        x = x * 1103515245u + 12345u;
        key[static_cast<std::size_t>(i)] = static_cast<int>((x >> 16) % 50);
        original[static_cast<std::size_t>(i)] = key[static_cast<std::size_t>(i)];
        companion[static_cast<std::size_t>(i)] = i;
    }
    des_quick_sort(key, companion, 2000);
    for (int i = 1; i <= 2000; ++i) {
        if (i > 1) {
            EXPECT_LE(key[static_cast<std::size_t>(i - 1)], key[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(original[static_cast<std::size_t>(companion[static_cast<std::size_t>(i)])],
                  key[static_cast<std::size_t>(i)]);
    }
}

TEST(FastPairwiseSort, OrderedAndEqualInputsEndSorted) {
    // The inputs that make the partitioning most lopsided, where the parts left waiting pile up.
    const int n = 3000;
    for (int pattern = 0; pattern < 4; ++pattern) {
        std::vector<int> key(static_cast<std::size_t>(n) + 1, 0), companion(key.size(), 0);
        for (int i = 1; i <= n; ++i) {
            const int k = pattern == 0   ? i
                          : pattern == 1 ? n - i
                          : pattern == 2 ? 7
                                         : std::min(i, n - i); // rising, then falling
            key[static_cast<std::size_t>(i)] = k;
            companion[static_cast<std::size_t>(i)] = k;
        }
        des_quick_sort(key, companion, n);
        for (int i = 2; i <= n; ++i)
            EXPECT_LE(key[static_cast<std::size_t>(i - 1)], key[static_cast<std::size_t>(i)])
                << pattern << " entry " << i;
        EXPECT_EQ(key, companion) << pattern;
    }
}

TEST(FastPairwiseSort, PackedSortLeavesTheEntriesOfTheTwoArraySort) {
    // Equal keys are where a different order of exchanges would show: few distinct keys, runs,
    // ordered inputs, and the hand-traced cases above.
    struct Input {
        const char* what;
        std::vector<int> key; // entries 1..n
    };
    std::vector<Input> inputs = {
        {"traced 1", {0, 3, 1, 2}}, {"traced 2", {0, 1, 1, 1}}, {"traced 3", {0, 2, 1, 2, 1}},
        {"one entry", {0, 5}},      {"two equal", {0, 4, 4}},
    };
    unsigned x = 4242;
    for (int n : {3, 8, 41, 300, 1201}) {
        for (int range : {1, 2, 4, 30}) {
            Input in{"random", std::vector<int>(static_cast<std::size_t>(n) + 1, 0)};
            for (int i = 1; i <= n; ++i) {
                x = x * 1103515245u + 12345u;
                in.key[static_cast<std::size_t>(i)] =
                    static_cast<int>((x >> 16) % static_cast<unsigned>(range));
            }
            inputs.push_back(in);
        }
        Input rising{"rising", {0}}, falling{"falling", {0}}, pipe{"rising then falling", {0}};
        for (int i = 1; i <= n; ++i) {
            rising.key.push_back(i / 3);
            falling.key.push_back((n - i) / 2);
            pipe.key.push_back(std::min(i, n - i));
        }
        inputs.insert(inputs.end(), {rising, falling, pipe});
    }
    for (const Input& in : inputs) {
        const int n = static_cast<int>(in.key.size()) - 1;
        for (int top : {n, 1, 2, 5, 12}) {
            const int from = n - top + 1;
            std::vector<int> key = in.key, companion(in.key.size());
            std::vector<long long> packed(in.key.size());
            for (int i = 1; i <= n; ++i) {
                const auto s = static_cast<std::size_t>(i);
                companion[s] = i;
                packed[s] = static_cast<long long>(static_cast<unsigned long long>(key[s]) << 32 |
                                                   static_cast<unsigned long long>(i));
            }
            std::vector<int> above(in.key.size()), below(in.key.size());
            des_quick_sort_top(key, companion, n, from);
            des_quick_sort_top_packed(packed.data(), n, from, above.data(), below.data());
            for (int e = std::max(from, 1); e <= n; ++e) {
                const auto s = static_cast<std::size_t>(e);
                EXPECT_EQ(packed[s] >> 32, key[s]) << in.what << " n " << n << " top " << top;
                EXPECT_EQ(packed[s] & 0xffffffffLL, companion[s])
                    << in.what << " n " << n << " top " << top << " entry " << e;
            }
        }
    }
}

TEST(FastPairwiseSort, TopEntriesEndAsTheFullSortLeavesThem) {
    // Many equal keys (counts of shared words on diagonals): which companion ends on top among
    // equal keys is decided by the partitioning, and must not change.
    unsigned x = 99;
    for (int n : {1, 2, 7, 40, 301, 1500}) {
        for (int range : {1, 3, 20}) {
            std::vector<int> key(static_cast<std::size_t>(n) + 1, 0), companion(key.size(), 0);
            for (int i = 1; i <= n; ++i) {
                x = x * 1103515245u + 12345u;
                key[static_cast<std::size_t>(i)] =
                    static_cast<int>((x >> 16) % static_cast<unsigned>(range));
                companion[static_cast<std::size_t>(i)] = i;
            }
            for (int top : {1, 4, 5, 50}) {
                std::vector<int> full_key = key, full_companion = companion;
                std::vector<int> top_key = key, top_companion = companion;
                des_quick_sort(full_key, full_companion, n);
                des_quick_sort_top(top_key, top_companion, n, n - top + 1);
                for (int e = std::max(1, n - top + 1); e <= n; ++e) {
                    EXPECT_EQ(top_key[static_cast<std::size_t>(e)],
                              full_key[static_cast<std::size_t>(e)])
                        << n << " " << range << " " << top << " entry " << e;
                    EXPECT_EQ(top_companion[static_cast<std::size_t>(e)],
                              full_companion[static_cast<std::size_t>(e)])
                        << n << " " << range << " " << top << " entry " << e;
                }
            }
        }
    }
}

TEST(FastPairwiseFragments, RelativePositionRules) {
    struct Case {
        int p1, p2, a1, a2, ktup;
        bool may_precede;
    } cases[] = {
        {5, 3, 4, 2, 2, true},  // same diagonal, starts earlier
        {5, 3, 5, 3, 2, false}, // same diagonal, same start
        {5, 3, 6, 4, 2, false}, // same diagonal, later
        {6, 6, 4, 2, 2, true},  // other diagonal, ends before both
        {5, 6, 4, 2, 2, false}, // other diagonal, overlaps in the first sequence
        {6, 3, 2, 2, 2, false}, // overlaps in the second sequence
        {6, 4, 2, 3, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frag_rel_pos(c.p1, c.p2, c.a1, c.a2, c.ktup), c.may_precede)
            << c.p1 << "," << c.p2 << " after " << c.a1 << "," << c.a2;
}

// ---------------------------------------------------------------------------------------------
// Pair scores
// ---------------------------------------------------------------------------------------------

int best_score(const std::string& a, const std::string& b, const KtupleParams& p) {
    const int longest = static_cast<int>(std::max(a.size(), b.size()));
    KtupleAligner aligner(p, 2 * longest);
    aligner.index_first(codes(a), static_cast<int>(a.size()));
    aligner.index_second(codes(b), static_cast<int>(b.size()));
    return aligner.pair_align(codes(a), static_cast<int>(a.size()), static_cast<int>(b.size()))
        .best_score;
}

TEST(FastPairwiseScore, ChainScoresCountCoveredResiduesMinusDiagonalChanges) {
    const std::string p20 = "ACDEFGHIKLMNPQRSTVWY";
    struct Case {
        std::string a, b;
        bool dna;
        int score;
    } cases[] = {
        {p20, p20, false, 20},
        // Two substitutions on the main diagonal: 18 residues covered.
        {p20, "ACDEFGHVKLMSPQRSTVWY", false, 18},
        // Four words on the main diagonal, four on another: 4 + 4 - wind_gap 3.
        {"ACDE--FGHI", "ACDEFGHIKLMNPQ", false, 5},
        // Nucleotides, ktup 2: one substitution leaves 14 of 15 residues covered.
        {"ACGGTCATTGCAAGT", "ACGGTCAATGCAAGT", true, 14},
        {"ACGT", "A", true, 0},        // shorter than a word
        {"GTGTGG", "ACACCA", true, 0}, // no shared word
    };
    for (const Case& c : cases)
        EXPECT_EQ(best_score(c.a, c.b, c.dna ? dna_params() : protein_params()), c.score)
            << c.a << " / " << c.b;
}

TEST(FastPairwiseScore, DistanceFromPercentOrAbsoluteScore) {
    double score = 0.0;
    EXPECT_DOUBLE_EQ(fast_pair_distance(50, 50, 60, true, score), 0.0);
    EXPECT_DOUBLE_EQ(score, 100.0);
    EXPECT_DOUBLE_EQ(fast_pair_distance(5, 10, 14, true, score), 0.5);
    EXPECT_DOUBLE_EQ(score, 50.0);
    // Absolute: long similar sequences give negative distances.
    EXPECT_DOUBLE_EQ(fast_pair_distance(150, 150, 150, false, score), -0.5);
    EXPECT_DOUBLE_EQ(score, 150.0);
    EXPECT_DOUBLE_EQ(fast_pair_distance(0, 10, 10, true, score), 1.0);
    EXPECT_DOUBLE_EQ(score, 0.0);
}

TEST(FastPairwiseScore, TiedChainsTakeTheNewestFragmentAtTheHead) {
    // Two chains of equal score (AC on the main diagonal, AC again shifted): the head of the
    // score order is the newest fragment of that score.
    KtupleParams p = protein_params();
    KtupleAligner aligner(p, 20);
    const std::vector<char> a = codes("ACWAC"), b = codes("AC");
    aligner.index_first(a, 5);
    aligner.index_second(b, 2);
    const FastPairResult r = aligner.pair_align(a, 5, 2);
    EXPECT_EQ(r.best_score, 2);
    EXPECT_EQ(aligner.fragment(aligner.maxsf(), 0), 2);
    EXPECT_EQ(aligner.fragment(aligner.maxsf(), 1), 5); // C at position 5 of the first
    EXPECT_EQ(aligner.maxsf(), aligner.curr_frag());
}

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

// The pair loop on sequences istart + 1.. against jstart + 2.. with the values of the settings,
// one pair after the other.
void run_show_pair(AlignedStore& t, int istart, int iend, int jstart, int jend) {
    show_pair(t.store, ktuple_params(t.settings), t.store.tmat(), t.reporter, istart, iend, jstart,
              jend, 1);
}

TEST(FastPairwiseLoop, IdenticalProteinsScore100AndReportEachPair) {
    const std::string s50 = "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWYACDEFGHIKL";
    AlignedStore t({{"a", s50}, {"b", s50}, {"c", "WWWW"}});
    t.settings.quick_pairalign = true;
    run_show_pair(t, 0, 3, 0, 3);
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][2], 0.0);
    EXPECT_DOUBLE_EQ(t.store.tmat()[2][1], 0.0);
    // W at positions 19 and 39 of the 50 residues: no two W words chain, 1 of 4 residues.
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][3], 0.75);
    EXPECT_EQ(t.reporter.text, "\n\n"
                               "\nSequences (1:2) Aligned. Score: 100"
                               "\nSequences (1:3) Aligned. Score: 25"
                               "\nSequences (2:3) Aligned. Score: 25");
}

TEST(FastPairwiseLoop, WindowsWiderThanTheDiagonalsMarkThemAll) {
    // A window reaching past both ends of the diagonals marks every diagonal, however large it
    // is: identical sequences still chain along the main diagonal.
    const std::string s50 = "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWYACDEFGHIKL";
    for (int window : {99, 1000, std::numeric_limits<int>::max()}) {
        AlignedStore t({{"a", s50}, {"b", s50}});
        t.settings.prot_window = window;
        run_show_pair(t, 0, 2, 0, 2);
        EXPECT_DOUBLE_EQ(t.store.tmat()[1][2], 0.0) << window;
        EXPECT_EQ(t.reporter.text, "\n\n\nSequences (1:2) Aligned. Score: 100") << window;
    }
}

TEST(FastPairwiseLoop, AbsoluteScoresAndUnalignedPairs) {
    std::string s150;
    unsigned x = 7;
    for (int i = 0; i < 150; ++i) {
        x = x * 1103515245u + 12345u;
        s150 += "ACDEFGHIKLMNPQRSTVWY"[(x >> 16) % 20];
    }
    AlignedStore t({{"a", s150}, {"b", s150}, {"c", "BZX"}});
    t.settings.percent = false;
    run_show_pair(t, 0, 3, 0, 3);
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][2], -0.5);
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][3], 1.0);
    EXPECT_EQ(t.reporter.text, "\n\n"
                               "\nSequences (1:2) Aligned. Score: 150"
                               "\nSequences (1:3) Not Aligned"
                               "\nSequences (2:3) Not Aligned");
}

TEST(FastPairwiseLoop, DnaWorkingValuesAndGappedWords) {
    AlignedStore t({{"a", "ACGGTCATTGCAAGT"}, {"b", "ACGGTCA-TGCAAGT"}}, true);
    const KtupleParams params = ktuple_params(t.settings);
    EXPECT_EQ(params.ktup, 2);
    EXPECT_EQ(params.wind_gap, 5);
    EXPECT_TRUE(params.dna);
    run_show_pair(t, 0, 2, 0, 2);
    // Words across the gap are ignored: words 1..6 cover ACGGTCA (7), words 9..14 TGCAAGT
    // (7, +2 for the first as it does not overlap the last word before the gap); 14 divided
    // by the stored length 15, gap included.
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][2], (100.0 - 14.0 / 15.0 * 100.0) / 100.0);
}

TEST(FastPairwiseLoop, OnlyPairsWithANewSequenceAreScored) {
    AlignedStore t({{"a", "ACDEFG"}, {"b", "ACDEFG"}, {"c", "ACDEFG"}, {"d", "ACDEFG"}});
    auto& tmat = t.store.tmat();
    tmat[1][2] = tmat[2][1] = 0.77;
    const int new_seq = 3;
    run_show_pair(t, 0, 4, new_seq - 2, 4);
    EXPECT_DOUBLE_EQ(tmat[1][2], 0.77);
    for (auto [i, j] : {std::pair{1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}})
        EXPECT_DOUBLE_EQ(tmat[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 0.0);
    EXPECT_EQ(t.reporter.text.find("(1:2)"), std::string::npos);
    EXPECT_NE(t.reporter.text.find("(3:4)"), std::string::npos);
}

TEST(FastPairwiseLoop, FullFragmentTableEndsThePairWithPartialAlignment) {
    // Runs of one residue match on every diagonal: far more fragments than the table holds.
    AlignedStore t({{"a", std::string(40, 'A')}, {"b", std::string(40, 'A')}});
    t.store.max_aln_length = 41;
    run_show_pair(t, 0, 2, 0, 2);
    const std::string out = t.reporter.text;
    ASSERT_EQ(out.rfind("\n\n\n(Partial alignment)\nSequences (1:2) Aligned. Score: ", 0), 0u)
        << out;
}

} // namespace
} // namespace malvorn
