// Placeholder until the menus land.
#include "menus/main_menu.h"

#include "state/program_exit.h"

namespace malvorn {

void main_menu(Program& program) {
    program.console.error("The interactive menus are not available yet");
    exit_program(1);
}

} // namespace malvorn
