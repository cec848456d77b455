// The command-line options of malvornw as data: one record per option, the three option
// tables, and the steps driven by them (splitting and checking the arguments, choosing a value
// from a list, the option listing).
//
// Contents: OptionKind, OptionIndices, OptionEntry, cmd_line_file, cmd_line_verb,
// cmd_line_para, max_args, seqname_max, matrix_name_max, CommandLine, find_match, find_option,
// check_param, cmd_line_type, option_listing.
//
// Positions: every argument (the leading file name included) has a position from 0 in
// CommandLine::params; an option's index variable holds the position of the argument that
// named it, or -1 when the option was not given.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/console.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Option records
// ---------------------------------------------------------------------------------------------

// What an option takes after its "=" (the number is the kind shown in messages and tables).
enum class OptionKind {
    none = 0,      // no value (a given value is ignored, except by /bootstrap)
    integer = 1,   // read with "%d"
    real = 2,      // read with "%f"
    text = 3,      // a string
    file_name = 4, // a file name
    choice = 5,    // one word of the option's list of allowed values
};

// One index variable per option, named "set" plus the option; -1 = not given.
struct OptionIndices {
    // File options
    int setinfile = -1, setprofile1 = -1, setprofile2 = -1;
    // Verb options (/help and /check share sethelp)
    int sethelp = -1, setoptions = -1, setalign = -1, setnewtree = -1, setusetree = -1,
        setnewtree1 = -1, setusetree1 = -1, setnewtree2 = -1, setusetree2 = -1, setbootstrap = -1,
        settree = -1, setquicktree = -1, setconvert = -1, setinteractive = -1, setbatch = -1;
    // Parameter options
    int settype = -1, setprofile = -1, setsequences = -1, setmatrix = -1, setdnamatrix = -1,
        setnegative = -1, setnoweights = -1, setgapopen = -1, setgapext = -1, setuseendgaps = -1,
        setnopgap = -1, setnohgap = -1, setnovgap = -1, sethgapres = -1, setmaxdiv = -1,
        setgapdist = -1, setpwmatrix = -1, setpwdnamatrix = -1, setpwgapopen = -1, setpwgapext = -1,
        setktuple = -1, setwindow = -1, setpairgap = -1, settopdiags = -1, setscore = -1,
        settransweight = -1, setseed = -1, setkimura = -1, settossgaps = -1, setbootlabels = -1,
        setdebug = -1, setoutput = -1, setoutputtree = -1, setoutfile = -1, setoutorder = -1,
        setcase = -1, setseqno = -1, setsecstr1 = -1, setsecstr2 = -1, setsecstroutput = -1,
        sethelixgap = -1, setstrandgap = -1, setloopgap = -1, setterminalgap = -1,
        sethelixendin = -1, sethelixendout = -1, setstrandendin = -1, setstrandendout = -1;
};

struct OptionEntry {
    std::string_view word;                     // the option without its "/"
    int OptionIndices::*index;                 // its index variable
    OptionKind kind;                           // what follows the "="
    std::span<const std::string_view> allowed; // kind choice: the allowed values, index from 0
};

// The three option tables, each in listing order.
extern const std::span<const OptionEntry> cmd_line_file; // 3 options
extern const std::span<const OptionEntry> cmd_line_verb; // 16 options
extern const std::span<const OptionEntry> cmd_line_para; // 48 options

// ---------------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------------

inline constexpr int max_args = 100;               // at most max_args - 1 arguments
inline constexpr std::size_t seqname_max = 256;    // a file name value, the leading file name
inline constexpr std::size_t matrix_name_max = 99; // a /matrix-like value

// ---------------------------------------------------------------------------------------------
// The parsed command line
// ---------------------------------------------------------------------------------------------

// What check_param makes of the arguments; nothing in it has touched a file.
struct CommandLine {
    int numparams = 0;
    std::vector<std::string> params;                   // option word of each argument
    std::vector<std::optional<std::string>> param_arg; // its value (lower case for cmd_line_para)
    std::vector<std::optional<std::string>> typed_arg; // the same value as typed
    OptionIndices set;                                 // positions of the options given
    bool leading_file = false;                         // argument 0 is the sequence file name
    std::string seqname;       // the leading file name, lower case ("" without one)
    std::string typed_seqname; // the leading file name as typed

    // The value of the option whose index variable is `index` (given, with "="), or nullptr.
    const std::string* value(int OptionIndices::*index) const;
    // The same value as typed on the command line (before any lower-casing), or nullptr.
    const std::string* typed_value(int OptionIndices::*index) const;
};

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Index (from 0) of the allowed value that `value` selects, or -1. At each position i of the
// value, every entry whose character i equals the value's is counted (not only those that
// matched earlier positions); none counted gives -1, exactly one gives that entry, more go on
// to the next position; a value that ends while several still match gives -1 (so does an empty
// value). Cost O(length x entries).
int find_match(std::string_view value, std::span<const std::string_view> allowed);

// The record of the option `word` (exact comparison), looked up in cmd_line_para, then
// cmd_line_file, then cmd_line_verb; nullptr when none has it.
const OptionEntry* find_option(std::string_view word);

// Splits and checks the arguments (the program's arguments without its name) into `cl`.
// Returns the number of arguments; 0 without any; -1 (after printing "Error: too many command
// line arguments\n") for max_args or more. A missing required value ("Error: parameter
// required for /%s\n"), an unknown option ("Error: unknown option %c%s\n"), and a file name or
// matrix name longer than its setting holds end the program with status 1 (ProgramExit).
// Prints only those messages; reads no file.
int check_param(const std::vector<std::string>& args, CommandLine& cl, Console& console);

// The listing text of an option kind: " ", "=n ", "=f ", "=string ", "=filename " or "".
std::string_view cmd_line_type(OptionKind kind);

// The whole /options listing: "malvornw option list:-\n", then one line per option of
// cmd_line_verb, cmd_line_file and cmd_line_para in table order.
std::string option_listing();

} // namespace malvorn
