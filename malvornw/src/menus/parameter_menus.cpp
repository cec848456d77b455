// The parameter menus of the pairwise and multiple alignments and the protein gap parameters.
//
// Contents: working copies; pair_menu; multi_menu; gap_penalties_menu; typed_residues.
#include "menus/parameter_menus.h"

#include <cctype>
#include <cstddef>

#include "matrices/menu_tables.h"
#include "menus/matrix_menu.h"
#include "menus/menu_loop.h"
#include "menus/setting_items.h"
#include "state/string_format.h"

namespace malvorn {

namespace {

// ---------------------------------------------------------------------------------------------
// Working copies
// ---------------------------------------------------------------------------------------------

// The working copies the menus edit, with their DNA and protein members (state/settings.h).
template <typename T, std::size_t N>
void load_copies(Settings& s, const TypedSetting<T> (&values)[N]) {
    for (const auto& v : values) load_working(s, v);
}

// The reverse of load_copies, called once the menu loop has returned. Until then the edits live in
// the working copies alone; if the input ends inside run_menu, the program ends there and this
// step is not reached.
template <typename T, std::size_t N>
void store_copies(Settings& s, const TypedSetting<T> (&values)[N]) {
    for (const auto& v : values) store_working(s, v);
}

// The working copies behind items 1, 2, 5, 6, 7 and 8 of pair_menu. An item that edits a typed
// setting needs its entry here: without one the menu would neither fetch the value for the loaded
// sequence type on entry nor keep the new one on leaving.
constexpr TypedSetting<float> pairwise_reals[] = {typed_pw_go_penalty, typed_pw_ge_penalty};
constexpr TypedSetting<int> pairwise_ints[] = {typed_ktup, typed_window, typed_signif,
                                               typed_wind_gap};
// Just the two gap penalties of multi_menu have DNA and protein members to load and store. Its
// other items change their members of Settings directly, and those changes hold as soon as they
// are made.
constexpr TypedSetting<float> multiple_reals[] = {typed_gap_open, typed_gap_extend};

// ---------------------------------------------------------------------------------------------
// Matrix items
// ---------------------------------------------------------------------------------------------

std::string entry_title(const MatrixMenu& list, int number) {
    // Entry numbers count from 1 and opt from 0, so number 1 reads opt[0] and number noptions
    // reads the last title. A number outside 1..noptions gives an empty string, and the menu line
    // then shows nothing after its colon.
    if (number < 1 || number > list.noptions) return {};
    return std::string(list.opt[static_cast<std::size_t>(number - 1)].title);
}

// Shows `format` with the title of the current entry; the key opens the matrix menu.
MenuItem matrix_item(Program& program, MenuState& state, char key, const char* format,
                     const char* title, const MatrixMenu& list, int Settings::*number,
                     std::string Settings::*name, PackedTable UserMatrices::*table,
                     CrossReference UserMatrices::*xref) {
    // The two functions run long after this call has returned, so they hold references to the
    // caller's program, state and list, and copies of the pointers. The list must therefore
    // outlive the menu. The member pointers choose which of the four matrices the item works on,
    // so one function serves the protein and DNA entries of both menus.
    Settings& s = program.settings;
    return {key,
            [&s, format, &list, number] {
                return strprintf(format, entry_title(list, s.*number).c_str());
            },
            [&program, &state, title, &list, number, name, table, xref] {
                Settings& st = program.settings;
                UserMatrices& u = program.user_matrices;
                // Gathers the places that belong to this one matrix: its name, its table and its
                // cross-reference. Passing the members of another matrix here would mix the user
                // matrices of the pairwise and multiple stages.
                const MatrixChoice choice{title, list, st.*name, u.*table, u.*xref};
                // The current number goes in and the number returned replaces it. The line
                // function reads the member again at each display, so the new title appears as
                // soon as the menu is shown again.
                st.*number = read_matrix(program, state, choice, st.*number);
                return MenuStep::stay;
            }};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pairwise parameters
// ---------------------------------------------------------------------------------------------

void pair_menu(Program& program, MenuState& state) {
    Settings& s = program.settings;
    // Loading must come before run_menu: the items read and write the working copies, which may
    // still hold the values of the other sequence type.
    load_copies(s, pairwise_reals);
    load_copies(s, pairwise_ints);

    // Written out instead of built with int_item, because the upper limit is not fixed when the
    // menu is built.
    MenuItem ktuple = {
        '6', [&s] { return strprintf("     6. K-tuple (word) size    :%d\n", s.ktup); },
        [&program] {
            Settings& st = program.settings;
            // The limit is taken from dnaflag at the moment the key is pressed: 1..4 for DNA, 1..2
            // for protein.
            st.ktup = ask_int(program, "K-tuple Currently: %d\n", st.ktup, 1, st.dnaflag ? 4 : 2);
            return MenuStep::stay;
        }};
    // Only the key and the action of toggle_item are kept. The empty format is never used, since
    // the line function is replaced just below by one that writes FAST when quick_pairalign is set
    // and SLOW when it is not.
    MenuItem speed = toggle_item(program, '9', "", &Settings::quick_pairalign);
    speed.line = [&s] {
        return std::string("     9. Toggle Slow/Fast pairwise alignments ") +
               (s.quick_pairalign ? "= FAST\n\n" : "= SLOW\n\n");
    };

    // Kind and prompt keep their defaults, so this is an option menu: an empty line ends it.
    Menu menu;
    menu.title = " ********* PAIRWISE ALIGNMENT PARAMETERS *********\n\n\n";
    // The order here is the order on the screen, and the line breaks that space the groups are
    // part of the item texts. The headings are text items, so they take no key.
    menu.items = {
        text_item("     Slow/Accurate alignments:\n\n"),
        real_item(program, '1', "     1. Gap Open Penalty       :%4.2f\n",
                  "Gap Open Penalty Currently: %4.2f\n", &Settings::pw_go_penalty, 0.0, 100.0),
        real_item(program, '2', "     2. Gap Extension Penalty  :%4.2f\n",
                  "Gap Extension Penalty Currently: %4.2f\n", &Settings::pw_ge_penalty, 0.0, 10.0),
        matrix_item(program, state, '3', "     3. Protein weight matrix  :%s\n", "PROTEIN",
                    pw_matrix_menu, &Settings::pw_matnum, &Settings::pw_mtrxname,
                    &UserMatrices::pw_usermat, &UserMatrices::pw_aa_xref),
        matrix_item(program, state, '4', "     4. DNA weight matrix      :%s\n", "DNA",
                    dnamatrix_menu, &Settings::pw_dnamatnum, &Settings::pw_dnamtrxname,
                    &UserMatrices::pw_userdnamat, &UserMatrices::pw_dna_xref),
        text_item("\n     Fast/Approximate alignments:\n\n"),
        int_item(program, '5', "     5. Gap penalty            :%d\n",
                 "Gap Penalty Currently: %d\n", &Settings::wind_gap, 1, 500),
        ktuple,
        int_item(program, '7', "     7. No. of top diagonals   :%d\n",
                 "Top diagonals Currently: %d\n", &Settings::signif, 1, 50),
        int_item(program, '8', "     8. Window size            :%d\n\n",
                 "Window size Currently: %d\n", &Settings::window, 1, 50),
        speed,
        help_item(program, '3', "     H. HELP\n\n\n"),
    };
    // The items' actions all ask for the menu again, so the loop comes back here only after an
    // empty line, and the stores below then see the final values.
    run_menu(program, menu);

    store_copies(s, pairwise_reals);
    store_copies(s, pairwise_ints);
}

// ---------------------------------------------------------------------------------------------
// Multiple alignment parameters
// ---------------------------------------------------------------------------------------------

void multi_menu(Program& program, MenuState& state) {
    Settings& s = program.settings;
    // Same order as in pair_menu: load, run the menu, store. The typed gap penalties would be
    // overwritten with stale copies if the store ran without this load.
    load_copies(s, multiple_reals);

    Menu menu;
    menu.title = " ********* MULTIPLE ALIGNMENT PARAMETERS *********\n\n\n";
    // The range given with each number item is the one its question passes on: 0 to 100 for the
    // divergence cut-off, which is shown as a percentage, and 0.0 to 1.0 for the transition
    // weight.
    menu.items = {
        real_item(program, '1', "     1. Gap Opening Penalty              :%4.2f\n",
                  "Gap Opening Penalty Currently: %4.2f\n", &Settings::gap_open, 0.0, 100.0),
        real_item(program, '2', "     2. Gap Extension Penalty            :%4.2f\n",
                  "Gap Extension Penalty Currently: %4.2f\n", &Settings::gap_extend, 0.0, 10.0),
        int_item(program, '3', "     3. Delay divergent sequences        :%d %%\n\n",
                 "Min Identity Currently: %d\n", &Settings::divergence_cutoff, 0, 100),
        real_item(program, '4', "     4. DNA Transitions Weight           :%1.2f\n\n",
                  "Transition Weight Currently: %1.2f\n", &Settings::transition_weight, 0.0, 1.0),
        matrix_item(program, state, '5', "     5. Protein weight matrix            :%s\n",
                    "PROTEIN", matrix_menu, &Settings::matnum, &Settings::mtrxname,
                    &UserMatrices::usermat, &UserMatrices::aa_xref),
        matrix_item(program, state, '6', "     6. DNA weight matrix                :%s\n", "DNA",
                    dnamatrix_menu, &Settings::dnamatnum, &Settings::dnamtrxname,
                    &UserMatrices::userdnamat, &UserMatrices::dna_xref),
        toggle_item(program, '7', "     7. Use negative matrix              :%s\n\n",
                    &Settings::neg_matrix),
        {'8', [] { return std::string("     8. Protein Gap Parameters\n\n"); },
         [&program] {
             // Runs a second menu loop inside this one. An empty line there ends only the inner
             // loop, and stay then shows this menu again.
             gap_penalties_menu(program);
             return MenuStep::stay;
         }},
        help_item(program, '4', "     H. HELP\n\n\n"),
    };
    run_menu(program, menu);

    store_copies(s, multiple_reals);
}

// ---------------------------------------------------------------------------------------------
// Protein gap parameters
// ---------------------------------------------------------------------------------------------

std::string typed_residues(const std::string& current, const std::string& typed) {
    // Needed as a case of its own: without it the loop would replace nothing and the resize below
    // would cut the list to length zero.
    if (typed.empty()) return current;
    constexpr std::size_t max_residues = 26;
    std::string result = current;
    std::size_t i = 0;
    // The first test that fails ends the list. With current "GPSND", typing "ab1c" stops at the
    // '1' with i = 2 and gives "AB"; typing "abcdefg" stops at the current length and gives
    // "ABCDE". The cast to unsigned char is required because isalpha is undefined for negative
    // char values.
    while (i < typed.size() && i < current.size() && i < max_residues &&
           std::isalpha(static_cast<unsigned char>(typed[i]))) {
        result[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[i])));
        ++i;
    }
    // Drops the part of the old list that was not replaced; i never exceeds the current length, so
    // this can only shorten the string.
    result.resize(i);
    return result;
}

// There is no load or store around this menu: its settings are edited in place, and each change
// counts at once, also when the menu was opened from multi_menu.
void gap_penalties_menu(Program& program) {
    Settings& s = program.settings;
    // The switches hold "no ... penalties", the menu shows whether the penalties are on.
    MenuItem pref = toggle_item(program, '1', "     1. Toggle Residue-Specific Penalties :%s\n\n",
                                &Settings::no_pref_penalties, "OFF", "ON");
    // The words are swapped as in the item above: a set no_hyd_penalties shows OFF, a cleared one
    // ON.
    MenuItem hyd = toggle_item(program, '2', "     2. Toggle Hydrophilic Penalties      :%s\n",
                               &Settings::no_hyd_penalties, "OFF", "ON");
    MenuItem residues = {
        '3',
        [&s] {
            return strprintf("     3. Hydrophilic Residues              :%s\n\n",
                             s.hyd_residues.c_str());
        },
        [&program] {
            Settings& st = program.settings;
            // Shows the old list first, since the typed letters are laid over it from its first
            // character.
            program.console.print("Hydrophilic Residues Currently: %s\n", st.hyd_residues.c_str());
            const std::string typed =
                program.console.getstr("Enter residues (or [RETURN] to quit)", menu_line_max);
            // An empty line at this question leaves the list as it was and goes back to the menu;
            // it does not leave the menu itself.
            st.hyd_residues = typed_residues(st.hyd_residues, typed);
            return MenuStep::stay;
        }};

    Menu menu;
    menu.title = " ********* PROTEIN GAP PARAMETERS *********\n\n\n\n";
    menu.items = {
        pref,
        hyd,
        residues,
        int_item(program, '4', "     4. Gap Separation Distance           :%d\n",
                 "Gap Separation Distance Currently: %d\n", &Settings::gap_dist, 0, 100),
        toggle_item(program, '5', "     5. Toggle End Gap Separation         :%s\n\n",
                    &Settings::use_endgaps),
        help_item(program, 'A', "     H. HELP\n\n\n"),
    };
    run_menu(program, menu);
}

} // namespace malvorn
