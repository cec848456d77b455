// The one-shot command-line run of malvornw: loading the named files, applying the options to
// the settings, performing one action.
//
// Contents: parse_params, set_optional_param, file_to_open.
//
// The splitting of the arguments and the option tables are in frame/option_table.h; this file
// holds what follows from a parsed command line.
#pragma once

#include <string>
#include <vector>

#include "frame/option_table.h"
#include "frame/program.h"

namespace malvorn {

// Executes the command line held in args (the program's arguments without its name): prints
// the banner (flag false), splits the arguments (check_param), shows help or the option
// listing, sets the sequence type, reads the sequence file and the profiles, applies the
// options (set_optional_param), checks the action options and performs exactly one action
// through the run control or the tree runs. Returns only when the run is to continue in the
// menus (/interactive; usemenu is then set when flag is false); every other path ends the
// program through ProgramExit: status 0 after an action, 1 after any command-line error,
// /help, /check and /options. Reads and writes the whole Program.
void parse_params(Program& program, const std::vector<std::string>& args, bool flag);

// Applies the options of cmd_line_para given in `cl` (all but /type) to program.settings, in
// the fixed order of application. Prints the "Bad option ..." and "Unknown ..." messages of
// malformed values and "\ntemp = %d; seed = %u;\n" for /seed. Non-built-in matrix names are
// read as user matrix files (into program.user_matrices); an unreadable one ends the program
// with status 1.
void set_optional_param(Program& program, const CommandLine& cl);

// The name under which a file named on the command line is opened for reading. The command
// line lower-cases some names; on a case-sensitive file system that would lose a file whose
// name has capitals, so when the lower-case name does not exist and the name as typed does,
// the typed one is used. Otherwise `lower`.
std::string file_to_open(const std::string& lower, const std::string& typed);

} // namespace malvorn
