// Reading user matrices and matrix series: a table of small fixture files, each with the
// reading it must give, and the entry operations used by the command line and the menus.
#include "matrices/user_matrix_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "matrices/builtin_tables.h"
#include "matrices/matrix_choice.h"

namespace malvorn {
namespace {

// Residue codes as stored in a cross-reference, not positions in a file's header.
constexpr int A = 0, C = 2, G = 6, T = 17;

// Runs every test in the fixture folder, so that file names (and the member names inside the
// series files) are short and relative, as users give them.
class MatrixFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so it is saved here and put back in
        // TearDown, which GoogleTest also runs after a fatal assertion. Without that, later tests
        // would resolve relative paths in the fixture folder.
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(MALVORN_FIXTURES);
    }
    void TearDown() override { std::filesystem::current_path(saved_); }

    // Returns everything written since the buffer was last emptied. Tests that go through several
    // files clear out_ before each one, or the messages would add up.
    std::string printed() const { return out_.str(); }

    // Must stay ahead of console_: members are initialised in declaration order, and the console
    // is built from these two streams.
    std::ostringstream out_;
    std::istringstream in_;
    Console console_{out_, in_};

  private:
    std::filesystem::path saved_;
};

// The frame the console puts round an error. Some series messages end in a line feed of their own,
// which the caller includes in the text, so those are followed by three line feeds.
std::string error(const std::string& text) {
    return "\n\nERROR: " + text + "\n\n";
}
std::string warning(const std::string& text) {
    return "\n\nWARNING: " + text + "\n\n";
}

