// Fuzz target: the command-line parser in-process: the arguments are split and checked, then
// the parameter options applied to the settings, as the program does before its action. The
// input holds one argument a line. No action is run (no file is written); a user matrix named
// by an option is looked for in a private, empty working directory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/option_table.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "fuzz_console.h"
#include "state/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    malvorn::fuzz::enter_private_directory();
    std::vector<std::string> args;
    std::istringstream lines(malvorn::fuzz::text_of(data, size));
    for (std::string line; std::getline(lines, line);) args.push_back(line);

    malvorn::fuzz::StringConsole c;
    malvorn::Program program(c.console);
    try {
        malvorn::start_up(program);
        program.settings.dnaflag = size % 2 == 1;
        malvorn::CommandLine cl;
        if (malvorn::check_param(args, cl, c.console) > 0) malvorn::set_optional_param(program, cl);
    } catch (const malvorn::ProgramExit&) {
        // Refusals end the program with a status: a defined end.
    }
    return 0;
}
