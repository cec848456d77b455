// The dynamic programming of the profile-profile alignment: column scores, per-column gap
// costs, the linear-space divide-and-conquer recursion and its path.
//
// Contents: profile_score_cells, DpProfile, ProfilePath (padd, pdel, palign), ProfileDp
// (prfscore, open_penalty1, ext_penalty1, gap_penalty1, open_penalty2, ext_penalty2,
// gap_penalty2, pdiff, uses_row_kernels), ptracepath. The vector kernels of the halves' rows
// and of the column scores are in profile_dp_simd.h.
//
// Index bases: a profile has prf_length + 2 records; record 0 stands before the first column,
// record c + 1 describes column c (c from 0), record prf_length + 1 stands after the last. The
// recursion addresses records 1..prf_length. The path is counted from 1 (entry 0 unused).
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "multiple/profile_dp_simd.h"
#include "state/reporter.h"
#include "state/residue_codes.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Profiles as the recursion sees them
// ---------------------------------------------------------------------------------------------

// Score cells of a record: one per residue code 0..max_aa, then gap_pos1, then gap_pos2.
inline constexpr int profile_score_cells = max_aa + 1 + 2;
inline constexpr int cell_gap_pos1 = max_aa + 1; // the cell of code gap_pos1
inline constexpr int cell_gap_pos2 = max_aa + 2; // the cell of code gap_pos2

// One profile: score cells and the two gap penalties of every record 0..prf_length + 1.
struct DpProfile {
    int prf_length = 0;
    std::vector<std::array<int, profile_score_cells>> cells; // prf_length + 2 records
    std::vector<int> open;                                   // gap-opening penalty per record
    std::vector<int> ext;                                    // gap-extension penalty per record

    // Sizes every array for prf_length + 2 records, all zero.
    void resize(int length);
};

// ---------------------------------------------------------------------------------------------
// Path of the alignment
// ---------------------------------------------------------------------------------------------

// The alignment path in `displ`, from entry 1: 0 one column of each profile, k > 0 k columns of
// profile 2 against gaps in profile 1, -k k columns of profile 1 against gaps in profile 2.
struct ProfilePath {
    std::vector<int> displ = std::vector<int>(1, 0); // entry 0 unused
    int last_print = 0;

    // Next free entry.
    int print_ptr() const { return static_cast<int>(displ.size()); }
    // Starts an empty path (print_ptr 1, last_print 0).
    void clear();
    // k columns of profile 2 against gaps; placed ahead of a pending deletion.
    void padd(int k);
    // k columns of profile 1 against gaps; merged with a deletion just before.
    void pdel(int k);
    // One column of each profile.
    void palign();
};

// Turns the path into two per-position paths (2 = the profile's next column, 1 = a gap column
// for that profile), written from index 0; returns alignment_len, the number of positions.
// When debug > 1 prints every entry as "%d " and a line end. Cost: linear in the result.
int ptracepath(const ProfilePath& path, std::vector<char>& aln_path1, std::vector<char>& aln_path2,
               int debug, Reporter* reporter);

// ---------------------------------------------------------------------------------------------
// The recursion
// ---------------------------------------------------------------------------------------------

// Aligns profile 1 (its columns down) against profile 2 (across) in linear space.
// The profiles are referenced, not copied, and must outlive the object. `reporter` receives the
// debug prints (debug > 2) and may be null when debug is 0..2. With `workers` above 1 (and no
// debug prints from the recursion, debug 0..2) a large segment computes its forward and reverse
// halves at the same time and hands its first sub-alignment to another thread, up to `workers`
// threads in all (at most step_threads_limit); the path is put together in the order of the
// one-thread recursion, so score and path are the same. The rows of the two halves run on the
// vector kernels of `level` where the profiles allow them (see lanes_hold_values), with the same
// values as the one-cell loops.
class ProfileDp {
  public:
    ProfileDp(const DpProfile& profile1, const DpProfile& profile2, int debug, Reporter* reporter,
              unsigned workers = 1, SimdLevel level = full_pair_simd_level());

