// Reading user substitution matrices and matrix series.
//
// Contents: line helpers (line parts, commentline, getargs, value fields); the single matrix
// reader; the series reader; the entry operations user_mat and user_mat_series.
#include "matrices/user_matrix_reader.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "state/file_handle.h"
#include "state/line_input.h"
#include "state/residue_codes.h"
#include "state/text_utils.h"

namespace malvorn {

namespace {

constexpr std::string_view series_keyword = "MALVORN_SERIES";
constexpr std::string_view member_keyword = "MATRIX";
constexpr int max_header_letters = xref_size; // 32
constexpr int min_residues = 3;               // fewer cannot be averaged on expansion
constexpr int percent_max = 100;

// ---------------------------------------------------------------------------------------------
// Line helpers
// ---------------------------------------------------------------------------------------------

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_field_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the next part of a line: up to and including its line feed, or matrix_line_max
// characters, whichever comes first. False at the end of the input with nothing read.
bool read_part(std::istream& in, std::string& line) {
    return read_line_part(in, line, matrix_line_max);
}

// Reads line parts until one that is not a comment line; false when the input ends first.
bool next_non_comment(std::istream& in, std::string& line) {
    while (read_part(in, line))
        if (!commentline(line)) return true;
    return false;
}

// A decimal real at the start of `field` (optional sign, digits, optional fraction, optional
// exponent); a field that does not begin with such a number reads as 0.
double field_value(std::string_view field) {
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < field.size() && is_digit(field[i])) ++i, ++digits;
    if (i < field.size() && field[i] == '.') {
        ++i;
        while (i < field.size() && is_digit(field[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-')) ++j;
        if (j < field.size() && is_digit(field[j])) {
            while (j < field.size() && is_digit(field[j])) ++j;
            i = j;
        }
    }
    const std::string number(field.substr(0, i));
    return std::strtod(number.c_str(), nullptr);
}

// A stored cell: the value times the row scale, in single precision, truncated toward zero.
// False when the result does not fit a 16-bit table value.
bool cell_value(std::string_view field, int row_scale, std::int16_t& out) {
    const auto v = static_cast<float>(field_value(field) * row_scale);
    if (!(v > static_cast<float>(INT16_MIN) - 1.0f && v < static_cast<float>(INT16_MAX) + 1.0f))
        return false;
    out = static_cast<std::int16_t>(static_cast<int>(v));
    return true;
}

// A whole number at the start of `text` (after white space); false when there is none or it
// does not fit an int. Advances `pos` past it.
bool scan_int(const std::string& text, std::size_t& pos, int& value) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const char* start = text.c_str() + pos;
    if (*start != '+' && *start != '-' && !is_digit(*start)) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    pos += static_cast<std::size_t>(end - start);
    return true;
}

// The next word (a run without white space) of `text`, empty when there is none.
std::string scan_word(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos]) && text[pos] != '\0') ++pos;
    return text.substr(start, pos - start);
}

// ---------------------------------------------------------------------------------------------
// Single matrix
// ---------------------------------------------------------------------------------------------

int wrong_format(const std::string& name, Reporter& reporter) {
    reporter.error("wrong format in matrix %s", name.c_str());
    return 0;
}

// The series in the making: members are read here and copied to the stores on success.
struct SeriesScratch {
    std::array<PackedTable, max_series_members> tables{};
    std::array<CrossReference, max_series_members> xrefs{};
    UserMatrixSeries series;
};

} // namespace

bool commentline(std::string_view line) {
    if (!line.empty() && line[0] == '#') return true;
    for (char c : line) {
        if (c == '\n') break;
        if (!is_space(c)) return false;
    }
    return true;
}

int getargs(std::string_view line, std::vector<std::string_view>& args, int n) {
    args.clear();
    std::size_t pos = 0;
    while (static_cast<int>(args.size()) <= n) {
        while (pos < line.size() && is_field_separator(line[pos])) ++pos;
        if (pos >= line.size()) break;
        const std::size_t start = pos;
        while (pos < line.size() && !is_field_separator(line[pos])) ++pos;
        args.push_back(line.substr(start, pos - start));
    }
    return static_cast<int>(args.size());
}

