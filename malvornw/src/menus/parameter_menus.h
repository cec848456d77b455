// The parameter menus of the pairwise and multiple alignments and the protein gap parameters.
//
// Contents: pair_menu, multi_menu, gap_penalties_menu.
//
// The pairwise and multiple alignment values exist for DNA and for protein. pair_menu and
// multi_menu edit the working copies: they load them on entry from the members of the loaded
// sequences' type (dnaflag) and store them back into those members when the user leaves with
// an empty line.
#pragma once

#include "frame/program.h"
#include "menus/menu_state.h"

namespace malvorn {

// Pairwise parameters: gap open and extension of the full alignments, the two pairwise
// matrices, and the word settings of the fast alignments (wind_gap, ktup 1..4 for DNA and
// 1..2 for protein, signif, window), and the slow/fast switch.
void pair_menu(Program& program, MenuState& state);

// Multiple alignment parameters: gap open and extension, the divergence cut-off, the DNA
// transition weight, the two matrices, the negative matrix switch, and the protein gap menu.
void multi_menu(Program& program, MenuState& state);

// Protein gap parameters: residue-specific and hydrophilic penalties, the hydrophilic residue
// list, the gap separation distance, end gap separation.
void gap_penalties_menu(Program& program);

// The hydrophilic residue list after typing `typed` over `current`: letters replace the
// characters of the list one by one from the start, upper-cased, while the position is below
// the current length (and below 26); the list ends at the first position not replaced. An
// empty entry keeps the list. The result is never longer than `current`.
std::string typed_residues(const std::string& current, const std::string& typed);

} // namespace malvorn
