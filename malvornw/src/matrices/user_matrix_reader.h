// Reading user substitution matrices and matrix series.
//
// Contents: matrix_line_max, commentline, getargs, read_user_matrix, read_matrix_series,
// user_mat, user_mat_series.
//
// A matrix file holds a header line of residue letters and one row of values per header
// position plus one; a series file begins "MALVORN_SERIES" and names one matrix file per
// percent-identity band on lines beginning "MATRIX". The readers produce a packed table (lower
// triangle, row by row in header order, of the recognised letters) and its cross-reference.
// Every reader works in scratch space and copies into the caller's store only on success, so a
// failed read leaves the previous matrix in place.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "state/reporter.h"
#include "state/user_matrices.h"

namespace malvorn {

// Characters of one line of a matrix or series file; a longer line is taken in parts of this
// length, each part counting as a line.
inline constexpr std::size_t matrix_line_max = 1023;
// Characters of a member file name in a series file.
inline constexpr std::size_t series_member_name_max = 255;

// ---------------------------------------------------------------------------------------------
// Line helpers
// ---------------------------------------------------------------------------------------------

// True for a comment line: its first character is "#", or every character up to its line feed
// (or its end) is white space (an empty line is one).
bool commentline(std::string_view line);

// Splits `line` at blanks, tabs and line feeds into at most n + 1 fields, stopping at the
// first missing one; `args` receives views into `line` (cleared first). Returns the number of
// fields found. Cost: linear in the line.
int getargs(std::string_view line, std::vector<std::string_view>& args, int n);

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

// Reads one matrix from `in`; `name` is the file name used in the messages. On success copies
// the packed table into `table` and the cross-reference (32 entries, -1 for a position without
// a recognised letter) into `xref` and returns the number of recognised header letters plus 2.
// On failure prints the reason through error and returns 0, leaving table and xref unchanged:
// "in %s - single matrix expected.", "too many entries in matrix %s", "wrong format in matrix
// %s" (no header, no letter, a short row, a missing value, a value outside 16 bits, not exactly
// one row more than header letters), "too few residues in matrix %s (at least 3 are needed)"
// (fewer than three recognised letters among header positions 0..23). A header letter outside
// the residue alphabet gives the warning "residue %c in matrix %s not recognised" and the
// reading goes on. Cost: linear in the file up to the end of the table.
int read_user_matrix(std::istream& in, const std::string& name, PackedTable& table,
                     CrossReference& xref, Reporter& reporter);

// The same for the file `file_name`: an empty name gives "comparison matrix not specified",
// an unopenable file or a directory "cannot open %s"; both return 0.
int read_user_matrix(const std::string& file_name, PackedTable& table, CrossReference& xref,
                     Reporter& reporter);

// Reads a file that is a single matrix or a series. Skipping comment lines, the first line
// decides: "MALVORN_SERIES" sets user_series and reads every "MATRIX lo hi file" line as a
// member (file read by read_user_matrix, relative to the current directory) into `user`'s
// usermatseries / aa_xrefseries / matseries, keeping file order; anything else clears
// user_series and reads the file as a single matrix into table and xref. Returns 0 on failure,
// otherwise the reading result of the single matrix or of the series' last member.
// Messages besides read_user_matrix's: "comparison matrix not specified", "cannot open %s",
// "Bad format in file %s\n", "in file %s: lower limit is greater than upper (%d-%d)\n",
// "Bad format in matrix file %s\n" (after the member reader's own message), "in file %s: more
// than %d matrices in the series\n", "in file %s: the series names no matrix file\n".
// A recognised series that fails to read leaves no member (matseries.nmat 0) and user_series
// true; the member tables themselves are only replaced by a successful read.
int read_matrix_series(const std::string& file_name, PackedTable& table, CrossReference& xref,
                       UserMatrices& user, bool& user_series, Reporter& reporter);

// ---------------------------------------------------------------------------------------------
// Entry operations (command line and menus)
// ---------------------------------------------------------------------------------------------

// Loads the single matrix file `file` (the name the caller asked for or was given) into
// table and cross-reference. An empty name returns false silently; a file that cannot be
// opened (or a directory) gives "Cannot find matrix file [%s]" and false. Otherwise the name
// is stored in `name` (kept even when the read then fails) and the result is true when the
// file was read. Never changes user_series.
bool user_mat(const std::string& file, std::string& name, PackedTable& table, CrossReference& xref,
              Reporter& reporter);

// The same for a file that may be a single matrix or a matrix series (read_matrix_series, with
// the series stores in `user` and user_series).
bool user_mat_series(const std::string& file, std::string& name, PackedTable& table,
                     CrossReference& xref, UserMatrices& user, bool& user_series,
                     Reporter& reporter);

} // namespace malvorn
