// Steps shared by every alignment run.
//
// Contents: start_sequence_run, pairwise_step, open_guide_tree_file, write_guide_tree,
// output_directory_usable, alignment_outputs_usable.
#pragma once

#include <string>

#include "frame/program.h"
#include "state/output_file.h"

namespace malvorn {

// The start of a run on the loaded sequences. Without any it reports "No sequences in memory.
// Load sequences first." (when `report`) and gives false; otherwise it clears the structure
// information an earlier profile run left.
bool start_sequence_run(Program& program, bool report = true);

// Loads the eight working settings for the current type, reports "Start of Pairwise
// alignments" and "Aligning...", then fills tmat with show_pair (quick_pairalign) or pairalign
// (with the pairwise matrix chosen first) over the given ranges, on worker_count() workers.
void pairwise_step(Program& program, int istart, int iend, int jstart, int jend);

// Opens the guide tree file: the name in tree_name when it is not empty, otherwise proposed
// from base + "dnd" (asked for with `prompt` when menus are on; for a profile run checked
// against both profile files, see open_output_file). Not open on failure (reported). The file
// of the name is replaced only when guide_tree commits the tree.
OutputFile open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                                const char* prompt, bool profile_run = false);

// Writes the guide tree of sequences first_seq..first_seq + nseqs - 1 into `file` (guide_tree)
// and announces it with "Guide tree        file created:   [%s]" and tree_name once it is in
// place; a write that failed reports "Cannot write output file [%s]" instead and gives false.
bool write_guide_tree(Program& program, OutputFile file, const std::string& tree_name,
                      int first_seq, int nseqs);

// Whether the directory a file named `name` goes into (the current directory for a bare name)
// exists and may be written, so that a run can refuse before its long stages rather than
// after them. Reports "Cannot open output file [%s]: no such directory" or "Cannot open output
// file [%s]: directory not writable" otherwise. Creates and truncates nothing.
bool output_directory_usable(Program& program, const std::string& name);

// The same for the alignment files of a run without menus, which are opened only once there is
// an alignment to write: outfile_name when given, else the names made from the base `path`.
bool alignment_outputs_usable(Program& program, const std::string& path);

} // namespace malvorn
