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

// Reads the sequence file store.seqname (asked for with menus) behind the loaded sequences
// (append) or in their place. Forgets both profiles' structure information, sets nseqs, empty
// false and the gap settings of the type; reports "Sequences assumed to be %s" and, with
// menus, the accepted formats and every sequence. Returns the number read; the reader's
// negative result unchanged; 0 after "No sequences in file!  Bad format?".
int seq_input(Program& program, bool append);
// Reads profile 1 (store.profile_no not 2, into sequences 1..) or profile 2 (behind profile 1)
// from store.seqname, takes the reader's structure or mask over into that profile's masks
// (program.masks, from 0) and releases the reader's, and keeps the file name in
// profile1_name / profile2_name. Sets profile1_nseqs, nseqs, the empty flags and the gap
// settings; reports the counts and the profile's sequences. Returns nseqs; 0 after "You must
// read in profile number 1 first" or "No sequences in file!  Bad format?"; the reader's
// negative result unchanged.
int profile_input(Program& program);

void align(Program& program, std::string& phylip_name);
void make_tree(Program& program, std::string& phylip_name);
void get_tree(Program& program, std::string& phylip_name);
// Aligns profile 2 to profile 1 as a whole: each profile's guide tree is made from the
// identities already in it (or read from the named file: use_tree1_file / use_tree2_file, or
// the user's yes with menus), then palign1 and palign2; stops after the trees with
// new_tree1_file or new_tree2_file. Secondary structures become gap-penalty masks. Without
// menus the alignment files (named after profile 1) are opened only when there is a result
// to write. Empties both buffers after success. Failures are reported and end the run.
void profile_align(Program& program, std::string& p1_tree_name, std::string& p2_tree_name);
// Adds the sequences of profile 2 to profile 1 one by one (seqalign) along a guide tree made
// from the pairs that involve a new sequence (or read from the named file: use_tree_file, or
// the user's yes with menus); stops after the tree with new_tree_file. A structure or mask of
// a profile 2 holding several sequences is ignored for this run only (warned), use_ss2 being
// given back however the run ends. Output named after profile 2, opened as in
// profile_align. Empties the buffer after success.
void new_sequence_align(Program& program, std::string& phylip_name);

void reset_align(Program& program);
// Remove aligner gaps (reset_alignments_new or _all) and input gaps (reset_alignments_all)
// from profile 1 (sequences 1..profile1_nseqs) or profile 2 (the rest), compacting that
// profile's masks first over the length of its first sequence. Cost O(total length).
void reset_prf1(Program& program);
void reset_prf2(Program& program);
// Turns every aligner gap into an input gap in sequences 1..nseqs and in profile 1's masks
// (over the length of sequence 1), so that they stay fixed; profile 2's masks are left.
void fix_gaps(Program& program);
void show_aln(Program& program);

} // namespace malvorn
