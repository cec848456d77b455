// Tests of the small string and line tests.
#include <gtest/gtest.h>

#include <string>

#include "state/text_utils.h"

namespace malvorn {
namespace {

// The cut falls after the last dot that follows the last separator, slash or backslash alike, so a
// dot in a directory name does not count. A name without such a dot gets one added, as
// "dir.x/seqs" becomes "dir.x/seqs.". The result therefore ends in a dot, ready for an extension.
TEST(GetPath, CutsAfterTheLastDotOfTheFileName) {
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"seqs.pir", "seqs."},
        {"seqs", "seqs."},
        {"a.b.c", "a.b."},
        {"dir.x\\seqs", "dir.x\\seqs."},
        {"dir.x\\seqs.aln", "dir.x\\seqs."},
        {"dir.x/seqs", "dir.x/seqs."},
        {"./seqs.fa", "./seqs."},
        {"seqs.", "seqs."},
        {"", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(get_path(c.name), c.base) << c.name;
}

// In "1.5e3" only the letter e makes the line count as text, since digits and dots pass.
TEST(BlankLine, DigitsSpacesAndConservationMarksOnly) {
    const struct {
        const char* line;
        bool blank;
    } cases[] = {
        {"", true},          {"\n", true},
        {"   \t\r\n", true}, {"  10   20\n", true},
        {" *:. **\n", true}, {"x\n", false},
        {"   a", false},     {"12\nabc", true}, // only what comes before the line feed counts
        {"-", false},        {"1.5e3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(blankline(c.line), c.blank) << c.line;
}

TEST(LineTests, RtrimBlankToLinetypeKeyword) {
    std::string s = "name \t\r\n";
    EXPECT_EQ(rtrim(s), "name");
    std::string blanks = "    ";
    EXPECT_EQ(rtrim(blanks), "");
    // Each separator turns into one underscore, so the length stays at 13 characters.
    std::string n = "a b;c,d(e)f:g";
    EXPECT_EQ(blank_to_(n), "a_b_c_d_e_f_g");

    EXPECT_TRUE(linetype(">P1;name", ">P1;"));
    EXPECT_FALSE(linetype(">p1;name", ">P1;"));
    // A line shorter than the code is no match, even when it agrees as far as it goes.
    EXPECT_FALSE(linetype(">P", ">P1;"));

    // The word has to start in the first column and end at a blank or line feed, so a longer word
    // with the same beginning fails.
    EXPECT_TRUE(keyword("//\n", "//"));
    EXPECT_TRUE(keyword("MATRIX 1 2 f", "MATRIX"));
    EXPECT_FALSE(keyword("MATRIXES", "MATRIX"));
    EXPECT_FALSE(keyword(" MATRIX", "MATRIX"));
}

} // namespace
} // namespace malvorn
