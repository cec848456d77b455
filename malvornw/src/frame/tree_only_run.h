// The guide-tree-only run: pairwise distances and the neighbour-joining guide tree, no
// alignment.
//
// Contents: make_tree.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Computes the pairwise distances and writes the guide tree into phylip_name (proposed from
// the sequence file's name when empty); no alignment file is opened. Reports "No sequences in
// memory. Load sequences first.", "Less than 2 sequences in memory. Phylogenetic tree cannot be
// built." or "Cannot write output file [%s]" and returns false when it cannot; true after
// "Guide tree        file created:   [%s]". Empties the buffer.
bool make_tree(Program& program, std::string& phylip_name);

} // namespace malvorn
