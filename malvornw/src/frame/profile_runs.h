// Loading sequences and profiles, and the two profile runs: profile 2 aligned to profile 1 as
// a whole, and the sequences of profile 2 added to profile 1 one by one.
//
// Contents: seq_input, profile_input, profile_align, new_sequence_align, reset_prf1,
// reset_prf2, fix_gaps.
//
// Tree name buffers as for the alignment runs (frame/align_runs.h). A run returns true when it
// completed its action, false when it stopped after reporting why.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Reads the sequence file store.seqname (asked for with menus) behind the loaded sequences
// (append) or in their place. Forgets both profiles' structure information, sets nseqs, empty
// false and the working settings of the type; reports "Sequences assumed to be %s" and, with
// menus, the accepted formats and every sequence. Returns the number read; the reader's
// negative result unchanged; 0 after "No sequences in file!  Bad format?".
int seq_input(Program& program, bool append);

// Reads profile 1 (store.profile_no not 2, into sequences 1..) or profile 2 (behind profile 1)
// from store.seqname, takes the reader's structure or mask over into that profile's masks
// (program.masks, from 0) and releases the reader's, and keeps the file name in
// profile1_name / profile2_name. Sets profile1_nseqs, nseqs, the empty flags and the working
// settings; reports the counts and the profile's sequences. Returns nseqs; 0 after "You must
// read in profile number 1 first" or "No sequences in file!  Bad format?"; the reader's
// negative result unchanged.
int profile_input(Program& program);

// Aligns profile 2 to profile 1 as a whole: each profile's guide tree is made from the
// identities already in it (or read from the named file: use_tree1_file / use_tree2_file, or
// the user's yes with menus), then palign1 and palign2; stops after the trees with
// new_tree1_file or new_tree2_file (a completed run). Secondary structures become gap-penalty
// masks. Without menus the alignment files (named after profile 1) are opened only when there
// is a result to write; when one of them is a profile file, "Output file name is the same as
// input file." goes to standard error and the file is written all the same. Empties both
// buffers after success. False when it stopped.
bool profile_align(Program& program, std::string& p1_tree_name, std::string& p2_tree_name);

// Adds the sequences of profile 2 to profile 1 one by one (seqalign) along a guide tree made
// from the pairs that involve a new sequence (or read from the named file: use_tree_file, or
// the user's yes with menus); stops after the tree with new_tree_file (a completed run). A
// structure or mask of a profile 2 holding several sequences is ignored for this run only
// (warned), use_ss2 being given back however the run ends. Output named after profile 2,
// opened and checked against the profile files as in profile_align. Empties the buffer after
// success. False when it stopped.
bool new_sequence_align(Program& program, std::string& phylip_name);

// Remove aligner gaps (reset_alignments_new or _all) and input gaps (reset_alignments_all)
// from profile 1 (sequences 1..profile1_nseqs) or profile 2 (the rest), compacting that
// profile's masks first over the length of its first sequence. Cost O(total length).
void reset_prf1(Program& program);
void reset_prf2(Program& program);

// Turns every aligner gap into an input gap in sequences 1..nseqs and in profile 1's masks
// (over the length of sequence 1), so that they stay fixed; profile 2's masks are left.
void fix_gaps(Program& program);

} // namespace malvorn
