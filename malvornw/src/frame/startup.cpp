// Start-up of malvornw and the choice between the command line and the menus.
#include "frame/startup.h"

#include "frame/command_line.h"
#include "frame/program_exit.h"

namespace malvorn {

void start_up(Program& program) {
    init_interface(program);
}

void run_program(Program& program, const std::vector<std::string>& args) {
    if (!args.empty()) {
        program.settings.usemenu = false;
        parse_params(program, args, false);
    }
    program.settings.usemenu = true;
    program.settings.interactive = true;
    program.console.error("The interactive menus are not available yet");
    exit_program(1);
}

} // namespace malvorn
