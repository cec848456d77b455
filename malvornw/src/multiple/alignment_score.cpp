// The alignment score: pairwise BLOSUM45 sums less a charge per gap opening.
//
// Contents: count_gaps, alignment_score_value, aln_score.
#include "multiple/alignment_score.h"

#include <algorithm>
#include <limits>

#include "matrices/matrix_choice.h"
#include "state/residue_codes.h"

namespace malvorn {

namespace {

// The code of store sequence s at column c (from 1); beyond its length a gap.
int code_at(const SequenceStore& store, int s, int c) {
    const auto& seq = store.seq_array[static_cast<std::size_t>(s)];
    if (c > store.seqlen_array[static_cast<std::size_t>(s)] || c >= static_cast<int>(seq.size()))
        return gap_pos1;
    return seq[static_cast<std::size_t>(c)];
}

bool is_residue(int code) {
    return code >= 0 && code <= max_aa;
}

// The most one gap opening is charged (x100 units): the opening cost the pairwise stage allows
// at most. Only absurd gap opening penalties (or "inf") reach it.
constexpr float max_opening_charge = static_cast<float>(std::numeric_limits<int>::max() / 16);

// A running score held in single precision, cut toward zero into 64 bits; kept within
// +-2^62 so that the conversion is defined whatever it holds.
long long whole_score(float score) {
    constexpr float bound = 4611686018427387904.0f; // 2^62
    if (!(score < bound)) return static_cast<long long>(bound);
    if (score < -bound) return -static_cast<long long>(bound);
    return static_cast<long long>(score);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Gap openings
// ---------------------------------------------------------------------------------------------

int count_gaps(const SequenceStore& store, int a, int b, int L) {
    int run_a = 0;
    int run_b = 0;
    int openings = 0;
    for (int c = 1; c <= L; ++c) {
        const bool gap_a = !is_residue(code_at(store, a, c));
        const bool gap_b = !is_residue(code_at(store, b, c));
        if (gap_a && !gap_b && run_b >= run_a) ++openings;
        if (gap_b && !gap_a && run_a >= run_b) ++openings;
        run_a = gap_a ? run_a + 1 : 0;
        run_b = gap_b ? run_b + 1 : 0;
    }
    return openings;
}

// ---------------------------------------------------------------------------------------------
// Score
// ---------------------------------------------------------------------------------------------

long long alignment_score_value(const SequenceStore& store, float gap_open, Reporter& reporter,
                                int debug) {
    WorkingMatrix matrix{};
    choose_score_matrix(reporter, matrix, debug);
    float charge = 100.0f * gap_open;
    if (!(charge < max_opening_charge)) charge = max_opening_charge;

    // Summed in 64 bits: large alignments exceed the range of an int long before /100.
    long long score = 0;
    for (int s1 = 1; s1 <= store.nseqs; ++s1) {
        const int len1 = store.seqlen_array[static_cast<std::size_t>(s1)];
        for (int s2 = 1; s2 < s1; ++s2) {
            const int len = std::min(len1, store.seqlen_array[static_cast<std::size_t>(s2)]);
            for (int c = 1; c <= len; ++c) {
                const int c1 = code_at(store, s1, c);
                const int c2 = code_at(store, s2, c);
                if (is_residue(c1) && is_residue(c2))
                    score += matrix[static_cast<std::size_t>(c1)][static_cast<std::size_t>(c2)];
            }
            const int ngaps = count_gaps(store, s1, s2, len1);
            // The charge and the subtraction are single precision, cut back to a whole number.
            score = whole_score(static_cast<float>(score) - charge * static_cast<float>(ngaps));
        }
    }
    return score / 100;
}

void aln_score(const SequenceStore& store, float gap_open, Reporter& reporter, int debug) {
    reporter.info("Alignment Score %lld", alignment_score_value(store, gap_open, reporter, debug));
}

} // namespace malvorn
