// Start-up of malvornw and the choice between the command line and the menus.
#include "frame/startup.h"

#include "frame/command_line.h"
#include "matrices/matrix_choice.h"
#include "menus/main_menu.h"

namespace malvorn {

void start_up(Program& program) {
    init_interface(program);
    init_matrix(program.console);
}

void run_program(Program& program, const std::vector<std::string>& args) {
    if (!args.empty()) {
        program.settings.usemenu = false;
        parse_params(program, args, false);
    }
    program.settings.usemenu = true;
    program.settings.interactive = true;
    main_menu(program);
}

} // namespace malvorn
