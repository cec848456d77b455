// The one-shot command-line run: files, options, one action.
//
// Contents: value readers; the parameter options in their order of application
// (set_optional_param); file_to_open; parse_params with its steps (banner and help, input,
// profiles, action options, the action).
#include "frame/command_line.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "frame/help.h"
#include "state/program_exit.h"
#include "frame/run_control.h"
#include "state/text_utils.h"
#include "input/readseqs.h"
#include "matrices/user_matrix_reader.h"
#include "output/alignment_output.h"
#include "trees/tree_runs.h"

namespace malvorn {

namespace {

using I = OptionIndices;

// ---------------------------------------------------------------------------------------------
// Value readers
// ---------------------------------------------------------------------------------------------

// One given parameter option: its word, its value (lower case, may be absent for kind 0) and
// the value as typed.
struct OptionArg {
    std::string_view word;
    const std::string* value;
    const std::string* typed;
    const OptionEntry* entry;
};

// An integer value: an empty one is 0 without a message; one that does not read prints the
// option's message and is 0.
int read_int(Console& console, const OptionArg& a) {
    if (a.value == nullptr || a.value->empty()) return 0;
    int v = 0;
    if (std::sscanf(a.value->c_str(), "%d", &v) != 1) {
        const std::string word(a.word);
        console.print("Bad option for /%s (must be integer)\n", word.c_str());
        return 0;
    }
    return v;
}

// The same for a real value, read in single precision.
float read_real(Console& console, const OptionArg& a) {
    if (a.value == nullptr || a.value->empty()) return 0.0f;
    float v = 0.0f;
    if (std::sscanf(a.value->c_str(), "%f", &v) != 1) {
        const std::string word(a.word);
        console.print("Bad option for /%s (must be real number)\n", word.c_str());
        return 0.0f;
    }
    return v;
}

// The index of the allowed value the option's value selects; -1 after printing `message`
// (a printf format taking the value) when it selects none.
int read_choice(Console& console, const OptionArg& a, const char* message) {
    const int k = find_match(*a.value, a.entry->allowed);
    if (k < 0) console.print(message, a.value->c_str());
    return k;
}

// Stores a value in the working setting and in the DNA or protein member, by dnaflag now.
template <typename T> void set_pair(Settings& s, T& working, T& dna, T& prot, T value) {
    working = value;
    (s.dnaflag ? dna : prot) = value;
}

// ---------------------------------------------------------------------------------------------
// Matrix options
// ---------------------------------------------------------------------------------------------

// The choice a matrix option makes: a built-in name (exact, lower case) sets the number and
// the name; any other value is a user file read with `read` (user_mat or user_mat_series),
// which sets the name, the user file name and `user_number`; a file that does not read ends
// the program with status 1.
template <typename Reader>
void apply_matrix(Program& program, const OptionArg& a, std::span<const std::string_view> builtin,
                  int& number, std::string& name, std::string& user_name, int user_number,
                  Reader read) {
    for (std::size_t k = 0; k < builtin.size(); ++k) {
        if (*a.value == builtin[k]) {
            number = static_cast<int>(k) + 1;
            name = *a.value;
            return;
        }
    }
    std::string file = file_to_open(*a.value, *a.typed);
    if (!read(program, file)) exit_program(1);
    name = file;
    user_name = file;
    number = user_number;
}

constexpr std::string_view protein_matrices[] = {"blosum", "pam", "gonnet", "id"};
constexpr std::string_view dna_matrices[] = {"iub", "malvornw"};

// ---------------------------------------------------------------------------------------------
// The parameter options, in their order of application
// ---------------------------------------------------------------------------------------------

using Apply = void (*)(Program&, const OptionArg&);

struct Applier {
    int OptionIndices::*index;
    Apply apply;
};

// Accepts v into `target` when lo <= v <= hi.
void set_in_range(int& target, int v, int lo, int hi) {
    if (v >= lo && v <= hi) target = v;
}

constexpr int no_limit = 0x7fffffff;

const Applier appliers[] = {
    {&I::setscore,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown SCORE type: %s\n");
         if (k >= 0) p.settings.percent = (k == 0);
     }},
    {&I::setseed,
     [](Program& p, const OptionArg& a) {
         const int temp = read_int(p.console, a);
         if (temp > 0) p.settings.boot_ran_seed = static_cast<unsigned int>(temp);
         p.console.print("\ntemp = %d; seed = %u;\n", temp, p.settings.boot_ran_seed);
     }},
    {&I::setoutput,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown OUTPUT type: %s\n");
         if (k < 0) return;
         Settings& s = p.settings;
         s.output_malvorn = s.output_gcg = s.output_gde = s.output_nbrf = s.output_phylip = false;
         bool* chosen[] = {&s.output_gcg, &s.output_gde, &s.output_nbrf, &s.output_phylip};
         *chosen[k] = true;
     }},
    {&I::setoutputtree,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown OUTPUT TREE type: %s\n");
         if (k < 0) return;
         Settings& s = p.settings;
         bool* chosen[] = {&s.output_tree_malvorn, &s.output_tree_phylip, &s.output_tree_distances};
         *chosen[k] = true;
     }},
    {&I::setprofile, [](Program& p, const OptionArg&) { p.settings.profile_type = 0; }},
    {&I::setsequences, [](Program& p, const OptionArg&) { p.settings.profile_type = 1; }},
    {&I::setktuple,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const int v = read_int(p.console, a);
         if (v <= 0) return;
         if (s.dnaflag) {
             if (v > 4) return;
             s.ktup = s.dna_ktup = v;
             s.wind_gap = s.dna_wind_gap = v + 4;
         } else {
             if (v > 2) return;
             s.ktup = s.prot_ktup = v;
             s.wind_gap = s.prot_wind_gap = v + 3;
         }
     }},
    {&I::setpairgap,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const int v = read_int(p.console, a);
         if (v > 0 && v > s.ktup) set_pair(s, s.wind_gap, s.dna_wind_gap, s.prot_wind_gap, v);
     }},
    {&I::settopdiags,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const int v = read_int(p.console, a);
         if (v > 0 && v > s.ktup) set_pair(s, s.signif, s.dna_signif, s.prot_signif, v);
     }},
    {&I::setwindow,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const int v = read_int(p.console, a);
         if (v > 0 && v > s.ktup) set_pair(s, s.window, s.dna_window, s.prot_window, v);
     }},
    {&I::setkimura, [](Program& p, const OptionArg&) { p.settings.kimura = true; }},
    {&I::settossgaps, [](Program& p, const OptionArg&) { p.settings.tossgaps = true; }},
    {&I::setnegative, [](Program& p, const OptionArg&) { p.settings.neg_matrix = true; }},
    {&I::setnoweights, [](Program& p, const OptionArg&) { p.settings.no_weights = true; }},
    {&I::setpwmatrix,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         apply_matrix(p, a, protein_matrices, s.pw_matnum, s.pw_mtrxname, s.pw_usermtrxname, 5,
                      [](Program& q, std::string& f) {
                          return user_mat(q, f, q.user_matrices.pw_usermat,
                                          q.user_matrices.pw_aa_xref);
                      });
     }},
    {&I::setmatrix,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         apply_matrix(p, a, protein_matrices, s.matnum, s.mtrxname, s.usermtrxname, 5,
                      [](Program& q, std::string& f) {
                          return user_mat_series(q, f, q.user_matrices.usermat,
                                                 q.user_matrices.aa_xref);
                      });
     }},
    {&I::setpwdnamatrix,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         apply_matrix(p, a, dna_matrices, s.pw_dnamatnum, s.pw_dnamtrxname, s.pw_dnausermtrxname, 3,
                      [](Program& q, std::string& f) {
                          return user_mat(q, f, q.user_matrices.pw_userdnamat,
                                          q.user_matrices.pw_dna_xref);
                      });
     }},
    {&I::setdnamatrix,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         apply_matrix(p, a, dna_matrices, s.dnamatnum, s.dnamtrxname, s.dnausermtrxname, 3,
                      [](Program& q, std::string& f) {
                          return user_mat(q, f, q.user_matrices.userdnamat,
                                          q.user_matrices.dna_xref);
                      });
     }},
    {&I::setmaxdiv,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.divergence_cutoff, read_int(p.console, a), 0, no_limit);
     }},
    {&I::setgapdist,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.gap_dist, read_int(p.console, a), 0, no_limit);
     }},
    {&I::setdebug,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.debug, read_int(p.console, a), 0, no_limit);
     }},
    {&I::setoutfile, [](Program& p, const OptionArg& a) { p.settings.outfile_name = *a.value; }},
    {&I::setcase,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown case %s\n");
         if (k >= 0) p.settings.lowercase = (k == 0);
     }},
    {&I::setseqno,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown SEQNO option %s\n");
         if (k >= 0) p.settings.cl_seq_numbers = (k == 1);
     }},
    {&I::setgapopen,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const float v = read_real(p.console, a);
         if (v >= 0.0f) set_pair(s, s.gap_open, s.dna_gap_open, s.prot_gap_open, v);
     }},
    {&I::setgapext,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const float v = read_real(p.console, a);
         if (v >= 0.0f) set_pair(s, s.gap_extend, s.dna_gap_extend, s.prot_gap_extend, v);
     }},
    {&I::settransweight,
     [](Program& p, const OptionArg& a) {
         p.settings.transition_weight = read_real(p.console, a);
     }},
    {&I::setpwgapopen,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const float v = read_real(p.console, a);
         if (v >= 0.0f) set_pair(s, s.pw_go_penalty, s.dna_pw_go_penalty, s.prot_pw_go_penalty, v);
     }},
    {&I::setpwgapext,
     [](Program& p, const OptionArg& a) {
         Settings& s = p.settings;
         const float v = read_real(p.console, a);
         if (v >= 0.0f) set_pair(s, s.pw_ge_penalty, s.dna_pw_ge_penalty, s.prot_pw_ge_penalty, v);
     }},
    {&I::setoutorder,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown OUTPUT ORDER type %s\n");
         if (k >= 0) p.settings.output_order = k;
     }},
    {&I::setbootlabels,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown bootlabels type %s\n");
         if (k >= 0) p.settings.bootstrap_format = (k == 0) ? 2 : 1;
     }},
    {&I::setuseendgaps, [](Program& p, const OptionArg&) { p.settings.use_endgaps = false; }},
    {&I::setnopgap, [](Program& p, const OptionArg&) { p.settings.no_pref_penalties = true; }},
    {&I::setnohgap, [](Program& p, const OptionArg&) { p.settings.no_hyd_penalties = true; }},
    {&I::setnovgap, [](Program& p, const OptionArg&) { p.settings.no_var_penalties = false; }},
    {&I::sethgapres,
     [](Program& p, const OptionArg& a) {
         // Letters from the start replace the list, never making it longer than it is.
         std::string& list = p.settings.hyd_residues;
         const std::string& v = *a.value;
         std::size_t taken = 0;
         while (taken < v.size() && taken < list.size() &&
                std::isalpha(static_cast<unsigned char>(v[taken]))) {
             list[taken] = static_cast<char>(std::toupper(static_cast<unsigned char>(v[taken])));
             ++taken;
         }
         list.resize(taken);
     }},
    {&I::setsecstr1, [](Program& p, const OptionArg&) { p.settings.use_ss1 = false; }},
    {&I::setsecstr2, [](Program& p, const OptionArg&) { p.settings.use_ss2 = false; }},
    {&I::setsecstroutput,
     [](Program& p, const OptionArg& a) {
         const int k = read_choice(p.console, a, "\nUnknown case %s\n");
         if (k >= 0) p.settings.output_struct_penalties = k;
     }},
    {&I::sethelixgap,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.helix_penalty, read_int(p.console, a), 1, 9);
     }},
    {&I::setstrandgap,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.strand_penalty, read_int(p.console, a), 1, 9);
     }},
    {&I::setloopgap,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.loop_penalty, read_int(p.console, a), 1, 9);
     }},
    {&I::setterminalgap,
     [](Program& p, const OptionArg& a) {
         const int v = read_int(p.console, a);
         if (v >= 1 && v <= 9) p.settings.helix_end_penalty = p.settings.strand_end_penalty = v;
     }},
    {&I::sethelixendin,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.helix_end_minus, read_int(p.console, a), 0, 3);
     }},
    {&I::sethelixendout,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.helix_end_plus, read_int(p.console, a), 0, 3);
     }},
    {&I::setstrandendin,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.strand_end_minus, read_int(p.console, a), 0, 3);
     }},
    {&I::setstrandendout,
     [](Program& p, const OptionArg& a) {
         set_in_range(p.settings.strand_end_plus, read_int(p.console, a), 0, 3);
     }},
};

