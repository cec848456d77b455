// Placeholder until the pairwise stage lands.
#include "frame/run_common.h"

#include "frame/program_exit.h"
#include "output/alignment_output.h"

namespace malvorn {

void pairwise_step(Program& program, int, int, int, int) {
    program.console.error("Pairwise alignment is not available yet");
    exit_program(1);
}

FilePtr open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                             const char* prompt) {
    if (!tree_name.empty()) return open_explicit_file(program, tree_name);
    return open_output_file(program, prompt, base, tree_name, "dnd");
}

} // namespace malvorn
