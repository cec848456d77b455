// Start-up of malvornw and the choice between the command line and the menus.
//
// Contents: start_up, run_program.
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"

namespace malvorn {

// Runs the start-up steps in their fixed order: init_interface (store and profiles empty), then
// init_matrix (residue codes and matrix cross-references). The menus' line buffers and the
// readers' residue character table are parts of the Program that are ready once it is built,
// so they need no step here.
void start_up(Program& program);

// With arguments: executes the command line once (usemenu false); it ends the program unless
// it hands over to the menus. Then (and without arguments) runs the main menu with usemenu and
// interactive true. Ends by returning (status 0) or by ProgramExit.
void run_program(Program& program, const std::vector<std::string>& args);

} // namespace malvorn
