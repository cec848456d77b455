// The weight matrix menu: a built-in matrix or a user file for one of the four matrix choices.
//
// Contents: MatrixChoice, read_matrix.
#pragma once

#include <string>

#include "frame/program.h"
#include "matrices/menu_tables.h"
#include "menus/menu_state.h"
#include "state/user_matrices.h"

namespace malvorn {

// One of the four matrix choices: its list, the name it gives to the matrix rules (the
// keyword of a built-in entry or the user file's name) and its user matrix store.
struct MatrixChoice {
    const char* title; // "PROTEIN" or "DNA"
    const MatrixMenu& list;
    std::string& name;
    PackedTable& table;
    CrossReference& xref;
};

// Shows the list with the current entry (numbered from 1; the last entry is "User defined",
// shown with the shared file name state.mtrx_file) and returns the number chosen when the user
// leaves with an empty line. Choosing a built-in entry puts its keyword into choice.name;
// choosing the user entry reads a single matrix with user_mat into the store and, when that
// succeeds, puts the file name into choice.name; a failed read keeps the former choice.
// "\n\nUnrecognised Command\n\n" for 0, digits beyond the list and other keys.
int read_matrix(Program& program, MenuState& state, const MatrixChoice& choice, int current);

} // namespace malvorn
