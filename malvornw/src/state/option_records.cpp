// The option records: allowed values, value readers, the appliers and current values of every
// parameter option, the three tables and the steps driven by them.
//
// Contents: allowed values; value readers; appliers and current values; the tables and the
// order of application; option, find_match, find_option; the option listing.
#include "state/option_records.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>

#include "state/program_exit.h"
#include "state/string_format.h"

namespace malvorn {

namespace {

using K = OptionKind;
using I = OptionIndex;
using T = OptionTarget;
using A = const OptionArg&;
using S = const Settings&;

// ---------------------------------------------------------------------------------------------
// Allowed values of the choice options (index 0 first)
// ---------------------------------------------------------------------------------------------

constexpr std::string_view type_values[] = {"protein", "dna"};
// /score stores a bool instead of the index: set_score turns index 0 into percent = true, and
// show_score maps it back, so both must follow if this order changes.
constexpr std::string_view score_values[] = {"percent", "absolute"};
// The indexes do not equal the stored numbers here: set_bootlabels keeps "node" (index 0) as 2 and
// "branch" (index 1) as 1.
constexpr std::string_view bootlabels_values[] = {"node", "branch"};
// Must stay in step with output_flags, which is read with the same index: "pir" at 2 goes with
// output_nbrf.
constexpr std::string_view output_values[] = {"gcg", "gde", "pir", "phylip"};
// Runs parallel to tree_flags, so a new name here needs its flag at the same position there; "nj"
// goes with output_tree_malvorn.
constexpr std::string_view outputtree_values[] = {"nj", "phylip", "dist"};
// The index itself is stored in output_order, so reordering these names changes the meaning of the
// stored number.
constexpr std::string_view outorder_values[] = {"input", "aligned"};
constexpr std::string_view case_values[] = {"lower", "upper"};
constexpr std::string_view seqno_values[] = {"off", "on"};
// The index is stored unchanged in output_struct_penalties, from 0 for "structure" to 3 for
// "none".
constexpr std::string_view secstrout_values[] = {"structure", "mask", "both", "none"};

// The built-in matrix names, numbered from 1 in this order.
constexpr std::string_view protein_matrices[] = {"blosum", "pam", "gonnet", "id"};
// "iub" is number 1 and "malvornw" number 2, which leaves 3 for a user file; adding a name here
// moves the user file's number up.
constexpr std::string_view dna_matrices[] = {"iub", "malvornw"};

// ---------------------------------------------------------------------------------------------
// Value readers
// ---------------------------------------------------------------------------------------------

// An integer value: an empty one is 0 without a message; one that does not read prints the
// option's message and is 0.
int read_int(T& t, A a) {
    // Both an absent and an empty value give 0, and the caller's range test then decides: from_1
    // refuses that 0 and keeps the setting, from_0 stores it.
    if (a.value == nullptr || a.value->empty()) return 0;
    int v = 0;
    // Only the start of the text has to be a number: "12abc" reads as 12 and "3.7" as 3, both
    // without a message.
    if (std::sscanf(a.value->c_str(), "%d", &v) != 1) {
        // The word is a string_view, which need not end in a zero byte, so it is copied into a
        // string before %s prints it.
        const std::string word(a.entry.word);
        t.reporter.print("Bad option for /%s (must be integer)\n", word.c_str());
        return 0;
    }
    return v;
}

// The same for a real value, read in single precision.
float read_real(T& t, A a) {
    // As with integers, the 0 is an ordinary value to the caller: real_from_0 accepts it, so
    // /gapopen without a number sets the penalty to 0.
    if (a.value == nullptr || a.value->empty()) return 0.0f;
    float v = 0.0f;
    if (std::sscanf(a.value->c_str(), "%f", &v) != 1) {
        const std::string word(a.entry.word);
        t.reporter.print("Bad option for /%s (must be real number)\n", word.c_str());
        return 0.0f;
    }
    return v;
}

// Both ends belong to the range, so penalty_1_9 accepts 1 and 9. Integers and floats share this
// test because a double holds a 32-bit int and any float exactly. A NaN fails both comparisons and
// is therefore refused.
bool in_range(A a, double v) {
    return v >= a.entry.range.min && v <= a.entry.range.max;
}

// The index of the allowed value the option's value selects; -1 after printing `message`
// (a printf format taking the value) when it selects none.
int read_choice(T& t, A a, const char* message) {
    // The value is dereferenced without the null test that read_int makes, so a choice option must
    // come here with a value.
    const int k = find_match(*a.value, a.entry.allowed);
    // The message is itself the format string and must contain exactly one %s and no other
    // conversion.
    if (k < 0) t.reporter.print(message, a.value->c_str());
    return k;
}

// ---------------------------------------------------------------------------------------------
// Appliers and current values of the common shapes
// ---------------------------------------------------------------------------------------------

// An integer setting that takes any value in the option's range.
template <int Settings::*M> void set_int(T& t, A a) {
    const int v = read_int(t, a);
    // A value out of range is dropped without a message and the setting keeps what it had.
    if (in_range(a, v)) t.settings.*M = v;
}
template <int Settings::*M> std::string show_int(S s) {
    return strprintf("%d", s.*M);
}

// A real setting of the DNA / protein family, into the member of the current type.
template <const TypedSetting<float>& M> void set_typed_real(T& t, A a) {
    const float v = read_real(t, a);
    // The float is widened to double for the range test, and the original float is what gets
    // stored.
    if (in_range(a, v)) set_typed(t.settings, M, v);
}
template <const TypedSetting<float>& M> std::string show_typed_real(S s) {
    return strprintf("%.2f", static_cast<double>(typed_home(s, M)));
}

// An integer of the family that must lie above the ktup in force (/window, /pairgap,
// /topdiags): /ktuple is applied before them, so a ktup of the same line counts.
template <const TypedSetting<int>& M> void set_above_ktup(T& t, A a) {
    const int v = read_int(t, a);
    // The comparison is strict: with a ktup of 2, /window=2 is ignored and /window=3 is taken. A
    // refused value leaves the earlier one in place, with no message.
    if (in_range(a, v) && v > t.settings.ktup) set_typed(t.settings, M, v);
}
template <const TypedSetting<int>& M> std::string show_typed_int(S s) {
    return strprintf("%d", typed_home(s, M));
}

// A switch: the option stores `Value` in the setting.
template <bool Settings::*M, bool Value> void set_switch(T& t, A) {
    // Naming the option is enough and no value is read. The applier can only store its one fixed
    // Value, so it offers no way to switch the setting back.
    t.settings.*M = Value;
}
template <bool Settings::*M, bool Value> std::string show_switch(S s) {
    return s.*M == Value ? "on" : "off";
}

// The name at index k, or an empty view when k lies outside the list, so that a stored number
// without a name is shown as nothing instead of reading past the end.
std::string_view chosen(std::span<const std::string_view> allowed, int k) {
    return k >= 0 && static_cast<std::size_t>(k) < allowed.size()
               ? allowed[static_cast<std::size_t>(k)]
               : std::string_view{};
}

// A matrix option: a built-in name (exact, lower case) sets the number and the name; any other
// value is a user file, which sets the name, the user file name and `user_number`; a file that
// does not read ends the program with status 1.
struct MatrixTarget {
    // Receives 1 up to builtin.size() for a built-in name and builtin.size() + 1 for a user file,
    // so one number tells both cases apart.
    int Settings::*number;
    std::string Settings::*name;
    // Written only when a user file is read; choosing a built-in name leaves the earlier file name
    // here.
    std::string Settings::*user_name;
    // The table and the cross reference below are handed to read_matrix to be filled; a built-in
    // name does not touch them.
    PackedTable UserMatrices::*table;
    CrossReference UserMatrices::*xref;
    std::span<const std::string_view> builtin;
    // Passed on to read_matrix unchanged; of the four targets only the one for /matrix sets it.
    bool series;
};

// The targets are named constants with static storage because set_matrix and show_matrix take them
// as reference template arguments. Each target thus yields its own plain function that fits a
// table record, with no run-time parameter to carry.
constexpr MatrixTarget pw_matrix{&Settings::pw_matnum,
                                 &Settings::pw_mtrxname,
                                 &Settings::pw_usermtrxname,
                                 &UserMatrices::pw_usermat,
                                 &UserMatrices::pw_aa_xref,
                                 protein_matrices,
                                 false};
constexpr MatrixTarget matrix{&Settings::matnum,
                              &Settings::mtrxname,
                              &Settings::usermtrxname,
                              &UserMatrices::usermat,
                              &UserMatrices::aa_xref,
                              protein_matrices,
                              true};
// With two built-in DNA names a user file gets number 3 here, against 5 for the protein targets.
constexpr MatrixTarget pw_dna_matrix{&Settings::pw_dnamatnum,
                                     &Settings::pw_dnamtrxname,
                                     &Settings::pw_dnausermtrxname,
                                     &UserMatrices::pw_userdnamat,
                                     &UserMatrices::pw_dna_xref,
                                     dna_matrices,
                                     false};
constexpr MatrixTarget dna_matrix{&Settings::dnamatnum,
                                  &Settings::dnamtrxname,
                                  &Settings::dnausermtrxname,
                                  &UserMatrices::userdnamat,
                                  &UserMatrices::dna_xref,
                                  dna_matrices,
                                  false};

template <const MatrixTarget& M> void set_matrix(T& t, A a) {
    Settings& s = t.settings;
    // Whole names are compared, without the shortening that find_match allows: "pam" is built in,
    // while "pa" is taken as a file name.
    for (std::size_t k = 0; k < M.builtin.size(); ++k) {
        if (*a.value == M.builtin[k]) {
            // Numbers start at 1, so "gonnet" at index 2 becomes 3.
            s.*M.number = static_cast<int>(k) + 1;
            s.*M.name = *a.value;
            return;
        }
    }
    std::string file;
    // The file is read before any setting is changed. Both the value compared above and the text
    // as typed are passed on, and the name stored afterwards is the one read_matrix puts in
    // `file`.
    if (!t.read_matrix(*a.value, *a.typed, M.series, t.matrices.*M.table, t.matrices.*M.xref, file))
        exit_program(1);
    s.*M.name = file;
    s.*M.user_name = file;
    // One past the last built-in number: 4 + 1 = 5 for protein, 2 + 1 = 3 for DNA.
    s.*M.number = static_cast<int>(M.builtin.size()) + 1;
}
template <const MatrixTarget& M> std::string show_matrix(S s) {
    return s.*M.name;
}

// ---------------------------------------------------------------------------------------------
// Appliers and current values of the other parameter options
// ---------------------------------------------------------------------------------------------

std::string show_type(S s) {
    return std::string(type_values[s.dnaflag ? 1 : 0]);
}

void set_score(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown SCORE type: %s\n");
    // A value that selects nothing has k = -1 and leaves the setting alone after the message; the
    // other choice appliers follow the same rule.
    if (k >= 0) t.settings.percent = (k == 0);
}
std::string show_score(S s) {
    return std::string(score_values[s.percent ? 0 : 1]);
}

void set_seed(T& t, A a) {
    const int temp = read_int(t, a);
    // The record's range starts at 1, so the cast to unsigned never sees a negative number, and a
    // missing or unreadable value (0) keeps the present seed.
    if (in_range(a, temp)) t.settings.boot_ran_seed = static_cast<unsigned int>(temp);
    // Printed for refused values too: with /seed=0 the line shows temp = 0 next to the unchanged
    // seed.
    t.reporter.print("\ntemp = %d; seed = %u;\n", temp, t.settings.boot_ran_seed);
}
std::string show_seed(S s) {
    return strprintf("%u", s.boot_ran_seed);
}

// The format flags of /output in the order of its allowed values.
constexpr std::array<bool Settings::*, 4> output_flags{
    &Settings::output_gcg, &Settings::output_gde, &Settings::output_nbrf, &Settings::output_phylip};

void set_output(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown OUTPUT type: %s\n");
    // Leaves before anything is cleared, so an unknown format does not wipe the earlier selection.
    if (k < 0) return;
    Settings& s = t.settings;
    // The Malvorn format is no value of /output and has its own flag, which must be cleared
    // separately; after the steps below exactly one of the five flags is set.
    s.output_malvorn = false;
    for (bool Settings::*flag : output_flags) s.*flag = false;
    s.*output_flags[static_cast<std::size_t>(k)] = true;
}
// The first selected format in the order of the allowed values; "" with the Malvorn format
// only.
std::string show_output(S s) {
    // Stops at the first flag set: if both gde and phylip were on, only "gde" would be shown.
    for (std::size_t k = 0; k < output_flags.size(); ++k)
        if (s.*output_flags[k]) return std::string(output_values[k]);
    return {};
}

// Kept in the order of outputtree_values; set_outputtree and show_outputtree both index the two
// lists with one number.
constexpr std::array<bool Settings::*, 3> tree_flags{&Settings::output_tree_malvorn,
                                                     &Settings::output_tree_phylip,
                                                     &Settings::output_tree_distances};

void set_outputtree(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown OUTPUT TREE type: %s\n");
    // Adds to the selection and clears nothing, unlike /output, so tree formats that were already
    // on stay on.
    if (k >= 0) t.settings.*tree_flags[static_cast<std::size_t>(k)] = true;
}
// The tree outputs selected, joined by " " in the order of the allowed values.
std::string show_outputtree(S s) {
    std::string shown;
    for (std::size_t k = 0; k < tree_flags.size(); ++k) {
        if (!(s.*tree_flags[k])) continue;
        // The separator goes in only after a first name: with the first and third flags set the
        // result is "nj dist", without a blank at either end.
        if (!shown.empty()) shown += " ";
        shown += outputtree_values[k];
    }
    return shown;
}

// /profile and /sequences write the same field. The application order puts /sequences second, so
// it wins when both are given.
void set_profile(T& t, A) {
    t.settings.profile_type = 0;
}
void set_sequences(T& t, A) {
    t.settings.profile_type = 1;
}
std::string show_profile(S s) {
    return s.profile_type == 0 ? "on" : "off";
}
std::string show_sequences(S s) {
    return s.profile_type == 1 ? "on" : "off";
}

// /ktuple: up to 4 for DNA and 2 for protein; the diagonal gap follows the word size.
void set_ktuple(T& t, A a) {
    Settings& s = t.settings;
    const int v = read_int(t, a);
    // The record's range gives only the lower limit of 1; the upper one depends on the sequence
    // type and so is tested here. Leaving before the first store keeps the word size and the
    // diagonal gap consistent with each other.
    if (!in_range(a, v) || v > (s.dnaflag ? 4 : 2)) return;
    set_typed(s, typed_ktup, v);
    // A DNA word of 4 gives a gap of 8, a protein word of 2 a gap of 5. /pairgap writes the same
    // setting and is applied later, so an explicit value replaces this one.
    set_typed(s, typed_wind_gap, v + (s.dnaflag ? 4 : 3));
}

void set_outfile(T& t, A a) {
    // An output name is used as typed: on a case-sensitive file system Res.aln and res.aln
    // are different files.
    t.settings.outfile_name = *a.typed;
}
std::string show_outfile(S s) {
    return s.outfile_name;
}

void set_case(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown case %s\n");
    if (k >= 0) t.settings.lowercase = (k == 0);
}
std::string show_case(S s) {
    return std::string(case_values[s.lowercase ? 0 : 1]);
}

void set_seqno(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown SEQNO option %s\n");
    // "on" is index 1 in its list, so the test is for 1 where /score and /case test for 0.
    if (k >= 0) t.settings.cl_seq_numbers = (k == 1);
}
std::string show_seqno(S s) {
    return std::string(seqno_values[s.cl_seq_numbers ? 1 : 0]);
}

void set_transweight(T& t, A a) {
    // No range is tested, so a negative weight is stored as given, and an empty or unreadable
    // value stores 0.
    t.settings.transition_weight = read_real(t, a);
}
std::string show_transweight(S s) {
    return strprintf("%.2f", static_cast<double>(s.transition_weight));
}

void set_outorder(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown OUTPUT ORDER type %s\n");
    if (k >= 0) t.settings.output_order = k;
}
std::string show_outorder(S s) {
    // Any stored number other than 1 is shown as "input", which keeps the index within the two
    // names.
    return std::string(outorder_values[s.output_order == 1 ? 1 : 0]);
}

void set_bootlabels(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown bootlabels type %s\n");
    // Stores 2 for "node" and 1 for "branch"; show_bootlabels shows whatever is not 2 as "branch".
    if (k >= 0) t.settings.bootstrap_format = (k == 0) ? 2 : 1;
}
std::string show_bootlabels(S s) {
    return std::string(bootlabels_values[s.bootstrap_format == 2 ? 0 : 1]);
}

// /hgapresidues: letters from the start replace the list, never making it longer than it is.
void set_hgapres(T& t, A a) {
    // A reference, so the letters are written straight into the setting, and the present length of
    // the list is the limit for the new one.
    std::string& list = t.settings.hyd_residues;
    const std::string& v = *a.value;
    std::size_t taken = 0;
    // Stops at the end of the value, at the length of the list or at the first character that is
    // not a letter: "gps,n" against a list of nine gives "GPS".
    while (taken < v.size() && taken < list.size() &&
           std::isalpha(static_cast<unsigned char>(v[taken]))) {
        // The cast to unsigned char is needed because toupper and isalpha are undefined for
        // negative values, which a plain char above 127 can be.
        list[taken] = static_cast<char>(std::toupper(static_cast<unsigned char>(v[taken])));
        ++taken;
    }
    // Cuts off the old letters that were not replaced. A value that is empty or starts with a
    // non-letter leaves an empty list, and later calls cannot make it longer again.
    list.resize(taken);
}
std::string show_hgapres(S s) {
    return s.hyd_residues;
}

void set_secstrout(T& t, A a) {
    const int k = read_choice(t, a, "\nUnknown case %s\n");
    if (k >= 0) t.settings.output_struct_penalties = k;
}
std::string show_secstrout(S s) {
    // Goes through `chosen` because the setting is a plain number; one outside 0 to 3 is shown as
    // an empty text.
    return std::string(chosen(secstrout_values, s.output_struct_penalties));
}

// /terminalgap sets the end penalties of helices and strands alike.
void set_terminalgap(T& t, A a) {
    const int v = read_int(t, a);
    // Both members get the same number, which is why the record can show the helix one alone as
    // the option's current value.
    if (in_range(a, v)) t.settings.helix_end_penalty = t.settings.strand_end_penalty = v;
}

// /quicktree stands among the verbs and has no applier; this function only reports the setting.
std::string show_quicktree(S s) {
    return s.quick_pairalign ? "on" : "off";
}

// ---------------------------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------------------------

constexpr OptionRange from_0{0, no_limit};
// The upper end is infinity, so only negative numbers and NaN are refused.
constexpr OptionRange real_from_0{0, std::numeric_limits<double>::infinity()};
// Starting at 1 also refuses the 0 that read_int returns for a missing or unreadable value, so
// such an option keeps its old setting.
constexpr OptionRange from_1{1, no_limit};
constexpr OptionRange penalty_1_9{1, 9};
// Here 0 is a legal value, so an option of this range given without a number is set to 0.
constexpr OptionRange end_0_3{0, 3};

// One record per line (clang-format would spread them over seven).
// clang-format off
const OptionEntry file_table[] = {
    {"infile", I::setinfile, K::file_name, {}, any_value, nullptr, nullptr},
    {"profile1", I::setprofile1, K::file_name, {}, any_value, nullptr, nullptr},
    {"profile2", I::setprofile2, K::file_name, {}, any_value, nullptr, nullptr},
};

// No verb has an applier, and the application order below names none of them. /help and /check
// share one index, so code that works by index cannot tell which word was typed.
const OptionEntry verb_table[] = {
    {"help", I::sethelp, K::none, {}, any_value, nullptr, nullptr},
    {"check", I::sethelp, K::none, {}, any_value, nullptr, nullptr},
    {"options", I::setoptions, K::none, {}, any_value, nullptr, nullptr},
    {"align", I::setalign, K::none, {}, any_value, nullptr, nullptr},
    {"newtree", I::setnewtree, K::file_name, {}, any_value, nullptr, nullptr},
    {"usetree", I::setusetree, K::file_name, {}, any_value, nullptr, nullptr},
    {"newtree1", I::setnewtree1, K::file_name, {}, any_value, nullptr, nullptr},
    {"usetree1", I::setusetree1, K::file_name, {}, any_value, nullptr, nullptr},
    {"newtree2", I::setnewtree2, K::file_name, {}, any_value, nullptr, nullptr},
    {"usetree2", I::setusetree2, K::file_name, {}, any_value, nullptr, nullptr},
    {"bootstrap", I::setbootstrap, K::none, {}, from_1, nullptr, nullptr},
    {"tree", I::settree, K::none, {}, any_value, nullptr, nullptr},
    {"quicktree", I::setquicktree, K::none, {}, any_value, nullptr, show_quicktree},
    {"convert", I::setconvert, K::none, {}, any_value, nullptr, nullptr},
    {"interactive", I::setinteractive, K::none, {}, any_value, nullptr, nullptr},
    {"batch", I::setbatch, K::none, {}, any_value, nullptr, nullptr},
};

// Appliers of the usual shapes, by setting.
template <bool Settings::*M, bool V> constexpr OptionApply sw = set_switch<M, V>;
// A record must give this the same member and value as its `sw`; with the opposite value the
// listing would show "off" just after the option was applied.
template <bool Settings::*M, bool V> constexpr OptionCurrent show_sw = show_switch<M, V>;

// Each record pairs an applier with the function that shows the same setting. /type is the
// exception: its applier is null and the application order leaves it out. Every other index here
// stands once in that order, so a new parameter option needs an entry in both places.
const OptionEntry para_table[] = {
    {"type", I::settype, K::choice, type_values, any_value, nullptr, show_type},
    {"profile", I::setprofile, K::none, {}, any_value, set_profile, show_profile},
    {"sequences", I::setsequences, K::none, {}, any_value, set_sequences, show_sequences},
    {"matrix", I::setmatrix, K::file_name, {}, any_value, set_matrix<matrix>, show_matrix<matrix>},
    {"dnamatrix", I::setdnamatrix, K::file_name, {}, any_value, set_matrix<dna_matrix>,
     show_matrix<dna_matrix>},
    {"negative", I::setnegative, K::none, {}, any_value, sw<&Settings::neg_matrix, true>,
     show_sw<&Settings::neg_matrix, true>},
    {"noweights", I::setnoweights, K::none, {}, any_value, sw<&Settings::no_weights, true>,
     show_sw<&Settings::no_weights, true>},
    {"gapopen", I::setgapopen, K::real, {}, real_from_0, set_typed_real<typed_gap_open>,
     show_typed_real<typed_gap_open>},
    {"gapext", I::setgapext, K::real, {}, real_from_0, set_typed_real<typed_gap_extend>,
     show_typed_real<typed_gap_extend>},
    {"endgaps", I::setuseendgaps, K::none, {}, any_value, sw<&Settings::use_endgaps, false>,
     show_sw<&Settings::use_endgaps, false>},
    {"nopgap", I::setnopgap, K::none, {}, any_value, sw<&Settings::no_pref_penalties, true>,
     show_sw<&Settings::no_pref_penalties, true>},
    {"nohgap", I::setnohgap, K::none, {}, any_value, sw<&Settings::no_hyd_penalties, true>,
     show_sw<&Settings::no_hyd_penalties, true>},
    {"novgap", I::setnovgap, K::none, {}, any_value, sw<&Settings::no_var_penalties, false>,
     show_sw<&Settings::no_var_penalties, false>},
    {"hgapresidues", I::sethgapres, K::text, {}, any_value, set_hgapres, show_hgapres},
    {"maxdiv", I::setmaxdiv, K::integer, {}, from_0, set_int<&Settings::divergence_cutoff>,
     show_int<&Settings::divergence_cutoff>},
    {"gapdist", I::setgapdist, K::integer, {}, from_0, set_int<&Settings::gap_dist>,
     show_int<&Settings::gap_dist>},
    {"pwmatrix", I::setpwmatrix, K::file_name, {}, any_value, set_matrix<pw_matrix>,
     show_matrix<pw_matrix>},
    {"pwdnamatrix", I::setpwdnamatrix, K::file_name, {}, any_value, set_matrix<pw_dna_matrix>,
     show_matrix<pw_dna_matrix>},
    {"pwgapopen", I::setpwgapopen, K::real, {}, real_from_0, set_typed_real<typed_pw_go_penalty>,
     show_typed_real<typed_pw_go_penalty>},
    {"pwgapext", I::setpwgapext, K::real, {}, real_from_0, set_typed_real<typed_pw_ge_penalty>,
     show_typed_real<typed_pw_ge_penalty>},
    {"ktuple", I::setktuple, K::integer, {}, from_1, set_ktuple, show_typed_int<typed_ktup>},
    {"window", I::setwindow, K::integer, {}, from_1, set_above_ktup<typed_window>,
     show_typed_int<typed_window>},
    {"pairgap", I::setpairgap, K::integer, {}, from_1, set_above_ktup<typed_wind_gap>,
     show_typed_int<typed_wind_gap>},
    {"topdiags", I::settopdiags, K::integer, {}, from_1, set_above_ktup<typed_signif>,
     show_typed_int<typed_signif>},
    {"score", I::setscore, K::choice, score_values, any_value, set_score, show_score},
    {"transweight", I::settransweight, K::real, {}, any_value, set_transweight, show_transweight},
    {"seed", I::setseed, K::integer, {}, from_1, set_seed, show_seed},
    {"kimura", I::setkimura, K::none, {}, any_value, sw<&Settings::kimura, true>,
     show_sw<&Settings::kimura, true>},
    {"tossgaps", I::settossgaps, K::none, {}, any_value, sw<&Settings::tossgaps, true>,
     show_sw<&Settings::tossgaps, true>},
    {"bootlabels", I::setbootlabels, K::choice, bootlabels_values, any_value, set_bootlabels,
     show_bootlabels},
    {"debug", I::setdebug, K::integer, {}, from_0, set_int<&Settings::debug>,
     show_int<&Settings::debug>},
    {"output", I::setoutput, K::choice, output_values, any_value, set_output, show_output},
    {"outputtree", I::setoutputtree, K::choice, outputtree_values, any_value, set_outputtree,
     show_outputtree},
    {"outfile", I::setoutfile, K::file_name, {}, any_value, set_outfile, show_outfile},
    {"outorder", I::setoutorder, K::choice, outorder_values, any_value, set_outorder,
     show_outorder},
    {"case", I::setcase, K::choice, case_values, any_value, set_case, show_case},
    {"seqnos", I::setseqno, K::choice, seqno_values, any_value, set_seqno, show_seqno},
    {"nosecstr1", I::setsecstr1, K::none, {}, any_value, sw<&Settings::use_ss1, false>,
     show_sw<&Settings::use_ss1, false>},
    {"nosecstr2", I::setsecstr2, K::none, {}, any_value, sw<&Settings::use_ss2, false>,
     show_sw<&Settings::use_ss2, false>},
    {"secstrout", I::setsecstroutput, K::choice, secstrout_values, any_value, set_secstrout,
     show_secstrout},
    {"helixgap", I::sethelixgap, K::integer, {}, penalty_1_9, set_int<&Settings::helix_penalty>,
     show_int<&Settings::helix_penalty>},
    {"strandgap", I::setstrandgap, K::integer, {}, penalty_1_9,
     set_int<&Settings::strand_penalty>, show_int<&Settings::strand_penalty>},
    {"loopgap", I::setloopgap, K::integer, {}, penalty_1_9, set_int<&Settings::loop_penalty>,
     show_int<&Settings::loop_penalty>},
    {"terminalgap", I::setterminalgap, K::integer, {}, penalty_1_9, set_terminalgap,
     show_int<&Settings::helix_end_penalty>},
    {"helixendin", I::sethelixendin, K::integer, {}, end_0_3, set_int<&Settings::helix_end_minus>,
     show_int<&Settings::helix_end_minus>},
    {"helixendout", I::sethelixendout, K::integer, {}, end_0_3,
     set_int<&Settings::helix_end_plus>, show_int<&Settings::helix_end_plus>},
    {"strandendin", I::setstrandendin, K::integer, {}, end_0_3,
     set_int<&Settings::strand_end_minus>, show_int<&Settings::strand_end_minus>},
    {"strandendout", I::setstrandendout, K::integer, {}, end_0_3,
     set_int<&Settings::strand_end_plus>, show_int<&Settings::strand_end_plus>},
};

// The order of application: the word settings of the fast alignments before the values tested
// against them, the matrices before the penalties, the structure options last.
const OptionIndex order[] = {
    I::setscore,      I::setseed,        I::setoutput,      I::setoutputtree,  I::setprofile,
    I::setsequences,  I::setktuple,      I::setpairgap,     I::settopdiags,    I::setwindow,
    I::setkimura,     I::settossgaps,    I::setnegative,    I::setnoweights,   I::setpwmatrix,
    I::setmatrix,     I::setpwdnamatrix, I::setdnamatrix,   I::setmaxdiv,      I::setgapdist,
    I::setdebug,      I::setoutfile,     I::setcase,        I::setseqno,       I::setgapopen,
    I::setgapext,     I::settransweight, I::setpwgapopen,   I::setpwgapext,    I::setoutorder,
    I::setbootlabels, I::setuseendgaps,  I::setnopgap,      I::setnohgap,      I::setnovgap,
    I::sethgapres,    I::setsecstr1,     I::setsecstr2,     I::setsecstroutput, I::sethelixgap,
    I::setstrandgap,  I::setloopgap,     I::setterminalgap, I::sethelixendin,  I::sethelixendout,
    I::setstrandendin, I::setstrandendout,
};

// clang-format on

// The record of each index variable, built once from the tables (the first record wins, so
// sethelp is /help's).
std::array<const OptionEntry*, option_index_count> build_index() {
    // The braces set every pointer to null, which the test for the first record relies on; an
    // index without a record in any table stays null.
    std::array<const OptionEntry*, option_index_count> by_index{};
    for (auto table :
         {std::span<const OptionEntry>(file_table), std::span<const OptionEntry>(verb_table),
          std::span<const OptionEntry>(para_table)})
        for (const OptionEntry& e : table)
            if (by_index[static_cast<std::size_t>(e.index)] == nullptr)
                by_index[static_cast<std::size_t>(e.index)] = &e;
    return by_index;
}

} // namespace

// The four spans only refer to the arrays above, which live as long as the program, so pointers
// and references to their records stay valid.
const std::span<const OptionEntry> cmd_line_file{file_table};
const std::span<const OptionEntry> cmd_line_verb{verb_table};
const std::span<const OptionEntry> cmd_line_para{para_table};
const std::span<const OptionIndex> application_order{order};

// ---------------------------------------------------------------------------------------------
// Looking options up
// ---------------------------------------------------------------------------------------------

const OptionEntry& option(OptionIndex index) {
    // Built on the first call and kept; C++ makes the initialization of a local static happen once
    // even if several threads arrive together.
    static const std::array<const OptionEntry*, option_index_count> by_index = build_index();
    // Dereferenced without a test, so the index must have a record in one of the three tables.
    return *by_index[static_cast<std::size_t>(index)];
}

// Goes through the value one position at a time and counts the allowed words with the same
// character there; the first position that fits exactly one word decides. For /output, "ph" fits
// pir and phylip at position 0 and only phylip at position 1, so the result is 3. Letter case
// counts.
int find_match(std::string_view value, std::span<const std::string_view> allowed) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        int count = 0;
        int match = -1;
        for (std::size_t k = 0; k < allowed.size(); ++k) {
            // The length test comes first, so a word shorter than the value is skipped instead of
            // being read past its end.
            if (i < allowed[k].size() && allowed[k][i] == value[i]) {
                ++count;
                // Holds the last word that fitted, which is the answer only if the count ends at
                // 1.
                match = static_cast<int>(k);
            }
        }
        if (count == 0) return -1;
        // Returns without looking at the rest of the value: for /type a leading "d" already
        // selects "dna".
        if (count == 1) return match;
    }
    // Reached when the value is empty or ends while several words still fit, as "p" does for
    // /output.
    return -1;
}