    // (sum over the score cells of P1[i][r] x P2[j][r]) / 10, truncated toward zero; i, j are
    // records (1..prf_length).
    int prfscore(int i, int j) const {
        const auto& a = p1_.cells[static_cast<std::size_t>(i)];
        const auto& b = p2_.cells[static_cast<std::size_t>(j)];
        int sum = 0;
        for (int r = 0; r < profile_score_cells; ++r)
            sum += a[static_cast<std::size_t>(r)] * b[static_cast<std::size_t>(r)];
        return sum / 10;
    }

    // Per-column gap costs; 0 at the first and last record of the profile whose column takes
    // the gap, which makes end gaps free. i: profile-1 record, j: profile-2 record, k: length.
    int open_penalty1(int i, int j) const;
    int ext_penalty1(int i, int j) const;
    int gap_penalty1(int i, int j, int k) const;
    int open_penalty2(int i, int j) const;
    int ext_penalty2(int i, int j) const;
    int gap_penalty2(int i, int j, int k) const;

    // Optimal global alignment of profile-1 records A + 1..A + M against profile-2 records
    // B + 1..B + N; go1 / go2 charge a gap opening at the start / end. Appends the alignment to
    // path and returns its score. Not to be called on one object from two threads. Prints "A %d B
    // %d M %d N %d midi %d go1 %d go2 %d\n" and the split types when debug > 2. Cost: O(M N) time
    // (a sub-alignment takes over the half its parent already went through where it can), O(N log2
    // M) space for the rows kept for that, recursion depth log2 M.
    int pdiff(int A, int B, int M, int N, int go1, int go2);

    ProfilePath path;

    // Whether the halves' rows run on vector kernels (false: the one-cell loops).
    bool uses_row_kernels() const { return kernels_ != nullptr; }

    // Segments of fewer cells (M x N) are not split over threads: a thread costs about as much
    // as this many cells.
    static constexpr long long parallel_cells = 1 << 16;

  private:
    // One step of the path as the recursion makes it (padd, pdel or palign with its count);
    // recorded in order and replayed into `path`, so that sub-alignments computed on other
    // threads can be put in their place.
    struct PathStep {
        enum Kind : int { add, del, align } kind;
        int k;
    };
    // A copy for a sub-alignment on another thread: the same profiles, tables and thread
    // budget, its own rows and path steps.
    struct ForkTag {};
    ProfileDp(const ProfileDp& parent, ForkTag);
    // True when a segment of m x n cells may be spread over threads: more than one worker, no
    // debug prints from the recursion (their order is the one-thread order), enough cells.
    bool may_split(int m, int n) const {
        return workers_ > 1 && debug_ <= 2 && static_cast<long long>(m) * n >= parallel_cells;
    }
    // The DP rows and score rows sized for profile 2, all 0 (each copy of the aligner has its own).
    void size_rows();
    // Takes one thread from the budget when one is left.
    bool take_thread();
    void give_thread();

    // How the column scores of a row are summed: profile 2 of most steps holds one to three
    // non-zero cells per column (one for a single sequence), so those are kept per column and
    // only they are multiplied; a profile whose columns mostly hold more is summed over every
    // cell.
    // one_sequence: every column holds one cell of 10 (profile 2 is one sequence) and no
    // profile-1 cell times 10 leaves the int range, so a column's score is the profile-1 cell
    // of the sequence's code itself.
    enum class ScoreKind { one_sequence, single_cell, sparse, dense };
    // The cell indices and values of profile 2's non-zero cells (single_cell and sparse).
    void fill_slots();
    // True when the single-cell columns all allow one_sequence.
    bool whole_cell_scores() const;
    // True when the row kernels give the one-cell loops' values: no gap opening or extension is
    // negative, and every value of the halves, with the running sums of the extensions the
    // kernels add, stays within a quarter of the int range (bounded from the largest score,
    // opening and extension over a path through both profiles).
    bool lanes_hold_values() const;
    // Non-zero cells kept per column of profile 2 in the sparse form; a column with more is
    // summed over every cell.
    static constexpr int sparse_cells = 4;

