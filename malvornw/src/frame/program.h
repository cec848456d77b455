// The program-wide state of one malvornw process, owned by main.
//
// Contents: Program, init_interface.
//
// Code that needs program-wide state takes Program& (or the one member it needs); nothing
// else in the program is mutable and global.
#pragma once

#include "state/console.h"
#include "state/output_state.h"
#include "state/profile_masks.h"
#include "state/progress.h"
#include "state/sequence_store.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn {

struct Program {
    explicit Program(Console& c) : console(c) {}

    Console& console;
    Settings settings;
    SequenceStore store;
    ProfileMasks masks;
    UserMatrices user_matrices;
    OutputState output;
    // The progress line of the long stages; disabled unless main gives it a terminal.
    Progress progress;
};

// Marks the sequence store and both profiles empty.
void init_interface(Program& program);

} // namespace malvorn
