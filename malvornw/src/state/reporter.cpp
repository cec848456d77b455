// The narrow console view of the engines: formatted report lines and framed messages.
//
// Contents: Reporter's printf front ends; StringReporter.
#include "state/reporter.h"

#include "state/string_format.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Formatted output and messages
// ---------------------------------------------------------------------------------------------

void Reporter::print(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    // The text is formatted in full before the virtual write is called, so each implementation
    // receives finished text and never a format string.
    write(vstrprintf(fmt, args));
    va_end(args);
}

// Reads args once and leaves va_start and va_end to error and warning, which own the list. After
// the call they may only end it, not read from it again. The head goes out as plain text, so a
// percent sign in it would not be interpreted.
void Reporter::framed(const char* head, const char* fmt, std::va_list args) {
    write(head);
    write(vstrprintf(fmt, args));
    write("\n\n");
}

void Reporter::error(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    framed("\n\nERROR: ", fmt, args);
    va_end(args);
}

void Reporter::warning(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    framed("\n\nWARNING: ", fmt, args);
    va_end(args);
}

void Reporter::info(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    write("\n");
    write(vstrprintf(fmt, args));
    va_end(args);
}

// ---------------------------------------------------------------------------------------------
// String reporter
// ---------------------------------------------------------------------------------------------

char StringReporter::prompt_for_yes_no(std::string_view question, std::string_view prompt) {
    text.append("\n").append(question).append("\n");
    text.append(prompt).append("(y/n) ? [y]: ");
    std::string answer;
    // Without a queued answer the string stays empty, which the return below turns into 'y'.
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Only the first character counts: "No" and "nope" give 'n', but " no" with a leading space
    // gives 'y'.
    return !answer.empty() && (answer[0] == 'n' || answer[0] == 'N') ? 'n' : 'y';
}

} // namespace malvorn