    // A row of one half kept for a sub-alignment whose own half it is: the forward half of
    // the first sub-alignment (same corner, its rows a prefix of the parent's) is the parent's
    // forward half cut at its columns, when the parent charges the start's opening as the
    // sub-alignment does (go1); the reverse half of the second likewise (go2).
    struct KeptRow {
        int row = -1;             // relative row of the parent's pass, -1 when none is kept
        std::vector<int> a, b, c; // forward: HH, DD; reverse: RR, SS, gS (columns 0..N)
    };
    // The rows kept by the segment at one depth of the recursion, for the sub-alignment of
    // each split type: [0] type 1, [1] type 2.
    struct KeptRows {
        KeptRow forward[2], reverse[2];
    };

    // out[j] = prfscore(i, B + j) for j = 1..N.
    void row_scores(int i, int B, int N, int* out) const;
    // The two halves; rows `kept.forward[t].row` (i of the pass) / `kept.reverse[t].row` are
    // copied there when reached.
    void forward_half(int A, int B, int mid, int N, int go1, KeptRows& kept);
    void reverse_half(int A, int B, int M, int mid, int N, int go2, KeptRows& kept);
    int align_one_column(int A, int B, int N, int go1, int go2);
    // pdiff with the forward / reverse half given (a parent's kept row, from its column 0 /
    // its column of the split) or computed when null.
    int pdiff_at(int A, int B, int M, int N, int go1, int go2, std::size_t depth,
                 const KeptRow* forward, const KeptRow* reverse, int reverse_from);

    // By depth of the recursion; a deque, so that growing it leaves the rows of the depths above
    // (which the calls below may be reading) where they are.
    std::deque<KeptRows> kept_;

    const DpProfile& p1_;
    const DpProfile& p2_;
    int prf_length1_, prf_length2_;
    int debug_;
    Reporter* reporter_;
    std::vector<int> HH, DD, RR, SS, gS; // rows 0..prf_length2
    // Per record: -1 where a gap may be charged, 0 at the first and last record (end gaps
    // free), so that a cost is `cost & mask` without a branch.
    std::vector<int> charge1_, charge2_;
    // Profile 2's non-zero cells: for record j, slots j x stride_ .. j x stride_ + stride_ - 1
    // hold cell indices and values (unused slots cell 0, value 0); nonzero_[j] counts them.
    ScoreKind kind_ = ScoreKind::dense;
    int stride_ = 1;
    std::vector<int> nonzero_, slot_cell_, slot_value_;
    std::vector<int> row_scores_, reverse_scores_; // 0..prf_length2, one per half
    // The row kernels (null: the one-cell loops), the running sums of profile 2's extensions
    // they read (see ProfileRowPass; one pair per half, as the halves may run at once) and the
    // zeros they read instead on the end rows, which charge no gap along profile 2.
    const ProfileRowKernels* kernels_ = nullptr;
    std::vector<int> forward_sum_, forward_fall_, reverse_sum_, reverse_fall_, no_extensions_;
    // The column-score kernel of the level (null: the loops of row_scores) and, for the sparse
    // form, each slot's cells and values by record (0 and 0 on crowded columns) and the crowded
    // records in order, which are summed over every cell as before.
    void (*column_scores_)(const ColumnScorePass&) = nullptr;
    std::array<std::vector<int>, sparse_cells> by_slot_cell_, by_slot_value_;
    std::vector<int> crowded_;
    // The dense form for the kernel: cell r of record j at r x (prf_length2 + 2) + j.
    std::vector<int> dense_cells_;
    std::vector<PathStep> steps_;
    unsigned workers_ = 1;
    std::shared_ptr<std::atomic<int>> spare_threads_; // threads the recursion may still start
};

} // namespace malvorn
