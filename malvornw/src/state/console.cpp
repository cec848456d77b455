// Console services: messages with their framing, keyboard questions, the system command.
//
// Contents: output and messages; keyboard lines; number and yes/no questions; system command.
#include "state/console.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "state/program_exit.h"
#include "state/string_format.h"

namespace malvorn {

// Carries the program's text to one output stream and reads its answers from one input stream,
// both held by reference, so they must outlive the Console. Each question prints a prompt and then
// goes through read_line, which flushes the prompt and collects a bounded line. The number
// questions parse that line and ask again until it is usable, while the yes/no question and the
// system command take it through getstr. End of input is remembered in a flag and otherwise looks
// like an empty answer.
Console::Console(std::ostream& out, std::istream& in) : out_(out), in_(in) {}

// ---------------------------------------------------------------------------------------------
// Output and messages
// ---------------------------------------------------------------------------------------------

void Console::write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Console::flush() {
    out_.flush();
}

void Console::fatal(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    framed("\n\nFATAL ERROR: ", fmt, args);
    // The argument list is ended and the text flushed first, because exit_program leaves by an
    // exception and nothing after it runs.
    va_end(args);
    flush();
    exit_program(1);
}

// ---------------------------------------------------------------------------------------------
// Keyboard lines
// ---------------------------------------------------------------------------------------------

bool Console::read_line(std::string& line, std::size_t capacity) {
    line.clear();
    flush();
    // Tells a bare line feed (true, with an empty line) from end of input with nothing read
    // (false). Text cut off by the end of input still counts as a line.
    bool any = false;
    for (;;) {
        int c = in_.get();
        if (c == std::char_traits<char>::eof()) {
            input_ended_ = true;
            break;
        }
        any = true;
        if (c == '\n') break;
        // Keep what fits; the rest of an over-long answer is dropped with its line.
        if (line.size() < capacity) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

std::string Console::getstr(std::string_view prompt, std::size_t capacity) {
    // The precision bounds the print, since a string_view need not end in a null character.
    print("%.*s: ", static_cast<int>(prompt.size()), prompt.data());
    std::string line;
    read_line(line, capacity);
    return line;
}

// ---------------------------------------------------------------------------------------------
// Questions
// ---------------------------------------------------------------------------------------------

namespace {

bool holds_nothing(const std::string& line) {
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

int Console::getint(std::string_view prompt, int min, int max, int def) {
    std::string line;
    for (;;) {
        print("%.*s (%d..%d)    [%d]: ", static_cast<int>(prompt.size()), prompt.data(), min, max,
              def);
        // Returning the default at end of input also ends the loop: after a last answer such as
        // "abc" without a line feed, the next read finds nothing and stops the asking. The default
        // is not checked against the range.
        if (!read_line(line, keyboard_line_max) || holds_nothing(line)) return def;
        int value = 0;
        // Only the leading number counts, so "12abc" gives 12.
        if (std::sscanf(line.c_str(), "%d", &value) != 1) continue;
        if (value > max) {
            print("ERROR: Max. value=%d\n\n", max);
            continue;
        }
        if (value < min) {
            print("ERROR: Min. value=%d\n\n", min);
            continue;
        }
        return value;
    }
}

double Console::getreal(std::string_view prompt, double min, double max, double def) {
    std::string line;
    for (;;) {
        print("%.*s (%.1f-%.1f)   [%.1f]: ", static_cast<int>(prompt.size()), prompt.data(), min,
              max, def);
        if (!read_line(line, keyboard_line_max) || holds_nothing(line)) return def;
        float value = 0;
        if (std::sscanf(line.c_str(), "%f", &value) != 1) continue;
        if (value > max) {
            print("ERROR: Max. value=%.1f\n\n", max);
            continue;
        }
        if (value < min) {
            print("ERROR: Min. value=%.1f\n\n", min);
            continue;
        }
        return value;
    }
}

char Console::prompt_for_yes_no(std::string_view question, std::string_view prompt) {
    print("\n%.*s\n", static_cast<int>(question.size()), question.data());
    std::string combined(prompt);
    combined += "(y/n) ? [y]";
    // The suffix takes 11 characters, so a prompt longer than 68 loses the end of it. The ": "
    // that getstr prints comes on top of the 79.
    if (combined.size() > 79) combined.resize(79);
    std::string answer = getstr(combined);
    if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) return 'n';
    return 'y';
}

// ---------------------------------------------------------------------------------------------
// System command
// ---------------------------------------------------------------------------------------------

void Console::do_system() {
    std::string line = getstr("\n\nEnter system command", keyboard_line_max);
    if (!line.empty()) {
        flush();
        // Waits for the command to finish, so the closing blank lines follow its output; its
        // status changes nothing here.
        [[maybe_unused]] int status = std::system(line.c_str());
    }
    print("\n\n");
}

} // namespace malvorn