int read_user_matrix(std::istream& in, const std::string& name, PackedTable& table,
                     CrossReference& xref, Reporter& reporter) {
    // Header: every letter on the first line that is not a comment.
    std::string line;
    if (!next_non_comment(in, line)) return wrong_format(name, reporter);
    if (linetype(line, series_keyword)) {
        reporter.error("in %s - single matrix expected.", name.c_str());
        return 0;
    }
    std::string letters;
    for (char c : line) {
        if (!is_letter(c)) continue;
        if (static_cast<int>(letters.size()) == max_header_letters) {
            reporter.error("too many entries in matrix %s", name.c_str());
            return 0;
        }
        letters.push_back(c);
    }
    if (letters.empty()) return wrong_format(name, reporter);
    const int nletters = static_cast<int>(letters.size());

    CrossReference new_xref{};
    new_xref.fill(-1);
    int recognised = 0, expandable = 0;
    for (int p = 0; p < nletters; ++p) {
        const char c = letters[static_cast<std::size_t>(p)];
        const int code = res_index(amino_acid_codes, c);
        if (code < 0) {
            reporter.warning("residue %c in matrix %s not recognised", c, name.c_str());
            continue;
        }
        new_xref[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(code);
        ++recognised;
        if (p <= max_aa) ++expandable;
    }
    // The expansion averages over the residues of header positions 0..max_aa; it needs three.
    if (expandable < min_residues) {
        reporter.error("too few residues in matrix %s (at least %d are needed)", name.c_str(),
                       min_residues);
        return 0;
    }

    // Rows: one per header position plus the row of the trailing column label.
    PackedTable new_table{};
    std::size_t k = 0;
    int nrows = 0;
    std::vector<std::string_view> args;
    while (read_part(in, line)) {
        if (line[0] == '\n') continue;
        if (line[0] == '#' || line[0] == '!') break;
        if (nrows == nletters + 1) return wrong_format(name, reporter);
        const int nargs = getargs(line, args, nletters + 1);
        if (nargs < recognised || nargs == 0) return wrong_format(name, reporter);
        const std::size_t first = is_letter(args[0][0]) ? 1 : 0;
        const int row_scale =
            first < args.size() && args[first].find('.') != std::string_view::npos ? 10 : 1;
        const int r = nrows;
        if (r < nletters && new_xref[static_cast<std::size_t>(r)] != -1) {
            for (int c = 0; c <= r; ++c) {
                if (new_xref[static_cast<std::size_t>(c)] == -1) continue;
                const std::size_t field = first + static_cast<std::size_t>(c);
                if (field >= args.size()) return wrong_format(name, reporter);
                if (!cell_value(args[field], row_scale, new_table[k++]))
                    return wrong_format(name, reporter);
            }
        }
        ++nrows;
    }
    if (nrows != nletters + 1) return wrong_format(name, reporter);

    table = new_table;
    xref = new_xref;
    return recognised + 2;
}

namespace {

// Opens a matrix or series file: "comparison matrix not specified" for an empty name, "cannot
// open %s" for a file that does not open (or a directory); false after either.
bool open_matrix_file(const std::string& file_name, std::ifstream& in, Reporter& reporter) {
    if (file_name.empty()) {
        reporter.error("comparison matrix not specified");
        return false;
    }
    if (!open_text_input(file_name, in)) {
        reporter.error("cannot open %s", file_name.c_str());
        return false;
    }
    return true;
}

} // namespace

int read_user_matrix(const std::string& file_name, PackedTable& table, CrossReference& xref,
                     Reporter& reporter) {
    std::ifstream in;
    if (!open_matrix_file(file_name, in, reporter)) return 0;
    return read_user_matrix(in, file_name, table, xref, reporter);
}

// ---------------------------------------------------------------------------------------------
// Matrix series
// ---------------------------------------------------------------------------------------------

int read_matrix_series(const std::string& file_name, PackedTable& table, CrossReference& xref,
                       UserMatrices& user, bool& user_series, Reporter& reporter) {
    std::ifstream in;
    if (!open_matrix_file(file_name, in, reporter)) return 0;
    const char* f = file_name.c_str();

    std::string line;
    const bool series = next_non_comment(in, line) && linetype(line, series_keyword);
    user_series = series;
    if (!series) {
        in.close();
        return read_user_matrix(file_name, table, xref, reporter);
    }

    user.matseries.nmat = 0;
    auto scratch = std::make_unique<SeriesScratch>();
    int nmat = 0, result = 0;
    while (read_part(in, line)) {
        if (commentline(line) || !linetype(line, member_keyword)) continue;
        if (nmat == max_series_members) {
            reporter.error("in file %s: more than %d matrices in the series\n", f,
                           max_series_members);
            return 0;
        }
        const std::string rest = line.substr(member_keyword.size());
        std::size_t pos = 0;
        int llimit = 0, ulimit = 0;
        std::string member;
        if (scan_int(rest, pos, llimit) && scan_int(rest, pos, ulimit))
            member = scan_word(rest, pos);
        if (member.empty() || member.size() > series_member_name_max) {
            reporter.error("Bad format in file %s\n", f);
            return 0;
        }
        if (llimit < 0 || llimit > percent_max || ulimit < 0 || ulimit > percent_max) {
            reporter.error("Bad format in file %s\n", f);
            return 0;
        }
        if (llimit >= ulimit) {
            reporter.error("in file %s: lower limit is greater than upper (%d-%d)\n", f, llimit,
                           ulimit);
            return 0;
        }
        const auto slot = static_cast<std::size_t>(nmat);
        result = read_user_matrix(member, scratch->tables[slot], scratch->xrefs[slot], reporter);
        if (result == 0) {
            reporter.error("Bad format in matrix file %s\n", member.c_str());
            return 0;
        }
        scratch->series.mat[slot] = SeriesMember{llimit, ulimit, nmat};
        ++nmat;
    }
    if (nmat == 0) {
        reporter.error("in file %s: the series names no matrix file\n", f);
        return 0;
    }

    scratch->series.nmat = nmat;
    user.usermatseries = scratch->tables;
    user.aa_xrefseries = scratch->xrefs;
    user.matseries = scratch->series;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Entry operations
// ---------------------------------------------------------------------------------------------

namespace {

// The check shared by user_mat and user_mat_series before the read: the file opens.
bool matrix_file_opens(const std::string& file, Reporter& reporter) {
    std::ifstream in;
    if (open_text_input(file, in)) return true;
    reporter.error("Cannot find matrix file [%s]", file.c_str());
    return false;
}

} // namespace

bool user_mat(const std::string& file, std::string& name, PackedTable& table, CrossReference& xref,
              Reporter& reporter) {
    if (file.empty() || !matrix_file_opens(file, reporter)) return false;
    name = file;
    return read_user_matrix(file, table, xref, reporter) > 0;
}

bool user_mat_series(const std::string& file, std::string& name, PackedTable& table,
                     CrossReference& xref, UserMatrices& user, bool& user_series,
                     Reporter& reporter) {
    if (file.empty() || !matrix_file_opens(file, reporter)) return false;
    name = file;
    return read_matrix_series(file, table, xref, user, user_series, reporter) > 0;
}

} // namespace malvorn
