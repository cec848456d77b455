// The step with which every alignment run ends after a successful alignment.
//
// Contents: finish_alignment_run.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/program.h"

namespace malvorn {

// Writes the aligned store (sequences 1..nseqs) in every opened format (create_alignment_output,
// which reports each file created), preceded by "\n\n\n" when usemenu is on; shows the first
// written file with show_aln when showaln and usemenu are both on; then empties every tree
// name buffer given, so that the next run proposes names again.
void finish_alignment_run(Program& program, std::initializer_list<std::string*> tree_names);

} // namespace malvorn
