// The one loop every numbered menu runs: show the title and the items with their current
// values, read a choice, carry it out, show the menu again.
//
// Contents: MenuStep, MenuItem, MenuKind, Menu, run_menu, work_prompt, option_prompt,
// menu_line_max.
//
// A menu is data: its title, its items (a line of text, the key that chooses it and what the
// key does) and its kind, which fixes the prompt and what an empty line, Q and X mean. The
// choice is the first character of the line typed, a lower-case letter counting as upper
// case; '?' counts as 'H'. A key that no item carries prints "\n\nUnrecognised Command\n\n".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "frame/program.h"

namespace malvorn {

// Characters of a typed choice kept (the menus' line buffers).
inline constexpr std::size_t menu_line_max = 512;

inline constexpr const char* work_prompt = "Your choice";
inline constexpr const char* option_prompt = "Enter number (or [RETURN] to exit)";

// What a menu does after carrying out a choice.
enum class MenuStep {
    stay,  // show the menu again
    leave, // return to the caller
};

struct MenuItem {
    // Upper-case key that chooses the item; '\0' for a line that no key chooses.
    char key = '\0';
    // The text shown for the item with its current value (empty function: nothing shown, as
    // for the Q and X keys of the work menus).
    std::function<std::string()> line;
    // What the key does (empty function for a line that no key chooses).
    std::function<MenuStep()> action;
};

enum class MenuKind {
    main,   // an empty line is an unrecognised choice
    work,   // an empty line leaves; the menus that start runs (their items carry Q and X)
    option, // an empty line leaves; Q and X are unrecognised
};

struct Menu {
    std::string title; // printed after "\n\n\n"
    std::vector<MenuItem> items;
    MenuKind kind = MenuKind::option;
    std::string prompt = option_prompt; // getstr adds ": "
};

// Runs the menu until a choice leaves it (or, outside the main menu, the user types an empty
// line). At the end of the input, with nothing left to read, the program ends with status 0
// (ProgramExit): answers piped in from a script end the session cleanly wherever they stop.
// The items' line and action functions are called in the order shown and chosen.
void run_menu(Program& program, const Menu& menu);

// The helpers that most items are built from.
// "ON" or "OFF".
const char* on_off(bool value);
// An item that shows `text` and does nothing when chosen by `key` (only shown when key is 0).
MenuItem text_item(std::string text);
// Shows the help section `section` of the help file, then the menu again.
MenuItem help_item(Program& program, char section, std::string text);
// An item that leaves the menu (Q and X of the work menus, shown as nothing).
MenuItem leave_item(char key);

} // namespace malvorn
