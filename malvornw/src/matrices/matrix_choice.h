// Expansion of packed substitution tables into working matrices, and the rules by which each
// stage chooses its matrix.
//
// Contents: WorkingMatrix, def_aa_xref, def_dna_xref, init_matrix, get_matrix,
// apply_transitions, MatrixSelection with the three selection rules, and the three choice
// operations that select, expand and report.
//
// The choice functions are pure apart from the console (debug prints, the series warning) and
// the series-warning flag the caller passes: each stage owns its working matrix.
#pragma once

#include <array>
#include <cstdint>

#include "state/console.h"
#include "state/reporter.h"
#include "state/residue_codes.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn {

// 32 x 32 scores indexed [code][code] (residue codes 0..max_aa, gap codes 30 and 31).
using WorkingMatrix = std::array<std::array<int, NUMRES>, NUMRES>;

// ---------------------------------------------------------------------------------------------
// Cross-references and start-up
// ---------------------------------------------------------------------------------------------

// Cross-references of the built-in protein and DNA tables: entry p (from 0) is the residue
// code of the p-th letter of amino_acid_order / nucleic_acid_order, -1 past the order's end.
// Cost: computed once, then constant.
const CrossReference& def_aa_xref();
const CrossReference& def_dna_xref();

// Checks the letters of both built-in orders against the residue alphabet and reports, through
// error, "residue %c in matrices is not recognised" / "nucleic acid %c in matrices is not
// recognised" for a letter that is neither known nor "*". Called once at program start.
void init_matrix(Console& console);

// ---------------------------------------------------------------------------------------------
// Expansion
// ---------------------------------------------------------------------------------------------

// Expands packed table `table` (lower triangle row by row in the order of `xref`; positions
// 0..max_aa of xref are read, a -1 position consumes no value) into `w`, every value times
// `scale`. Unless `neg` is true, shifts every cell between two letters of the table by minus
// the minimum when that is negative. Cells of codes the table does not cover are 0; residue
// to gap cells 0; gap to gap cells 1.
// Writes to mat_avscore minus the average off-diagonal score of the scaled, unshifted matrix.
// Prints "average mismatch score %d\n", "average match score %d\n", "average score %d\n" and,
// unless `neg`, "min %d max %d\n" when debug > 1.
// Returns the number of diagonal cells filled plus one (24 for the built-in protein tables, 18
// for the DNA tables). A table with fewer than three diagonal cells has no averages: an error
// is reported, the averages and mat_avscore are 0. Cost: constant (at most 300 cells).
int get_matrix(const std::int16_t* table, const CrossReference& xref, WorkingMatrix& w, bool neg,
               int scale, int debug, Reporter& console, int& mat_avscore);

// The largest transition weight in effect: beyond a hundred times the A-A score a transition
// outweighs everything else anyway, and held here its score stays well inside the int range
// whatever the table.
inline constexpr float max_transition_weight = 100.0f;

// Sets the DNA transition cells: t = W[0][0] (the A-A cell, after any shift) times
// transition_weight, in single precision truncated toward zero, goes to the cells of table
// positions 0-4, 2-11 and 2-12, located through xref, in both orientations (A-G, C-T, C-U for
// the built-in DNA order). Positions whose entry is -1 are skipped. A weight beyond
// -max_transition_weight..max_transition_weight counts as that bound, a NaN weight as 0.
void apply_transitions(WorkingMatrix& w, const CrossReference& xref, float transition_weight);

// ---------------------------------------------------------------------------------------------
// Selection rules (pure)
// ---------------------------------------------------------------------------------------------

// A chosen table with the factors chosen with it.
struct MatrixSelection {
    const std::int16_t* table = nullptr; // packed table (a built-in table or a user store)
    const CrossReference* xref = nullptr;
    float gscale = 1.0f;          // full pairwise stage: gap opening factor
    float ghscale = 1.0f;         // full pairwise stage: gap extension factor
    float scale = 0.75f;          // profile stage: gap factor
    int int_scale = 100;          // every table value is multiplied by it on expansion
    bool dna = false;             // a DNA table: the transitions are applied after expansion
    int series_member = -1;       // profile stage with a series: the member used (from 0)
    bool series_fallback = false; // no member's band held pcid: the first member was used
};

// The full pairwise stage's table for the current sequence type (settings.dnaflag) and name
// (pw_mtrxname / pw_dnamtrxname).
MatrixSelection select_pairwise_matrix(const Settings& settings, const UserMatrices& user);

// The profile stage's table for groups of mean similarity pcid (percent) whose shorter mean
// ungapped length is minlen; distance_tree is true when the guide tree carries branch lengths.
// Names mtrxname / dnamtrxname; a user protein name with user_series set picks a series member.
MatrixSelection select_profile_matrix(const Settings& settings, const UserMatrices& user,
                                      double pcid, double minlen, bool distance_tree);

// ---------------------------------------------------------------------------------------------
// Choice operations: select, expand into the stage's own working matrix, report
// ---------------------------------------------------------------------------------------------

// What the full pairwise stage chose: its gap scale factors and the average score.
struct PairwiseMatrix {
    float gscale = 1.0f;
    float ghscale = 1.0f;
    int int_scale = 100;
    int mat_avscore = 0;
};

// Chooses, expands (negatives kept) and, for DNA, applies the transitions: the matrix of the
// full pairwise stage for the current sequence type. Prints "matrix %s\n" with the name first
// when debug > 1.
PairwiseMatrix choose_pairwise_matrix(const Settings& settings, const UserMatrices& user,
                                      Reporter& console, WorkingMatrix& w);

// What the profile stage chose for one group alignment.
struct ProfileMatrix {
    float scale = 0.75f;
    int int_scale = 100;
    int mat_avscore = 0;
};

// Chooses and expands (negatives kept only with neg_matrix) the matrix of the profile stage,
// applying the transitions for DNA. With a series: when no member's band holds pcid the first
// member is used and, unless series_warned is already true, the fallback warning is given and
// series_warned set; "pcid %d  matrix %d\n" is printed when debug > 0.
ProfileMatrix choose_profile_matrix(const Settings& settings, const UserMatrices& user, double pcid,
                                    double minlen, bool distance_tree, bool& series_warned,
                                    Reporter& console, WorkingMatrix& w);

// The matrix of the alignment score: blosum45 at scale 100, negatives kept. Returns
// mat_avscore (the score does not use it).
int choose_score_matrix(Reporter& console, WorkingMatrix& w, int debug = 0);

} // namespace malvorn
