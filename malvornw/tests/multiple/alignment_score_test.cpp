// The alignment score: BLOSUM45 pair sums less the gap-opening charge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "state/console.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"
#include "multiple/alignment_score.h"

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

} // namespace
} // namespace malvorn
