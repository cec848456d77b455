// Entry of malvornw: start-up in its fixed order, then the command line or the menus.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/distributed_stages.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "menus/main_menu.h"
#include "menus/menu_state.h"
#include "state/allocator_arenas.h"
#include "state/distributed.h"
#include "state/output_file.h"
#include "state/program_exit.h"

namespace {

// The program; its exit status.
int run_program(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    // An interrupted run leaves no half-written output's temporary file behind.
    malvorn::remove_temporaries_on_interrupt();
    malvorn::Console console(std::cout, std::cin);
    try {
        malvorn::MenuState menus = malvorn::init_amenu();
        malvorn::Program program(console);
        program.progress = malvorn::standard_error_progress();
        malvorn::start_up(program);
        // With arguments the command line runs once and ends the program, unless /interactive
        // hands what it loaded to the menus.
        if (argc > 1) {
            const std::vector<std::string> args(argv + 1, argv + argc);
            program.settings.usemenu = false;
            malvorn::parse_params(program, args, false);
        }
        malvorn::menu_session(program, menus);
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
    } catch (const std::exception& e) {
        // A fault of the program itself: say so in the framing of a fatal error.
        console.print("\n\nFATAL ERROR: Internal error: %s\n\n", e.what());
        console.flush();
        return 1;
    } catch (...) {
        console.write("\n\nFATAL ERROR: Internal error\n\n");
        console.flush();
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    malvorn::limit_allocator_arenas();
    // In a job started by an MPI launcher, process 0 is the program and the others only compute
    // their shares of its spread stages.
    if (malvorn::start_distributed(&argc, &argv) == malvorn::ProcessRole::helper)
        return malvorn::serve_distributed_stages();
    return malvorn::end_distributed(run_program(argc, argv));
}
