// The one-shot command-line run of malvornw: loading the named files, applying the options to
// the settings, performing one action.
//
// Contents: parse_params, set_optional_param, file_to_open.
//
// The splitting of the arguments is in frame/option_table.h and the option records in
// state/option_records.h; this file holds what follows from a parsed command line.
#pragma once

#include <string>
#include <vector>

#include "frame/option_table.h"
#include "frame/program.h"

namespace malvorn {

// Executes the command line held in args (the program's arguments without its name), in this
// order: a lone --version prints "MALVORN %s\n" with revision_level and ends with status 0
// (nothing else is printed); a lone -h, -help or --help stands for /help. The banner (flag
// false); splitting the arguments (check_param); /help or /check shows help section 9 and
// /options the option listing, both ending with status 1; /type; the sequence file (/infile or
// the leading file name; fewer than 2 sequences end with status 1); the parameter options
// (set_optional_param); the profiles; /batch then /interactive; the action options with their
// preconditions (aligning is the default action); /quicktree; the working settings of the
// type. With /interactive it returns, for the menus (usemenu is then set when flag is false);
// otherwise it performs exactly one action through the run control or the tree runs and ends
// the program through ProgramExit: status 0 when the action completed, 1 when it stopped
// after reporting why, and 1 after any command-line error. Reads and writes the whole
// Program.
void parse_params(Program& program, const std::vector<std::string>& args, bool flag);

// Applies the options of cmd_line_para given in `cl` (all but /type) to program.settings, in
// the fixed order of application (application_order), each through its record's apply. Prints the
// "Bad option ..." and "Unknown ..." messages of malformed values and "\ntemp = %d; seed = %u;\n"
// for /seed. Non-built-in matrix names are read as user matrix files (into program.user_matrices);
// an unreadable one ends the program with status 1.
void set_optional_param(Program& program, const CommandLine& cl);

// The name under which a file named on the command line is opened for reading. The command
// line lower-cases some names; on a case-sensitive file system that would lose a file whose
// name has capitals, so when the lower-case name does not exist and the name as typed does,
// the typed one is used. Otherwise `lower`.
std::string file_to_open(const std::string& lower, const std::string& typed);

} // namespace malvorn
