// Loading sequences and profiles, and the two profile runs: profile 2 aligned to profile 1 as
// a whole, and the sequences of profile 2 added to profile 1 one by one.
//
// Contents: seq_input, profile_input, profile_align, new_sequence_align, reset_prf1,
// reset_prf2, fix_gaps.
#include "frame/profile_runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "frame/align_runs.h"
#include "frame/file_dialogues.h"
#include "frame/run_common.h"
#include "input/readseqs.h"
#include "input/structure_masks.h"
#include "multiple/malign.h"
#include "multiple/profile_align.h"
#include "output/alignment_output.h"
#include "state/file_handle.h"
#include "state/residue_codes.h"
#include "state/string_format.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Alignment files are opened at the start of a run unless the menus run without asking.
bool opens_alignment_files(const Settings& s) {
    return s.usemenu || !s.interactive;
}

bool reset_requested(const Settings& s) {
    return s.reset_alignments_new || s.reset_alignments_all;
}

const char* type_name(const Settings& s) {
    return s.dnaflag ? "DNA" : "PROTEIN";
}

// The length of a profile's first sequence, which its masks cover.
int first_length(const SequenceStore& store, int first_seq) {
    return first_seq >= 1 && sz(first_seq) < store.seqlen_array.size()
               ? store.seqlen_array[sz(first_seq)]
               : 0;
}

// ---------------------------------------------------------------------------------------------
// Structure information of a profile
// ---------------------------------------------------------------------------------------------

// The structure information one profile owns.
struct ProfileStructure {
    int& struct_penalties;
    std::string& sec_struct_mask;
    std::string& gap_penalty_mask;
    std::string& ss_name;
};

ProfileStructure profile_structure(ProfileMasks& m, int profile) {
    if (profile == 1)
        return {m.struct_penalties1, m.sec_struct_mask1, m.gap_penalty_mask1, m.ss_name1};
    return {m.struct_penalties2, m.sec_struct_mask2, m.gap_penalty_mask2, m.ss_name2};
}

// Forgets a profile's structure information, then takes over what the reader found in the
// file just read (masks of max_aln_length characters, the name of at most 30).
void take_over_structure(Program& program, int profile, int first_seq) {
    ProfileMasks& m = program.masks;
    ProfileStructure p = profile_structure(m, profile);
    p.struct_penalties = struct_none;
    p.sec_struct_mask.clear();
    p.gap_penalty_mask.clear();
    p.ss_name.clear();
    if (m.struct_penalties == struct_none) return;

    const std::size_t len = sz(program.store.max_aln_length);
    p.struct_penalties = m.struct_penalties;
    if (m.struct_penalties == struct_secondary) {
        p.sec_struct_mask = m.sec_struct_mask.substr(0, len);
        p.sec_struct_mask.resize(len, '.');
    }
    p.gap_penalty_mask = m.gap_penalty_mask.substr(0, len);
    p.gap_penalty_mask.resize(len, '1');
    p.ss_name = m.ss_name.substr(0, max_name_length);
    if (program.settings.debug > 0) {
        const int shown = first_length(program.store, first_seq);
        for (int i = 0; i < shown && sz(i) < p.gap_penalty_mask.size(); ++i)
            program.console.print("%c", p.gap_penalty_mask[sz(i)]);
        program.console.print("\n");
    }
}

// Derives the gap-penalty mask of a profile that brought a secondary structure, over the
// length of its first sequence.
void structure_to_mask(Program& program, int profile, int first_seq) {
    ProfileStructure p = profile_structure(program.masks, profile);
    if (p.struct_penalties != struct_secondary) return;
    calc_gap_penalty_mask(program.settings, first_length(program.store, first_seq),
                          p.sec_struct_mask, p.gap_penalty_mask);
}

// ---------------------------------------------------------------------------------------------
// Gap removal and fixing
// ---------------------------------------------------------------------------------------------

// Whether a gap of this code goes when gaps are reset.
bool dropped(const Settings& s, int code) {
    return (code == gap_pos1 && reset_requested(s)) || (code == gap_pos2 && s.reset_alignments_all);
}

