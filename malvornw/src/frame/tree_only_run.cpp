// The guide-tree-only run: pairwise distances and the neighbour-joining guide tree, no alignment.
//
// Contents: make_tree.
#include "frame/tree_only_run.h"

#include "frame/align_runs.h"
#include "frame/file_dialogues.h"
#include "frame/run_common.h"
#include "state/text_utils.h"

namespace malvorn {

bool make_tree(Program& program, std::string& phylip_name) {
    SequenceStore& store = program.store;
    const Settings& s = program.settings;
    Console& console = program.console;

    if (!start_sequence_run(program)) return false;
    if (s.reset_alignments_new || s.reset_alignments_all) reset_align(program);

    if (store.nseqs <= 1) {
        console.error("Less than 2 sequences in memory. Phylogenetic tree cannot be built.");
        return false;
    }
    // Without menus the name is known now: a file that cannot be made is refused before the
    // pairwise stage.
    const std::string path = get_path(store.seqname);
    if (!s.usemenu && !output_directory_usable(program, phylip_name.empty() ? path : phylip_name))
        return false;
    const bool parameters_written = !s.save_parameters || create_parameter_output(program);

    pairwise_step(program, 0, store.nseqs, 0, store.nseqs);

    OutputFile tree_file = open_guide_tree_file(program, phylip_name, path,
                                                "\nEnter name for new GUIDE TREE           file  ");
    if (!tree_file) return false;
    const bool written =
        write_guide_tree(program, std::move(tree_file), phylip_name, 1, store.nseqs);
    phylip_name.clear();
    return written && parameters_written;
}

} // namespace malvorn
