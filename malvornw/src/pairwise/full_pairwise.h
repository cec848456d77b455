// Full dynamic-programming pairwise distances: the best local alignment with affine gaps, in
// linear space, and its percent identity.
//
// Contents: GapCosts, pairwise_gap_costs, FullPairResult, FullPairAligner (forward_pass,
// reverse_pass, diff, calc_score, add, del, tracepath), FullPairParams, full_pair_params,
// pairalign.
//
// Index bases: sequences are store seq_array entries, positions 1..n. DP rows from 0 to the
// length of the second segment; the path from 1 (entry 0 aligned pair, k > 0 k residues of the
// second sequence against gaps, -k k residues of the first).
#pragma once

#include <cstdint>
#include <vector>

#include "matrices/matrix_choice.h"
#include "pairwise/full_pairwise_simd.h"
#include "state/progress.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Gap costs
// ---------------------------------------------------------------------------------------------

// A gap of k positions costs g + k x gh.
struct GapCosts {
    int g = 0;
    int gh = 0;
};

// The gap costs of one pair with stored lengths n and m (gaps included), from the working
// penalties pw_go_penalty / pw_ge_penalty and what the matrix choice gave. Nucleic acid:
// g = 2 pw_go int_scale gscale, gh = int_scale pw_ge ghscale. Protein: L = ln min(n, m);
// g = 2 mat_avscore (pw_go + L) gscale when mat_avscore > 0, else 2 (pw_go + L) int_scale, with
// the sum held in single precision; gh = int_scale pw_ge. All in single precision, truncated.
// Absurd penalties are cut (g to int max / 16, gh to int max / 4 / (n + m + 1)) so that the
// passes never overflow; such costs forbid every gap either way.
GapCosts pairwise_gap_costs(bool dnaflag, float pw_go_penalty, float pw_ge_penalty,
                            const PairwiseMatrix& matrix, int n, int m);

// ---------------------------------------------------------------------------------------------
// One pair
// ---------------------------------------------------------------------------------------------

struct FullPairResult {
    float mm_score = 0.0f;                  // percent identity over the shorter residue count
    int maxscore = 0;                       // best local score (the path recovery's value)
    int len1 = 0, len2 = 0;                 // residue counts (gap codes left out)
    int se1 = 0, se2 = 0, sb1 = 1, sb2 = 1; // end and start cells of the local alignment
};

// The DP rows and path of the full method, allocated once per run and reused for every pair
// (nothing is allocated per pair or per cell). One aligner serves one thread.
//
// With a vector level the passes and the halves of diff run on the kernels of that level, over
// score rows of the second sequence (forwards and backwards) built by forward_pass for the
// residues of the first; a pair whose costs fail the kernels' bound, and the steps called
// without forward_pass, use the one-cell loops. Either way every value, cell and path entry is
// the same.
//
// A pair runs on the 16-bit kernels (when allowed) if its costs and scores keep the lowest
// value any pass forms inside the 16-bit range (known before the pair: gap openings and a gap
// along both sequences) and its best score plus the largest score of the matrix stays below the
// top of the range (known after the forward pass, whose sums saturate: a pair that goes past
// the top has a cell at the top and runs its forward pass again on int lanes). Every value the
// reverse pass and the path recovery form lies between those two.
class FullPairAligner {
  public:
    // matrix: the working matrix, indexed by residue or gap code; max_len: the longest stored
    // sequence (the rows hold max_len + 1 entries, the path 2 max_len + 2).
    // level: the kernels to use (SimdLevel::scalar: the one-cell loops only); narrow: whether
    // the 16-bit kernels may take pairs that fit them.
    FullPairAligner(const WorkingMatrix& matrix, int max_len,
                    SimdLevel level = full_pair_simd_level(),
                    bool narrow = full_pair_narrow_lanes());

    // Aligns seq1 (n positions) with seq2 (m positions), n, m > 0: forward and reverse pass,
    // path recovery, identity. Pure in the pair.
    FullPairResult align(const std::vector<char>& seq1, int n, const std::vector<char>& seq2, int m,
                         GapCosts costs);

    // The steps, public for tests. forward_pass sets maxscore, se1, se2; reverse_pass sb1, sb2.
    void forward_pass(const char* s1, const char* s2, int n, int m);
    void reverse_pass(const char* s1, const char* s2);
    // Optimal global score of residues A + 1..A + M of seq1 and B + 1..B + N of seq2, gap
    // openings tb / te at the start / end; appends the path.
    int diff(int A, int B, int M, int N, int tb, int te);
    int calc_score(int i, int j, int A, int B) const;
    void add(int k);
    void del(int k);
    // 100 x the identical pairs on the path from (p1, p2), single precision.
    float tracepath(int p1, int p2) const;

    // Set up a pair for the steps above (align does this itself).
    void start_pair(const char* s1, const char* s2, GapCosts costs);

    const std::vector<int>& path() const { return displ_; }
    int print_ptr() const { return print_ptr_; }
    int maxscore() const { return maxscore_; }
    int se1() const { return se1_; }
    int se2() const { return se2_; }
    int sb1() const { return sb1_; }
    int sb2() const { return sb2_; }
    // Whether the current pair runs on the kernels, and on the 16-bit ones (set by
    // forward_pass).
    bool vector_pair() const { return vector_pair_; }
    bool narrow_pair() const { return narrow_pair_; }

