// Steps shared by every alignment run.
//
// Contents: pairwise_step, open_guide_tree_file.
#pragma once

#include <string>

#include "state/file_handle.h"
#include "frame/program.h"

namespace malvorn {

// Loads the eight working settings for the current type, reports "Start of Pairwise
// alignments" and "Aligning...", then fills tmat with show_pair (quick_pairalign) or pairalign
// over the given ranges.
void pairwise_step(Program& program, int istart, int iend, int jstart, int jend);

// Opens the guide tree file: the name in tree_name when it is not empty, otherwise proposed
// from base + "dnd" (asked for with `prompt` when menus are on). Empty on failure (reported).
FilePtr open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                             const char* prompt);

} // namespace malvorn
