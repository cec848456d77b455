// The numbered text menus.
//
// Contents: main_menu.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Runs the main menu until the user leaves it.
void main_menu(Program& program);

} // namespace malvorn
