// Position-specific gap penalties of a group profile: lowered in columns that hold gaps,
// raised near them, adjusted by the residues of the column or shaped by a mask.
//
// Contents: the constants (reduced_gap, vwindow, vll, pr, pas_op, vlut), CostLimits,
// cost_limits, GapSettings, gap_settings, GapSwitches, gap_switches, CodeTable,
// propensity_weights, hydrophilic_codes, percentid, calc_v_penalties, calc_p_penalties,
// calc_h_penalties, local_penalty, gap_positions, LengthFactors, length_factors, calc_gap_coeff,
// GapSumsWanted, gap_sums_wanted, gap_coeff_from_sums.
//
// Nothing here keeps state between calls: the switches and separation distance are worked out
// at the start of every calc_gap_coeff call and handed to local_penalty.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "multiple/profiles.h"
#include "state/reporter.h"
#include "state/settings.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

// Factor of the opening penalty in columns that already hold gaps.
inline constexpr float reduced_gap = 0.15f;
// Half-width of the variable-zone window, and the lowest variable-zone weight.
inline constexpr int vwindow = 5;
inline constexpr int vll = 50;
// Residue-specific gap propensities: letter pr[k] has pas_op[k]; its weight is 180 - pas_op.
inline constexpr std::string_view pr = "ACDEFGHKILMNPQRSTVYW";
inline constexpr int pas_op[20] = {87, 87,  104, 69, 80,  139, 100, 104, 68,  79,
                                   71, 137, 126, 93, 128, 124, 111, 75,  100, 77};
