// The command line of malvornw (placeholder until the option table lands).
#include "frame/command_line.h"

#include "frame/program_exit.h"

namespace malvorn {

void parse_params(Program& program, const std::vector<std::string>&, bool) {
    program.console.print("\n\n\n");
    program.console.print(" MALVORN %s Multiple Sequence Alignments\n\n\n",
                          program.settings.revision_level.c_str());
    exit_program(1);
}

} // namespace malvorn
