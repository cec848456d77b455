// Console services: the four kinds of message, keyboard questions, the system command.
//
// Contents: Console (print, fatal, error, warning, info, getstr, getint, getreal,
// prompt_for_yes_no, do_system).
//
// All of the program's output, prompts and messages go through one Console, which owns the
// output and input streams; tests drive it with string streams.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include "state/reporter.h"

namespace malvorn {

// Size of the keyboard line the number readers and the system-command prompt read into, and
// the default bound of getstr.
inline constexpr std::size_t keyboard_line_max = 512;
// Bound of a file-name answer.
inline constexpr std::size_t file_name_max = 256;

// The keyboard and screen of the program: a Reporter (print, error, warning, info, yes/no)
// with the fatal message and the keyboard questions added.
class Console final : public Reporter {
  public:
    // out: where every text of the program goes; in: the keyboard, read a line at a time.
    Console(std::ostream& out, std::istream& in);

    void write(std::string_view text) override;
    void flush();

    // "\n\nFATAL ERROR: ", the message, "\n\n"; then ends the program with status 1 (throws
    // ProgramExit{1}, which main turns into the exit status).
    [[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Prints "%s: " with the prompt and reads one line. At most `capacity` characters are kept;
    // the rest of a longer line is dropped. An empty line, or the end of input, gives "".
    std::string getstr(std::string_view prompt, std::size_t capacity = keyboard_line_max);

    // Asks "%s (%d..%d)    [%d]: " until the answer is in min..max (both inclusive). An empty or
    // blank answer, or the end of input, gives the default. Out of range prints
    // "ERROR: Max. value=%d\n\n" / "ERROR: Min. value=%d\n\n" and asks again; an answer holding
    // no number asks again.
    int getint(std::string_view prompt, int min, int max, int def);

    // The same with "%s (%.1f-%.1f)   [%.1f]: ". The value is read as a single-precision real
    // and returned as such; the default is returned unchanged.
    double getreal(std::string_view prompt, double min, double max, double def);

    // Prints "\n%s\n" with the question, then asks with getstr using the prompt followed by
    // "(y/n) ? [y]" (the combined prompt holds at most 79 characters). Returns 'n' when the
    // answer begins with n or N, otherwise 'y' (an empty answer means yes).
    char prompt_for_yes_no(std::string_view question, std::string_view prompt) override;

    // Asks "\n\nEnter system command"; a non-empty answer is run by the system's command
    // processor (running what the user typed is the point of this menu item); then "\n\n".
    void do_system();

    // True once a read has met the end of the input stream.
    bool input_ended() const { return input_ended_; }

    std::ostream& out() { return out_; }

  private:
    // Reads one line without its line feed (and without a carriage return before it), keeping
    // at most `capacity` characters. Returns false at the end of input with nothing read.
    bool read_line(std::string& line, std::size_t capacity);

    std::ostream& out_;
    std::istream& in_;
    bool input_ended_ = false;
};

} // namespace malvorn
