// Steps shared by every alignment run.
//
// Contents: pairwise_step, open_guide_tree_file, output_directory_usable,
// alignment_outputs_usable.
#pragma once

#include <string>

#include "state/file_handle.h"
#include "frame/program.h"

namespace malvorn {

// Loads the eight working settings for the current type, reports "Start of Pairwise
// alignments" and "Aligning...", then fills tmat with show_pair (quick_pairalign) or pairalign
// (with the pairwise matrix chosen first) over the given ranges, on worker_count() workers.
void pairwise_step(Program& program, int istart, int iend, int jstart, int jend);

// Opens the guide tree file: the name in tree_name when it is not empty, otherwise proposed
// from base + "dnd" (asked for with `prompt` when menus are on). Empty on failure (reported).
FilePtr open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                             const char* prompt);

// Whether the directory a file named `name` goes into (the current directory for a bare name)
// exists and may be written, so that a run can refuse before its long stages rather than
// after them. Reports "Cannot open output file [%s]: no such directory" or "Cannot open output
// file [%s]: directory not writable" otherwise. Creates and truncates nothing.
bool output_directory_usable(Program& program, const std::string& name);

// The same for the alignment files of a run without menus, which are opened only once there is
// an alignment to write: outfile_name when given, else the names made from the base `path`.
bool alignment_outputs_usable(Program& program, const std::string& path);

} // namespace malvorn
