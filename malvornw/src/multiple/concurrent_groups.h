// The groups phase of the progressive alignment with the steps of disjoint subtrees aligned at
// the same time: each step's profile alignment (prfalign) computed on the worker pool as soon as
// the steps below it are written back, the report lines and the store as the step-by-step loop
// leaves them.
//
// Contents: concurrent_groups_allowed, align_sets_concurrently.
//
// Index bases: sets from 1 (entry 0 empty); sequences 1..nseqs (flags, maxid entry 0 unused).
#pragma once

#include <vector>

#include "multiple/malign.h"
#include "multiple/prfalign.h"
#include "trees/alignment_sets.h"

namespace malvorn {

// True when the steps of the groups phase can be aligned side by side with the outcome of the
// step-by-step loop: more than one worker, no profile masks (every step rewrites them, so each
// would wait for the one before) and no user matrix series (its one warning belongs to the
// first step in order that finds no member for its similarity).
bool concurrent_groups_allowed(const ProfileContext& context, unsigned workers);

// The groups phase of malign over sets 1..sets.size() - 1, as malign's loop of align_group
// does it: a set's members whose maxid is above divergence_cutoff are placed (output_index
// through ix, aligned) and aligned against each other, and the report of every set, its
// alignment's standard error text and messages then "Group %d: Sequences:%4d      Score:%d" or
// "Group %d:                     Delayed", comes out in set order, each set counted on
// context.progress as it is reported. A step is computed once every earlier step sharing one
// of its sequences (the steps of its subtree) is written back: `workers` workers each take the
// lowest such step, compute it from the store and write it back, and whichever worker finishes
// a step prints the reports then due (holding the lock, so one at a time).
// Store rows and lengths, max_aln_length, the output order, aligned and ix end as with the
// loop. Returns -1 when a step's score is negative (the loop's reports up to that step's
// messages printed, the store as the loop leaves it: every step to that one written back,
// none after), 0 otherwise. Cost: the loop's, spread over the workers as far as the tree allows
// (the steps along its longest path one after the other); one copy of the rows is kept for the
// negative case.
int align_sets_concurrently(ProfileContext& context, const std::vector<AlignmentSet>& sets,
                            const std::vector<int>& maxid, std::vector<int>& aligned, int& ix,
                            bool distance_tree, unsigned workers);

} // namespace malvorn