// Moves the kept characters of positions 0..len - 1 of a mask together; what lies beyond
// len stays behind them.
void compact_mask(const Settings& s, std::string& mask, int len) {
    const std::size_t n = std::min(sz(len), mask.size());
    std::string kept;
    kept.reserve(mask.size());
    for (std::size_t j = 0; j < n; ++j)
        if (!dropped(s, static_cast<unsigned char>(mask[j]))) kept.push_back(mask[j]);
    kept.append(mask, n, std::string::npos);
    mask = std::move(kept);
}

void compact_profile_masks(Program& program, int profile, int first_seq) {
    ProfileStructure p = profile_structure(program.masks, profile);
    const int len = first_length(program.store, first_seq);
    if (p.struct_penalties != struct_none) compact_mask(program.settings, p.gap_penalty_mask, len);
    if (p.struct_penalties == struct_secondary)
        compact_mask(program.settings, p.sec_struct_mask, len);
}

// Removes the gaps that a reset drops from sequences first..last, keeping residues in order.
void compact_sequences(Program& program, int first, int last) {
    SequenceStore& store = program.store;
    for (int i = first; i <= last; ++i) {
        auto& seq = store.seq_array[sz(i)];
        const int len = store.seqlen_array[sz(i)];
        int kept = 0;
        for (int j = 1; j <= len; ++j) {
            if (dropped(program.settings, seq[sz(j)])) continue;
            seq[sz(++kept)] = seq[sz(j)];
        }
        store.seqlen_array[sz(i)] = kept;
        store.realloc_seq(i, kept);
        store.seq_array[sz(i)][sz(kept) + 1] = end_mark_char;
    }
}

void fix_mask(std::string& mask, int len) {
    const std::size_t n = std::min(sz(len), mask.size());
    for (std::size_t j = 0; j < n; ++j)
        if (mask[j] == static_cast<char>(gap_pos1)) mask[j] = static_cast<char>(gap_pos2);
}

// ---------------------------------------------------------------------------------------------
// Guide trees of the profile runs
// ---------------------------------------------------------------------------------------------

// With menus, offers an existing guide tree file next to the profile file; true (and the
// name in tree_name) when the user takes it.
bool offer_existing_tree(Program& program, const std::string& profile_name, const char* fmt,
                         std::string& tree_name) {
    const std::string name = get_path(profile_name) + "dnd";
    if (!open_file(name, "r")) return false;
    const std::string answer = program.console.getstr(strprintf(fmt, name.c_str()));
    if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) return false;
    tree_name = name;
    return true;
}

// Whether a profile of `nseqs` sequences is aligned along an existing guide tree: with menus the
// one named after the profile is offered (offer_existing_tree with `fmt`), otherwise `given`
// says. A profile of one sequence needs no tree.
bool uses_existing_tree(Program& program, int nseqs, const std::string& profile_name,
                        const char* fmt, std::string& tree_name, bool given) {
    if (nseqs <= 1) return false;
    if (program.settings.usemenu) return offer_existing_tree(program, profile_name, fmt, tree_name);
    return given;
}

// The distances of sequences first..last from their identities as aligned now, cut to a whole
// percent.
void profile_distances(SequenceStore& store, int first, int last) {
    DistanceTable& tmat = store.tmat();
    for (int i = first; i <= last; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            const int p = static_cast<int>(countid(store, i, j));
            const double d = (100.0 - p) / 100.0;
            tmat[sz(i)][sz(j)] = d;
            tmat[sz(j)][sz(i)] = d;
        }
    }
}

// Makes and writes the guide tree of one profile (sequences first..last). False when the
// tree file cannot be opened or written (reported).
bool make_profile_tree(Program& program, int first, int last, std::string& tree_name,
                       const std::string& profile_name, const char* prompt) {
    profile_distances(program.store, first, last);
    OutputFile file =
        open_guide_tree_file(program, tree_name, get_path(profile_name), prompt, true);
    if (!file) return false;
    return write_guide_tree(program, std::move(file), tree_name, first, last - first + 1);
}