// Copies the first n values of the table, so a test can compare the part a file fills, or one
// value more to see that nothing follows it.
std::vector<int> packed(const PackedTable& t, std::size_t n) {
    return std::vector<int>(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
}

// Position p gets the p-th code, and the rest stay at -1. A -1 inside the list stands for a header
// letter that was not recognised.
CrossReference xref_of(std::initializer_list<int> codes) {
    CrossReference x{};
    x.fill(-1);
    std::size_t p = 0;
    for (int c : codes) x[p++] = static_cast<std::int16_t>(c);
    return x;
}

// ---------------------------------------------------------------------------------------------
// Line helpers
// ---------------------------------------------------------------------------------------------

TEST(MatrixLines, CommentLines) {
    struct Case {
        std::string_view line;
        bool comment;
    };
    // Blank lines count as comments, and a "#" counts only at the front. The scan stops at the
    // first line feed, which is why "  \nA C\n" is blank although letters follow.
    const Case cases[] = {{"", true},          {"\n", true},        {" \t \n", true},
                          {"# A C G\n", true}, {"  \nA C\n", true}, {" A C\n", false},
                          {"A # C\n", false},  {" !\n", false}};
    for (const Case& c : cases) EXPECT_EQ(commentline(c.line), c.comment) << "[" << c.line << "]";
}

TEST(MatrixLines, GetargsSplitsAtBlanksTabsAndLineFeeds) {
    // The fields are views into the line passed in, so they are valid only as long as that line
    // is. String literals, as used here, last for the whole program.
    std::vector<std::string_view> args;
    EXPECT_EQ(getargs("A\t1  -2\n", args, 5), 3);
    EXPECT_EQ(args, (std::vector<std::string_view>{"A", "1", "-2"}));
    EXPECT_EQ(getargs("  1 2 3 4 5\n", args, 2), 3); // at most n + 1 fields
    EXPECT_EQ(args, (std::vector<std::string_view>{"1", "2", "3"}));
    // The vector is emptied on each call, so fields of an earlier line cannot be mistaken for
    // those of a blank one.
    EXPECT_EQ(getargs(" \t\n", args, 4), 0);
    EXPECT_TRUE(args.empty());
}

// ---------------------------------------------------------------------------------------------
// One matrix
// ---------------------------------------------------------------------------------------------

TEST_F(MatrixFiles, SingleMatrixFiles) {
    const std::string wrong = "wrong format in matrix ";
    struct Case {
        const char* file;
        int result;
        std::string printed;
        std::vector<int> table; // expected packed values (checked when the read succeeds)
        CrossReference xref;
    };
    // An unrecognised letter keeps its position in the header as -1, but its row and column are
    // dropped from the packed values. Three known letters thus leave 6 values, in step with the
    // expansion, which takes no value for a -1 position.
    const CrossReference acg_with_gap = xref_of({A, -1, C, G});
    // In the successful cases whose letters are listed, the result is the number of recognised
    // letters plus 2: four give 6 and three give 5. A result of 0 means failure. Warnings about
    // letters come first, since the header is read before the rows that may fail.
    const Case cases[] = {
        {"ncbi23_bang_after_24.mat", 25, "", {}, {}},
        {"ncbi23_hash_after_24.mat", 25, "", {}, {}},
        {"ncbi23_no_last_row.mat", 0, error(wrong + "ncbi23_no_last_row.mat"), {}, {}},
        {"ncbi23_bang_after_20.mat", 0, error(wrong + "ncbi23_bang_after_20.mat"), {}, {}},
        // Rows whose first value holds a "." are taken in tenths, truncated: 0.5 and 0.55
        // give 5, -0.55 gives -5, 2.3 gives 23; the last row starts with 4, so 0.9 gives 0.
        {"decimals.mat", 6, "", {5, -5, 70, 5, 23, 30, 4, 0, 2, 6}, xref_of({A, C, G, T})},
        {"unknown_letter.mat",
         5,
         warning("residue J in matrix unknown_letter.mat not recognised"),
         {1, 2, 4, 3, 5, 6},
         acg_with_gap},
        {"lower_case_letter.mat",
         5,
         warning("residue c in matrix lower_case_letter.mat not recognised"),
         {1, 2, 4, 3, 5, 6},
         acg_with_gap},
        {"series_header.mat", 0, error("in series_header.mat - single matrix expected."), {}, {}},
        {"too_many_letters.mat",
         0,
         error("too many entries in matrix too_many_letters.mat"),
         {},
         {}},
        {"comments_only.mat", 0, error(wrong + "comments_only.mat"), {}, {}},
        {"header_without_letters.mat", 0, error(wrong + "header_without_letters.mat"), {}, {}},
        {"short_row.mat", 0, error(wrong + "short_row.mat"), {}, {}},
        {"missing_value.mat",
         0,
         warning("residue J in matrix missing_value.mat not recognised") +
             error(wrong + "missing_value.mat"),
         {},
         {}},
        {"extra_row.mat", 0, error(wrong + "extra_row.mat"), {}, {}},
        {"value_too_large.mat", 0, error(wrong + "value_too_large.mat"), {}, {}},
        {"binary.mat", 0, error(wrong + "binary.mat"), {}, {}},
        {"two_letters.mat",
         0,
         error("too few residues in matrix two_letters.mat (at least 3 are needed)"),
         {},
         {}},
        {"two_recognised.mat",
         0,
         warning("residue J in matrix two_recognised.mat not recognised") +
             warning("residue O in matrix two_recognised.mat not recognised") +
             error("too few residues in matrix two_recognised.mat (at least 3 are needed)"),
         {},
         {}},
        {"", 0, error("comparison matrix not specified"), {}, {}},
        {"nosuch.mat", 0, error("cannot open nosuch.mat"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        out_.str("");
        PackedTable table;
        // Values that no fixture produces as a whole: if a failing read stored even part of its
        // rows or letters before giving up, the comparison with the old copies would show it.
        table.fill(99);
        CrossReference xref;
        xref.fill(5);
        const PackedTable old_table = table;
        const CrossReference old_xref = xref;
        EXPECT_EQ(read_user_matrix(c.file, table, xref, console_), c.result);
        EXPECT_EQ(printed(), c.printed);
        // The reader therefore has to hold back its results until the whole file has been
        // accepted.
        if (c.result == 0) {
            // A failed read leaves the previous matrix in place.
            EXPECT_EQ(table, old_table);
            EXPECT_EQ(xref, old_xref);
        } else if (!c.table.empty()) {
            // Cases without a listed table check only the result and the messages.
            EXPECT_EQ(packed(table, c.table.size()), c.table);
            EXPECT_EQ(xref, c.xref);
        }
    }
}

TEST_F(MatrixFiles, NcbiLayoutReadsAsTheBuiltinTable) {
    // The published BLOSUM45 in the usual layout (23 letters and the column label "*", 24
    // labelled rows) must expand to the same working matrix as the built-in blosum45mt.
    PackedTable table{};
    CrossReference xref{};
    // Fatal, since the comparisons below mean nothing if the file was not read.
    ASSERT_EQ(read_user_matrix("ncbi23.mat", table, xref, console_), 25);
    EXPECT_EQ(printed(), "");
    // This order differs from the built-in one, so the two packed tables cannot be compared value
    // by value. Each is expanded through its own cross-reference, which brings both to the same
    // residue codes.
    const std::string_view header = "ARNDCQEGHILKMFPSTWYVBZX";
    CrossReference expected = xref_of({});
    for (std::size_t p = 0; p < header.size(); ++p)
        expected[p] = static_cast<std::int16_t>(res_index(amino_acid_codes, header[p]));
    EXPECT_EQ(xref, expected);
    EXPECT_EQ(xref[0], 0);
    EXPECT_EQ(xref[1], 15);
    EXPECT_EQ(xref[2], 12);
    // 23 letters give 23 * 24 / 2 = 276 values, so the last has index 275. The "*" row and column
    // of the file must not add any.
    EXPECT_EQ(table[275], -1); // X-X, the last of the 276 values
    EXPECT_EQ(table[276], 0);  // nothing beyond them

    WorkingMatrix from_file{}, builtin{};
    int avscore_file = 0, avscore_builtin = 0;
    // Both expansions use the same factor and keep negatives, so a difference can come only from
    // the values or the letter order.
    get_matrix(table.data(), xref, from_file, true, 100, 0, console_, avscore_file);
    get_matrix(blosum45mt.data(), def_aa_xref(), builtin, true, 100, 0, console_, avscore_builtin);
    EXPECT_EQ(from_file, builtin);
    EXPECT_EQ(avscore_file, 131);
    EXPECT_EQ(avscore_builtin, 131);
}

TEST(MatrixStreams, LongLinesAreTakenInParts) {
    std::ostringstream out;
    std::istringstream keys;
    Console console(out, keys);
    PackedTable table{};
    CrossReference xref{};
    // The comment's first 1023 characters are one line; the rest is read as the header.
    std::istringstream in("#" + std::string(1100, 'x') + "\n");
    // The "#" and 1100 letters make 1101 characters. After the first 1023, 78 letters remain, no
    // longer preceded by "#", and are taken as a header with too many entries.
    EXPECT_EQ(read_user_matrix(in, "long", table, xref, console), 0);
    EXPECT_EQ(out.str(), error("too many entries in matrix long"));
    // A row longer than a line part is cut: its second part is one row too many.
    out.str("");
    // The last row reaches 1109 characters before its final 0. Its first part is already a
    // complete row, and the remaining 86 blanks and the 0 come back as a further line, which the
    // header has no letter for.
    std::string rows =
        "A C G *\nA 1 0 0 0\nC 0 1 0 0\nG 0 0 1 0\n* 0 0 0 0" + std::string(1100, ' ') + "0\n";
    std::istringstream in2(rows);
    EXPECT_EQ(read_user_matrix(in2, "wide", table, xref, console), 0);
    EXPECT_EQ(out.str(), error("wrong format in matrix wide"));
}

// ---------------------------------------------------------------------------------------------
// Series
// ---------------------------------------------------------------------------------------------

TEST_F(MatrixFiles, SeriesKeepsMembersInFileOrder) {
    // Starts without a series, so the count, limits and slots checked below come from this one
    // read.
    UserMatrices user;
    bool user_series = false;
    PackedTable table{};
    CrossReference xref{};
    // The result is that of the last member (4 letters).
    EXPECT_EQ(read_matrix_series("two_bands.ser", table, xref, user, user_series, console_), 6);
    EXPECT_EQ(printed(), "");
    EXPECT_TRUE(user_series);
    ASSERT_EQ(user.matseries.nmat, 2);
    // The limits are inclusive and may touch: 40 ends the first band and begins the second. The
    // file is accepted, and the choice between the two is left to the selection.
    EXPECT_EQ(user.matseries.mat[0].llimit, 0);
    EXPECT_EQ(user.matseries.mat[0].ulimit, 40);
    EXPECT_EQ(user.matseries.mat[0].slot, 0);
    EXPECT_EQ(user.matseries.mat[1].llimit, 40);
    EXPECT_EQ(user.matseries.mat[1].ulimit, 100);
    EXPECT_EQ(user.matseries.mat[1].slot, 1);
    // Three letters fill 6 values and four fill 10. The seventh value is included here to show
    // that the shorter table is followed by 0.
    EXPECT_EQ(packed(user.usermatseries[0], 7), (std::vector<int>{1, 0, 2, 0, 0, 3, 0}));
    EXPECT_EQ(packed(user.usermatseries[1], 10), (std::vector<int>{7, 1, 8, 1, 1, 9, 1, 1, 1, 6}));
    EXPECT_EQ(user.aa_xrefseries[0], xref_of({A, C, G}));
    EXPECT_EQ(user.aa_xrefseries[1], xref_of({A, C, G, T}));
    EXPECT_EQ(table, PackedTable{}); // the caller's table is for single matrices only

    // Percent identity 40 lies in both bands: the first member is chosen.
    Settings s;
    s.mtrxname = "two_bands.ser";
    // The flag set by the reader is handed on to the settings, because the selection looks there
    // to decide between the series and the single user matrix.
    s.user_series = user_series;
    MatrixSelection m = select_profile_matrix(s, user, 40, 100, true);
    EXPECT_EQ(m.series_member, 0);
    EXPECT_EQ(m.table, user.usermatseries[0].data());
    // Identity 40 was found inside a band, so this is a true match and not the default to the
    // first member.
    EXPECT_FALSE(m.series_fallback);
}

TEST_F(MatrixFiles, BadSeriesFiles) {
    struct Case {
        const char* file;
        std::string printed;
    };
    const std::string bad = "Bad format in file ";
    const Case cases[] = {
        {"equal_limits.ser",
         error("in file equal_limits.ser: lower limit is greater than upper (50-50)\n")},
        {"limit_above_100.ser", error(bad + "limit_above_100.ser\n")},
        {"limit_below_0.ser", error(bad + "limit_below_0.ser\n")},
        {"member_without_file.ser", error(bad + "member_without_file.ser\n")},
        {"long_member_name.ser", error(bad + "long_member_name.ser\n")}, // over 255 characters
        {"no_members.ser", error("in file no_members.ser: the series names no matrix file\n")},
        {"eleven_members.ser",
         error("in file eleven_members.ser: more than 10 matrices in the series\n")},
        {"missing_member.ser", warning("residue J in matrix unknown_letter.mat not recognised") +
                                   error("cannot open missing.mat") +
                                   error("Bad format in matrix file missing.mat\n")},
        {"bad_member.ser", error("wrong format in matrix ncbi23_no_last_row.mat") +
                               error("Bad format in matrix file ncbi23_no_last_row.mat\n")},
    };
    UserMatrices user;
    bool user_series = false;
    PackedTable table{};
    CrossReference xref{};
    // A good series is loaded first, so there are real tables whose survival can be checked after
    // each failure.
    ASSERT_GT(read_matrix_series("two_bands.ser", table, xref, user, user_series, console_), 0);
    const UserMatrices loaded = user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        out_.str("");
        // Both are set back for each file because a failing series changes them. Left alone, the
        // checks from the second file on would pass on values written by the first.
        user_series = false;
        user.matseries.nmat = 2;
        // In missing_member.ser a first member is read, with its warning, before the second cannot
        // be opened. The tables checked below must still be the old ones, so members may not go
        // into their slots until all have been read.
        EXPECT_EQ(read_matrix_series(c.file, table, xref, user, user_series, console_), 0);
        EXPECT_EQ(printed(), c.printed);
        // A recognised series that fails leaves no member in force; the tables of the previous
        // series are not overwritten.
        EXPECT_TRUE(user_series);
        // The count alone puts the series out of force; the tables behind it stay, but no member
        // refers to them.
        EXPECT_EQ(user.matseries.nmat, 0);
        EXPECT_EQ(user.usermatseries, loaded.usermatseries);
        EXPECT_EQ(user.aa_xrefseries, loaded.aa_xrefseries);
    }
}

TEST_F(MatrixFiles, SeriesReaderTakesASingleMatrix) {
    UserMatrices user;
    // Only the count is set, as a mark that a read of a single matrix must not touch; no member
    // tables are needed for that.
    user.matseries.nmat = 2;
    PackedTable table{};
    CrossReference xref{};
    for (const char* file : {"decimals.mat", "comments_only.mat"}) {
        // Set to true for each file, so that the reader has to clear it. It does so even for
        // comments_only.mat, where no matrix is read in the end.
        bool user_series = true;
        out_.str("");
        const int result = read_matrix_series(file, table, xref, user, user_series, console_);
        EXPECT_FALSE(user_series) << file;
        EXPECT_EQ(user.matseries.nmat, 2) << file; // a single matrix leaves the series alone
        if (std::string(file) == "decimals.mat") {
            EXPECT_EQ(result, 6);
            // Entry 4 is row 2, column 1, the G-C value: 2.3 in the file, kept in tenths as 23.
            EXPECT_EQ(table[4], 23);
            EXPECT_EQ(printed(), "");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(printed(), error("wrong format in matrix comments_only.mat"));
        }
    }
    bool user_series = false;
    out_.str("");
    EXPECT_EQ(read_matrix_series("", table, xref, user, user_series, console_), 0);
    EXPECT_EQ(read_matrix_series("nosuch.ser", table, xref, user, user_series, console_), 0);
    // The output was not emptied between the two calls, so both messages stand one after the other
    // in the order of the calls.
    EXPECT_EQ(printed(),
              error("comparison matrix not specified") + error("cannot open nosuch.ser"));
}

// ---------------------------------------------------------------------------------------------
// Entry operations
// ---------------------------------------------------------------------------------------------

TEST_F(MatrixFiles, UserMatReadsTheNamedFile) {
    UserMatrices u;
    struct Case {
        const char* name;
        bool ok;
        std::string printed;
    };
    // The successful file has to come first: all cases share one table, and the checks after the
    // loop look for its values. The message for a file that cannot be found differs from the
    // reader's "cannot open", because here the file is tested before it is read.
    const Case cases[] = {
        {"decimals.mat", true, ""},
        {"", false, ""},
        {"nosuch.mat", false, error("Cannot find matrix file [nosuch.mat]")},
        {".", false, error("Cannot find matrix file [.]")}, // a directory
        {"two_bands.ser", false, error("in two_bands.ser - single matrix expected.")},
        {"series_header.mat", false, error("in series_header.mat - single matrix expected.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.str("");
        // A name from an earlier choice, which a file that does not open must leave as it was.
        std::string name = "old.mat";
        EXPECT_EQ(user_mat(c.name, name, u.pw_usermat, u.pw_aa_xref, console_), c.ok);
        // The name is taken once the file opens, also when it then fails to read.
        const bool opens = c.printed.find("Cannot find") == std::string::npos && *c.name;
        EXPECT_EQ(name, opens ? c.name : "old.mat");
        EXPECT_EQ(printed(), c.printed);
    }
    // The successful read is still in place after the failures.
    EXPECT_EQ(u.pw_usermat[4], 23);
    EXPECT_EQ(u.pw_aa_xref, xref_of({A, C, G, T}));
}

TEST_F(MatrixFiles, UserMatSeriesTakesASeriesOrASingleMatrix) {
    UserMatrices u;
    bool user_series = false;
    std::string name;
    EXPECT_TRUE(
        user_mat_series("two_bands.ser", name, u.usermat, u.aa_xref, u, user_series, console_));
    EXPECT_EQ(name, "two_bands.ser");
    EXPECT_TRUE(user_series);
    EXPECT_EQ(u.matseries.nmat, 2);
    EXPECT_TRUE(
        user_mat_series("decimals.mat", name, u.usermat, u.aa_xref, u, user_series, console_));
    // The flag follows the latest file, so choosing a single matrix after a series switches the
    // series off for the selection.
    EXPECT_FALSE(user_series);
    EXPECT_EQ(u.usermat[4], 23);
    EXPECT_FALSE(
        user_mat_series("equal_limits.ser", name, u.usermat, u.aa_xref, u, user_series, console_));
    // The refused equal_limits.ser has just printed its own error, which would otherwise stand in
    // front of the message checked here.
    out_.str("");
    EXPECT_FALSE(
        user_mat_series("nosuch.ser", name, u.usermat, u.aa_xref, u, user_series, console_));
    EXPECT_EQ(printed(), error("Cannot find matrix file [nosuch.ser]"));
}

} // namespace
} // namespace malvorn
