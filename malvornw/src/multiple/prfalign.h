// Profile-profile alignment: two groups of aligned sequences aligned to each other.
//
// One alignment is done in three parts, so that the alignments of disjoint groups could run
// side by side: profile_params takes the groups and a parameter record from the store (the
// similarity of the groups, the matrix and the base penalties, with their messages), prfalign
// computes the combined rows and paths from these alone, and write_back_alignment puts the
// result into the store and the masks. align_groups does the three in order.
//
// Contents: end_of_row, ProfileGroups, collect_groups, BasePenalties, group_lengths,
// ProfileParams, profile_params, add_ggaps, add_ggaps_mask, ProfileAlignment, prfalign,
// write_back_alignment, write_back_rows, ProfileContext, align_groups.
//
// Index bases: group and aligned flags are indexed by store sequence 1..nseqs (entry 0
// unused); alignment rows and masks from 0; seq_weight from 0 (entry s - 1 is sequence s).
#pragma once

#include <string>
#include <vector>

#include "matrices/matrix_choice.h"
#include "multiple/gap_penalties.h"
#include "multiple/profiles.h"
#include "state/profile_masks.h"
#include "state/progress.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn {

// The value that ends an alignment row (behind its last code); also what a rebuilt row holds
// once its own codes are used up.
inline constexpr char end_of_row = 127;

// ---------------------------------------------------------------------------------------------
// The two groups of one alignment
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
    // Positions of each row holding neither gap code, counted by collect_groups while it copies
    // the rows (so group_lengths need not read them again); empty when the rows were made
    // otherwise. Gap insertion leaves these counts as they are.
    std::vector<int> residue_counts;
    // Group 1's rows where collect_groups left them in the store (rows 0..nseqs1 - 1; their
    // entries of `alignment` are then empty); empty when every row was copied.
    RowsInPlace in_place;
};

// Drops unaligned sequences from `group`, exchanges the group numbers 1 and 2 in `group` when
// group 1 is the smaller (so that group 1 is the larger from here on; a tie keeps the
// caller's order), and copies the members into rows in increasing store order, group 1 first,
// counting each row's positions that hold neither gap code (residue_counts).
// With rows_in_place, group 1's rows are not copied but read where they are (in_place, with the
// bounds of their residues): the groups then read the store's rows until these change.
// Returns groups with nseqs1 or nseqs2 of 0 (and no rows) when either group is empty. Reads
// store.seq_array, seqlen_array, seq_weight. The rows of large groups are copied by up to
// `workers` workers. Cost O(total length of the members).
ProfileGroups collect_groups(const SequenceStore& store, std::vector<int>& group,
                             const std::vector<int>& aligned, unsigned workers = 1,
                             bool rows_in_place = false);

// Base gap penalties of one alignment and what they were derived from.
struct BasePenalties {
    int len1 = 0, len2 = 0; // mean residue counts of the groups, truncated
    int minlen = 0;         // the shorter of the two (0 when a group holds no residue)
    double logmin = 1.0, logdiff = 1.0;
    int gapcoef = 0; // opening, x100 integer units of the working matrix
    int lencoef = 0; // extension
};

// The mean residue counts of both groups and, for protein, logmin and logdiff, the factors of
// the opening penalty. minlen of 1 is taken as 2 for the logarithm, so the opening penalty
// stays finite. Pure.
BasePenalties group_lengths(const ProfileGroups& groups, bool dnaflag);

// ---------------------------------------------------------------------------------------------
// The parameter record
// ---------------------------------------------------------------------------------------------

// Everything the alignment of two groups reads besides the groups and the masks.
struct ProfileParams {
    GapSettings gap_settings; // gap-penalty settings, with the column cost limits
    bool use_ss1 = true;      // the mask of profile 1 shapes its gap penalties
    bool use_ss2 = true;      // the same for profile 2
    WorkingMatrix matrix{};   // the chosen matrix, every cell within limits.score
    BasePenalties base;       // lengths, factors and the base penalties gapcoef, lencoef
    CostLimits limits;        // for the two profile lengths
    unsigned workers = 1;     // for the passes over the rows and the recursion of a large step
                              // that runs alone; 1 when steps share the workers
    // false: prfalign hands back the paths without rebuilding the rows (unless it prints them
    // or meets a bad path value), and write_back_alignment inserts the gaps into the store's
    // rows itself, so a step reads and writes every row once instead of twice.
    bool rebuild_rows = true;
};

// Builds the parameter record for `groups` (neither empty): the mean similarity of the groups
// (tmat, percent), the base penalties from their lengths, the matrix of the profile stage
// chosen for them (distance_tree: the guide tree carries branch lengths), every cost and score
// held within cost_limits of the two profile lengths. Prints, when debug > 0, "mean tmat
// %3.1f\n", "sequences profile 1:\n" and "sequences profile 2:\n" with each member's name as
// "%s\n", "%d %d logmin %f   logdiff %f\n" (protein), "matavscore %d\n", "Gap Open1 %d  Gap
// Open2 %d  Gap Extend1 %d   Gap Extend2 %d\n" and "Matrix  %s\n"; and whatever the matrix
// choice reports (the series warning, once: sets series_warned). Reads store.similarity, names.
// Cost O(nseqs1 x nseqs2 + total length of the rows).
ProfileParams profile_params(const SequenceStore& store, const ProfileGroups& groups,
                             const Settings& settings, const UserMatrices& user, bool distance_tree,
                             bool& series_warned, Reporter& reporter);

