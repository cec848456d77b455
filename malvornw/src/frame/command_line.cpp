// The one-shot command-line run: files, options, one action.
//
// Contents: the parts of parse_params (the type, the sequences, the profiles, the action
// options, the action); set_optional_param; file_to_open; parse_params.
#include "frame/command_line.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "frame/align_runs.h"
#include "frame/file_dialogues.h"
#include "frame/help.h"
#include "frame/profile_runs.h"
#include "frame/tree_only_run.h"
#include "frame/tree_run_control.h"
#include "input/readseqs.h"
#include "matrices/user_matrix_reader.h"
#include "output/alignment_output.h"
#include "state/program_exit.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

using I = OptionIndex;

// Tests by opening for reading, so a file that exists but can't be read counts as absent.
bool file_exists(const std::string& name) {
    std::ifstream f(name);
    return f.is_open();
}

// ---------------------------------------------------------------------------------------------
// The parts of parse_params
// ---------------------------------------------------------------------------------------------

// The action flags of one command-line run.
struct Actions {
    // input is not an action: read_sequences and a complete pair of profiles set it, and
    // parse_params refuses a non-interactive run without it. The other flags may be on together;
    // perform_action then picks one by its own order.
    bool input = false, profile_align = false, bootstrap = false, draw_tree = false,
         new_tree = false, use_tree = false, convert = false, align = false;
};

// The text goes through "%s", so a percent sign in it is printed and not taken as a format.
// Callers rely on this never returning: they go on without a check of their own, as if the refused
// case could not occur.
[[noreturn]] void refuse(Console& console, const char* message) {
    console.error("%s", message);
    exit_program(1);
}

// The value of a given option, "" when it has none.
std::string value_or_empty(const CommandLine& cl, OptionIndex index) {
    // An option that was not given and one given without a value both come back as "", so callers
    // that must tell them apart ask cl.given first.
    const std::string* v = cl.value(index);
    return v ? *v : std::string{};
}

// /type: fixes the sequence type before anything is read.
void apply_type(Program& program, const CommandLine& cl) {
    // find_match yields the position in the option's allowed list: 0 is protein, 1 is DNA. Any
    // other result only prints a message: both type settings stay as they were and the run goes
    // on.
    const std::string* v = cl.value(I::settype);
    if (v == nullptr || v->empty()) return;
    switch (find_match(*v, option(I::settype).allowed)) {
    case 0:
        program.settings.dnaflag = false;
        program.settings.explicit_dnaflag = true;
        program.console.info("Sequence type explicitly set to Protein");
        break;
    case 1:
        program.console.info("Sequence type explicitly set to DNA");
        program.settings.dnaflag = true;
        program.settings.explicit_dnaflag = true;
        break;
    default:
        program.console.print("\nUnknown sequence type %s\n", v->c_str());
        break;
    }
}

// The sequence file, from /infile or the leading file name; fewer than 2 sequences end the
// program.
void read_sequences(Program& program, const CommandLine& cl, Actions& act) {
    SequenceStore& store = program.store;
    // /infile wins over a leading file name. Its value is used as it stands, while the leading
    // name goes through file_to_open, which may choose the spelling as typed.
    if (cl.given(I::setinfile)) {
        const std::string v = value_or_empty(cl, I::setinfile);
        if (v.empty()) refuse(program.console, "Bad sequence file name");
        store.seqname = v;
    } else if (cl.leading_file) {
        store.seqname = file_to_open(cl.seqname, cl.typed_seqname);
    }
    // No sequence file is not an error here, since the run may bring profiles or go to the menus.
    // The store is left as it is, and parse_params decides later whether input is missing.
    if (store.seqname.empty()) return;

    store.profile_no = 0;
    // A negative n leaves nseqs untouched but still ends the program below, because the test for
    // fewer than 2 covers it. With n = 1, nseqs becomes 1 and the run ends too; n = 2 is the
    // smallest count that goes on.
    const int n = read_sequence_file(program, 1);
    if (n >= 0) store.nseqs = n;
    if (n < 2) {
        program.console.print("\nNo. of seqs. read = %d. No alignment!\n", n);
        exit_program(1);
    }
    report_sequences(store, program.settings.dnaflag, program.console, 1, n);
    // check_actions reads this flag to decide whether tree, align and convert options have
    // something to work on, so it must be cleared before that call.
    store.empty = false;
    act.input = true;
}

