// The secondary structure menus.
//
// Contents: ss_options_menu, secstroutput_options.
#include "menus/structure_menus.h"

#include <cstddef>

#include "menus/menu_loop.h"
#include "menus/setting_items.h"
#include "state/string_format.h"

namespace malvorn {

namespace {

// The range check keeps an unexpected setting from indexing past the four names; such a value is
// shown as an empty text.
const char* output_name(int value) {
    return value >= 0 && value < 4 ? secstroutput_txt[static_cast<std::size_t>(value)] : "";
}

// The line break is part of the text, so a caller adds another only when it wants a blank line
// after the item.
const char* yes_no(bool value) {
    return value ? "= YES\n" : "= NO\n";
}

// A pair of terminal-position settings (within and outside the helix or strand), asked
// together.
MenuItem terminal_item(Program& program, char key, const char* format, const char* currently,
                       const char* within_format, const char* within_prompt,
                       const char* outside_prompt, IntSetting minus, IntSetting plus) {
    // The format must hold two %d, the within value first and the outside value second, because
    // minus and plus are passed in that order here and again for within_format below.
    Settings& s = program.settings;
    return {key, [&s, format, minus, plus] { return strprintf(format, s.*minus, s.*plus); },
            [&program, currently, within_format, within_prompt, outside_prompt, minus, plus] {
                Settings& st = program.settings;
                Console& console = program.console;
                // This text carries no value, so it is printed through "%s" and not used as a
                // format itself.
                console.print("%s", currently);
                console.print(within_format, st.*minus, st.*plus);
                // The two questions follow each other, each limited to 0..3 and each given its own
                // current value. The first answer is stored before the second question is asked.
                st.*minus = console.getint(within_prompt, 0, 3, st.*minus);
                st.*plus = console.getint(outside_prompt, 0, 3, st.*plus);
                return MenuStep::stay;
            }};
}

} // namespace

// Edits the settings in place, with no working copies to load or store, so each answer counts as
// soon as it is given.
void ss_options_menu(Program& program) {
    Settings& s = program.settings;
    Menu menu;
    menu.title = " ********* SECONDARY STRUCTURE OPTIONS *********\n\n\n";
    // toggle_item supplies the key and the action; its empty format is unused because the line
    // function is replaced to show YES or NO.
    MenuItem use1 = toggle_item(program, '1', "", &Settings::use_ss1);
    use1.line = [&s] {
        return std::string("     1. Use profile 1 secondary structure / penalty mask  ") +
               yes_no(s.use_ss1);
    };
    MenuItem use2 = toggle_item(program, '2', "", &Settings::use_ss2);
    use2.line = [&s] {
        return std::string("     2. Use profile 2 secondary structure / penalty mask  ") +
               yes_no(s.use_ss2) + "\n";
    };
    // One question stands for two settings. The line shows the helix value alone, and the action
    // gives the strand penalty the same value, so an answer of 4 sets both to 4.
    MenuItem terminal = {'7',
                         [&s] {
                             return strprintf("     7. Secondary structure terminal penalty  :%d\n",
                                              s.helix_end_penalty);
                         },
                         [&program] {
                             Settings& st = program.settings;
                             st.helix_end_penalty = ask_int(
                                 program, "Secondary Structure Terminal Penalty Currently: %d\n",
                                 st.helix_end_penalty, 1, 9);
                             st.strand_end_penalty = st.helix_end_penalty;
                             return MenuStep::stay;
                         }};
    menu.items = {
        use1,
        use2,
        {'3',
         [&s] {
             return strprintf("     3. Output in alignment  = %s\n\n",
                              output_name(s.output_struct_penalties));
         },
         [&program] {
             // The submenu only returns a choice, so it is stored here. An empty line there
             // returns the current value, and this assignment then changes nothing.
             program.settings.output_struct_penalties = secstroutput_options(program);
             return MenuStep::stay;
         }},
        int_item(program, '4', "     4. Helix gap penalty                     :%d\n",
                 "Helix Penalty Currently: %d\n", &Settings::helix_penalty, 1, 9),
        int_item(program, '5', "     5. Strand gap penalty                    :%d\n",
                 "Strand Gap Penalty Currently: %d\n", &Settings::strand_penalty, 1, 9),
        int_item(program, '6', "     6. Loop gap penalty                      :%d\n",
                 "Loop Gap Penalty Currently: %d\n", &Settings::loop_penalty, 1, 9),
        terminal,
        terminal_item(
            program, '8', "     8. Helix terminal positions       within :%d      outside :%d\n",
            "Helix Terminal Positions Currently: \n",
            "        within helix: %d     outside helix: %d\n",
            "Enter number of residues within helix", "Enter number of residues outside helix",
            &Settings::helix_end_minus, &Settings::helix_end_plus),
        terminal_item(
            program, '9', "     9. Strand terminal positions      within :%d      outside :%d\n",
            "Strand Terminal Positions Currently: \n",
            "        within strand: %d     outside strand: %d\n",
            "Enter number of residues within strand", "Enter number of residues outside strand",
            &Settings::strand_end_minus, &Settings::strand_end_plus),
        help_item(program, 'B', "\n\n     H. HELP\n\n\n"),
    };
    run_menu(program, menu);
}

int secstroutput_options(Program& program) {
    // Starting from the current setting makes an empty line return it unchanged. The actions below
    // write to this local through a reference, which is valid because run_menu finishes before the
    // function returns.
    int result = program.settings.output_struct_penalties;
    Menu menu;
    menu.prompt = "\n\nEnter number (or [RETURN] to exit)";
    menu.title = " ********* Secondary Structure Output Menu *********\n\n\n";
    // Keys and shown numbers count from 1, the stored values from 0: key '3' has i = 2, shows
    // "Structure and Penalty Mask" and returns 2. Each function captures i by value, since the
    // loop variable is gone when the menu runs.
    for (int i = 0; i < 4; ++i) {
        menu.items.push_back({static_cast<char>('1' + i),
                              [i] { return strprintf("     %d. %s\n", i + 1, output_name(i)); },
                              [&result, i] {
                                  result = i;
                                  return MenuStep::leave;
                              }});
    }
    menu.items.push_back(help_item(program, 'C', "     H. HELP\n\n"));
    // This text is made once, before the loop starts. It stays correct while the menu is repeated,
    // because each action that changes result also leaves the menu.
    menu.items.push_back(
        text_item(strprintf("     -- Current output is %s --\n", output_name(result))));
    // These two items show no line but do carry keys, so Q and X are accepted here although the
    // menu is of the option kind. They are built by hand because leave_item takes only a key and
    // could not set result to 0.
    for (char key : {'Q', 'X'})
        menu.items.push_back({key, {}, [&result] {
                                  result = 0;
                                  return MenuStep::leave;
                              }});
    run_menu(program, menu);
    return result;
}

} // namespace malvorn
