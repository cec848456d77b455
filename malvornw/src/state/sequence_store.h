// The sequence store: every loaded sequence with its name, title, weight and distances.
//
// Contents: SequenceStore (alloc_aln, realloc_aln, free_aln, alloc_seq, realloc_seq, free_seq),
// name and title limits.
//
// Index bases: sequences are numbered 1..nseqs and slot 0 of every per-sequence array is left
// empty, except seq_weight, which is counted from 0 (entry i - 1 is sequence i). tmat rows and
// columns run from 1. Within seq_array[i], positions 1..seqlen_array[i] hold residue or gap codes
// (state/residue_codes.h), position seqlen_array[i] + 1 the end mark, position 0 nothing.
#pragma once

#include <string>
#include <vector>

#include "state/similarity_table.h"

namespace malvorn {

inline constexpr std::size_t max_name_length = 30;  // names are compared on their first 30
inline constexpr std::size_t max_title_length = 60; // only PIR input fills titles

// A square table of distances or similarities, rows and columns from 1 (row and column 0
// unused).
using DistanceTable = std::vector<std::vector<double>>;

struct SequenceStore {
    int nseqs = 0;
    // Number of slots allocated beyond slot 0 (N in "N + 1 slots"); at least nseqs.
    int allocated = 0;

    std::vector<std::vector<char>> seq_array; // slots 0..N; each entry length + 2 characters
    std::vector<int> seqlen_array;            // slots 0..N, gaps included
    std::vector<std::string> names;           // slots 0..N, at most 30 characters
    std::vector<std::string> titles;          // slots 0..N, at most 60 characters
    std::vector<int> output_index;            // entry i: store number written i-th
    std::vector<int> seq_weight;              // from 0: entry i - 1 is sequence i
    // Rows and columns 1..N, symmetric. What it holds depends on how far a run has got:
    // - distances, after the pairwise stage (show_pair, pairalign) or a profile run's identity
    //   count: 0.0 for identical sequences up to 1.0 for unrelated ones (the fast method's
    //   absolute scores can go below 0); the tree runs' corrected distances (up to 3.5 or 10.0
    //   for saturated pairs) in the same place;
    // - nothing to rely on, in the block of the sequences just joined, once neighbour-joining
    //   (guide_tree, the tree runs) has used it as its working table;
    // - percent similarities, 100 - 100 x a distance, after the guide tree has been read back:
    //   of the tree's path lengths held within 0.01..1 (calc_similarities, 0 on the diagonal),
    //   or of the pairwise distances themselves (profile_align); the progressive stage reads
    //   them to delay divergent sequences and to choose its matrices.
    // The table is reached through tmat(). While the progressive stage runs on the guide tree's
    // similarities, rows 1..n of the table are given up and the similarities are held in a
    // quarter of the space instead (hold_similarities, read through similarity()); tmat() puts
    // them back first, so the table is rebuilt only when a later run reads or writes it.
    DistanceTable& tmat() {
        return_similarities();
        return tmat_;
    }
    const DistanceTable& tmat() const {
        return_similarities();
        return tmat_;
    }

    int max_names = 0;      // longest name in the store, at least 10
    int max_aln_length = 0; // twice the longest sequence

    bool empty = true;
    bool profile1_empty = true;
    bool profile2_empty = true;
    int profile1_nseqs = 0; // profile 1 is 1..profile1_nseqs, profile 2 the rest
    int profile_no = 0;     // which file the reader fills: 0 sequences, 1 or 2 a profile
    int new_seq = 0;        // first new sequence when adding sequences to a profile

    std::string seqname;       // last sequence file read; base of output names
    std::string profile1_name; // the two profile files
    std::string profile2_name;

    // Allocates the store for n sequences: n + 1 slots, empty sequences, empty names and
    // titles, weight 100 for sequences 1..n, tmat of (n + 1) x (n + 1) zeros. Earlier contents
    // are discarded. Cost O(n^2) for tmat.
    void alloc_aln(int n);

    // Grows the store to first + n + 1 slots, keeping slots 1..first - 1 with their names,
    // weights and distances; new sequences have weight 100 and distance 0.0 to every other.
    void realloc_aln(int first, int n);

    // Releases every array; does nothing for n of 0 or less.
    void free_aln(int n);

    // The similarity of sequences i and j (1..nseqs): from held_similarities while they are
    // held, from tmat otherwise.
    double similarity(int i, int j) const {
        if (!held_similarities_.empty()) return held_similarities_(i, j);
        return tmat_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
    // Gives up the storage of tmat rows 1..n (n <= nseqs; the entries of those rows outside
    // columns 1..n are kept aside) and returns held_similarities sized for sequences 1..n, all
    // 0, for the caller to fill. The full table of n sequences is 8 n^2 bytes; the held one
    // 2 n^2 (floats over half the pairs). Cost O(n^2).
    SimilarityTable& hold_similarities(int n);
    // Puts the held similarities back into tmat rows 1..n (0 on the diagonal, the kept entries
    // outside columns 1..n as they were) and empties the held table, row by row so that the two
    // tables are never both whole. Does nothing when none are held. The table's values are the
    // same either way, hence const. Cost O(n^2).
    void return_similarities() const;

    // Gives seq_array[i] storage for len + 2 characters (positions 0..len + 1), zero-filled.
    void alloc_seq(int i, int len);
    // Resizes seq_array[i] to len + 2 characters, keeping its contents.
    void realloc_seq(int i, int len);
    // Releases seq_array[i] and leaves it empty.
    void free_seq(int i);

  private:
    // Mutable: holding and returning the similarities changes the table's form, not its values.
    mutable DistanceTable tmat_;
    mutable SimilarityTable held_similarities_;
    // The entries of rows 1..n outside columns 1..n while the similarities are held:
    // held_borders_width_ per row, row after row.
    mutable std::vector<double> held_borders_;
    mutable std::size_t held_borders_width_ = 0;
};

} // namespace malvorn
