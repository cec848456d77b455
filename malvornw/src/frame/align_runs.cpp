// Placeholder until the multiple alignment runs land.
#include "frame/program_exit.h"
#include "frame/run_control.h"

namespace malvorn {

void align(Program& program, std::string&) {
    program.console.error("Multiple alignment is not available yet");
    exit_program(1);
}

void get_tree(Program& program, std::string&) {
    program.console.error("Aligning along a guide tree is not available yet");
    exit_program(1);
}

void reset_align(Program&) {}
void show_aln(Program&) {}

} // namespace malvorn
