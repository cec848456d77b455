// The main menu and the three menus that start work: multiple alignment, profile and
// structure alignment, phylogenetic trees.
//
// Contents: menu_session, main_menu, multiple_align_menu, profile_align_menu,
// phylogenetic_tree_menu.
//
// Every item starts a run of the run control or the tree runs, opens another menu, or turns
// a setting over. They read and change the whole Program; the runs ask their own questions
// (file names, existing guide trees) because usemenu is on.
#pragma once

#include "frame/program.h"
#include "menus/menu_state.h"

namespace malvorn {

// The interactive session: turns usemenu and interactive on and runs the main menu with
// whatever the command line loaded. Returns when the user leaves; ends the program with
// status 0 (ProgramExit) when the input ends.
void menu_session(Program& program, MenuState& state);

// Runs the main menu until the user chooses X or Q (then returns; the program ends with
// status 0). An empty line is an unrecognised choice there. Ends the program with status 0
// (ProgramExit) when the input ends.
void main_menu(Program& program, MenuState& state);

// Each returns on an empty line, Q or X.
void multiple_align_menu(Program& program, MenuState& state);
void profile_align_menu(Program& program, MenuState& state);
void phylogenetic_tree_menu(Program& program, MenuState& state);

} // namespace malvorn
