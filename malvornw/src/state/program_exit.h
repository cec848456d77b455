// The way a run asks for the process to end: thrown, caught only in main.
//
// Contents: ProgramExit, exit_program.
#pragma once

namespace malvorn {

// Carries the exit status of the process from wherever the program decides to stop (a fatal
// error, the end of a command-line run) to main, which alone ends the process. Tests catch it.
struct ProgramExit {
    int status;
};

// Ends the program with the given status (throws ProgramExit).
[[noreturn]] inline void exit_program(int status) {
    throw ProgramExit{status};
}

} // namespace malvorn
