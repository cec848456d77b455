// The tree runs as the command line and the menus start them: the checks, the output files,
// the keyboard questions between the steps, and the steps of trees/tree_runs.h.
//
// Contents: phylogenetic_tree, bootstrap_tree.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Builds the NJ tree of the loaded alignment and writes the selected tree outputs ("nj", "ph",
// "dst", opened in that order). A name buffer that is not empty is opened as it is; an empty
// one is proposed from the input file's name (and asked for with menus); the name used is left
// in the buffer. With menus, waits with "Press [RETURN] to continue" after the warning about
// distances out of range for the correction. Returns false when the run was refused or an
// output could not be opened or written (reported).
bool phylogenetic_tree(Program& program, std::string& phylip_name, std::string& malvorn_name,
                       std::string& dist_name);

// Bootstraps the NJ tree (boot_ntrials trials, seed boot_ran_seed) and writes "njb" / "phb",
// named as above. With menus, waits for RETURN after each warning and asks for the seed (1 to
// 1000) and the number of trials (1 to 10000), keeping the answers in boot_ran_seed and
// boot_ntrials. Returns false as phylogenetic_tree does.
bool bootstrap_tree(Program& program, std::string& phylip_name, std::string& malvorn_name);

} // namespace malvorn
