// Phylogenetic tree runs from an aligned store: neighbour-joining trees and bootstrap.
//
// Contents: phylogenetic_tree, bootstrap_tree.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Builds the NJ tree of the loaded alignment and writes the selected tree outputs ("ph", "nj",
// "dst"). Empty name buffers are proposed from the input file's name. False when the run was
// refused or an output could not be opened or written (reported).
bool phylogenetic_tree(Program& program, std::string& phylip_name, std::string& malvorn_name,
                       std::string& dist_name);

// Bootstraps the NJ tree (boot_ntrials trials, seed boot_ran_seed) and writes "phb" / "njb".
// False when the run was refused or an output could not be opened or written (reported).
bool bootstrap_tree(Program& program, std::string& phylip_name, std::string& malvorn_name);

} // namespace malvorn
