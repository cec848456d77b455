// Every run of the run control, for the callers that start any of them (the command line and
// the menus): each header below belongs to the file that implements it.
//
// Contents: frame/align_runs.h (align, get_tree, reset_align, show_aln), frame/profile_runs.h
// (seq_input, profile_input, profile_align, new_sequence_align, reset_prf1, reset_prf2,
// fix_gaps), frame/tree_only_run.h (make_tree).
#pragma once

#include "frame/align_runs.h"
#include "frame/profile_runs.h"
#include "frame/tree_only_run.h"