// The two profiles (read after the options, so the type of the profiles decides).
void read_profiles(Program& program, const CommandLine& cl, Actions& act) {
    SequenceStore& store = program.store;
    if (cl.given(I::setprofile1)) {
        const std::string v = value_or_empty(cl, I::setprofile1);
        if (v.empty()) refuse(program.console, "Bad profile 1 file name");
        store.seqname = v;
        store.profile_no = 1;
        // Profile 1 alone sets no flag in act. If no sequence file was read either, a
        // non-interactive run with only this profile ends later with "No input file(s) specified".
        if (profile_input(program) < 1) exit_program(1);
        store.profile1_name = v;
    }
    if (cl.given(I::setprofile2)) {
        const std::string v = value_or_empty(cl, I::setprofile2);
        if (v.empty()) refuse(program.console, "Bad profile 2 file name");
        // Profile 2 is refused before its file is opened unless profile 1 is in place, because the
        // count check below compares against the sequences of profile 1.
        if (store.profile1_empty)
            refuse(program.console, "Only 1 profile file (profile 2) specified.");
        store.seqname = v;
        store.profile_no = 2;
        profile_input(program);
        // The result of profile_input is not used for profile 2; the counts decide. nseqs is taken
        // to cover both profiles: with 3 sequences in profile 1, nseqs = 5 means 2 were added,
        // while nseqs = 3 means none were and the run is refused.
        if (store.profile1_nseqs >= store.nseqs)
            refuse(program.console, "No sequences read from profile 2");
        act.profile_align = true;
        act.input = true;
        store.profile2_name = v;
    }
}

// The tree options of one profile: /usetreeN (sets the use-tree flag) or /newtreeN.
void profile_tree_option(Program& program, const CommandLine& cl, OptionIndex index,
                         bool profile_empty, const char* invalid, std::string& tree_name,
                         bool& file_flag, bool* action_flag) {
    if (!cl.given(index)) return;
    if (profile_empty) refuse(program.console, "Cannot align profiles.  No input file");
    // With profile_type 1, perform_action calls new_sequence_align, which is handed
    // phylip_tree_name and not the two profile tree names, so a tree for a single profile is
    // refused.
    if (program.settings.profile_type == 1) refuse(program.console, invalid);
    const std::string v = value_or_empty(cl, index);
    if (v.empty()) refuse(program.console, "Cannot align profiles.  No tree file specified");
    tree_name = v;
    file_flag = true;
    // The /newtreeN calls pass a null action_flag: naming a file for a new tree sets the file flag
    // but does not choose an action.
    if (action_flag) *action_flag = true;
}