// ---------------------------------------------------------------------------------------------
// Gap insertion
// ---------------------------------------------------------------------------------------------

// Rebuilds every row from the paths (2: the row's next code, end_of_row once its codes are used
// up; 1: gap_pos1), each row then holding alignment_len codes and end_of_row; sets aln_len.
// A path value other than 1 or 2 prints "Error in aln_path\n". When debug > 0 prints every row
// as letters ("-" for gaps) up to its end, each followed by "\n\n". The rows of large groups
// are rebuilt by up to `workers` workers.
void add_ggaps(ProfileGroups& groups, const std::vector<char>& aln_path1,
               const std::vector<char>& aln_path2, int alignment_len, int debug, Reporter& reporter,
               unsigned workers = 1);

// The mask with gap positions inserted along `path` (the path of the group holding the mask's
// sequences): path 2 takes the mask's next character (a gap_pos1 character once the mask is
// used up), path 1 a gap_pos1 character. Returns exactly `len` characters.
std::string add_ggaps_mask(const std::string& mask, int len, const std::vector<char>& path);

// ---------------------------------------------------------------------------------------------
// The alignment
// ---------------------------------------------------------------------------------------------

// The outcome of one alignment of two groups, not yet in the store.
struct ProfileAlignment {
    ProfileGroups groups; // every row rebuilt to alignment_len codes when rows_rebuilt; else
                          // no rows, only the members and their lengths before the alignment
    bool rows_rebuilt = true;
    std::vector<char> aln_path1, aln_path2; // per position: 2 the group's next column, 1 a gap
    int alignment_len = 0;
    int score = 0;           // the alignment score / 100
    std::string messages;    // the debug output of the alignment, in order
    std::string stderr_text; // what the alignment writes to standard error (calc_gap_coeff's line)
};

// Aligns group 1 of `groups` (neither empty) against group 2: builds both profiles with their
// position-specific gap penalties (calc_gap_coeff, calc_prf1 for group 1, calc_prf2 for group
// 2; each group's penalties shaped by the mask of the profile its sequences came from, when
// that profile has one and params allows it), finds the best global alignment of the two
// profiles in linear space (pdiff; end gaps free), and inserts the gap columns into every row
// (add_ggaps; with params.rebuild_rows false only when the rows are printed or a path value is
// neither 1 nor 2, the rows are otherwise dropped). Reads nothing but its arguments; the debug
// output (calc_gap_coeff's, the profiles when debug > 4, pdiff's and the rows) is returned in
// `messages`, the one line for standard error (calc_gap_coeff's) in `stderr_text`. Cost
// O(prf_length1 x prf_length2) time, linear space. Rows of group 1 read in place (collect_groups)
// must stay as they are until prfalign returns; their profile and penalties come from one pass
// over them (group_profile_pass), the same values.
ProfileAlignment prfalign(ProfileGroups groups, const ProfileMasks& masks,
                          const ProfileParams& params);

// Writes the alignment into the store: every member of group 1, then of group 2, each in
// increasing store order, gets the rebuilt row as positions 1..alignment_len and the end mark
// behind it (positions past the end of a shorter member become aligner gaps); when the result
// holds no rebuilt rows, the gaps are inserted along the paths into the store's own rows (the
// same codes add_ggaps gives); sets
// store.max_aln_length to prf_length1 + prf_length2 + 2. The masks of each profile that has
// them (struct_penalties1 / 2) follow the path of the group holding its sequences
// (gap_penalty_mask, and sec_struct_mask for a secondary structure). The rows of large groups
// are written by up to `workers` workers. Cost O(members x alignment_len).
void write_back_alignment(SequenceStore& store, ProfileMasks& masks, const ProfileAlignment& result,
                          unsigned workers = 1);

// write_back_alignment without setting store.max_aln_length: it touches only the rows and
// lengths of the result's members (and the masks, when a profile has them), so the write-backs
// of steps with no member in common may run at the same time.
void write_back_rows(SequenceStore& store, ProfileMasks& masks, const ProfileAlignment& result,
                     unsigned workers = 1);

// ---------------------------------------------------------------------------------------------
// One alignment in order
// ---------------------------------------------------------------------------------------------

// The state the progressive drivers read and rewrite.
struct ProfileContext {
    SequenceStore& store;        // rows, weights, similarities, output order
    ProfileMasks& masks;         // the masks of both profiles, following their sequences
    const Settings& settings;    // read only
    UserMatrices& user_matrices; // the user tables; series_warned is set
    Reporter& reporter;          // report lines, messages, the divergence question
    Progress& progress = Progress::disabled(); // counts the alignment steps of a driver
    unsigned workers = 1; // for the groups phase of malign; 1 aligns one step at a time
};

// Aligns the sequences with group[s] 1 against those with group[s] 2 (s = 1..nseqs; aligned[s]
// 0 drops s from both; `group` is changed as collect_groups says): collect_groups,
// profile_params, prfalign, its standard error text and messages written,
// write_back_alignment. Returns the score
// (prfalign's), or 0 with nothing changed when either group is empty.
int align_groups(ProfileContext& context, std::vector<int>& group, const std::vector<int>& aligned,
                 bool distance_tree);

} // namespace malvorn
