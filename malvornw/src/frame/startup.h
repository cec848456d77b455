// Start-up of malvornw: the steps that ready the program-wide state.
//
// Contents: start_up.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Runs the start-up steps of the program-wide state in their fixed order: init_interface
// (store and profiles empty), then init_matrix (residue codes and matrix cross-references).
// The readers' residue character table is a constant and needs no step. main runs the menus'
// step (init_amenu) before this one.
void start_up(Program& program);

} // namespace malvorn
