// The narrow view of the console that the engines get: their report lines, the three kinds of
// message, and the one yes/no question a run may ask.
//
// Contents: Reporter, StringReporter.
//
// Engines (readers, writers, pairwise, profile and tree code) take a Reporter& instead of the
// whole Console, so they can be driven and checked with a StringReporter in tests, and so that
// keyboard dialogues (file names, numbers) stay with the run control and the menus.
#pragma once

#include <cstdarg>
#include <deque>
#include <string>
#include <string_view>

namespace malvorn {

class Reporter {
  public:
    virtual ~Reporter() = default;

    // Writes formatted text (printf format) unchanged.
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // "\n\nERROR: ", the message, "\n\n"; returns.
    void error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // "\n\nWARNING: ", the message, "\n\n"; returns.
    void warning(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // "\n" then the message, without a line feed after it; returns.
    void info(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Writes text unchanged.
    virtual void write(std::string_view text) = 0;

    // Prints "\n%s\n" with the question, then asks with the prompt followed by "(y/n) ? [y]".
    // Returns 'n' when the answer begins with n or N, otherwise 'y' (an empty answer, or the
    // end of input, means yes).
    virtual char prompt_for_yes_no(std::string_view question, std::string_view prompt) = 0;

  protected:
    // Writes head, the formatted message and "\n\n".
    void framed(const char* head, const char* fmt, std::va_list args);
};

// A Reporter that keeps everything written in `text` and answers yes/no questions from
// `answers` (one per question, "y" when none is left). For tests and for work whose report is
// printed later.
class StringReporter final : public Reporter {
  public:
    void write(std::string_view t) override { text.append(t); }
    char prompt_for_yes_no(std::string_view question, std::string_view prompt) override;

    std::string text;
    std::deque<std::string> answers;
};

} // namespace malvorn
