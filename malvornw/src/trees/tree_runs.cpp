// Placeholder until the tree runs land.
#include "trees/tree_runs.h"

#include "frame/program_exit.h"

namespace malvorn {

void phylogenetic_tree(Program& program, std::string&, std::string&, std::string&) {
    program.console.error("Phylogenetic trees are not available yet");
    exit_program(1);
}

void bootstrap_tree(Program& program, std::string&, std::string&) {
    program.console.error("Bootstrap trees are not available yet");
    exit_program(1);
}

} // namespace malvorn
