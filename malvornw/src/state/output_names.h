// The name an output file gets: proposed from the input file's name, confirmed or replaced by
// the user when the menus run.
//
// Contents: choose_output_name.
#pragma once

#include <string>
#include <vector>

#include "state/console.h"

namespace malvorn {

// Proposes path + extension. When that is the name of one of the run's input files
// (input_names: the sequence file, or the profile files), warns "Output file name is the same
// as input file." and, with menus (usemenu), asks "Enter new name to avoid overwriting  [%s]";
// otherwise, with menus, asks with `prompt` followed by " [%s]" and the proposed name. An empty
// answer keeps the proposal. Returns the name to open.
std::string choose_output_name(Console& console, bool usemenu,
                               const std::vector<std::string>& input_names, const char* prompt,
                               const std::string& path, const char* extension);

} // namespace malvorn
