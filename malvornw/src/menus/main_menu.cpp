// The main menu and the three menus that start work.
//
// Contents: shared item texts; main_menu; multiple_align_menu; profile_align_menu;
// phylogenetic_tree_menu; init_amenu.
#include "menus/main_menu.h"

#include "frame/run_control.h"
#include "frame/tree_run_control.h"
#include "menus/format_menus.h"
#include "menus/menu_loop.h"
#include "menus/parameter_menus.h"
#include "menus/setting_items.h"
#include "menus/structure_menus.h"
#include "state/string_format.h"

namespace malvorn {

// The empty braces value-initialise the state, so a session starts from the defaults of MenuState.
MenuState init_amenu() {
    return {};
}

namespace {

// Shared by the alignment items of two menus, so that their texts follow the same quick_pairalign
// flag that the Slow/Fast toggle in each of those menus turns over.
const char* speed_name(const Settings& s) {
    return s.quick_pairalign ? "Fast/Approximate" : "Slow/Accurate";
}

// An item whose key runs `run` and shows the menu again; `line` shows it.
template <typename Run> MenuItem run_item(char key, std::function<std::string()> line, Run run) {
    // The action keeps its own copy of `run`, because the item outlives this call. What `run`
    // itself captured by reference must still exist when the key is pressed; the menus meet this
    // by calling run_menu before they return. A result returned by `run` is dropped, so such an
    // item can never leave the menu.
    return {key, std::move(line), [run] {
                run();
                return MenuStep::stay;
            }};
}

// The same with a fixed line.
template <typename Run> MenuItem run_item(char key, std::string text, Run run) {
    // The text is wrapped in a std::function so that the call goes to the overload above and not
    // back to this one. A string literal passed by a menu lands here because it converts to
    // std::string but, not being callable, does not convert to std::function.
    return run_item(key, std::function<std::string()>([text = std::move(text)] { return text; }),
                    run);
}

// The key has to be upper case: choice_of upper-cases what was typed before item_for compares it,
// so both "s" and "S" reach this item.
MenuItem system_item(Program& program, std::string text) {
    return run_item('S', std::move(text), [&program] { program.console.do_system(); });
}

// A new sequence file: the names proposed from the former one no longer fit.
void input_sequences(Program& program, MenuState& state) {
    // The result of the read is not looked at, so the three names are cleared whatever came of it.
    // Clearing follows the call, which means that the former names are still in the state while
    // seq_input runs.
    seq_input(program, false);
    state.phylip_name.clear();
    state.malvorn_name.clear();
    state.dist_name.clear();
}

// Shown through text_item, which has no key and no action: the line only tells the user about the
// empty answer, and run_menu itself carries that out.
const char* const back_line = "    or press [RETURN] to go back to main menu\n\n\n";

} // namespace

// ---------------------------------------------------------------------------------------------
// Main menu
// ---------------------------------------------------------------------------------------------

void menu_session(Program& program, MenuState& state) {
    // Both flags are set before the first menu appears because the runs started from it depend on
    // them to ask their questions. They are not reset here, so they are still on after main_menu
    // returns.
    program.settings.usemenu = true;
    program.settings.interactive = true;
    main_menu(program, state);
}

void main_menu(Program& program, MenuState& state) {
    const char* const stars = " **************************************************************\n";
    Menu menu;
    // This kind makes run_menu treat an empty line as an unrecognised choice instead of a return,
    // so a stray RETURN does not end the session.
    menu.kind = MenuKind::main;
    menu.prompt = work_prompt;
    // The title is put together once, before the loop starts, unlike the item lines, which are
    // produced again at each display. That is enough for the revision level, which no item here
    // sets directly.
    menu.title = std::string(stars) +
                 strprintf(" ******** MALVORN %s Multiple Sequence Alignments  ********\n",
                           program.settings.revision_level.c_str()) +
                 stars + "\n\n";
    // The submenus run inside the action of their item, so the loops nest: when a submenu returns,
    // run_item answers "stay" and the main menu is shown again. X and Q both leave, but Q has no
    // text of its own.
    menu.items = {
        run_item('1', "     1. Sequence Input From Disc\n",
                 [&] { input_sequences(program, state); }),
        run_item('2', "     2. Multiple Alignments\n",
                 [&] { multiple_align_menu(program, state); }),
        run_item('3', "     3. Profile / Structure Alignments\n",
                 [&] { profile_align_menu(program, state); }),
        run_item('4', "     4. Phylogenetic trees\n",
                 [&] { phylogenetic_tree_menu(program, state); }),
        system_item(program, "\n     S. Execute a system command\n"),
        help_item(program, '1', "     H. HELP\n"),
        {'X', [] { return std::string("     X. EXIT (leave program)\n\n\n"); },
         [] { return MenuStep::leave; }},
        leave_item('Q'),
    };
    run_menu(program, menu);
}

// ---------------------------------------------------------------------------------------------
// Multiple alignment menu
// ---------------------------------------------------------------------------------------------

void multiple_align_menu(Program& program, MenuState& state) {
    Settings& s = program.settings;
    Menu menu;
    menu.kind = MenuKind::work;
    menu.prompt = work_prompt;
    menu.title = "****** MULTIPLE ALIGNMENT MENU ******\n\n\n";
    // Items 1, 2 and 3 all hand over the same state.phylip_name, the name that input_sequences
    // empties when a new file is asked for.
    MenuItem complete = run_item(
        '1',
        [&s] {
            return strprintf("    1.  Do complete multiple alignment now (%s)\n", speed_name(s));
        },
        [&] { align(program, state.phylip_name); });
    // Written out by hand because a press may change two settings, while toggle_item is given just
    // one.
    MenuItem reset = {'7',
                      [&s] {
                          return strprintf("    7.  Reset gaps before alignment? = %s\n",
                                           on_off(s.reset_alignments_new));
                      },
                      [&s] {
                          s.reset_alignments_new = !s.reset_alignments_new;
                          // Turning this setting on turns the other off, so a press never leaves
                          // both on. With "new" off and "all" on, the first press gives on and
                          // off; a second gives off and off, as the former value of "all" is not
                          // restored.
                          if (s.reset_alignments_new) s.reset_alignments_all = false;
                          return MenuStep::stay;
                      }};
    menu.items = {
        complete,
        run_item('2', "    2.  Produce guide tree file only\n",
                 [&] { make_tree(program, state.phylip_name); }),
        run_item('3', "    3.  Do alignment using old guide tree file\n\n",
                 [&] { get_tree(program, state.phylip_name); }),
        toggle_item(program, '4', "    4.  Toggle Slow/Fast pairwise alignments = %s\n\n",
                    &Settings::quick_pairalign, "FAST", "SLOW"),
        run_item('5', "    5.  Pairwise alignment parameters\n",
                 [&] { pair_menu(program, state); }),
        run_item('6', "    6.  Multiple alignment parameters\n\n",
                 [&] { multi_menu(program, state); }),
        reset,
        toggle_item(program, '8', "    8.  Toggle screen display          = %s\n",
                    &Settings::showaln),
        run_item('9', "    9.  Output format options\n", [&] { format_options_menu(program); }),
        system_item(program, "\n    S.  Execute a system command\n"),
        help_item(program, '2', "    H.  HELP\n"),
        text_item(back_line),
        leave_item('Q'),
        leave_item('X'),
    };
    run_menu(program, menu);
}

// ---------------------------------------------------------------------------------------------
// Profile and structure alignment menu
// ---------------------------------------------------------------------------------------------

void profile_align_menu(Program& program, MenuState& state) {
    Settings& s = program.settings;
    SequenceStore& store = program.store;
    Menu menu;
    menu.kind = MenuKind::work;
    menu.prompt = work_prompt;
    menu.title = "****** PROFILE AND STRUCTURE ALIGNMENT MENU ******\n\n\n";
    MenuItem first = run_item(
        '1',
        [&store] {
            // The std::string at the front is needed: the pieces after it are plain character
            // pointers, which cannot be added to each other. The flag is read at each display, so
            // "(loaded)" appears as soon as profile1_empty is false.
            return std::string("    1.  Input 1st. profile             ") +
                   (store.profile1_empty ? "" : "(loaded)") + "\n";
        },
        [&] {
            // profile_input receives only the program, so the profile number has to be in the
            // store before the call. It stays there afterwards, even when the read fails.
            store.profile_no = 1;
            // The name of a profile is that of the file it came from; a failed read keeps the
            // former one.
            if (profile_input(program) > 0) store.profile1_name = store.seqname;
        });
    MenuItem second = run_item(
        '2',
        [&store] {
            return std::string("    2.  Input 2nd. profile/sequences   ") +
                   (store.profile2_empty ? "" : "(loaded)") + "\n\n";
        },
        [&] {
            store.profile_no = 2;
            // Both profile items read through the one field seqname, so the name is copied
            // straight after a successful read, before the next input can replace it. A result of
            // zero or less skips the copy.
            if (profile_input(program) > 0) store.profile2_name = store.seqname;
        });
    MenuItem add = run_item(
        '4',
        [&s] {
            return strprintf("    4.  Align sequences to 1st. profile (%s)\n\n", speed_name(s));
        },
        [&] { new_sequence_align(program, state.phylip_name); });
    // Aligning two profiles uses a tree name for each, p1_tree_name and p2_tree_name, whereas
    // adding sequences to the first profile uses phylip_name, shared with the multiple alignment
    // menu.
    menu.items = {
        first,
        second,
        run_item('3', "    3.  Align 2nd. profile to 1st. profile\n",
                 [&] { profile_align(program, state.p1_tree_name, state.p2_tree_name); }),
        add,
        toggle_item(program, '5', "    5.  Toggle Slow/Fast pairwise alignments = %s\n\n",
                    &Settings::quick_pairalign, "FAST", "SLOW"),
        run_item('6', "    6.  Pairwise alignment parameters\n",
                 [&] { pair_menu(program, state); }),
        run_item('7', "    7.  Multiple alignment parameters\n\n",
                 [&] { multi_menu(program, state); }),
        toggle_item(program, '8', "    8.  Toggle screen display                = %s\n",
                    &Settings::showaln),
        run_item('9', "    9.  Output format options\n", [&] { format_options_menu(program); }),
        run_item('0', "    0.  Secondary structure options\n", [&] { ss_options_menu(program); }),
        system_item(program, "\n    S.  Execute a system command\n"),
        help_item(program, '6', "    H.  HELP\n"),
        text_item(back_line),
        leave_item('Q'),
        leave_item('X'),
    };
    run_menu(program, menu);
}

// ---------------------------------------------------------------------------------------------
// Phylogenetic tree menu
// ---------------------------------------------------------------------------------------------

void phylogenetic_tree_menu(Program& program, MenuState& state) {
    Menu menu;
    menu.kind = MenuKind::work;
    menu.prompt = work_prompt;
    menu.title = "****** PHYLOGENETIC TREE MENU ******\n\n\n";
    // The tree runs leave the names they used in the buffers. They are emptied again so that
    // the next run proposes its names afresh: otherwise a later alignment would write its guide
    // tree over the tree file just made.
    auto forget_names = [&state] {
        // These are the same three names that input_sequences clears; a further name used by the
        // tree runs would have to be added in both places.
        state.phylip_name.clear();
        state.malvorn_name.clear();
        state.dist_name.clear();
    };
    menu.items = {
        run_item('1', "    1.  Input an alignment\n", [&] { input_sequences(program, state); }),
        toggle_item(program, '2', "    2.  Exclude positions with gaps?        = %s\n",
                    &Settings::tossgaps),
        toggle_item(program, '3', "    3.  Correct for multiple substitutions? = %s\n",
                    &Settings::kimura),
        run_item('4', "    4.  Draw tree now\n",
                 [&] {
                     // The clearing comes after the run, since the run is handed these very names,
                     // and it happens whatever the outcome. The lambda reaches forget_names by
                     // reference, which holds because that local lives until run_menu has
                     // returned.
                     phylogenetic_tree(program, state.phylip_name, state.malvorn_name,
                                       state.dist_name);
                     forget_names();
                 }),
        run_item('5', "    5.  Bootstrap tree\n",
                 [&] {
                     // The bootstrap run takes no distance file name, yet forget_names empties
                     // that one too, so both tree items leave the state alike.
                     bootstrap_tree(program, state.phylip_name, state.malvorn_name);
                     forget_names();
                 }),
        run_item('6', "    6.  Output format options\n",
                 [&] { tree_format_options_menu(program); }),
        system_item(program, "\n    S.  Execute a system command\n"),
        help_item(program, '7', "    H.  HELP\n"),
        text_item(back_line),
        leave_item('Q'),
        leave_item('X'),
    };
    run_menu(program, menu);
}

} // namespace malvorn
