// What the menus keep between runs: the output file names they hand to the runs and the name
// of the last user matrix file read through a matrix menu.
//
// Contents: MenuState, init_amenu.
#pragma once

#include <string>

namespace malvorn {

// File name buffers of the menus. An empty buffer asks the run to propose a name from the
// input file (and to ask the user for it); the runs leave in it the name they used, or empty
// it after a successful alignment.
struct MenuState {
    std::string phylip_name;  // guide tree, or the bracketed tree of a tree run
    std::string malvorn_name; // tree report
    std::string dist_name;    // distance matrix
    std::string p1_tree_name; // guide trees of the two profiles
    std::string p2_tree_name;
    // The last user matrix file read through a matrix menu, shared by all four choices.
    std::string mtrx_file;
};

// The menus' state at start-up: every buffer empty. First step of the start-up.
MenuState init_amenu();

} // namespace malvorn
