// The output format menus.
//
// Contents: format_options_menu, tree_format_options_menu.
#include "menus/format_menus.h"

#include "frame/file_dialogues.h"
#include "menus/menu_loop.h"
#include "menus/setting_items.h"
#include "output/alignment_output.h"
#include "state/string_format.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

// Writes the loaded sequences in every selected format, asking for the names.
MenuStep write_alignment_now(Program& program) {
    const SequenceStore& store = program.store;
    // The write below covers sequences 1 to nseqs, so it needs at least one; either sign of an
    // empty store ends the item here with a message, and the menu is shown again.
    if (store.empty || store.nseqs <= 0) {
        program.console.error("No sequences loaded");
        return MenuStep::stay;
    }
    // The order matters: create_alignment_output runs only after open_alignment_output, given the
    // path taken from seqname, has returned true. On false no sequence is written and the menu
    // comes back.
    if (open_alignment_output(program, get_path(store.seqname)))
        create_alignment_output({program.store, program.settings, program.masks, program.console},
                                program.output, 1, store.nseqs);
    return MenuStep::stay;
}

} // namespace

// Every choice changes program.settings at once, so there is nothing to confirm and no way to
// cancel: leaving the menu keeps whatever was switched. Item 9 therefore writes with the switches
// as they stand at that moment.
void format_options_menu(Program& program) {
    Settings& s = program.settings;
    Menu menu;
    menu.title = " ********* Format of Alignment Output *********\n\n\n";
    menu.items = {
        toggle_item(program, '1', "     1. Toggle MALVORN format output     =  %s\n",
                    &Settings::output_malvorn),
        toggle_item(program, '2', "     2. Toggle NBRF/PIR format output    =  %s\n",
                    &Settings::output_nbrf),
        toggle_item(program, '3', "     3. Toggle GCG/MSF format output     =  %s\n",
                    &Settings::output_gcg),
        toggle_item(program, '4', "     4. Toggle PHYLIP format output      =  %s\n",
                    &Settings::output_phylip),
        toggle_item(program, '5', "     5. Toggle GDE format output         =  %s\n\n",
                    &Settings::output_gde),
        toggle_item(program, '6', "     6. Toggle GDE output case           =  %s\n",
                    &Settings::lowercase, "LOWER", "UPPER"),
        toggle_item(program, '7', "     7. Toggle MALVORNW sequence numbers =  %s\n",
                    &Settings::cl_seq_numbers),
        {'8',
         [&s] {
             // run_menu calls this function each time it shows the menu, so the text follows the
             // setting; a string built once here would go on showing the old order after a change.
             return strprintf("     8. Toggle output order              =  %s\n\n",
                              s.output_order == 0 ? "INPUT FILE" : "ALIGNED");
         },
         [&s] {
             // Zero becomes 1 and any other value becomes 0, which agrees with the text above,
             // where every non-zero value reads ALIGNED.
             s.output_order = s.output_order == 0 ? 1 : 0;
             return MenuStep::stay;
         }},
        {'9', [] { return std::string("     9. Create alignment output file(s) now?\n\n"); },
         [&program] { return write_alignment_now(program); }},
        toggle_item(program, '0', "     0. Toggle parameter output          = %s\n",
                    &Settings::save_parameters),
        help_item(program, '5', "\n     H. HELP\n\n\n"),
    };
    run_menu(program, menu);
}

void tree_format_options_menu(Program& program) {
    Settings& s = program.settings;
    Menu menu;
    menu.title = " ****** Format of Phylogenetic Tree Output ******\n\n\n";
    menu.items = {
        toggle_item(program, '1', "     1. Toggle MALVORN format tree output    =  %s\n",
                    &Settings::output_tree_malvorn),
        toggle_item(program, '2', "     2. Toggle Phylip format tree output     =  %s\n",
                    &Settings::output_tree_phylip),
        toggle_item(program, '3', "     3. Toggle Phylip distance matrix output =  %s\n\n",
                    &Settings::output_tree_distances),
        {'4',
         [&s] {
             return strprintf("     4. Toggle Phylip bootstrap positions    =  %s\n\n",
                              s.bootstrap_format == 2 ? "NODE LABELS" : "BRANCH LABELS");
         },
         [&s] {
             // Only 2 is tested, here and in the text. Starting from 1 (BRANCH LABELS), one press
             // gives 2 (NODE LABELS) and the next gives 1 again; a value that is neither is shown
             // as BRANCH LABELS and also goes to 2.
             s.bootstrap_format = s.bootstrap_format == 2 ? 1 : 2;
             return MenuStep::stay;
         }},
        help_item(program, '0', "\n     H. HELP\n\n\n"),
    };
    run_menu(program, menu);
}

} // namespace malvorn
