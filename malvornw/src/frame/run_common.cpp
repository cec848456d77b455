// Steps shared by every alignment run: the pairwise step, opening and writing the guide tree
// file.
//
// Contents: start_sequence_run, pairwise_step, open_guide_tree_file, write_guide_tree,
// output_directory_usable, alignment_outputs_usable.
#include "frame/run_common.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "frame/distributed_stages.h"
#include "frame/file_dialogues.h"
#include "matrices/matrix_choice.h"
#include "output/alignment_output.h"
#include "pairwise/fast_pairwise.h"
#include "pairwise/full_pairwise.h"
#include "state/worker_count.h"
#include "trees/guide_tree.h"

namespace malvorn {

// A single sequence passes here, so a caller that needs two, such as make_tree, checks for that
// itself. A refused run returns before the masks are touched.
bool start_sequence_run(Program& program, bool report) {
    if (program.store.nseqs <= 0) {
        if (report) program.console.error("No sequences in memory. Load sequences first.");
        return false;
    }
    clear_structure_info(program.masks);
    return true;
}

// Both ranges count sequences from 0: make_tree passes 0 and nseqs for each, whereas it gives
// write_guide_tree a first_seq of 1.
void pairwise_step(Program& program, int istart, int iend, int jstart, int jend) {
    // Must come first, because both parameter sets below are built from program.settings.
    load_working_settings(program.settings);
    program.console.info("Start of Pairwise alignments");
    program.console.info("Aligning...");
    SequenceStore& store = program.store;
    if (program.settings.quick_pairalign) {
        const KtupleParams params = ktuple_params(program.settings);
        // Keep this a named local: it then lives until the return and so spans show_pair, while an
        // unnamed temporary would end before the call.
        const StageScope stage = spread_fast_pairwise(store, params, istart, iend, jstart, jend);
        show_pair(store, params, store.tmat(), program.console, istart, iend, jstart, jend,
                  worker_count(), program.progress);
        return;
    }
    FullPairParams params = full_pair_params(program.settings);
    // Set before the stage is spread, so that spread_full_pairwise and pairalign receive the same
    // matrix.
    params.chosen = choose_pairwise_matrix(program.settings, program.user_matrices, program.console,
                                           params.matrix);
    const StageScope stage = spread_full_pairwise(store, params, istart, iend, jstart, jend);
    pairalign(store, params, store.tmat(), program.console, istart, iend, jstart, jend,
              worker_count(), program.progress);
}

OutputFile open_guide_tree_file(Program& program, std::string& tree_name, const std::string& base,
                                const char* prompt, bool profile_run) {
    // A given name bypasses the prompt, the base and the profile_run check.
    if (!tree_name.empty()) return open_explicit_file(program.console, tree_name);
    return open_output_file(program, prompt, base, tree_name, "dnd", profile_run);
}

bool write_guide_tree(Program& program, OutputFile file, const std::string& tree_name,
                      int first_seq, int nseqs) {
    // The file is moved into guide_tree, so only tree_name is left for the messages.
    if (!guide_tree(program.store, std::move(file), first_seq, nseqs)) {
        program.console.error("Cannot write output file [%s]", tree_name.c_str());
        return false;
    }
    program.console.info("Guide tree        file created:   [%s]", tree_name.c_str());
    return true;
}

bool output_directory_usable(Program& program, const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(name).parent_path();
    // "out.dnd" has an empty parent path, which is_directory would reject; "trees/out.dnd" gives
    // "trees".
    if (dir.empty()) dir = ".";
    // With an error code is_directory returns false instead of throwing, so a failed lookup is
    // also reported as no such directory.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        program.console.error("Cannot open output file [%s]: no such directory", name.c_str());
        return false;
    }
    // Creating a file in a directory takes search permission as well as write permission.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        program.console.error("Cannot open output file [%s]: directory not writable", name.c_str());
        return false;
    }
    return true;
}

bool alignment_outputs_usable(Program& program, const std::string& path) {
    const std::string& outfile = program.settings.outfile_name;
    // Only the parent directory is examined, so the base path serves without its final extension.
    return output_directory_usable(program, outfile.empty() ? path : outfile);
}

} // namespace malvorn
