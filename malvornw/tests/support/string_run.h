// Test support: malvornw run in-process on strings, the way main runs it, with the keyboard
// answers given as text and everything the program prints kept.
//
// Contents: StringRun.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frame/startup.h"
#include "state/program_exit.h"

namespace malvorn::test {

// A Program on string streams. Files are read and written relative to the current directory,
// as by the real program.
struct StringRun {
    // `answers`: what the keyboard gives, one answer a line.
    explicit StringRun(const std::string& answers = "") : in(answers) {}

    // The start-up and one run on `args` (the arguments without the program's name), as main
    // does: the command line with arguments, the menus without. Returns the exit status the
    // program ends with (0 when the run returns).
    int run(const std::vector<std::string>& args) {
        try {
            start_up(program);
            run_program(program, args);
        } catch (const ProgramExit& e) {
            console.flush();
            return e.status;
        }
        console.flush();
        return 0;
    }

    std::string output() const { return out.str(); }
    bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }

    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    Program program{console};
};

} // namespace malvorn::test
