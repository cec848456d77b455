// The on-line help: showing one section of the help file.
//
// Contents: help_line_max, help_pause_lines, HelpResult, show_help_section, get_help.
//
// The help file is plain text divided into sections. A section starts at a marker line: a line
// holding ">>HELP" with the section's identifier (a digit or an upper-case letter) at its 7th
// or 8th character (positions 6 and 7 from 0), and runs to the next line holding ">>HELP" or to
// the end of the file. Lines of a section that begin with "<" are not shown.
#pragma once

#include <cstddef>
#include <istream>

#include "frame/program.h"
#include "state/console.h"

namespace malvorn {

// Characters of one help-file line; a longer line is taken in parts of this length, each part
// counting as a line.
inline constexpr std::size_t help_line_max = 512;
// With menus on, the display pauses after this many shown lines.
inline constexpr int help_pause_lines = 22;

enum class HelpResult {
    shown,     // the section was shown to its end
    stopped,   // the user stopped it with X at a pause
    not_found, // no marker carries the identifier ("No help found in help file" reported)
};

// Shows the section `identifier` of the help text read from `in`: copies every line of it that
// does not begin with "<" to the console unchanged. With `usemenu`, after every 22 shown lines
// prints "\n" and asks "Press [RETURN] to continue or  X  to stop" (an answer beginning with x
// or X stops at once), and at the end of the section prints "\n" and asks "Press [RETURN] to
// continue". A missing section is reported through error. Cost: linear in the file up to the
// end of the section.
HelpResult show_help_section(std::istream& in, char identifier, bool usemenu, Console& console);

// Shows section `identifier` of the file named by settings.help_file_name (opened from the
// current directory, else from the data folder installed with the program), pausing when
// settings.usemenu is on. A file that cannot be opened is reported as "Cannot open help file [%s]"
// through error. Returns false when nothing was shown (no file or no section).
bool get_help(Program& program, char identifier);

} // namespace malvorn