// The action options with their preconditions, in their fixed order.
void check_actions(Program& program, const CommandLine& cl, Actions& act) {
    // The first unmet precondition ends the program, so the order of the blocks decides which
    // message the user sees. In an interactive run parse_params has already dropped most of these
    // options, and they are neither checked nor acted on.
    Settings& s = program.settings;
    Console& console = program.console;
    const bool have_seqs = !program.store.empty;
    if (cl.given(I::settree)) {
        if (!have_seqs) refuse(console, "Cannot draw tree.  No input alignment file");
        act.draw_tree = true;
    }
    if (cl.given(I::setbootstrap)) {
        if (!have_seqs) refuse(console, "Cannot bootstrap tree. No input alignment file");
        // A missing or non-numeric value leaves temp at 0. sscanf stops at the first character
        // that doesn't fit, so "500x" counts as 500. A number below the option's minimum keeps the
        // current boot_ntrials, and the bootstrap is still requested.
        int temp = 0;
        if (const std::string* v = cl.value(I::setbootstrap)) {
            if (std::sscanf(v->c_str(), "%d", &temp) != 1) {
                console.print("Bad option for /bootstrap (must be integer)\n");
                temp = 0;
            }
        }
        if (temp >= option(I::setbootstrap).range.min) s.boot_ntrials = temp;
        act.bootstrap = true;
    }
    if (cl.given(I::setalign)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        act.align = true;
    }
    if (cl.given(I::setconvert)) {
        if (!have_seqs) refuse(console, "Cannot convert sequences.  No input file");
        act.convert = true;
    }
    if (cl.given(I::setusetree)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        const std::string v = value_or_empty(cl, I::setusetree);
        if (v.empty()) refuse(console, "Cannot align sequences.  No tree file specified");
        s.phylip_tree_name = v;
        s.use_tree_file = true;
        act.use_tree = true;
    }
    if (cl.given(I::setnewtree)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        const std::string v = value_or_empty(cl, I::setnewtree);
        if (v.empty()) refuse(console, "Cannot align sequences.  No tree file specified");
        s.phylip_tree_name = v;
        s.new_tree_file = true;
        act.new_tree = true;
    }
    const SequenceStore& st = program.store;
    profile_tree_option(program, cl, I::setusetree1, st.profile1_empty, "Invalid option /usetree1.",
                        s.p1_tree_name, s.use_tree1_file, &act.use_tree);
    profile_tree_option(program, cl, I::setnewtree1, st.profile1_empty, "Invalid option /newtree1.",
                        s.p1_tree_name, s.new_tree1_file, nullptr);
    profile_tree_option(program, cl, I::setusetree2, st.profile2_empty, "Invalid option /usetree2.",
                        s.p2_tree_name, s.use_tree2_file, &act.use_tree);
    profile_tree_option(program, cl, I::setnewtree2, st.profile2_empty, "Invalid option /newtree2.",
                        s.p2_tree_name, s.new_tree2_file, nullptr);
}

// Exactly one action, the first that applies. True when it completed.
bool perform_action(Program& program, const Actions& act) {
    // The order of the tests is the priority when several flags are on. For example, /align with
    // /convert aligns, and /tree with /bootstrap only draws the tree. Profiles come first, so a
    // /usetree1 that also set use_tree does not divert a profile alignment to get_tree.
    Settings& s = program.settings;
    if (act.profile_align) {
        if (s.profile_type == 0) return profile_align(program, s.p1_tree_name, s.p2_tree_name);
        return new_sequence_align(program, s.phylip_tree_name);
    }
    if (act.align) return align(program, s.phylip_tree_name);
    if (act.convert) {
        // Converting writes sequences 1 to nseqs as they were loaded, with no alignment step.
        // Output files that can't be opened end the program at once instead of returning false.
        const std::string path = get_path(program.store.seqname);
        if (!open_alignment_output(program, path)) exit_program(1);
        return create_alignment_output(
            {program.store, program.settings, program.masks, program.console}, program.output, 1,
            program.store.nseqs);
    }
    if (act.use_tree) return get_tree(program, s.phylip_tree_name);
    if (act.new_tree) return make_tree(program, s.phylip_tree_name);
    if (act.draw_tree)
        return phylogenetic_tree(program, s.phylip_tree_name, s.malvorn_tree_name,
                                 s.dist_tree_name);
    if (act.bootstrap) return bootstrap_tree(program, s.phylip_tree_name, s.malvorn_tree_name);
    return true;
}

// The arguments a lone -h, -help or --help stands for.
std::vector<std::string> help_flags_as_options(const std::vector<std::string>& args) {
    // The flags count only as the sole argument; next to others they are passed on unchanged to
    // check_param.
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "-help" || args[0] == "--help"))
        return {"/help"};
    return args;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------------------------

void set_optional_param(Program& program, const CommandLine& cl) {
    // The matrix reader is handed over as a callback, so that options can load files without
    // knowing Program. It captures program by reference, which holds because target lives only for
    // this call.
    OptionTarget target{program.settings, program.user_matrices, program.console,
                        [&program](const std::string& lower, const std::string& typed, bool series,
                                   PackedTable& table, CrossReference& xref, std::string& file) {
                            // The spelling is settled first, then matrix_file_to_read turns the
                            // result into the name to read. Only the series reader also gets
                            // user_matrices and the user_series flag.
                            const std::string given = file_to_open(lower, typed);
                            const std::string name = matrix_file_to_read(program, given);
                            return series ? user_mat_series(
                                                name, file, table, xref, program.user_matrices,
                                                program.settings.user_series, program.console)
                                          : user_mat(name, file, table, xref, program.console);
                        }};
    // Options are applied in the fixed application_order, not as typed, so their order on the
    // command line has no effect on the result.
    for (OptionIndex index : application_order) {
        if (!cl.given(index)) continue;
        const OptionEntry& e = option(index);
        const OptionArg a{e, cl.value(index), cl.typed_value(index)};
        // A string, file name or choice option with an empty value changes nothing.
        const bool needs_text = e.kind == OptionKind::text || e.kind == OptionKind::file_name ||
                                e.kind == OptionKind::choice;
        // Options of other kinds go on to apply even without a value, so their apply functions
        // must accept a null value.
        if (needs_text && (a.value == nullptr || a.value->empty())) continue;
        e.apply(target, a);
    }
}

