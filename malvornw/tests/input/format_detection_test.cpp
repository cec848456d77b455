// Format detection in its order, with its case rules, and the counting routines with their
// faults (PIR end markers, unclosed blocks).
#include "input/format_detection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/sequence_formats.h"
#include "state/console.h"

namespace malvorn {

namespace {

struct Detected {
    int format;
    int count;
    bool dnaflag;
    std::string printed;
};

// Runs check_infile on a text in memory with fresh settings and gathers its results from three
// places: the count is returned, the format and type are left in the settings, and messages go to
// the console. The type flag can be preset, which shows whether a format sets it or leaves it
// alone.
Detected detect(const std::string& text, bool dnaflag = false) {
    std::istringstream in(text);
    LineReader fin(in);
    std::ostringstream out;
    std::istringstream keys;
    Console console(out, keys);
    Settings s;
    s.dnaflag = dnaflag;
    const int n = check_infile(fin, s, console);
    // The file is rewound: the next read gets its first line.
    std::string first;
    // An empty text has no first line to give back, so a failed read is accepted there.
    EXPECT_EQ(fin.next(first) || text.empty(), true);
    if (!text.empty()) {
        // Only the length of the line read is compared, because the reader hands out at most 512
        // characters at once. A text whose first line ends in a carriage return and line feed
        // would fail here, since the reader drops the carriage return.
        EXPECT_EQ(first, text.substr(0, first.size()));
    }
    return {s.seqFormat, n, s.dnaflag, out.str()};
}

TEST(FormatDetection, FirstLineDecidesInOrder) {
    struct Case {
        const char* first_line;
        int format;
    } cases[] = {
        {"ID   x", format_embl_swiss},
        {"id   x", format_embl_swiss},
        {"IDENTITY MSF ..", format_embl_swiss}, // "ID" is tested before the MSF title
        {"MALVORN W (1.8)", format_malvorn},
        {"Malvorn alignment", format_malvorn},
        {"PILEUP", format_msf},
        {"pileup of x", format_msf},
        {"!!AA_MULTIPLE_ALIGNMENT 1.0", format_msf},
        {"!!aa_MULTIPLE_ALIGNMENT 1.0", format_msf},     // folded: within the first seven
        {"!!AA_MULTIPLE_alignment 1.0", format_unknown}, // not folded: beyond the seventh
        {"!!NA_MULTIPLE_ALIGNMENT 1.0", format_msf},
        {" x.msf  MSF: 12  Type: P  Check: 1 ..", format_msf},
        {" x.msf  MSF: 12  Check: 1 ..   \t", format_msf},  // blanks after ".." are removed
        {"Alignment msf: 12  Check: 1 ..", format_unknown}, // "MSF" is case-sensitive here
        {" x.msf  MSF: 12  Check: 1 .", format_unknown},
        {"!!RICH_SEQUENCE 1.0", format_rsf},
        {"!!rich_SEQUENCE 1.0", format_rsf},
        {"!!RICH_sequence 1.0", format_unknown},
        {">P1;name", format_pir},
        {">DL;name", format_pir},
        {">P1 name", format_pearson},
        {">name", format_pearson},
        {"\"text", format_gde},
        {"%name", format_gde},
        {"#name", format_gde},
        {"Some header", format_unknown},
        {"\x01\x02\x7f", format_unknown},
    };
    for (const Case& c : cases) {
        const Detected d = detect(std::string(c.first_line) + "\n");
        EXPECT_EQ(d.format, c.format) << c.first_line;
        // The format number is used as an index into the names, so the unknown format needs a name
        // too.
        EXPECT_EQ(formatNames[static_cast<std::size_t>(d.format)].empty(), false);
    }
}

TEST(FormatDetection, LeadingBlankLinesArePassedOver) {
    // The skipped lines hold only blanks, digits or conservation marks; the first line with
    // anything else decides the format.
    EXPECT_EQ(detect("\n   \n12 13\n....\n**::\n>a\nMKV\n").format, format_pearson);
    EXPECT_EQ(detect("").format, format_unknown);
    EXPECT_EQ(detect("\n\n 10 \n").count, 0);
}

TEST(FormatDetection, GdeMarksSetTheType) {
    // The first mark sets the type, overriding the preset flag, and only entries with that mark
    // are counted: two with '%' here, while the '#' entry is left out.
    Detected d = detect("%a\nMKV\n%b\nMKV\n#c\nacgt\n", true);
    EXPECT_EQ(d.count, 2);
    EXPECT_FALSE(d.dnaflag);
    d = detect("#a\nacgt\n%b\nMKV\n#c\nacgt\n#d\nacgt\n", false);
    EXPECT_EQ(d.count, 3);
    EXPECT_TRUE(d.dnaflag);
    // '"' leaves the type as it was and counts the entries of that type.
    d = detect("\"text\nmore\n%a\nMKV\n#c\nacgt\n#d\nacgt\n", true);
    EXPECT_EQ(d.count, 2);
    EXPECT_TRUE(d.dnaflag);
    d = detect("\"text\nmore\n%a\nMKV\n#c\nacgt\n#d\nacgt\n", false);
    EXPECT_EQ(d.count, 1);
    // The two MSF titles set the type as well, each against the opposite preset.
    EXPECT_TRUE(detect("!!NA_MULTIPLE_ALIGNMENT\n").dnaflag);
    EXPECT_FALSE(detect("!!AA_MULTIPLE_ALIGNMENT\n", true).dnaflag);
}

// Each format has its own idea of an entry. The lower-case "id" line is not counted, although
// detection accepts it, and neither is a '>' after a blank. In the block formats the names of the
// first block count only once a blank, conservation or '!' line closes it, so an unclosed block
// gives 0. RSF counts opening braces after the ".." line, even one that is never closed, which
// gives 3.
TEST(FormatDetection, Counts) {
    struct Case {
        const char* label;
        std::string text;
        int count;
    } cases[] = {
        {"embl", "ID   a\nSQ\n  M\n//\nID   b\nSQ\n  M\n//\nid   c\n", 2},
        {"embl one line", "ID   a", 1},
        {"pearson", ">a\nM\n>b\nM\n >c\n>d\n", 3},
        {"pir", ">P1;a\ntitle\nM*\n>P1;b\ntitle\nM\n*\n", 2},
        {"pir last entry unterminated", ">P1;a\nt\nM*\n>P1;b\nt\nMKV\n", 1},
        {"malvorn", "MALVORN\n\n\na M\nb M\nc M\n  **\n\na M\n", 3},
        {"malvorn bang separator", "MALVORN\n\n\na M\nb M\n!SS x\n", 2},
        {"malvorn unclosed", "MALVORN\n\n\na M\nb M\nc M", 0},
        {"msf", "PileUp\n\n MSF: 1 ..\n//\n\n  1  10\na M\nb M\n\n", 2},
        {"msf without //", "PileUp\n\na M\nb M\n\n", 0},
        {"msf unclosed", "PileUp\n//\na M\nb M\n", 0},
        {"rsf", "!!RICH_SEQUENCE\n..\n{\nname a\n}\n{\nname b\n}\n{\n", 3},
        {"rsf without ..", "!!RICH_SEQUENCE\n{\nname a\n}\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(detect(c.text).count, c.count) << c.label;
}

// The two messages differ only in a line break after the marker, and the first entry gets the
// broken one. A missing marker makes the count 0 even when earlier entries were complete. The
// title line is passed over, so the '*' in "t*" does not end the entry.
TEST(FormatDetection, PirEndMarkerMessages) {
    const std::string first =
        "\n\nERROR: PIR format sequence end marker '*'\nmissing for one or more sequences.\n\n";
    const std::string later =
        "\n\nERROR: PIR format sequence end marker '*' missing for one or more sequences.\n\n";
    struct Case {
        const char* label;
        std::string text;
        std::string message;
    } cases[] = {
        {"first entry meets the next header", ">P1;a\nt\nMKV\n>P1;b\nt\nM*\n", first},
        {"first entry meets the end", ">P1;a\nt\nMKV\n", first},
        {"title line is not searched", ">P1;a\nt*\nMKV\n", first},
        {"later entry meets the next header", ">P1;a\nt\nM*\n>P1;b\nt\nM\n>P1;c\nt\nM*\n", later},
    };
    for (const Case& c : cases) {
        const Detected d = detect(c.text);
        EXPECT_EQ(d.count, 0) << c.label;
        EXPECT_EQ(d.printed, c.message) << c.label;
    }
}

// The 1100 letters come as 512, 512 and 76. The line feed is kept on the last piece, so a piece
// without one means that the line goes on or the file has ended.
TEST(FormatDetection, LongLinesArriveInChunksOf512) {
    std::istringstream in(std::string(1100, 'A') + "\nB\r\nC");
    LineReader fin(in);
    std::string line;
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line, std::string(512, 'A'));
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line, std::string(512, 'A'));
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line, std::string(76, 'A') + "\n");
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line, "B\n");
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line, "C");
    EXPECT_FALSE(fin.next(line));
    // A failed read leaves the caller's string untouched.
    EXPECT_EQ(line, "C");
    // Rewinding has to work after the end was reached, because detection may read the whole file
    // before the entries are read.
    fin.rewind();
    ASSERT_TRUE(fin.next(line));
    EXPECT_EQ(line.size(), 512u);

    // A carriage return at the chunk limit with its line feed after it.
    std::istringstream split(std::string(511, 'A') + "\r\nB\n");
    // Here the carriage return is character 512. The reader has to look one character further to
    // fold the pair into one line feed; otherwise the piece would end in a carriage return and the
    // next read would give an empty line instead of "B".
    LineReader f2(split);
    ASSERT_TRUE(f2.next(line));
    EXPECT_EQ(line, std::string(511, 'A') + "\n");
    ASSERT_TRUE(f2.next(line));
    EXPECT_EQ(line, "B\n");
}

} // namespace

} // namespace malvorn
