// Menu items that show and change one setting.
//
// Contents: toggle_item, int_item, real_item, ask_int.
#include "menus/setting_items.h"

#include "state/string_format.h"

namespace malvorn {

// The line function reads the switch at each display, so a change shows the next time round. The
// texts are kept as plain pointers, not copies, and must stay valid as long as the item does;
// string literals do.
MenuItem toggle_item(Program& program, char key, const char* format, FlagSetting flag,
                     const char* on, const char* off) {
    Settings& s = program.settings;
    return {key, [&s, format, flag, on, off] { return strprintf(format, s.*flag ? on : off); },
            [&s, flag] {
                s.*flag = !(s.*flag);
                return MenuStep::stay;
            }};
}

// Leaves storing to the caller, which lets items with a varying limit or with two settings to fill
// share the same question.
int ask_int(Program& program, const char* currently, int value, int min, int max) {
    program.console.print(currently, value);
    return program.console.getint("Enter number", min, max, value);
}

MenuItem int_item(Program& program, char key, const char* format, const char* currently,
                  IntSetting value, int min, int max) {
    Settings& s = program.settings;
    return {key, [&s, format, value] { return strprintf(format, s.*value); },
            [&program, currently, value, min, max] {
                Settings& st = program.settings;
                st.*value = ask_int(program, currently, st.*value, min, max);
                return MenuStep::stay;
            }};
}

MenuItem real_item(Program& program, char key, const char* format, const char* currently,
                   RealSetting value, double min, double max) {
    Settings& s = program.settings;
    // The stored float is widened to double to match the %f conversions in the formats.
    return {key, [&s, format, value] { return strprintf(format, static_cast<double>(s.*value)); },
            [&program, currently, value, min, max] {
                Settings& st = program.settings;
                // The question gets the full stored value, while the printed text is rounded by
                // its format: a weight of 0.256 shows as 0.26 with two decimals, but 0.256 is what
                // getreal receives. The answer is narrowed to float again when stored.
                const double current = static_cast<double>(st.*value);
                program.console.print(currently, current);
                st.*value =
                    static_cast<float>(program.console.getreal("Enter number", min, max, current));
                return MenuStep::stay;
            }};
}

} // namespace malvorn
