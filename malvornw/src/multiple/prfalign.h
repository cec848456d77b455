// Profile-profile alignment: two groups of aligned sequences aligned to each other and written
// back into the sequence store.
//
// Contents: end_of_row, ProfileGroups, collect_groups, BasePenalties, group_lengths,
// add_ggaps, add_ggaps_mask, prfalign.
//
// Index bases: group and aligned flags are indexed by store sequence 1..nseqs (entry 0
// unused); alignment rows and masks from 0; seq_weight from 0 (entry s - 1 is sequence s).
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"
#include "multiple/profiles.h"

namespace malvorn {

// The value that ends an alignment row (behind its last code); also what a rebuilt row holds
// once its own codes are used up.
inline constexpr char end_of_row = 127;

// ---------------------------------------------------------------------------------------------
// The two groups of one call
// ---------------------------------------------------------------------------------------------

// The members of both groups as rows: group 1's rows first (0..nseqs1 - 1), then group 2's.
struct ProfileGroups {
    int nseqs1 = 0, nseqs2 = 0;
    bool switch_profiles = false;         // the caller's groups were exchanged (group 1 the larger)
    std::vector<int> members;             // store number of every row
    GroupRows alignment;                  // codes of positions 1..length, then end_of_row
    std::vector<int> aln_len;             // row lengths (codes, without the end value)
    std::vector<int> aln_weight;          // row weights
    int prf_length1 = 0, prf_length2 = 0; // longest row of each group
};

// Steps 1, 2 and 4 of a profile alignment: drops unaligned sequences from `group`, exchanges
// the group numbers 1 and 2 in `group` when group 1 is the smaller, and copies the members
// into rows in increasing store order, group 1 first. Returns groups with nseqs1 or nseqs2 of
// 0 (and no rows) when either group is empty. Reads store.seq_array, seqlen_array, seq_weight.
// Cost O(total length of the members).
ProfileGroups collect_groups(const SequenceStore& store, std::vector<int>& group,
                             const std::vector<int>& aligned);

// Base gap penalties of one call and what they were derived from.
struct BasePenalties {
    int len1 = 0, len2 = 0; // mean residue counts of the groups, truncated
    int minlen = 0;         // the shorter of the two (0 when a group holds no residue)
    double logmin = 1.0, logdiff = 1.0;
    int gapcoef = 0; // opening, x100 integer units of the working matrix
    int lencoef = 0; // extension
};

// The mean residue counts of both groups and, for protein, logmin and logdiff (steps 5 and
// 7 before the matrix choice). minlen of 1 is taken as 2 for the logarithm, so the opening
// penalty stays finite. Pure.
BasePenalties group_lengths(const ProfileGroups& groups, bool dnaflag);

// ---------------------------------------------------------------------------------------------
// Gap insertion
// ---------------------------------------------------------------------------------------------

// Rebuilds every row from the paths (2: the row's next code, end_of_row once its codes are used
// up; 1: gap_pos1), each row then holding alignment_len codes and end_of_row; sets aln_len.
// A path value other than 1 or 2 prints "Error in aln_path\n". When debug > 0 prints every row
// as letters ("-" for gaps) up to its end, each followed by "\n\n".
void add_ggaps(ProfileGroups& groups, const std::vector<char>& aln_path1,
               const std::vector<char>& aln_path2, int alignment_len, int debug, Console& console);

// The mask with gap positions inserted along `path` (the path of the group holding the mask's
// sequences): path 2 takes the mask's next character (a gap_pos1 character once the mask is
// used up), path 1 a gap_pos1 character. Returns exactly `len` characters.
std::string add_ggaps_mask(const std::string& mask, int len, const std::vector<char>& path);

// ---------------------------------------------------------------------------------------------
// The alignment
// ---------------------------------------------------------------------------------------------

// Aligns the sequences with group[s] 1 against those with group[s] 2 (s = 1..nseqs; aligned[s]
// 0 drops s from both), choosing the matrix and base penalties from the groups' mean
// similarity (tmat, percent) and lengths, building both profiles with position-specific gap
// penalties (and the profiles' masks), and writing the combined alignment back into every
// member (length alignment_len, the end mark after the last position). The profile masks
// follow their sequences through the gap insertion. distance_tree: the guide tree carries
// branch lengths (decides the fixed matrices). Prints the debug output of the stage.
// Writes store.max_aln_length (prf_length1 + prf_length2 + 2) and
// user_matrices.series_warned. Returns the alignment score / 100, or 0 (nothing changed) when
// either group is empty. Cost O(prf_length1 x prf_length2) time, linear space.
int prfalign(Program& program, std::vector<int>& group, const std::vector<int>& aligned,
             bool distance_tree);

} // namespace malvorn
