// Expansion of packed substitution tables into working matrices, and the rules by which each
// stage chooses its matrix.
//
// Contents: WorkingMatrix, def_aa_xref, def_dna_xref, get_matrix, the three choice rules.
//
// The choice functions are pure apart from the console (debug prints, the series warning) and
// the series-warning flag the caller passes: each stage owns its working matrix.
#pragma once

#include <array>
#include <cstdint>

#include "frame/console.h"
#include "frame/residue_codes.h"
#include "frame/settings.h"
#include "matrices/user_matrices.h"

namespace malvorn {

// 32 x 32 scores indexed [code][code] (residue codes 0..max_aa, gap codes 30 and 31).
using WorkingMatrix = std::array<std::array<int, NUMRES>, NUMRES>;

// Cross-references of the built-in protein and DNA tables (set up by init_matrix).
const CrossReference& def_aa_xref();
const CrossReference& def_dna_xref();

// Checks the built-in orders against the alphabet, reporting unknown letters (start-up).
void init_matrix(Console& console);

// Expands packed table `table` through `xref` into `w`, values times `scale`; shifts to
// non-negative values unless `neg` is true; fixes the gap cells. Writes the minus average
// mismatch score to mat_avscore. Prints the debug lines when debug > 1. Returns the number of
// diagonal cells filled plus one.
int get_matrix(const std::int16_t* table, const CrossReference& xref, WorkingMatrix& w, bool neg,
               int scale, int debug, Console& console, int& mat_avscore);

// What the full pairwise stage chose: its gap scale factors and the average score.
struct PairwiseMatrix {
    float gscale = 1.0f;
    float ghscale = 1.0f;
    int int_scale = 100;
    int mat_avscore = 0;
};

// Chooses, expands (negatives kept) and, for DNA, applies the transitions: the matrix of the
// full pairwise stage for the current sequence type (settings.dnaflag).
PairwiseMatrix choose_pairwise_matrix(const Settings& settings, const UserMatrices& user,
                                      Console& console, WorkingMatrix& w);

// What the profile stage chose for one group alignment.
struct ProfileMatrix {
    float scale = 0.75f;
    int int_scale = 100;
    int mat_avscore = 0;
};

// Chooses and expands the matrix of the profile stage for groups of mean similarity pcid
// (percent) and shorter mean ungapped length minlen; distance_tree is true when the guide tree
// carries branch lengths. series_warned is the once-per-run flag of the series fallback
// warning (read and set).
ProfileMatrix choose_profile_matrix(const Settings& settings, const UserMatrices& user, double pcid,
                                    int minlen, bool distance_tree, bool& series_warned,
                                    Console& console, WorkingMatrix& w);

// The matrix of the alignment score: blosum45 at scale 100, negatives kept.
void choose_score_matrix(Console& console, WorkingMatrix& w);

} // namespace malvorn
