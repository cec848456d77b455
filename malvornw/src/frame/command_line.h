// The command line of malvornw: splitting and checking the arguments, the option table, the
// one-shot run.
//
// Contents: parse_params.
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"

namespace malvorn {

// Executes the command line held in args (the program's arguments without its name). Returns
// only when the run is to continue in the menus; every other path ends the program through
// ProgramExit (status 0 after an action, 1 after any command-line error).
void parse_params(Program& program, const std::vector<std::string>& args, bool flag);

} // namespace malvorn
