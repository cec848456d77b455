// The complete alignment runs: a new guide tree and the alignment along it, or the alignment
// along a guide tree the user supplies; removing earlier gaps; showing the result.
//
// Contents: finish_alignment_run, align, get_tree, reset_align, show_aln.
//
// The command line and the menus call these; neither does any of their steps itself. Tree
// name buffers: an empty buffer means "propose a name from the input file"; a run empties the
// buffer after success. A run returns true when it completed its action, false when it
// stopped after reporting why (the command line then ends with status 1).
#pragma once

#include <initializer_list>
#include <string>

#include "frame/program.h"

namespace malvorn {

// Writes the aligned store (sequences 1..nseqs) in every opened format (create_alignment_output,
// which reports each file created), preceded by "\n\n\n" when usemenu is on; shows the first
// written file with show_aln when showaln and usemenu are both on; then empties every tree
// name buffer given, so that the next run proposes names again. False when a file could not
// be written completely (reported).
bool finish_alignment_run(Program& program, std::initializer_list<std::string*> tree_names);

// Aligns every loaded sequence: the alignment files (with menus, asked for now; otherwise
// opened once there is an alignment to write), the guide tree file under phylip_name, the
// pairwise stage, the guide tree, malign along it, the output. Without sequences reports "No
// sequences in memory. Load sequences first." (with menus only). False when it stopped.
bool align(Program& program, std::string& phylip_name);

// Aligns along the guide tree in the file phylip_name (asked for with menus): "Cannot open tree
// file [%s]" when it cannot be read; one sequence runs the pairwise stage instead. False when
// it stopped (no sequences, a file that does not open, a tree that does not fit).
bool get_tree(Program& program, std::string& phylip_name);

// Removes aligner gaps (reset_alignments_new or _all) and input gaps (reset_alignments_all)
// from every sequence. Cost O(total length).
void reset_align(Program& program);

// Shows the first written alignment file page by page (22 lines, then a question).
void show_aln(Program& program);

} // namespace malvorn
