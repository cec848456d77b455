// The alignment score: BLOSUM45 pair sums less the gap-opening charge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "matrices/matrix_choice.h"
#include "multiple/alignment_score.h"
#include "state/console.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"

namespace malvorn {
namespace {

SequenceStore store_of(const std::vector<std::string>& seqs) {
    SequenceStore s;
    s.alloc_aln(static_cast<int>(seqs.size()));
    s.nseqs = static_cast<int>(seqs.size());
    for (std::size_t i = 0; i < seqs.size(); ++i) {
        const int len = static_cast<int>(seqs[i].size());
        s.alloc_seq(static_cast<int>(i + 1), len);
        s.seqlen_array[i + 1] = len;
        for (int k = 0; k < len; ++k) {
            char ch = seqs[i][static_cast<std::size_t>(k)];
            int code = ch == '-' ? gap_pos1 : res_index(amino_acid_codes, ch);
            s.seq_array[i + 1][static_cast<std::size_t>(k + 1)] = static_cast<char>(code);
        }
        s.seq_array[i + 1][static_cast<std::size_t>(len + 1)] = end_mark_char;
    }
    return s;
}

struct ScoreRun {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
};

TEST(AlignmentScore, CountGaps) {
    struct Case {
        std::string a, b;
        int openings;
    };
    // A gap of three counts once, two gaps twice; a column where both have a gap counts
    // nothing but lengthens both runs ("---" against "A-A": at column 3 b's run 1 is shorter
    // than a's run 2, so only the opening at column 1 counts).
    for (const Case& k :
         {Case{"A---A", "AAAAA", 1}, Case{"A-A-A", "AAAAA", 2}, Case{"AAAAA", "A---A", 1},
          Case{"AA--A", "A-AAA", 2}, Case{"---", "A-A", 1}, Case{"AAA", "AAA", 0}}) {
        const SequenceStore s = store_of({k.a, k.b});
        EXPECT_EQ(count_gaps(s, 1, 2, static_cast<int>(k.a.size())), k.openings)
            << k.a << " / " << k.b;
    }
}

// BLOSUM45 diagonals (independent tables): A 5, C 12, D 7, W 15.
TEST(AlignmentScore, IdenticalSequencesScoreTheirDiagonal) {
    ScoreRun r;
    const SequenceStore s = store_of({"ACDW", "ACDW"});
    aln_score(s, 10.0f, r.console);
    EXPECT_EQ(r.out.str(), "\nAlignment Score 39");
}

// ACD, A-D, ACD. Pair (2,1): A/A 5 + D/D 7 = 12, one opening of 2 opposite a residue of 1:
// 1200 - 100 x 10 = 200. Pair (3,1): 24 -> 2400. Pair (3,2): 12 and one opening: 200.
// Total 2800 / 100 = 28.
TEST(AlignmentScore, GapOpeningsAreCharged) {
    ScoreRun r;
    const SequenceStore s = store_of({"ACD", "A-D", "ACD"});
    EXPECT_EQ(alignment_score_value(s, 10.0f, r.console), 28);
}

// Nucleic acids are scored as the amino acids of the same letters: A 5, C 12, G 7, T 5.
TEST(AlignmentScore, NucleicAcidUsesTheProteinTable) {
    ScoreRun r;
    const SequenceStore s = store_of({"ACGT", "ACGT"});
    EXPECT_EQ(alignment_score_value(s, 15.0f, r.console), 29);
}

TEST(AlignmentScore, SingleSequenceScoresZero) {
    ScoreRun r;
    const SequenceStore s = store_of({"ACDEF"});
    aln_score(s, 10.0f, r.console);
    EXPECT_EQ(r.out.str(), "\nAlignment Score 0");
}

// The division by 100 cuts toward zero: A/W -2 with one opening: -200 - 1000 = -1200 -> -12;
// and -250 / 100 = -2 (not -3) for a charge of 0.5 x 100 on top of -200.
TEST(AlignmentScore, NegativeScoresCutTowardZero) {
    ScoreRun r;
    EXPECT_EQ(alignment_score_value(store_of({"A-", "WA"}), 10.0f, r.console), -12);
    EXPECT_EQ(alignment_score_value(store_of({"A-", "WA"}), 0.5f, r.console), -2);
}

// ---------------------------------------------------------------------------------------------
// The run-by-run score against the plain column loop
// ---------------------------------------------------------------------------------------------

// The plain loops the fast score must reproduce: every column of every pair, the charge taken
// off the running total in single precision after each pair.
int reference_code_at(const SequenceStore& s, int seq, int c) {
    const auto& row = s.seq_array[static_cast<std::size_t>(seq)];
    if (c > s.seqlen_array[static_cast<std::size_t>(seq)] || c >= static_cast<int>(row.size()))
        return gap_pos1;
    return row[static_cast<std::size_t>(c)];
}

bool reference_is_residue(int code) {
    return code >= 0 && code <= max_aa;
}

int reference_count_gaps(const SequenceStore& s, int a, int b, int L) {
    int run_a = 0, run_b = 0, openings = 0;
    for (int c = 1; c <= L; ++c) {
        const bool gap_a = !reference_is_residue(reference_code_at(s, a, c));
        const bool gap_b = !reference_is_residue(reference_code_at(s, b, c));
        if (gap_a && !gap_b && run_b >= run_a) ++openings;
        if (gap_b && !gap_a && run_a >= run_b) ++openings;
        run_a = gap_a ? run_a + 1 : 0;
        run_b = gap_b ? run_b + 1 : 0;
    }
    return openings;
}

long long reference_score(const SequenceStore& s, float gap_open, Console& console) {
    WorkingMatrix matrix{};
    choose_score_matrix(console, matrix);
    long long score = 0;
    for (int s1 = 1; s1 <= s.nseqs; ++s1) {
        const int len1 = s.seqlen_array[static_cast<std::size_t>(s1)];
        for (int s2 = 1; s2 < s1; ++s2) {
            const int len = std::min(len1, s.seqlen_array[static_cast<std::size_t>(s2)]);
            for (int c = 1; c <= len; ++c) {
                const int c1 = reference_code_at(s, s1, c);
                const int c2 = reference_code_at(s, s2, c);
                if (reference_is_residue(c1) && reference_is_residue(c2))
                    score += matrix[static_cast<std::size_t>(c1)][static_cast<std::size_t>(c2)];
            }
            const int ngaps = reference_count_gaps(s, s1, s2, len1);
            score = static_cast<long long>(static_cast<float>(score) -
                                           100.0f * gap_open * static_cast<float>(ngaps));
        }
    }
    return score / 100;
}

// A small generator of its own (the test must not depend on a library's distributions).
struct TestRandom {
    std::uint64_t state;
    unsigned next(unsigned bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

// An alignment of n rows of `columns` columns: runs of residues and of gaps whose lengths are
// drawn up to max_run, with some rows all gaps, some shorter than the others, and input gaps
// (gap_pos2) among the aligner's gaps.
SequenceStore random_alignment(std::uint64_t seed, int n, int columns, unsigned max_run,
                               unsigned gap_share, unsigned all_gap_share) {
    TestRandom rng{seed};
    SequenceStore s;
    s.alloc_aln(n);
    s.nseqs = n;
    for (int i = 1; i <= n; ++i) {
        const int len =
            rng.next(8) == 0
                ? columns - static_cast<int>(rng.next(static_cast<unsigned>(columns / 2 + 1)))
                : columns;
        s.alloc_seq(i, len);
        s.seqlen_array[static_cast<std::size_t>(i)] = len;
        const bool all_gaps = rng.next(100) < all_gap_share;
        int c = 1;
        while (c <= len) {
            const bool gaps = all_gaps || rng.next(100) < gap_share;
            const int run = 1 + static_cast<int>(rng.next(max_run));
            for (int k = 0; k < run && c <= len; ++k, ++c) {
                const int code = gaps ? (rng.next(5) == 0 ? gap_pos2 : gap_pos1)
                                      : static_cast<int>(rng.next(20)) * 23 / 19;
                s.seq_array[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
                    static_cast<char>(code);
            }
        }
        s.seq_array[static_cast<std::size_t>(i)][static_cast<std::size_t>(len + 1)] = end_mark_char;
    }
    return s;
}

TEST(AlignmentScore, RunByRunScoreEqualsTheColumnLoop) {
    struct Case {
        const char* what;
        std::uint64_t seed;
        int n, columns;
        unsigned max_run, gap_share, all_gap_share;
    };
    // Small tables stay within the range where the total is exact integer arithmetic; the
    // larger ones pass 2^24, where the running total is rounded at every pair, and are spread
    // over the worker threads.
    const Case cases[] = {
        {"one sequence", 1, 1, 40, 5, 30, 0},
        {"two sequences", 2, 2, 30, 4, 40, 0},
        {"all-gap rows", 3, 12, 60, 6, 40, 30},
        {"every row all gaps", 4, 5, 20, 3, 40, 100},
        {"short runs", 5, 40, 120, 2, 50, 5},
        {"long runs", 6, 30, 600, 80, 60, 5},
        {"mostly gaps, long", 7, 150, 3000, 200, 85, 2},
        {"many rows", 8, 400, 400, 12, 45, 3},
    };
    const float gap_opens[] = {10.0f, 0.3f, 7.77f, 0.05f, 0.0f, 100.0f};
    for (const Case& k : cases) {
        const SequenceStore s =
            random_alignment(k.seed, k.n, k.columns, k.max_run, k.gap_share, k.all_gap_share);
        for (int a = 1; a <= std::min(k.n, 12); ++a)
            for (int b = 1; b <= std::min(k.n, 12); ++b)
                for (int L : {k.columns, k.columns / 2, k.columns + 7})
                    ASSERT_EQ(count_gaps(s, a, b, L), reference_count_gaps(s, a, b, L))
                        << k.what << " " << a << "/" << b << " L " << L;
        for (float g : gap_opens) {
            ScoreRun fast, plain;
            EXPECT_EQ(alignment_score_value(s, g, fast.console),
                      reference_score(s, g, plain.console))
                << k.what << " gap opening " << g;
        }
    }
}

} // namespace
} // namespace malvorn