// Letter identity over A..Z: vlut(a, b) is 1 when a == b.
inline constexpr int vlut(char a, char b) {
    return a == b ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Cost limits and settings
// ---------------------------------------------------------------------------------------------

// The largest costs and scores of one profile alignment. The recursion adds up a few gap
// openings (each the opening of a column of both profiles), an extension along both profiles
// and the column scores of a whole alignment; held below these, no such sum leaves the int
// range. Costs that large already forbid every gap an alignment could pay for, so only absurd
// penalties, transition weights or user scores are cut.
struct CostLimits {
    int open = std::numeric_limits<int>::max();  // opening penalty of one column
    int ext = std::numeric_limits<int>::max();   // extension penalty of one column
    int score = std::numeric_limits<int>::max(); // magnitude of a matrix cell
};

// The limits for profiles of prf_length1 and prf_length2 columns: an opening of a column at
// most a thirty-second of the int range (two of them make the opening of a gap), an extension
// and a matrix cell that over both lengths stay within a quarter of it (a cell also within a
// sixty-fourth, as a column score sums ten of them). Pure.
CostLimits cost_limits(int prf_length1, int prf_length2);

// The settings the gap penalties of a group read, and the limits of its column costs.
struct GapSettings {
    bool dnaflag = false;
    int debug = 0;
    int gap_dist = 0;
    bool no_var_penalties = true;
    bool no_hyd_penalties = false;
    bool no_pref_penalties = false;
    bool use_endgaps = false;
    std::string hyd_residues = "GPSNDQEKR";
    CostLimits limits; // only open and ext are read here
    // Where the standard error line of calc_gap_coeff goes: appended here when set (so that an
    // alignment computed alongside others can write it in its turn), else to stderr.
    std::string* stderr_text = nullptr;
    // Workers the passes over the rows of a large group may use (1 when the step shares the
    // workers with others).
    unsigned workers = 1;
};

// The gap settings of `settings`, with no limits.
GapSettings gap_settings(const Settings& settings);

// ---------------------------------------------------------------------------------------------
// Switches
// ---------------------------------------------------------------------------------------------

// Which residue-based adjustments are off for one group, and the separation distance.
struct GapSwitches {
    bool nhyd_pen = true;        // hydrophilic adjustment off
    bool npref_pen = true;       // residue-specific adjustment off
    bool nvar_pen = true;        // variable-zone adjustment off
    int gdist = 0;               // columns near a gapped block whose opening penalty is raised
    bool variable_zones = false; // the variable-zone branch was taken
};

// The switches for a group: a mask turns everything off with gdist 0; a group of two rows
// more than 60% identical (pcid) with no_var_penalties off uses variable zones only (gdist =
// gap_dist, so a call never depends on the one before); otherwise the settings decide.
GapSwitches gap_switches(const GapSettings& settings, bool struct_penalties, int numseq, int pcid);

// ---------------------------------------------------------------------------------------------
// Code tables
// ---------------------------------------------------------------------------------------------

// A value per code a row may hold (residue codes, gap codes, the end-of-row value), indexed by
// the code as an unsigned byte.
using CodeTable = std::array<int, 256>;

// 180 - pas_op of the residue letter for the residue codes whose letter is one of pr; 0 for
// every other code, gaps included. Made once.
const CodeTable& propensity_weights();

// 1 for the residue codes whose letter is in hyd_residues, 0 for every other code. Pure.
CodeTable hydrophilic_codes(std::string_view hyd_residues);

// ---------------------------------------------------------------------------------------------
// Per-column weights (rows first..last of `rows`, columns 0..prf_length - 1)
// ---------------------------------------------------------------------------------------------

// Percent identity of rows a and b over positions 0..len - 1 where row a holds a code
// 0..max_aa - 1 (single precision); 0 when nothing was counted.
float percentid(const std::vector<char>& a, const std::vector<char>& b, int len);

// Variable-zone weights of a two-row group (rows first and first + 1), 50..100 per column.
void calc_v_penalties(const GroupRows& rows, int prf_length, int first, int last,
                      std::vector<int>& weight);

// Residue weights: per column, the sum over rows of 180 - pas_op of the residue letter (0 for
// others and gaps) divided by numseq (integer division). The rows of a large group are read by
// up to `workers` workers.
void calc_p_penalties(const GroupRows& rows, int prf_length, int first, int last,
                      std::vector<int>& weight, unsigned workers = 1);

// Hydrophilic weights: 100 per row for each column inside a run of more than 3 residues of
// hyd_residues, divided by numseq (single precision, truncated). Prints the weights as "%d "
// and a line end when debug > 1. The rows of a large group are read by up to `workers` workers.
void calc_h_penalties(const GroupRows& rows, int prf_length, int first, int last,
                      std::string_view hyd_residues, int debug, Reporter& reporter,
                      std::vector<int>& weight, unsigned workers = 1);

// The adjusted opening penalty of a gap-free column c (from 0) for protein: base penalty times
// the variable weight / 100, then halved in a hydrophilic column or else times the residue
// weight / 100, as the switches allow (single precision, truncated). Weight vectors of
// adjustments that are off may be empty. Returns 1 for nucleic acid.
int local_penalty(int penalty, int c, const std::vector<int>& p_weight,
                  const std::vector<int>& h_weight, const std::vector<int>& v_weight,
                  const GapSwitches& sw, bool dnaflag);

// Gap-position marks of columns 0..prf_length - 1 from the gap counts: the count inside a
// gapped block, -d for a gap-free column d places before or after a block (d < gdist before,
// d <= gdist after), 0 elsewhere; just the counts for nucleic acid or gdist < 1. A column
// within reach of several blocks is marked by the last of them, the one furthest right:
// blocks are marked from left to right, each over what the earlier ones marked. Cost
// O(prf_length), whatever gdist.
std::vector<int> gap_positions(const std::vector<int>& gaps, int prf_length, int gdist,
                               bool dnaflag);

// ---------------------------------------------------------------------------------------------
// Length factors of the base opening penalty
// ---------------------------------------------------------------------------------------------

// How the mean residue counts of two groups scale the protein opening penalty.
struct LengthFactors {
    bool from_lengths = false; // false when a count was 0: both factors 1.0, minlen unchanged
    double minlen = 0.0;       // the shorter count (only when from_lengths)
    double logmin = 1.0;       // 1 / log10(minlen)
    double logdiff = 1.0;      // 1 + 0.5 log10(shorter / longer), at least 0.9; 1.0 if equal
};

// The factors for mean residue counts len1 and len2 (double precision). A shorter count of 1
// gives log10 = 0 and so an infinite logmin: callers that can meet it guard it. Pure.
LengthFactors length_factors(int len1, int len2);

// Lower bound of logdiff.
inline constexpr double min_logdiff = 0.9;

// ---------------------------------------------------------------------------------------------
// The penalties of a group
// ---------------------------------------------------------------------------------------------

// Fills gaps[0..prf_length - 1] (resized to prf_length) with the gap counts of rows
// first..last (terminal gaps left out unless use_endgaps), and the GAPCOL and LENCOL slots of
// records 0..prf_length of `profile` (at least prf_length + 2 records) from the base penalties
// gapcoef and lencoef: reduced in gapped columns, residue-adjusted (protein) elsewhere, raised
// near gapped blocks, multiplied by mask digits 1..9 when struct_penalties is true (mask: one
// character per column, from 0; a shorter mask leaves the rest unchanged), never below 1 and
// never above settings.limits; records 0 and prf_length get 0. gapcoef and lencoef must lie
// within the limits. Writes "Using variable zones to set gap penalties (pcid =
// %d)\n" to standard error (or settings.stderr_text) when debug > 0 and variable zones are used;
// prints the counts, marks (debug > 1) and penalties (debug > 0) through the reporter. Returns the
// switches used. Cost O(prf_length x numseq).
GapSwitches calc_gap_coeff(const GroupRows& rows, std::vector<int>& gaps, Profile& profile,
                           bool struct_penalties, std::string_view gap_penalty_mask, int first,
                           int last, int prf_length, int gapcoef, int lencoef,
                           const GapSettings& settings, Reporter& reporter);

// The column sums the penalties of a group take besides its gap counts, with switches sw:
// residue weights and hydrophilic weights (both for protein only). Pure.
struct GapSumsWanted {
    bool residue = false, hydrophilic = false;
};
GapSumsWanted gap_sums_wanted(const GapSwitches& sw, bool dnaflag);

// The part of calc_gap_coeff that follows its pass over the rows, for a group of numseq rows
// whose column sums were gathered beforehand (group_profile_pass; those gap_sums_wanted names
// for the switches sw) and, when sw uses them, its variable-zone weights: sets gaps and the
// penalty slots of `profile` and prints exactly as calc_gap_coeff does after its pass. The
// switches are those gap_switches gives for the group (for a two-row group they need its
// percent identity).
void gap_coeff_from_sums(const GapColumnSums& sums, const std::vector<int>& v_weight,
                         const GapSwitches& sw, std::vector<int>& gaps, Profile& profile,
                         bool struct_penalties, std::string_view gap_penalty_mask, int numseq,
                         int prf_length, int gapcoef, int lencoef, const GapSettings& settings,
                         Reporter& reporter);

} // namespace malvorn
