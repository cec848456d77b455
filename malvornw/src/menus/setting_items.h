// Menu items that show and change one setting: a switch, a whole number, a real number.
//
// Contents: FlagSetting, IntSetting, RealSetting, toggle_item, int_item, real_item.
//
// Each item names its setting by a member of Settings, so a menu line is the setting's
// shown text, its key and its range, and nothing else.
#pragma once

#include "frame/program.h"
#include "menus/menu_loop.h"

namespace malvorn {

using FlagSetting = bool Settings::*;
using IntSetting = int Settings::*;
using RealSetting = float Settings::*;

// Shows `format` with `on` or `off` for the switch (one %s); the key turns it over.
MenuItem toggle_item(Program& program, char key, const char* format, FlagSetting flag,
                     const char* on = "ON", const char* off = "OFF");

// Shows `format` with the value (one %d). The key prints `currently` with the value (one %d)
// and asks getint ("Enter number", min, max, the value) for the new one.
MenuItem int_item(Program& program, char key, const char* format, const char* currently,
                  IntSetting value, int min, int max);

// The same for a single-precision setting (the formats take a double, as printf does).
MenuItem real_item(Program& program, char key, const char* format, const char* currently,
                   RealSetting value, double min, double max);

// Asks for a whole number as the int items do: prints `currently` with the value, then
// getint ("Enter number", min, max, value). Returns the answer.
int ask_int(Program& program, const char* currently, int value, int min, int max);

} // namespace malvorn
