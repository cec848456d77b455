// The name an output file gets: proposed from the input file's name, confirmed or replaced by
// the user when the menus run.
//
// Contents: choose_output_name.
#pragma once

#include <string>

#include "state/console.h"

namespace malvorn {

// Proposes path + extension. When that is the input file's name (input_name), warns "Output
// file name is the same as input file." and, with menus (usemenu), asks "Enter new name to
// avoid overwriting  [%s]"; otherwise, with menus, asks with `prompt` followed by " [%s]" and
// the proposed name. An empty answer keeps the proposal. Returns the name to open.
std::string choose_output_name(Console& console, bool usemenu, const std::string& input_name,
                               const char* prompt, const std::string& path, const char* extension);

} // namespace malvorn
