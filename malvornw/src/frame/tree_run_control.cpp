// The tree runs as the command line and the menus start them.
//
// Contents: opening the outputs; waiting after a warning; phylogenetic_tree; bootstrap_tree.
#include "frame/tree_run_control.h"

#include <utility>

#include "frame/distributed_stages.h"
#include "frame/file_dialogues.h"
#include "output/alignment_output.h"
#include "state/text_utils.h"
#include "state/worker_count.h"
#include "trees/tree_runs.h"

namespace malvorn {

namespace {

// Opens one output into `output` when it is selected: a name given on the command line is
// opened as it is; an empty buffer is proposed from the input file's name (and asked for with
// menus). The name used is left in the buffer. False when the file could not be opened
// (reported).
bool open_tree_output(Program& program, bool selected, std::string& name, const char* prompt,
                      const char* extension, TreeOutput& output) {
    if (!selected) return true;
    output.file = !name.empty() ? open_explicit_file(program.console, name)
                                : open_output_file(program, prompt, get_path(program.store.seqname),
                                                   name, extension);
    output.name = name;
    return static_cast<bool>(output.file);
}

void wait_for_return(Program& program) {
    if (program.settings.usemenu) program.console.getstr("Press [RETURN] to continue");
}

} // namespace

bool phylogenetic_tree(Program& program, std::string& phylip_name, std::string& malvorn_name,
                       std::string& dist_name) {
    const Settings& s = program.settings;
    if (tree_run_refused(program.store, program.console)) return false;

    TreeRunOutputs outputs;
    if (!open_tree_output(program, s.output_tree_malvorn, malvorn_name,
                          "\nEnter name for MALVORN    tree output file  ", "nj", outputs.report))
        return false;
    if (!open_tree_output(program, s.output_tree_phylip, phylip_name,
                          "\nEnter name for PHYLIP     tree output file  ", "ph", outputs.phylip))
        return false;
    if (!open_tree_output(program, s.output_tree_distances, dist_name,
                          "\nEnter name for distance matrix output file  ", "dst",
                          outputs.distances))
        return false;

    TreeRun run(program.store, s, program.console, std::move(outputs), worker_count());
    if (run.distances()) wait_for_return(program);
    return run.finish();
}

bool bootstrap_tree(Program& program, std::string& phylip_name, std::string& malvorn_name) {
    Settings& s = program.settings;
    Console& console = program.console;
    if (bootstrap_run_refused(program.store, s, console)) return false;

    TreeRunOutputs outputs;
    if (!open_tree_output(program, s.output_tree_malvorn, malvorn_name,
                          "\nEnter name for bootstrap output file  ", "njb", outputs.report))
        return false;
    if (!open_tree_output(program, s.output_tree_phylip, phylip_name,
                          "\nEnter name for bootstrap output file  ", "phb", outputs.phylip))
        return false;

    BootstrapRun run(program.store, s, console, std::move(outputs), worker_count(),
                     program.progress);
    run.run_trials = spread_bootstrap_trials;
    if (run.full_data()) wait_for_return(program);
    if (s.usemenu) {
        s.boot_ran_seed =
            static_cast<unsigned>(console.getint("\n\nEnter seed no. for random number generator ",
                                                 1, 1000, static_cast<int>(s.boot_ran_seed)));
        s.boot_ntrials =
            console.getint("\n\nEnter number of bootstrap trials ", 1, 10000, s.boot_ntrials);
    }
    if (run.trials(s.boot_ran_seed, s.boot_ntrials, s.usemenu)) wait_for_return(program);
    return run.finish();
}

} // namespace malvorn
