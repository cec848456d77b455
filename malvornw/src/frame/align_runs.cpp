// The complete alignment runs: a new guide tree and the alignment along it, or the alignment
// along a guide tree the user supplies; removing earlier gaps; showing the result.
//
// Contents: finish_alignment_run, align, get_tree, reset_align, show_aln.
#include "frame/align_runs.h"
#include "frame/file_dialogues.h"

#include <cstdio>

#include "frame/run_common.h"
#include "multiple/malign.h"
#include "output/alignment_output.h"
#include "state/file_handle.h"
#include "state/residue_codes.h"
#include "state/text_utils.h"
#include "state/worker_count.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Lines of the alignment shown per screen page, and the longest line read at once.
constexpr int page_lines = 22;
constexpr int show_line_max = 512;

// Alignment files are opened at the start of a run unless the menus run without asking.
bool opens_alignment_files(const Settings& s) {
    return s.usemenu || !s.interactive;
}

bool reset_requested(const Settings& s) {
    return s.reset_alignments_new || s.reset_alignments_all;
}

// The result is named after the input file, so opening its file empties an input in the
// Malvorn format. With menus the names are asked at the start; otherwise the files are opened
// once there is an alignment to write, and a failed run leaves them alone: here they are only
// checked.
bool prepare_alignment_files(Program& program, const std::string& path) {
    const Settings& s = program.settings;
    if (s.usemenu) return open_alignment_output(program, path);
    return !opens_alignment_files(s) || alignment_outputs_usable(program, path);
}

// The part both complete runs share once the guide tree is in place: the progressive alignment
// along the tree phylip_name, then (without menus) the opening of the alignment files and the
// output. False when the alignment or an output failed (reported).
bool align_along_tree(Program& program, std::string& phylip_name, const std::string& path) {
    const Settings& s = program.settings;
    ProfileContext context{program.store,         program.masks,   program.settings,
                           program.user_matrices, program.console, program.progress,
                           worker_count()};
    if (malign(context, phylip_name) <= 0) return false;
    if (!s.usemenu && opens_alignment_files(s) && !open_alignment_output(program, path))
        return false;
    return finish_alignment_run(program, {&phylip_name});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Common end of a run
// ---------------------------------------------------------------------------------------------

bool finish_alignment_run(Program& program, std::initializer_list<std::string*> tree_names) {
    const Settings& s = program.settings;
    if (s.usemenu) program.console.print("\n\n\n");
    const bool written =
        create_alignment_output({program.store, program.settings, program.masks, program.console},
                                program.output, 1, program.store.nseqs);
    if (s.showaln && s.usemenu) show_aln(program);
    for (std::string* name : tree_names) name->clear();
    return written;
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------

bool align(Program& program, std::string& phylip_name) {
    SequenceStore& store = program.store;
    const Settings& s = program.settings;

    if (!start_sequence_run(program, s.usemenu)) return false;
    const std::string path = get_path(store.seqname);
    if (!prepare_alignment_files(program, path)) return false;

    OutputFile tree_file;
    if (store.nseqs > 1) {
        tree_file = open_guide_tree_file(program, phylip_name, path,
                                         "\nEnter name for new GUIDE TREE           file  ");
        if (!tree_file) return false;
    }

    // A parameter file that cannot be written is reported; the run goes on and fails at the end.
    const bool parameters_written = !s.save_parameters || create_parameter_output(program);
    if (reset_requested(s)) reset_align(program);

    pairwise_step(program, 0, store.nseqs, 0, store.nseqs);

    // malign reads the tree back: it must be in place, and a tree that could not be written
    // ends the run.
    if (store.nseqs > 1 &&
        !write_guide_tree(program, std::move(tree_file), phylip_name, 1, store.nseqs))
        return false;

    return align_along_tree(program, phylip_name, path) && parameters_written;
}

bool get_tree(Program& program, std::string& phylip_name) {
    SequenceStore& store = program.store;
    const Settings& s = program.settings;
    Console& console = program.console;

    if (!start_sequence_run(program)) return false;
    const std::string path = get_path(store.seqname);
    if (!prepare_alignment_files(program, path)) return false;
    if (reset_requested(s)) reset_align(program);

    if (store.nseqs > 1) {
        if (s.usemenu) {
            const std::string proposed = path + "dnd";
            const std::string prompt = "\nEnter a name for the guide tree file [" + proposed + "]";
            const std::string answer = console.getstr(prompt, file_name_max);
            phylip_name = answer.empty() ? proposed : answer;
        }
        if (opens_alignment_files(s)) {
            FilePtr check = open_file(phylip_name, "r");
            if (!check) {
                console.error("Cannot open tree file [%s]", phylip_name.c_str());
                return false;
            }
        }
    } else {
        pairwise_step(program, 0, store.nseqs, 0, store.nseqs);
    }

    const bool parameters_written = !s.save_parameters || create_parameter_output(program);

    return align_along_tree(program, phylip_name, path) && parameters_written;
}

// ---------------------------------------------------------------------------------------------
// Removing gaps
// ---------------------------------------------------------------------------------------------

void reset_align(Program& program) {
    SequenceStore& store = program.store;
    const Settings& s = program.settings;
    const bool drop_aligner = s.reset_alignments_new || s.reset_alignments_all;
    const bool drop_input = s.reset_alignments_all;
    for (int i = 1; i <= store.nseqs; ++i) {
        auto& seq = store.seq_array[sz(i)];
        const int len = store.seqlen_array[sz(i)];
        int kept = 0;
        for (int j = 1; j <= len; ++j) {
            const int c = seq[sz(j)];
            if ((c == gap_pos1 && drop_aligner) || (c == gap_pos2 && drop_input)) continue;
            seq[sz(++kept)] = seq[sz(j)];
        }
        store.seqlen_array[sz(i)] = kept;
        store.realloc_seq(i, kept);
        store.seq_array[sz(i)][sz(kept) + 1] = end_mark_char;
    }
}

// ---------------------------------------------------------------------------------------------
// Showing the result
// ---------------------------------------------------------------------------------------------

void show_aln(Program& program) {
    const Settings& s = program.settings;
    const OutputState& out = program.output;
    Console& console = program.console;

    std::string name;
    if (s.output_malvorn)
        name = out.malvorn_outname;
    else if (s.output_nbrf)
        name = out.nbrf_outname;
    else if (s.output_gcg)
        name = out.gcg_outname;
    else if (s.output_phylip)
        name = out.phylip_outname;
    else if (s.output_gde)
        name = out.gde_outname;

    FilePtr file = open_file(name, "r");
    if (!file) {
        console.error("Cannot open file [%s]", name.c_str());
        return;
    }

    console.print("\n\n");
    char line[show_line_max + 1];
    int numlines = 0;
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        console.print("%s", line);
        if (++numlines >= page_lines) {
            console.print("\n");
            const std::string answer = console.getstr("Press [RETURN] to continue or  X  to stop");
            if (!answer.empty() && (answer[0] == 'x' || answer[0] == 'X')) return;
            numlines = 0;
        }
    }
    file.reset();
    console.print("\n");
    console.getstr("Press [RETURN] to continue");
}

} // namespace malvorn
