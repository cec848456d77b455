// The score reported at the end of a progressive alignment: pairwise BLOSUM45 sums less a
// charge per gap opening.
//
// Contents: count_gaps, alignment_score_value, aln_score.
#pragma once

#include "state/reporter.h"
#include "state/sequence_store.h"

namespace malvorn {

// Number of gap openings of sequence a against sequence b (store numbers from 1) over columns
// 1..L: a column counts when one sequence has a gap, the other none, and the other's gap run
// before the column was at least as long. Columns beyond a sequence's length read as gaps.
// Cost O(L).
int count_gaps(const SequenceStore& store, int a, int b, int L);

// The score of the aligned store (sequences 1..nseqs): the sum over pairs
// s1 > s2 of matrix scores where both hold a residue, less 100 x gap_open x openings (single
// precision, cut toward zero; 100 x gap_open at most INT_MAX / 16), divided by 100 toward
// zero. Expands blosum45 through
// choose_score_matrix (its debug prints). Cost O(nseqs^2 x length).
long long alignment_score_value(const SequenceStore& store, float gap_open, Reporter& reporter,
                                int debug = 0);

// Reports "Alignment Score %d" through reporter.info with the score of the aligned store.
void aln_score(const SequenceStore& store, float gap_open, Reporter& reporter, int debug = 0);

} // namespace malvorn
