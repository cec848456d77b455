// Placeholder until the guide-tree run lands.
#include "frame/program_exit.h"
#include "frame/run_control.h"

namespace malvorn {

void make_tree(Program& program, std::string&) {
    program.console.error("Making a guide tree is not available yet");
    exit_program(1);
}

} // namespace malvorn
