// The weight matrix menu.
//
// Contents: read_matrix.
#include "menus/matrix_menu.h"

#include <cstddef>

#include "frame/file_dialogues.h"
#include "matrices/user_matrix_reader.h"
#include "menus/menu_loop.h"
#include "state/string_format.h"

namespace malvorn {

namespace {

// Numbers count from 1 and the table from 0, so entry 1 is opt[0]. A number outside the list gives
// an empty title instead of reading past the table.
std::string title_of(const MatrixMenu& list, int number) {
    if (number < 1 || number > list.noptions) return {};
    return std::string(list.opt[static_cast<std::size_t>(number - 1)].title);
}

} // namespace

int read_matrix(Program& program, MenuState& state, const MatrixChoice& choice, int current) {
    const MatrixMenu& list = choice.list;
    Menu menu;
    menu.prompt = "\n\nEnter number (or [RETURN] to exit)";
    menu.title = strprintf(" ********* %s WEIGHT MATRIX MENU *********\n\n\n", choice.title);
    // A key is a single character, so the loop stops at 9; k = 3, for example, gets the key '3'.
    for (int k = 1; k <= list.noptions && k <= 9; ++k) {
        MenuItem item;
        item.key = static_cast<char>('0' + k);
        item.line = [&list, k] { return strprintf("     %d. %s\n", k, title_of(list, k).c_str()); };
        if (k < list.noptions) {
            item.action = [&choice, &current, &list, k] {
                // `choice` is const, but its name is a reference member, so the assignment reaches
                // the caller's string.
                choice.name = std::string(list.opt[static_cast<std::size_t>(k - 1)].keyword);
                current = k;
                return MenuStep::stay;
            };
        } else {
            item.action = [&program, &state, &choice, &current, k] {
                // The shown file name changes only with the matrix: a file that cannot be read
                // leaves both as they were.
                std::string file = state.mtrx_file;
                // user_mat stores the name even when the read fails, so it is given the local
                // copy; state.mtrx_file is replaced only after success.
                if (user_mat(matrix_file_to_read(program, file), file, choice.table, choice.xref,
                             program.console)) {
                    state.mtrx_file = file;
                    choice.name = file;
                    current = k;
                }
                return MenuStep::stay;
            };
        }
        menu.items.push_back(std::move(item));
    }
    menu.items.push_back(help_item(program, '8', "     H. HELP\n\n"));
    // With the key '\0' this item can't be chosen; it only shows the state, worked out afresh at
    // each display.
    menu.items.push_back({'\0',
                          [&list, &current, &state] {
                              std::string text = strprintf("     -- Current matrix is the %s ",
                                                           title_of(list, current).c_str());
                              if (current == list.noptions)
                                  text += strprintf("(file = %s)", state.mtrx_file.c_str());
                              return text + "--\n";
                          },
                          {}});
    run_menu(program, menu);
    // The actions changed this parameter through their reference to it, so it now holds the last
    // successful choice, or the value passed in.
    return current;
}

} // namespace malvorn
