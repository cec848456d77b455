// Splitting and checking the command-line arguments against the option records.
//
// Contents: max_args, seqname_max, matrix_name_max, CommandLine, check_param.
//
// The records themselves (words, kinds, allowed values, appliers, the listing) are in
// state/option_records.h. Positions: every argument (the leading file name included) has a
// position from 0 in CommandLine::params; an option's index variable holds the position of the
// argument that named it, or -1 when the option was not given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "state/console.h"
#include "state/option_records.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------------

inline constexpr int max_args = 100;               // at most max_args - 1 arguments
inline constexpr std::size_t seqname_max = 256;    // a file name value, the leading file name
inline constexpr std::size_t matrix_name_max = 99; // a /matrix-like value

// ---------------------------------------------------------------------------------------------
// The parsed command line
// ---------------------------------------------------------------------------------------------

// What check_param makes of the arguments.
struct CommandLine {
    int numparams = 0;
    std::vector<std::string> params;                   // option word of each argument
    std::vector<std::optional<std::string>> param_arg; // its value (lower case for cmd_line_para)
    std::vector<std::optional<std::string>> typed_arg; // the same value as typed
    bool leading_file = false;                         // argument 0 is the sequence file name
    std::string seqname;       // the leading file name, lower case ("" without one)
    std::string typed_seqname; // the leading file name as typed

    // The position of the argument that named the option (the later one when given twice),
    // or -1.
    int position(OptionIndex index) const { return set[static_cast<std::size_t>(index)]; }
    bool given(OptionIndex index) const { return position(index) != -1; }
    // Forgets that the option was given.
    void forget(OptionIndex index) { set[static_cast<std::size_t>(index)] = -1; }
    // Records that argument `pos` named the option.
    void note(OptionIndex index, int pos) { set[static_cast<std::size_t>(index)] = pos; }

    // The value of the option (given, with "="), or nullptr.
    const std::string* value(OptionIndex index) const;
    // The same value as typed on the command line (before any lower-casing), or nullptr.
    const std::string* typed_value(OptionIndex index) const;

  private:
    std::array<int, option_index_count> set = minus_ones();
    static constexpr std::array<int, option_index_count> minus_ones() {
        std::array<int, option_index_count> a{};
        a.fill(-1);
        return a;
    }
};

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Splits and checks the arguments (the program's arguments without its name) into `cl`.
// A first argument without "/" is the sequence file; so is a first argument that begins with
// "/" but is no option and names an existing file (an absolute path). Returns the number of
// arguments; 0 without any; -1 (after printing "Error: too many command line arguments\n") for
// max_args or more. A missing required value ("Error: parameter required for /%s\n"), an
// unknown option ("Error: unknown option %c%s\n"), and a file name or matrix name longer than
// its setting holds end the program with status 1 (ProgramExit). Prints only those messages;
// reads no file (it only asks whether the first argument names one).
int check_param(const std::vector<std::string>& args, CommandLine& cl, Console& console);

} // namespace malvorn