// Turns use_ss2 off for one run and gives its value back when the run ends, however it ends.
class UseSs2Suspension {
  public:
    explicit UseSs2Suspension(Settings& s) : settings_(s), saved_(s.use_ss2) {}
    UseSs2Suspension(const UseSs2Suspension&) = delete;
    UseSs2Suspension& operator=(const UseSs2Suspension&) = delete;
    ~UseSs2Suspension() { restore(); }
    void suspend() { settings_.use_ss2 = false; }
    void restore() { settings_.use_ss2 = saved_; }

  private:
    Settings& settings_;
    bool saved_;
};

// Opens the alignment files of a batch profile run (named from `path`). An output that
// replaces one of the profile files is written all the same, as for a sequence file, but the
// user is told on standard error, which leaves the console text as it is.
bool open_profile_output(Program& program, const std::string& path) {
    if (!open_alignment_output(program, path, true)) return false;
    const OutputState& o = program.output;
    const SequenceStore& store = program.store;
    const std::pair<const OutputFile*, const std::string*> outputs[] = {
        {&o.malvorn_outfile, &o.malvorn_outname},
        {&o.gcg_outfile, &o.gcg_outname},
        {&o.nbrf_outfile, &o.nbrf_outname},
        {&o.phylip_outfile, &o.phylip_outname},
        {&o.gde_outfile, &o.gde_outname}};
    for (const auto& [file, name] : outputs) {
        if (!*file) continue;
        for (const std::string* profile : {&store.profile1_name, &store.profile2_name}) {
            std::error_code ec;
            if (!profile->empty() && std::filesystem::equivalent(*name, *profile, ec)) {
                std::fprintf(stderr, "Output file name is the same as input file.\n");
                return true;
            }
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

int seq_input(Program& program, bool append) {
    SequenceStore& store = program.store;
    Settings& s = program.settings;
    Console& console = program.console;

    if (s.usemenu) {
        console.print("\n\nSequences should all be in 1 file.\n");
        console.print("\n7 formats accepted: \n");
        console.print(
            "NBRF/PIR, EMBL/SwissProt, Pearson (Fasta), GDE, Malvorn, GCG/MSF, RSF.\n\n\n");
    }
    const int old_nseqs = store.nseqs;
    const int count = read_sequence_file(program, append ? old_nseqs + 1 : 1);
    if (count < 0) return count;
    if (count == 0) {
        console.error("No sequences in file!  Bad format?");
        return 0;
    }
    clear_structure_info(program.masks);
    store.nseqs = append ? old_nseqs + count : count;

    console.info("Sequences assumed to be %s", type_name(s));
    if (s.usemenu) {
        console.print("\n\n");
        report_sequences(store, s.dnaflag, console, 1, store.nseqs);
    }
    load_working_settings(s);
    store.empty = false;
    return count;
}

int profile_input(Program& program) {
    SequenceStore& store = program.store;
    Settings& s = program.settings;
    Console& console = program.console;
    ProfileMasks& m = program.masks;

    if (store.profile_no == 2 && store.profile1_empty) {
        console.error("You must read in profile number 1 first");
        return 0;
    }

    int count = 0;
    if (store.profile_no == 2) {
        count = read_sequence_file(program, store.profile1_nseqs + 1);
        if (count == 0) console.error("No sequences in file!  Bad format?");
        if (count > 0) {
            take_over_structure(program, 2, store.profile1_nseqs + 1);
            console.info("No. of seqs in profile=%d", count);
            store.nseqs = count + store.profile1_nseqs;
            console.info("Total no. of seqs     =%d", store.nseqs);
            store.profile2_empty = false;
            store.empty = false;
            // The runs name their files after the profile files; the menus read a profile
            // under a name typed at the prompt, so the name is kept here.
            store.profile2_name = store.seqname;
        }
    } else {
        count = read_sequence_file(program, 1);
        if (count == 0) console.error("No sequences in file!  Bad format?");
        if (count > 0) {
            store.profile1_nseqs = store.nseqs = count;
            take_over_structure(program, 1, 1);
            console.info("No. of seqs=%d", count);
            store.profile1_empty = false;
            store.profile2_empty = true;
            store.profile1_name = store.seqname;
        }
    }

    m.sec_struct_mask.clear();
    m.gap_penalty_mask.clear();
    m.ss_name.clear();
    if (count <= 0) return count;

    console.info("Sequences assumed to be %s", type_name(s));
    if (s.usemenu) console.print("\n\n");
    const int first = store.profile2_empty ? 1 : store.profile1_nseqs + 1;
    report_sequences(store, s.dnaflag, console, first, store.nseqs);
    load_working_settings(s);
    return store.nseqs;
}

// ---------------------------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------------------------

bool profile_align(Program& program, std::string& p1_tree_name, std::string& p2_tree_name) {
    SequenceStore& store = program.store;
    const Settings& s = program.settings;
    Console& console = program.console;

    if (store.profile1_empty || store.profile2_empty) {
        console.error("No sequences in memory. Load sequences first.");
        return false;
    }
    // The result is named after profile 1, so opening its file empties the profile itself.
    // With menus the names are asked at the start; otherwise the files are opened only once
    // there is an alignment to write, and a run that stops after the trees opens none.
    const bool trees_only = s.new_tree1_file || s.new_tree2_file;
    const std::string path = get_path(store.profile1_name);
    if (s.usemenu && !trees_only && !open_alignment_output(program, path, true)) return false;
    if (!s.usemenu && !trees_only && opens_alignment_files(s) &&
        !alignment_outputs_usable(program, path))
        return false;

    if (reset_requested(s)) {
        reset_prf1(program);
        reset_prf2(program);
    } else {
        fix_gaps(program);
    }

    const int p1 = store.profile1_nseqs;
    const int p2 = store.nseqs - p1;
    const bool use_tree1 =
        uses_existing_tree(program, p1, store.profile1_name,
                           "\nUse the existing GUIDE TREE file for Profile 1,  %s  (y/n) ? [y]",
                           p1_tree_name, s.use_tree1_file);
    const bool use_tree2 =
        uses_existing_tree(program, p2, store.profile2_name,
                           "\nUse the existing GUIDE TREE file for Profile 2,  %s  (y/n) ? [y]",
                           p2_tree_name, s.use_tree2_file);

    const bool parameters_written = !s.save_parameters || create_parameter_output(program);
    structure_to_mask(program, 1, 1);
    structure_to_mask(program, 2, p1 + 1);

    if (!use_tree1 && p1 > 1 &&
        !make_profile_tree(program, 1, p1, p1_tree_name, store.profile1_name,
                           "\nEnter name for new GUIDE TREE file for profile 1 "))
        return false;
    if (!use_tree2 && p2 > 1 &&
        !make_profile_tree(program, p1 + 1, store.nseqs, p2_tree_name, store.profile2_name,
                           "\nEnter name for new GUIDE TREE file for profile 2 "))
        return false;

    if (trees_only) return parameters_written;

    ProfileContext context{program.store,         program.masks,   program.settings,
                           program.user_matrices, program.console, program.progress};
    if (palign1(context) == 0) return false;
    reset_prf1(program);
    reset_prf2(program);
    if (palign2(context, p1_tree_name, p2_tree_name) == 0) return false;
    if (!s.usemenu && opens_alignment_files(s) && !open_profile_output(program, path)) return false;
    return finish_alignment_run(program, {&p1_tree_name, &p2_tree_name}) && parameters_written;
}

bool new_sequence_align(Program& program, std::string& phylip_name) {
    SequenceStore& store = program.store;
    Settings& s = program.settings;
    Console& console = program.console;
    const ProfileMasks& m = program.masks;

    // The command line only gets here with both profiles loaded; the menus say what is
    // missing.
    if (store.profile1_empty) {
        if (s.usemenu) console.error("No profile in memory. Input 1st profile first.");
        return false;
    }
    if (store.profile2_empty) {
        if (s.usemenu) console.error("No sequences in memory. Input sequences first.");
        return false;
    }

    const std::string path = get_path(store.profile2_name);
    // As for two profiles: with menus the names are asked now, otherwise the files are opened
    // once there is an alignment to write.
    if (s.usemenu && !s.new_tree_file && !open_alignment_output(program, path, true)) return false;
    if (!s.usemenu && !s.new_tree_file && opens_alignment_files(s) &&
        !alignment_outputs_usable(program, path))
        return false;

    const int new_seq = store.new_seq = store.profile1_nseqs + 1;
    UseSs2Suspension use_ss2(s);
    if (m.struct_penalties2 != struct_none && s.use_ss2 && store.nseqs - store.profile1_nseqs > 1) {
        if (m.struct_penalties2 == struct_secondary)
            console.warning("Warning: ignoring secondary structure for a list of sequences");
        else
            console.warning("Warning: ignoring gap penalty mask for a list of sequences");
        use_ss2.suspend();
    }

    DistanceTable& tmat = store.tmat();
    for (int i = 1; i <= new_seq && i <= store.nseqs; ++i) {
        for (int j = i + 1; j <= new_seq && j <= store.nseqs; ++j) {
            const double d = (100.0 - countid(store, i, j)) / 100.0;
            tmat[sz(i)][sz(j)] = d;
            tmat[sz(j)][sz(i)] = d;
        }
    }

    bool use_tree = false;
    if (store.nseqs > 1) {
        if (s.usemenu)
            use_tree = offer_existing_tree(program, store.profile2_name,
                                           "\nUse the existing GUIDE TREE file,  %s  (y/n) ? [y]",
                                           phylip_name);
        else
            use_tree = s.use_tree_file;
    }

    const bool parameters_written = !s.save_parameters || create_parameter_output(program);

    if (reset_requested(s))
        reset_prf2(program);
    else
        fix_gaps(program);
    structure_to_mask(program, 1, 1);
    structure_to_mask(program, 2, store.profile1_nseqs + 1);

    if (!use_tree && store.nseqs > 1) {
        OutputFile file = open_guide_tree_file(
            program, phylip_name, path, "\nEnter name for new GUIDE TREE           file  ", true);
        if (!file) return false;
        pairwise_step(program, 0, store.nseqs, new_seq - 2, store.nseqs);
        if (!write_guide_tree(program, std::move(file), phylip_name, 1, store.nseqs)) return false;
    }

    if (s.new_tree_file) return parameters_written;

    ProfileContext context{program.store,         program.masks,   program.settings,
                           program.user_matrices, program.console, program.progress};
    const int result = seqalign(context, new_seq - 2, phylip_name);
    use_ss2.restore();
    if (result <= 0) return false;
    if (!s.usemenu && opens_alignment_files(s) && !open_profile_output(program, path)) return false;
    return finish_alignment_run(program, {&phylip_name}) && parameters_written;
}

// ---------------------------------------------------------------------------------------------
// Gaps of the profiles
// ---------------------------------------------------------------------------------------------

void reset_prf1(Program& program) {
    compact_profile_masks(program, 1, 1);
    compact_sequences(program, 1, program.store.profile1_nseqs);
}

void reset_prf2(Program& program) {
    const int first = program.store.profile1_nseqs + 1;
    compact_profile_masks(program, 2, first);
    compact_sequences(program, first, program.store.nseqs);
}

void fix_gaps(Program& program) {
    SequenceStore& store = program.store;
    for (int i = 1; i <= store.nseqs; ++i) {
        auto& seq = store.seq_array[sz(i)];
        for (int j = 1; j <= store.seqlen_array[sz(i)]; ++j)
            if (seq[sz(j)] == gap_pos1) seq[sz(j)] = static_cast<char>(gap_pos2);
    }
    ProfileMasks& m = program.masks;
    const int len = first_length(store, 1);
    if (m.struct_penalties1 != struct_none) fix_mask(m.gap_penalty_mask1, len);
    if (m.struct_penalties1 == struct_secondary) fix_mask(m.sec_struct_mask1, len);
}

} // namespace malvorn
