// The on-line help: finding a section of the help file and showing it.
//
// Contents: bounded line reading; marker lines; show_help_section; get_help.
#include "frame/help.h"

#include <cctype>
#include <fstream>
#include <string>
#include <string_view>

#include "frame/installed_files.h"
#include "state/file_handle.h"
#include "state/line_input.h"

namespace malvorn {

namespace {

// ---------------------------------------------------------------------------------------------
// Lines and markers
// ---------------------------------------------------------------------------------------------

// Reads one line with its line feed (when it has one), at most help_line_max characters; the
// rest of a longer line is left for the next call. False at the end of the input.
bool read_help_line(std::istream& in, std::string& line) {
    return read_line_part(in, line, help_line_max);
}

bool is_marker(std::string_view line) {
    return line.find(">>HELP") != std::string_view::npos;
}

bool is_identifier(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z');
}

// The identifier of a marker line: the first of its 7th and 8th characters that is a digit or
// an upper-case letter; '\0' when neither is.
char marker_identifier(std::string_view line) {
    for (std::size_t pos : {std::size_t{6}, std::size_t{7}})
        if (pos < line.size() && is_identifier(line[pos])) return line[pos];
    return '\0';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Showing a section
// ---------------------------------------------------------------------------------------------

HelpResult show_help_section(std::istream& in, char identifier, bool usemenu, Console& console) {
    std::string line;
    bool found = false;
    while (read_help_line(in, line)) {
        if (is_marker(line) && marker_identifier(line) == identifier) {
            found = true;
            break;
        }
    }
    if (!found) {
        console.error("No help found in help file");
        return HelpResult::not_found;
    }

    int shown = 0;
    while (read_help_line(in, line)) {
        if (is_marker(line)) break;
        if (line[0] == '<') continue;
        console.write(line);
        if (!usemenu) continue;
        if (++shown == help_pause_lines) {
            console.print("\n");
            const std::string answer = console.getstr("Press [RETURN] to continue or  X  to stop");
            if (!answer.empty() && (answer[0] == 'x' || answer[0] == 'X'))
                return HelpResult::stopped;
            shown = 0;
        }
    }
    if (usemenu) {
        console.print("\n");
        console.getstr("Press [RETURN] to continue");
    }
    return HelpResult::shown;
}

bool get_help(Program& program, char identifier) {
    const std::string& name = program.settings.help_file_name;
    std::ifstream file;
    // An installed program falls back on the help file installed with it.
    if (!open_text_input(name, file) && !open_text_input(installed_data_file(name), file)) {
        program.console.error("Cannot open help file [%s]", name.c_str());
        return false;
    }
    return show_help_section(file, identifier, program.settings.usemenu, program.console) !=
           HelpResult::not_found;
}

} // namespace malvorn