std::string file_to_open(const std::string& lower, const std::string& typed) {
    // The typed spelling is chosen only if it differs, the lower-case file can't be opened and the
    // typed one can. For "Seqs.FA", seqs.fa wins when both exist, and it is also returned when
    // neither does, so a later error names the lower-case form.
    if (lower != typed && !file_exists(lower) && file_exists(typed)) return typed;
    return lower;
}

// Returns only for an interactive run, with the settings and any sequences ready for the menus;
// every other path ends in exit_program. A true flag suppresses the banner and leaves usemenu
// alone.
void parse_params(Program& program, const std::vector<std::string>& given_args, bool flag) {
    Console& console = program.console;
    Settings& s = program.settings;
    SequenceStore& store = program.store;

    if (given_args.size() == 1 && given_args[0] == "--version") {
        console.print("MALVORN %s\n", s.revision_level.c_str());
        exit_program(0);
    }
    const std::vector<std::string> args = help_flags_as_options(given_args);

    if (!flag) {
        console.print("\n\n\n");
        console.print(" MALVORN %s Multiple Sequence Alignments\n\n\n", s.revision_level.c_str());
    }

    Actions act;
    // read_sequences takes an empty seqname to mean that no file was named, so a name left from an
    // earlier load must be cleared first.
    store.seqname.clear();
    CommandLine cl;
    if (check_param(args, cl, console) < 0) exit_program(1);

    // Help and the option listing are answered before any file is read, and both end with status
    // 1, unlike --version, which ends with 0.
    if (cl.given(I::sethelp)) {
        get_help(program, '9');
        exit_program(1);
    }
    if (cl.given(I::setoptions)) {
        console.write(option_listing());
        exit_program(1);
    }

    // The type first, so that the sequences are read as that type; the options after the
    // sequences, so that a value of the DNA / protein family goes to the type read; the
    // profiles last.
    apply_type(program, cl);
    read_sequences(program, cl, act);
    set_optional_param(program, cl);
    read_profiles(program, cl, act);

    // Batch or interactive (/interactive wins); the menus choose their own action.
    if (cl.given(I::setbatch)) s.interactive = false;
    if (cl.given(I::setinteractive)) s.interactive = true;
    if (s.interactive) {
        // Forgotten options look as if never given, so check_actions can't refuse, say, /align
        // without sequences before the menus have had a chance to load them.
        for (OptionIndex index : {I::settree, I::setbootstrap, I::setalign, I::setusetree,
                                  I::setusetree1, I::setusetree2, I::setnewtree, I::setconvert})
            cl.forget(index);
    }

    // Aligning is the default action.
    check_actions(program, cl, act);
    // This may also set align in an interactive run, where it has no effect because the function
    // returns before perform_action.
    if (!act.draw_tree && !act.bootstrap && !act.profile_align && !act.use_tree && !act.new_tree &&
        !act.convert && !store.empty)
        act.align = true;

    if (cl.given(I::setquicktree)) s.quick_pairalign = true;
    // Comes after every option has been applied, /quicktree included, so that it works from the
    // final settings.
    load_working_settings(s);

    if (s.interactive) {
        if (!flag) s.usemenu = true;
        return;
    }

    if (!act.input) refuse(console, "No input file(s) specified");
    const bool completed = perform_action(program, act);
    console.print("\n");
    // The exit status carries the result of the action: 0 when it completed, 1 when it stopped or
    // an output failed.
    exit_program(completed ? 0 : 1);
}

} // namespace malvorn
