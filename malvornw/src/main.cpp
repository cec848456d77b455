// Entry of malvornw: start-up in its fixed order, then the command line or the menus.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/program.h"
#include "state/program_exit.h"
#include "frame/startup.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    malvorn::Console console(std::cout, std::cin);
    try {
        malvorn::Program program(console);
        malvorn::start_up(program);
        std::vector<std::string> args(argv + 1, argv + argc);
        malvorn::run_program(program, args);
        console.flush();
        return 0;
    } catch (const malvorn::ProgramExit& e) {
        console.flush();
        return e.status;
    } catch (const std::bad_alloc&) {
        // Running out of memory is fatal wherever it happens.
        console.write("\n\nFATAL ERROR: Out of memory\n\n\n");
        console.flush();
        return 1;
    }
}
