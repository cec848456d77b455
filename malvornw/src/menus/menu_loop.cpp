// The one loop every numbered menu runs, and the helpers its items are built from.
//
// Contents: reading a choice; run_menu; item helpers.
#include "menus/menu_loop.h"

#include <cctype>

#include "frame/help.h"
#include "state/program_exit.h"

namespace malvorn {

namespace {

// The key a typed line chooses: its first character, upper-cased, with '?' as 'H'; '\0' for
// an empty line.
char choice_of(const std::string& line) {
    if (line.empty()) return '\0';
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    return c == '?' ? 'H' : c;
}

const MenuItem* item_for(const Menu& menu, char key) {
    for (const MenuItem& item : menu.items)
        if (item.key != '\0' && item.key == key && item.action) return &item;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------------------------

void run_menu(Program& program, const Menu& menu) {
    Console& console = program.console;
    for (;;) {
        console.print("\n\n\n");
        console.write(menu.title);
        for (const MenuItem& item : menu.items)
            if (item.line) console.write(item.line());

        const std::string line = console.getstr(menu.prompt, menu_line_max);
        // Nothing more will come: a script of answers has run out. Ending here (rather than
        // taking the empty answer) keeps the main menu from asking for ever.
        if (line.empty() && console.input_ended()) {
            console.print("\n");
            exit_program(0);
        }

        const char key = choice_of(line);
        if (key == '\0' && menu.kind != MenuKind::main) return;
        const MenuItem* item = key == '\0' ? nullptr : item_for(menu, key);
        if (item == nullptr) {
            console.print("\n\nUnrecognised Command\n\n");
            continue;
        }
        if (item->action() == MenuStep::leave) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Item helpers
// ---------------------------------------------------------------------------------------------

const char* on_off(bool value) {
    return value ? "ON" : "OFF";
}

MenuItem text_item(std::string text) {
    return {'\0', [text = std::move(text)] { return text; }, {}};
}

MenuItem help_item(Program& program, char section, std::string text) {
    return {'H', [text = std::move(text)] { return text; },
            [&program, section] {
                get_help(program, section);
                return MenuStep::stay;
            }};
}

MenuItem leave_item(char key) {
    return {key, {}, [] { return MenuStep::leave; }};
}

} // namespace malvorn
