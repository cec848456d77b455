// Placeholder until the sequence input and profile runs land.
#include "frame/program_exit.h"
#include "frame/run_control.h"
#include "input/readseqs.h"

namespace malvorn {

int seq_input(Program& program, bool append) {
    return readseqs(program, append ? program.store.nseqs + 1 : 1);
}

int profile_input(Program& program) {
    program.console.error("Profile alignment is not available yet");
    exit_program(1);
}

void profile_align(Program& program, std::string&, std::string&) {
    program.console.error("Profile alignment is not available yet");
    exit_program(1);
}

void new_sequence_align(Program& program, std::string&) {
    program.console.error("Adding sequences to a profile is not available yet");
    exit_program(1);
}

void reset_prf1(Program&) {}
void reset_prf2(Program&) {}
void fix_gaps(Program&) {}

} // namespace malvorn
