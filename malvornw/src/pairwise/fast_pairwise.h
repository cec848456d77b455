// Fast pairwise distances: shared k-tuple words chained along the best diagonals.
//
// Contents: KtupleParams, ktuple_params, WordIndex, make_p_ptrs, make_n_ptrs, des_quick_sort,
// des_quick_sort_top, des_quick_sort_top_packed, frag_rel_pos, FastPairResult, KtupleAligner
// (pair_align with put_frag), fast_pair_distance, show_pair.
//
// Index bases: sequences are store seq_array entries, positions 1..len. Word tables are indexed
// by word code + 1; chains by position 1..len; diagonals 1..len1 + len2 - 1; fragments from 1
// (0 = none). Sort arrays from 1.
#pragma once

#include <vector>

#include "state/progress.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Parameters and word indexes
// ---------------------------------------------------------------------------------------------

// The working values of one run.
struct KtupleParams {
    int ktup = 1;     // word length
    int window = 5;   // diagonals searched on each side of a top diagonal
    int signif = 5;   // number of top diagonals
    int wind_gap = 3; // penalty for moving to another diagonal
    bool percent = true;
    bool dna = false; // words are base-4 nucleotide numbers instead of base-24 residue numbers
};

// The values of a run from the settings: the dna_/prot_ member by dnaflag (what
// load_ktuple_settings makes the working ktup, window, signif and wind_gap), and percent.
KtupleParams ktuple_params(const Settings& settings);

// Word index of one sequence: heads[code + 1] is the highest start position of a word with that
// code (0 = none); chain[p] the next lower start of a word with the same code as at p.
struct WordIndex {
    std::vector<int> chain; // max_aln_length + 1 entries
    std::vector<int> heads; // base^ktup + 1 entries
};

// Number of word codes for the parameters (24^ktup or 4^ktup).
int word_code_count(const KtupleParams& params);

// Word code of the ktup residues from position p of seq, or -1 when one of them is not a word
// digit (protein: a code above max_aa; nucleic acid: anything but A, C, G, T, U).
int word_code(const std::vector<char>& seq, int p, const KtupleParams& params);

// Builds the word index of a protein / nucleic-acid sequence of length len (positions 1..len).
// index.chain must hold len + 1 entries and index.heads word_code_count + 1. Cost O(len + codes).
void make_p_ptrs(WordIndex& index, const std::vector<char>& seq, int len,
                 const KtupleParams& params);
void make_n_ptrs(WordIndex& index, const std::vector<char>& seq, int len,
                 const KtupleParams& params);

// Sorts entries 1..n of key ascending, moving the companion entries along: an iterative
// quicksort whose pivot choice and partitioning fix the order of equal keys. Cost O(n log n)
// on average, O(n^2) worst case.
void des_quick_sort(std::vector<int>& key, std::vector<int>& companion, int n);

// des_quick_sort for a caller that reads only entries from..n: it skips the ranges that end
// before `from`, so entries from..n (keys and companions) end up exactly as des_quick_sort
// leaves them and the entries below hold the rest in another order. Cost O(n) on average for a
// small top.
void des_quick_sort_top(std::vector<int>& key, std::vector<int>& companion, int n, int from);

// des_quick_sort_top on entries 1..n that each hold a key in the upper 32 bits and its
// companion in the lower (key << 32 | companion, the companion not negative): the same
// exchanges, so the same entries end up at from..n, with each partition's two scans taken as
// lists of their stops instead of entry by entry, which spares a hard-to-guess branch per
// entry. above and below: room for n + 1 ints each. Cost O(n) on average for a small top.
void des_quick_sort_top_packed(long long* entries, int n, int from, int* above, int* below);

// True when an old fragment starting at (a1, a2) may precede the word at (p1, p2).
bool frag_rel_pos(int p1, int p2, int a1, int a2, int ktup);

// ---------------------------------------------------------------------------------------------
// One pair
// ---------------------------------------------------------------------------------------------

struct FastPairResult {
    int best_score = 0;   // score of the best fragment chain (0 = no fragment)
    bool partial = false; // the fragment table filled up: scored from the fragments so far
};

// Work arrays of the fast method, allocated once per run and reused for every pair. One
// aligner serves one thread.
class KtupleAligner {
  public:
    // max_aln_length: the store's bound (twice the longest sequence); the arrays hold
    // 2 x max_aln_length + 1 entries, the chains max_aln_length + 1.
    KtupleAligner(const KtupleParams& params, int max_aln_length);

    // Builds the index of the first (zza/zzc) or second (zzb/zzd) sequence of a pair.
    void index_first(const std::vector<char>& seq, int len);
    void index_second(const std::vector<char>& seq, int len);

    // Chains the words of seq1 against the second index, built just before. Pure in the pair:
    // the result depends only on the two sequences and the parameters.
    FastPairResult pair_align(const std::vector<char>& seq1, int len1, int len2);

    // Fragment table access for tests: column 0 score, 1 start1, 2 start2, 3 previous, 4 next.
    int fragment(int f, int column) const;
    int maxsf() const { return maxsf_; }
    int curr_frag() const { return curr_frag_; }

  private:
    void put_frag(int score, int start1, int start2, int previous);

    KtupleParams params_;
    int max_aln_length_;
    WordIndex first_, second_;
    std::vector<int> displ_, diag_index_;
    std::vector<char> slopes_;
    std::vector<int> accum_[5];
    int maxsf_ = 0;
    int curr_frag_ = 0;
};

// Distance of a pair from its best chain score: (100 - score) / 100, the score taken as a
// percentage of the shorter length when percent is set. `score_out` receives the reported
// score.
double fast_pair_distance(int best_score, int len1, int len2, bool percent, double& score_out);

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

// Scores the pairs (i, j), i from istart + 1 to iend and j from max(i + 1, jstart + 2) to
// jend (store numbers), reading store.seq_array and seqlen_array and writing tmat[i][j] and
// [j][i] (tmat: the store's, at least nseqs + 1 rows and columns). Prints "\n\n", then per pair
// (in that order) "(Partial alignment)" when the fragment table filled up and "Sequences
// (%d:%d) Aligned. Score: %lg" or "Sequences (%d:%d) Not Aligned" through reporter.info. Cost
// per pair: linear in the lengths plus the word matches.
// threads: 1 scores the pairs one after the other (the reference); more spreads them over that
// many workers, each with its own work arrays, and reports and stores them in the same order, so
// the console text and tmat are the same.
// progress: counts the pairs as they are reported ("Pairwise alignments", one stage).
void show_pair(const SequenceStore& store, const KtupleParams& params, DistanceTable& tmat,
               Reporter& reporter, int istart, int iend, int jstart, int jend, unsigned threads,
               Progress& progress = Progress::disabled());

} // namespace malvorn
