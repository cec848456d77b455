// The alignment runs: loading sequences and profiles, and the five kinds of run.
//
// Contents: seq_input, profile_input, align, make_tree, get_tree, profile_align,
// new_sequence_align, reset_align, reset_prf1, reset_prf2, fix_gaps, show_aln.
//
// The command line and the menus call these; neither does any of their steps itself. Tree
// name buffers: an empty buffer means "propose a name from the input file"; a run empties the
// buffer after success.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Reads a sequence file (appending behind the loaded sequences or replacing them). Returns the
// number read, 0 or less on failure.
int seq_input(Program& program, bool append);
// Reads profile 1 or 2 (store.profile_no). Returns nseqs after the read, 0 or less on failure.
int profile_input(Program& program);

void align(Program& program, std::string& phylip_name);
void make_tree(Program& program, std::string& phylip_name);
void get_tree(Program& program, std::string& phylip_name);
void profile_align(Program& program, std::string& p1_tree_name, std::string& p2_tree_name);
void new_sequence_align(Program& program, std::string& phylip_name);

void reset_align(Program& program);
void reset_prf1(Program& program);
void reset_prf2(Program& program);
void fix_gaps(Program& program);
void show_aln(Program& program);

} // namespace malvorn