const OptionEntry* entry_of(int OptionIndices::*index) {
    for (const OptionEntry& e : cmd_line_para)
        if (e.index == index) return &e;
    return nullptr;
}

bool file_exists(const std::string& name) {
    std::ifstream f(name);
    return f.is_open();
}

// ---------------------------------------------------------------------------------------------
// Steps of parse_params
// ---------------------------------------------------------------------------------------------

// The action flags of one command-line run.
struct Actions {
    bool input = false, profile_align = false, bootstrap = false, draw_tree = false,
         new_tree = false, use_tree = false, convert = false, align = false;
};

[[noreturn]] void refuse(Console& console, const char* message) {
    console.error("%s", message);
    exit_program(1);
}

bool given(const CommandLine& cl, int OptionIndices::*index) {
    return cl.set.*index != -1;
}

// The value of a given option, "" when it has none.
std::string value_or_empty(const CommandLine& cl, int OptionIndices::*index) {
    const std::string* v = cl.value(index);
    return v ? *v : std::string{};
}

// Step 5: /type.
void apply_type(Program& program, const CommandLine& cl) {
    const std::string* v = cl.value(&I::settype);
    if (v == nullptr || v->empty()) return;
    const OptionEntry* e = entry_of(&I::settype);
    switch (find_match(*v, e->allowed)) {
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

// Steps 6 and 7: the sequence file, from /infile or the leading file name.
void read_sequences(Program& program, const CommandLine& cl, Actions& act) {
    SequenceStore& store = program.store;
    if (given(cl, &I::setinfile)) {
        const std::string v = value_or_empty(cl, &I::setinfile);
        if (v.empty()) refuse(program.console, "Bad sequence file name");
        store.seqname = v;
    } else if (cl.leading_file) {
        store.seqname = file_to_open(cl.seqname, cl.typed_seqname);
    }
    if (store.seqname.empty()) return;

    store.profile_no = 0;
    const int n = readseqs(program, 1);
    if (n >= 0) store.nseqs = n;
    if (n < 2) {
        program.console.print("\nNo. of seqs. read = %d. No alignment!\n", n);
        exit_program(1);
    }
    for (int i = 1; i <= n && static_cast<std::size_t>(i) < store.names.size(); ++i)
        program.console.info("Sequence %d: %-*s   %6.d %s", i, store.max_names,
                             store.names[static_cast<std::size_t>(i)].c_str(),
                             store.seqlen_array[static_cast<std::size_t>(i)],
                             program.settings.dnaflag ? "bp" : "aa");
    store.empty = false;
    act.input = true;
}

// Steps 9 and 10: the two profiles.
void read_profiles(Program& program, const CommandLine& cl, Actions& act) {
    SequenceStore& store = program.store;
    if (given(cl, &I::setprofile1)) {
        const std::string v = value_or_empty(cl, &I::setprofile1);
        if (v.empty()) refuse(program.console, "Bad profile 1 file name");
        store.seqname = v;
        store.profile_no = 1;
        if (profile_input(program) < 1) exit_program(1);
        store.profile1_name = v;
    }
    if (given(cl, &I::setprofile2)) {
        const std::string v = value_or_empty(cl, &I::setprofile2);
        if (v.empty()) refuse(program.console, "Bad profile 2 file name");
        if (store.profile1_empty)
            refuse(program.console, "Only 1 profile file (profile 2) specified.");
        store.seqname = v;
        store.profile_no = 2;
        profile_input(program);
        if (store.profile1_nseqs >= store.nseqs)
            refuse(program.console, "No sequences read from profile 2");
        act.profile_align = true;
        act.input = true;
        store.profile2_name = v;
    }
}

// Step 12, the tree options of one profile: /usetreeN (sets the use-tree flag) or /newtreeN.
void profile_tree_option(Program& program, const CommandLine& cl, int OptionIndices::*index,
                         bool profile_empty, const char* invalid, std::string& tree_name,
                         bool& file_flag, bool* action_flag) {
    if (!given(cl, index)) return;
    if (profile_empty) refuse(program.console, "Cannot align profiles.  No input file");
    if (program.settings.profile_type == 1) refuse(program.console, invalid);
    const std::string v = value_or_empty(cl, index);
    if (v.empty()) refuse(program.console, "Cannot align profiles.  No tree file specified");
    tree_name = v;
    file_flag = true;
    if (action_flag) *action_flag = true;
}

// Step 12: the action options with their preconditions.
void check_actions(Program& program, const CommandLine& cl, Actions& act) {
    Settings& s = program.settings;
    Console& console = program.console;
    const bool have_seqs = !program.store.empty;
    if (given(cl, &I::settree)) {
        if (!have_seqs) refuse(console, "Cannot draw tree.  No input alignment file");
        act.draw_tree = true;
    }
    if (given(cl, &I::setbootstrap)) {
        if (!have_seqs) refuse(console, "Cannot bootstrap tree. No input alignment file");
        int temp = 0;
        if (const std::string* v = cl.value(&I::setbootstrap)) {
            if (std::sscanf(v->c_str(), "%d", &temp) != 1) {
                console.print("Bad option for /bootstrap (must be integer)\n");
                temp = 0;
            }
        }
        if (temp > 0) s.boot_ntrials = temp;
        act.bootstrap = true;
    }
    if (given(cl, &I::setalign)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        act.align = true;
    }
    if (given(cl, &I::setconvert)) {
        if (!have_seqs) refuse(console, "Cannot convert sequences.  No input file");
        act.convert = true;
    }
    if (given(cl, &I::setusetree)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        const std::string v = value_or_empty(cl, &I::setusetree);
        if (v.empty()) refuse(console, "Cannot align sequences.  No tree file specified");
        s.phylip_tree_name = v;
        s.use_tree_file = true;
        act.use_tree = true;
    }
    if (given(cl, &I::setnewtree)) {
        if (!have_seqs) refuse(console, "Cannot align sequences.  No input file");
        const std::string v = value_or_empty(cl, &I::setnewtree);
        if (v.empty()) refuse(console, "Cannot align sequences.  No tree file specified");
        s.phylip_tree_name = v;
        s.new_tree_file = true;
        act.new_tree = true;
    }
    const SequenceStore& st = program.store;
    profile_tree_option(program, cl, &I::setusetree1, st.profile1_empty,
                        "Invalid option /usetree1.", s.p1_tree_name, s.use_tree1_file,
                        &act.use_tree);
    profile_tree_option(program, cl, &I::setnewtree1, st.profile1_empty,
                        "Invalid option /newtree1.", s.p1_tree_name, s.new_tree1_file, nullptr);
    profile_tree_option(program, cl, &I::setusetree2, st.profile2_empty,
                        "Invalid option /usetree2.", s.p2_tree_name, s.use_tree2_file,
                        &act.use_tree);
    profile_tree_option(program, cl, &I::setnewtree2, st.profile2_empty,
                        "Invalid option /newtree2.", s.p2_tree_name, s.new_tree2_file, nullptr);
}

// Step 18: exactly one action, the first that applies.
void perform_action(Program& program, const Actions& act) {
    Settings& s = program.settings;
    if (act.profile_align) {
        if (s.profile_type == 0)
            profile_align(program, s.p1_tree_name, s.p2_tree_name);
        else
            new_sequence_align(program, s.phylip_tree_name);
    } else if (act.align) {
        align(program, s.phylip_tree_name);
    } else if (act.convert) {
        const std::string path = get_path(program.store.seqname);
        if (!open_alignment_output(program, path)) exit_program(1);
        create_alignment_output(program, 1, program.store.nseqs);
    } else if (act.use_tree) {
        get_tree(program, s.phylip_tree_name);
    } else if (act.new_tree) {
        make_tree(program, s.phylip_tree_name);
    } else if (act.draw_tree) {
        phylogenetic_tree(program, s.phylip_tree_name, s.malvorn_tree_name, s.dist_tree_name);
    } else if (act.bootstrap) {
        bootstrap_tree(program, s.phylip_tree_name, s.malvorn_tree_name);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public operations
// ---------------------------------------------------------------------------------------------

void set_optional_param(Program& program, const CommandLine& cl) {
    for (const Applier& ap : appliers) {
        if (!given(cl, ap.index)) continue;
        const OptionEntry* e = entry_of(ap.index);
        OptionArg a{e->word, cl.value(ap.index), cl.typed_value(ap.index), e};
        // A string, file name or choice option with an empty value changes nothing.
        const bool needs_text = e->kind == OptionKind::text || e->kind == OptionKind::file_name ||
                                e->kind == OptionKind::choice;
        if (needs_text && (a.value == nullptr || a.value->empty())) continue;
        ap.apply(program, a);
    }
}

std::string file_to_open(const std::string& lower, const std::string& typed) {
    if (lower != typed && !file_exists(lower) && file_exists(typed)) return typed;
    return lower;
}

void parse_params(Program& program, const std::vector<std::string>& args, bool flag) {
    Console& console = program.console;
    Settings& s = program.settings;
    SequenceStore& store = program.store;

    // Step 1: the banner.
    if (!flag) {
        console.print("\n\n\n");
        console.print(" MALVORN %s Multiple Sequence Alignments\n\n\n", s.revision_level.c_str());
    }

    // Step 2: split and check the arguments.
    Actions act;
    store.seqname.clear();
    CommandLine cl;
    if (check_param(args, cl, console) < 0) exit_program(1);

    // Steps 3 and 4: help and the option listing.
    if (given(cl, &I::sethelp)) {
        get_help(program, '9');
        exit_program(1);
    }
    if (given(cl, &I::setoptions)) {
        console.write(option_listing());
        exit_program(1);
    }

    // Steps 5 to 10: the type, the sequences, the options, the profiles.
    apply_type(program, cl);
    read_sequences(program, cl, act);
    set_optional_param(program, cl);
    read_profiles(program, cl, act);

    // Step 11: batch or interactive; the menus choose their own action.
    if (given(cl, &I::setbatch)) s.interactive = false;
    if (given(cl, &I::setinteractive)) s.interactive = true;
    if (s.interactive) {
        for (auto index : {&I::settree, &I::setbootstrap, &I::setalign, &I::setusetree,
                           &I::setusetree1, &I::setusetree2, &I::setnewtree, &I::setconvert})
            cl.set.*index = -1;
    }

    // Steps 12 and 13: the action options; aligning is the default action.
    check_actions(program, cl, act);
    if (!act.draw_tree && !act.bootstrap && !act.profile_align && !act.use_tree && !act.new_tree &&
        !act.convert && !store.empty)
        act.align = true;

    // Steps 14 and 15.
    if (given(cl, &I::setquicktree)) s.quick_pairalign = true;
    load_working_settings(s);

    // Step 16: hand over to the menus with whatever was loaded.
    if (s.interactive) {
        if (!flag) s.usemenu = true;
        return;
    }

    // Steps 17 to 19: one action, then the end of the program.
    if (!act.input) refuse(console, "No input file(s) specified");
    perform_action(program, act);
    console.print("\n");
    exit_program(0);
}

} // namespace malvorn