  private:
    // The kernels' bound: every value the passes form for this pair within a half of the int
    // range, and the gap costs not negative.
    bool kernels_fit(int n, int m) const;
    // The 16-bit kernels' bound before the pair: the lowest value inside the range.
    bool narrow_low_fits(int n, int m) const;
    // The score rows of seq2 for each residue code k of s1: row slot_[k] of fprof_ holds at
    // entry c the score of k against position c, that of rprof_ against position m + 1 - c
    // (nfprof_ / nrprof_ the same in 16 bits, with short_scores_).
    void build_profiles(const char* s1, const char* s2, int n, int m);
    const int* forward_scores(int code) const;
    const int* reverse_scores(int code) const;
    const std::int16_t* narrow_forward_scores(int code) const;
    const std::int16_t* narrow_reverse_scores(int code) const;
    // Row i of an int-lane kernel call: the forward (or reverse) score row of a residue code
    // from entry offset, in rows_ or (short_scores_) nrows_.
    void set_row(int i, int residue, bool reverse, int offset);
    // A kernel call over rows_ (nrows_) with this pair's gap costs and the spare row.
    RowPass kernel_pass(int* HH, int* DD, int N, int R);
    NarrowRowPass narrow_kernel_pass(std::int16_t* HH, std::int16_t* DD, int N, int R);
    // The forward pass on the 16-bit kernels; false when the pair does not fit them.
    bool narrow_forward(const char* s1, int n, int m);
    // The two halves of diff's split (HH / DD the first M / 2 residues of seq1 against every
    // prefix of the second segment, RR / SS the rest against every suffix): one-cell loops, and
    // the same on the kernels.
    void halves(int A, int B, int M, int N, int tb, int te);
    void vector_halves(int A, int B, int M, int N, int tb, int te);
    void narrow_halves(int A, int B, int M, int N, int tb, int te);

    const WorkingMatrix& matrix_;
    std::vector<int> HH_, DD_, RR_, SS_, displ_;
    const FullPairKernels* kernels_ = nullptr;
    int max_abs_score_ = 0;
    int stride_ = 0;
    std::vector<int> slot_;
    std::vector<int> fprof_, rprof_, RRr_, SSr_; // RRr_ / SSr_: RR / SS from column N down
    std::vector<int> spare_;                     // the kernels' second row
    std::vector<const int*> rows_;
    // The same rows in 16 bits. short_scores_: the score rows are 16-bit (every score of the
    // matrix inside that range), for the int lanes as well; narrow_: 16-bit lanes allowed.
    bool short_scores_ = false;
    bool narrow_ = false;
    std::vector<std::int16_t> nHH_, nDD_, nspare_, nRRr_, nSSr_, nfprof_, nrprof_;
    std::vector<const std::int16_t*> nrows_;
    bool vector_pair_ = false;
    bool narrow_pair_ = false;
    int m_ = 0;                  // length of seq2 of the current pair
    const char* seq1_ = nullptr; // positions from 1
    const char* seq2_ = nullptr;
    int g_ = 0, gh_ = 0;
    int print_ptr_ = 1, last_print_ = 0;
    int maxscore_ = 0, se1_ = 0, se2_ = 0, sb1_ = 1, sb2_ = 1;
};

// Distance of a pair: (100 - mm_score) / 100.
double full_pair_distance(float mm_score);

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

// The values of one run that every pair reads.
struct FullPairParams {
    WorkingMatrix matrix{}; // the pairwise matrix, expanded (choose_pairwise_matrix)
    PairwiseMatrix chosen;  // what its choice gave: scales and average score
    bool dnaflag = false;
    float pw_go_penalty = 0.0f; // the working pairwise penalties of the type
    float pw_ge_penalty = 0.0f;
    int debug = 0; // above 1: the gap costs and the path of every pair are printed
};

// The values from the settings (dnaflag, the working pw_go_penalty and pw_ge_penalty, debug);
// the matrix and `chosen` are left for the caller to fill with choose_pairwise_matrix.
FullPairParams full_pair_params(const Settings& settings);

// Aligns the pairs given by 0-based si from max(istart, 0) while si < nseqs and si < iend, sj
// from max(si + 1, jstart + 1) while sj < nseqs and sj < jend (store numbers si + 1, sj + 1),
// reading store.seq_array and seqlen_array and writing tmat (the store's, at least nseqs + 1
// rows and columns). Reports each pair through reporter.info "Sequences (%d:%d) Aligned.
// Score:  %d" (with debug > 1 the gap costs, the path and "Sequences (%d:%d) Aligned. Score: %d
// CompScore:  %d\n" instead). A pair with an empty sequence gets distance 1.0 silently.
// Returns 1. Cost O(n m) time per pair, O(n + m) space per worker.
// threads: 1 aligns the pairs one after the other (the reference); more spreads them over that
// many workers, each with its own work space, and reports and stores them in the same order, so
// the console text and tmat are the same.
// progress: counts the pairs as they are reported ("Pairwise alignments", one stage).
int pairalign(const SequenceStore& store, const FullPairParams& params, DistanceTable& tmat,
              Reporter& reporter, int istart, int iend, int jstart, int jend, unsigned threads,
              Progress& progress = Progress::disabled());

} // namespace malvorn
