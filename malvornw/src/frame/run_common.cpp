// Steps shared by every alignment run: the pairwise step and opening the guide tree file.
//
// Contents: pairwise_step, open_guide_tree_file.
#include "frame/run_common.h"

#include "output/alignment_output.h"
#include "pairwise/fast_pairwise.h"
#include "pairwise/full_pairwise.h"

namespace malvorn {

void pairwise_step(Program& program, int istart, int iend, int jstart, int jend) {
    load_working_settings(program.settings);
    program.console.info("Start of Pairwise alignments");
    program.console.info("Aligning...");
    if (program.settings.quick_pairalign)
        show_pair(program, istart, iend, jstart, jend);
    else
        pairalign(program, istart, iend, jstart, jend);
}

FilePtr open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                             const char* prompt) {
    if (!tree_name.empty()) return open_explicit_file(program, tree_name);
    return open_output_file(program, prompt, base, tree_name, "dnd");
}

} // namespace malvorn
