// Group profiles: one record per alignment column with the scores the profile-profile
// engine needs, and the group rows they are built from.
//
// Contents: GroupRows, profile column slots (GAPCOL, LENCOL, profile_slots), ProfileColumn,
// Profile, make_profile, row_code, RowsInPlace, residue_bounds, calc_prf1, calc_prf2,
// GapColumnSums, group_profile_pass.
//
// Index bases: rows and columns of a group are counted from 0 (column c of the alignment is
// index c of every row); a profile has prf_length + 2 records, record 0 before the first
// column, record c + 1 for column c, record prf_length + 1 after the last.
#pragma once

#include <array>
#include <vector>

#include "matrices/matrix_choice.h"
#include "state/residue_codes.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Rows and records
// ---------------------------------------------------------------------------------------------

// The aligned rows of the two groups (group 1's rows first), residue or gap codes from 0.
// A group is the half-open range of rows first..last.
using GroupRows = std::vector<std::vector<char>>;

// Slots of a profile record: cells 0..NUMRES - 1 are indexed by residue or gap code; then the
// column's gap-opening and gap-extension penalties.
inline constexpr int GAPCOL = NUMRES;
inline constexpr int LENCOL = NUMRES + 1;
inline constexpr int profile_slots = NUMRES + 2;

using ProfileColumn = std::array<int, profile_slots>;
using Profile = std::vector<ProfileColumn>;

// A zero-filled profile of prf_length + 2 records.
Profile make_profile(int prf_length);

// The code of row r at column c; a column beyond the row's end reads as gap_pos1, so rows
// shorter than the profile are safe.
inline int row_code(const GroupRows& rows, int r, int c) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    return c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : gap_pos1;
}

// True for a code that is a residue (0..max_aa); everything else counts as a gap.
inline bool is_residue_code(int code) {
    return code >= 0 && code <= max_aa;
}

// The rows of a group read where they already are (the store's rows), not copied: row i's codes
// of columns 0..lens[i] - 1 start at codes[i]; column lens[i] reads as the value that ends a
// copied row (neither a residue nor a gap code) and every later column as gap_pos1, as for a
// copied row of lens[i] codes and its end value. first_residue[i] is the first column of row i
// holding a residue code and residue_end[i] one past the last (both 0 for a row without
// residues). Index from 0, like the rows.
struct RowsInPlace {
    std::vector<const char*> codes;
    std::vector<int> lens;
    std::vector<int> first_residue, residue_end;
};

// The first column of codes[0..len - 1] holding a residue code and one past the last, {0, 0}
// when none does; also the count of positions holding neither gap code (into *non_gaps). Runs of
// gap_pos1 are skipped eight columns at a time. Pure; cost O(len).
struct ResidueBounds {
    int first = 0, end = 0;
};
ResidueBounds residue_bounds(const char* codes, int len, int* non_gaps);

// ---------------------------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------------------------

// First group's profile: for columns 0..prf_length - 1 (records 1..prf_length) and every
// residue and gap code r, the weighted average of matrix[d][r] over the column's codes d,
// scaled by the column's share of residues (single precision, truncated); a column where all
// sequences have a gap (gaps[c] == numseq) takes the matrix's gap column. `gaps` are the gap
// counts from calc_gap_coeff; weights[i] belongs to row i. A group whose weights add up to 0
// gets score cells 0. Writes only the score cells. The columns of a large group are spread over
// up to `workers` workers. Cost O(prf_length x numseq + prf_length x NUMRES x NUMRES).
void calc_prf1(Profile& profile, const GroupRows& rows, const std::vector<int>& gaps,
               const WorkingMatrix& matrix, const std::vector<int>& weights, int prf_length,
               int first, int last, unsigned workers = 1);

// Second group's profile: cell r of record c + 1 = trunc(10 x weight of rows holding code r in
// column c / total weight), 0 when the total is 0. Writes only the score cells of residue
// codes and both gap codes. The columns of a large group are spread over up to `workers`
// workers. Cost O(prf_length x numseq).
void calc_prf2(Profile& profile, const GroupRows& rows, const std::vector<int>& weights,
               int prf_length, int first, int last, unsigned workers = 1);

// ---------------------------------------------------------------------------------------------
// One pass for the first group
// ---------------------------------------------------------------------------------------------

// The column sums calc_gap_coeff makes its penalties of, columns 0..prf_length - 1.
struct GapColumnSums {
    std::vector<int> gaps;        // gap counts, terminal gaps left out unless use_endgaps
    std::vector<int> residue;     // sums over the rows of a code's residue weight (when gathered)
    std::vector<int> hydrophilic; // 100 x the rows whose column lies in a run of more than 3
                                  // hydrophilic residues (when gathered)
};

// calc_gap_coeff's column sums and calc_prf1's score cells of rows first..last - 1 of `rows`
// from one pass over the rows, split by columns among up to `workers` workers. residue_weight
// and hydrophilic (256 entries, indexed by a code as an unsigned byte; null: that sum is not
// gathered, its vector left empty) give a code's residue weight and 1 for a hydrophilic code.
// The score cells are those calc_prf1 writes from the gap counts gathered; the sums equal those
// of the row-by-row rules. Returns false, having written nothing, when a row is longer than
// prf_length or the weights' magnitudes add up beyond the int range (the caller then takes the
// row-by-row passes). Cost O(prf_length x numseq), cells holding gap_pos1 read eight at a time.
bool group_profile_pass(const RowsInPlace& rows, int first, int last, int prf_length,
                        const std::vector<int>& weights, const WorkingMatrix& matrix,
                        bool use_endgaps, const int* residue_weight, const int* hydrophilic,
                        GapColumnSums& sums, Profile& profile, unsigned workers = 1);

} // namespace malvorn
