// The output format menus: alignment output formats and tree output formats.
//
// Contents: format_options_menu, tree_format_options_menu.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Alignment output: the five format switches, GDE case, sequence numbers, output order, the
// parameter file switch, and writing the loaded sequences now ("No sequences loaded" when
// there are none). Returns on an empty line.
void format_options_menu(Program& program);

// Tree output: the report, bracketed tree and distance matrix switches, and where bootstrap
// counts go (bootstrap_format 1 branch labels, 2 node labels). Returns on an empty line.
void tree_format_options_menu(Program& program);

} // namespace malvorn
