// The options of malvornw as data: one record per option, holding everything about it (its
// word, its index variable, what it takes, its allowed values and range, how it changes the
// settings and how the value in force is shown), and the three option tables.
//
// Contents: OptionKind, OptionIndex, OptionRange, OptionArg, OptionTarget, OptionEntry,
// cmd_line_file, cmd_line_verb, cmd_line_para, application_order, option, find_match,
// find_option, cmd_line_type, option_listing.
//
// The command line splits its arguments against these tables and applies the records; the
// option listing, the parameter file and the menus take the words, kinds and current values
// from the same records, so an option is declared once, here.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "state/reporter.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Kinds and index variables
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

// One index variable per option, named "set" plus the option (/help and /check share sethelp).
// The command line keeps, per index variable, the position of the argument that named the
// option, or -1 when it was not given.
// clang-format off
enum class OptionIndex {
    // File options
    setinfile, setprofile1, setprofile2,
    // Verb options
    sethelp, setoptions, setalign, setnewtree, setusetree, setnewtree1, setusetree1, setnewtree2,
    setusetree2, setbootstrap, settree, setquicktree, setconvert, setinteractive, setbatch,
    // Parameter options
    settype, setprofile, setsequences, setmatrix, setdnamatrix, setnegative, setnoweights,
    setgapopen, setgapext, setuseendgaps, setnopgap, setnohgap, setnovgap, sethgapres, setmaxdiv,
    setgapdist, setpwmatrix, setpwdnamatrix, setpwgapopen, setpwgapext, setktuple, setwindow,
    setpairgap, settopdiags, setscore, settransweight, setseed, setkimura, settossgaps,
    setbootlabels, setdebug, setoutput, setoutputtree, setoutfile, setoutorder, setcase, setseqno,
    setsecstr1, setsecstr2, setsecstroutput, sethelixgap, setstrandgap, setloopgap,
    setterminalgap, sethelixendin, sethelixendout, setstrandendin, setstrandendout,
    count
};
// clang-format on
inline constexpr std::size_t option_index_count = static_cast<std::size_t>(OptionIndex::count);

// ---------------------------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------------------------

// The values an integer or real option accepts, both ends included; a value outside leaves the
// setting as it is. Options whose test depends on other settings (/ktuple, /window, /pairgap,
// /topdiags) give the fixed part here and test the rest in their apply.
struct OptionRange {
    double min;
    double max;
};
inline constexpr double no_limit = 2147483647.0; // the largest int
inline constexpr OptionRange any_value{-std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::infinity()};

struct OptionEntry;

// One given option: its record, its value in lower case and as typed (both nullptr when it
// was given without "=").
struct OptionArg {
    const OptionEntry& entry;
    const std::string* value;
    const std::string* typed;
};

// Reads the user matrix file named by a matrix option (value in lower case and as typed) into
// table and xref, as a series when `series`; leaves the name of the file read in `file`. False
// when it does not read (reported).
using MatrixFileReader =
    std::function<bool(const std::string& lower, const std::string& typed, bool series,
                       PackedTable& table, CrossReference& xref, std::string& file)>;

// What an option changes and where its messages go.
struct OptionTarget {
    Settings& settings;
    UserMatrices& matrices;
    Reporter& reporter;
    MatrixFileReader read_matrix;
};

using OptionApply = void (*)(OptionTarget&, const OptionArg&);
// The value in force as text: a number ("%d", or "%.2f" for reals), the selected allowed value
// ("" when none is), a name or list, or "on"/"off" for an option without value (on: what the
// option sets is in force).
using OptionCurrent = std::string (*)(const Settings&);

struct OptionEntry {
    std::string_view word;                     // the option without its "/"
    OptionIndex index;                         // its index variable
    OptionKind kind;                           // what follows the "="
    std::span<const std::string_view> allowed; // kind choice: the allowed values, index from 0
    OptionRange range;                         // kinds integer and real: the values accepted
    OptionApply apply;     // changes the settings (parameter options but /type), else nullptr
    OptionCurrent current; // the value in force, nullptr where no setting holds it
};

// The three option tables, each in listing order.
extern const std::span<const OptionEntry> cmd_line_file; // 3 options
extern const std::span<const OptionEntry> cmd_line_verb; // 16 options
extern const std::span<const OptionEntry> cmd_line_para; // 48 options

// The parameter options applied by the command line, in their fixed order of application
// (every one of cmd_line_para but /type, once).
extern const std::span<const OptionIndex> application_order;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// The record of an index variable (for sethelp, /help's).
const OptionEntry& option(OptionIndex index);

// Index (from 0) of the allowed value that `value` selects, or -1. At each position i of the
// value, every entry whose character i equals the value's is counted (not only those that
// matched earlier positions); none counted gives -1, exactly one gives that entry, more go on
// to the next position; a value that ends while several still match gives -1 (so does an empty
// value). Cost O(length x entries).
int find_match(std::string_view value, std::span<const std::string_view> allowed);

// The record of the option `word` (exact comparison), looked up in cmd_line_para, then
// cmd_line_file, then cmd_line_verb; nullptr when none has it.
const OptionEntry* find_option(std::string_view word);

// The listing text of an option kind: " ", "=n ", "=f ", "=string ", "=filename " or "".
std::string_view cmd_line_type(OptionKind kind);

// The whole /options listing: "malvornw option list:-\n", then one line per option of
// cmd_line_verb, cmd_line_file and cmd_line_para in table order.
std::string option_listing();

} // namespace malvorn