// Only the complete word counts, which keeps "profile" apart from "profile1" and "tree" from
// "tree1"-like words such as "newtree1"; null means no table has the word.
const OptionEntry* find_option(std::string_view word) {
    for (auto table : {cmd_line_para, cmd_line_file, cmd_line_verb})
        for (const OptionEntry& e : table)
            if (e.word == word) return &e;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The option listing
// ---------------------------------------------------------------------------------------------

std::string_view cmd_line_type(OptionKind kind) {
    switch (kind) {
    case OptionKind::none:
        return " ";
    case OptionKind::integer:
        return "=n ";
    case OptionKind::real:
        return "=f ";
    case OptionKind::text:
        return "=string ";
    case OptionKind::file_name:
        return "=filename ";
    case OptionKind::choice:
        // Empty because option_listing writes the "=" and the allowed values of a choice itself.
        return "";
    }
    // Reached only by a kind that is none of the enumerators above.
    return "";
}

std::string option_listing() {
    std::string out = "malvornw option list:-\n";
    // The listing starts with the verbs, whereas find_option starts with the parameters; the order
    // here affects only how the text reads.
    for (auto table : {cmd_line_verb, cmd_line_file, cmd_line_para}) {
        for (const OptionEntry& e : table) {
            // Copies the views into strings because the %s conversions below need text that ends
            // in a zero byte.
            const std::string word(e.word);
            const std::string type(cmd_line_type(e.kind));
            out += strprintf("\t\t%c%s%s", '/', word.c_str(), type.c_str());
            if (e.kind == OptionKind::choice) {
                for (std::size_t k = 0; k < e.allowed.size(); ++k) {
                    const std::string v(e.allowed[k]);
                    // The first value follows "=" and the others " OR ", which gives
                    // "/score=percent OR absolute"; either format takes exactly one string.
                    out += strprintf(k == 0 ? "=%s" : " OR %s", v.c_str());
                }
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace malvorn
