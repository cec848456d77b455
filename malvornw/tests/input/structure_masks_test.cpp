// Secondary-structure strings and gap-penalty masks: the four readers through readseqs for a
// profile, the interactive question, the feature and mask lines, the derived penalties and
// the display form.
#include "input/structure_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "loaded_store.h"

namespace malvorn {

namespace {

using testing_support::LoadedStore;

// Reads `text` as profile 1 and gives the structure state the reader left.
struct MaskResult {
    // n is what read returned, and struct_penalties tells whether a structure, a mask or neither
    // is in use. name holds the name of whichever was accepted, so it can be a mask's name too. ss
    // and gm are cut to the length of sequence 1.
    int n;
    int struct_penalties;
    std::string ss, gm, name, printed;
};

// keyboard holds the answers, one per line, to the questions asked about each structure or mask
// found. They matter only when interactive is true; otherwise nothing is asked.
MaskResult read_profile(const std::string& text, const std::string& keyboard = "",
                        bool interactive = false) {
    LoadedStore p(keyboard);
    // Has to be set before reading: without a profile number the reader passes over structure and
    // mask lines, as NoProfileNoMasks shows.
    p.store.profile_no = 1;
    p.settings.interactive = interactive;
    MaskResult r;
    r.n = p.read(text);
    const ProfileMasks& m = p.masks;
    r.struct_penalties = m.struct_penalties;
    // The stored strings may be longer than the sequence, so the comparison covers only its
    // columns. An empty string stays empty.
    const std::size_t len = static_cast<std::size_t>(p.store.seqlen_array[1]);
    r.ss = m.sec_struct_mask.substr(0, len);
    r.gm = m.gap_penalty_mask.substr(0, len);
    r.name = m.ss_name;
    r.printed = p.out.str();
    return r;
}

// Two blocks of five columns, so structure and mask each have to be joined from two lines: "..AA$"
// and "BB%.." give the ten columns of the sequences.
const std::string malvorn_profile = "MALVORN W (1.8) multiple sequence alignment\n"
                                    "\n"
                                    "\n"
                                    "!SS_first_ss  ..AA$\n"
                                    "!GM_the_mask  12345\n"
                                    "a             MKVLA\n"
                                    "b             MKVLA\n"
                                    "              *****\n"
                                    "\n"
                                    "!SS_first_ss  BB%..\n"
                                    "!GM_the_mask  67891\n"
                                    "a             WWWWW\n"
                                    "b             WWWWW\n"
                                    "\n";

// ---------------------------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------------------------

TEST(StructureMasks, MalvornFirstStringWithoutAsking) {
    // Without questions the first string found is taken, here the structure, and the mask after it
    // is left alone. gm therefore stays at dots instead of digits.
    const MaskResult r = read_profile(malvorn_profile);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.struct_penalties, struct_secondary);
    EXPECT_EQ(r.ss, "..AA$BB%..");
    EXPECT_EQ(r.gm, "..........");
    EXPECT_EQ(r.name, "first_ss");
}

TEST(StructureMasks, MalvornDeclineStructureAcceptMask) {
    // "n" turns down the structure and "y" takes the mask, so both questions must appear in the
    // printed text.
    const MaskResult r = read_profile(malvorn_profile, "n\ny\n", true);
    EXPECT_EQ(r.struct_penalties, struct_gap_mask);
    EXPECT_EQ(r.gm, "1234567891");
    EXPECT_EQ(r.name, "the_mask");
    EXPECT_NE(r.printed.find("\nFound secondary structure in alignment file: first_ss\nUse it "
                             "to set local gap penalties (y/n) ? [y]: "),
              std::string::npos);
    EXPECT_NE(r.printed.find("\nFound gap penalty mask in alignment file: the_mask\n"),
              std::string::npos);
}

TEST(StructureMasks, MalvornLaterBlockWithoutItsLine) {
    std::string text = malvorn_profile;
    // 20 is the length of that line with its newline. The first block keeps its structure line, so
    // the string is found but cannot be continued in the second block.
    text.erase(text.find("!SS_first_ss  BB%..\n"), 20);
    MaskResult r = read_profile(text);
    // The half that was read is not used: the structure is given up as a whole.
    EXPECT_EQ(r.struct_penalties, struct_none);
    EXPECT_NE(r.printed.find("\n\nERROR: bad secondary structure format\n\n"), std::string::npos);

    // Both mask lines are still in the text, but with the structure line above gone the second
    // block no longer matches the first, and the mask is refused as well.
    r = read_profile(text, "n\ny\n", true);
    EXPECT_EQ(r.struct_penalties, struct_none);
    EXPECT_NE(r.printed.find("\n\nERROR: bad gap penalty mask format\n\n"), std::string::npos);
}

TEST(StructureMasks, NoProfileNoMasks) {
    LoadedStore p;
    // The same text still gives its two sequences; the lines beginning with '!' do not count as
    // sequences.
    ASSERT_EQ(p.read(malvorn_profile), 2);
    EXPECT_EQ(p.masks.struct_penalties, struct_none);
    EXPECT_TRUE(p.masks.sec_struct_mask.empty());
}

// The first entry has only features and the second only mask lines. A GM line holds a value and
// then the first and last column, counted from 1.
const std::string embl_profile = "ID   first\n"
                                 "FT   HELIX         5      9\n"
                                 "FT   STRAND        2      3\n"
                                 "SQ   x\n"
                                 "     MKVLAAIVGSAA\n"
                                 "//\n"
                                 "ID   second\n"
                                 "GM   3 2 4\n"
                                 "GM   0 5 6\n"
                                 "GM   10 7 8\n"
                                 "GM   9 9 30\n"
                                 "SQ   x\n"
                                 "     MKVLAAIVGSAA\n"
                                 "//\n";

TEST(StructureMasks, EmblLastAcceptedEntryDecides) {
    // Nothing is asked, so both entries are accepted in turn. The second sets the kind and the
    // name, while the structure string drawn from the first is kept.
    MaskResult r = read_profile(embl_profile);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.struct_penalties, struct_gap_mask);
    // Value 0 and 10 and a range beyond the columns change nothing.
    EXPECT_EQ(r.gm, "133311111111");
    EXPECT_EQ(r.name, "second");
    // The helix from 5 to 9: '$' on columns 4 and 8, 'A' between; the strand from 2 to 3.
    EXPECT_EQ(r.ss, ".%%.$AAA$...");

    // Turning down the second entry leaves the first one's kind and name in place.
    r = read_profile(embl_profile, "y\nn\n", true);
    EXPECT_EQ(r.struct_penalties, struct_secondary);
    EXPECT_EQ(r.name, "first");
}

TEST(StructureMasks, RsfFeatures) {
    const std::string rsf = "!!RICH_SEQUENCE 1.0\n"
                            "..\n"
                            "{\n"
                            "name  first\n"
                            "feature 2 4 1 square solid HELIX\n"
                            "feature 6 8 1 square solid STRAND\n"
                            "feature 9 30 1 square solid HELIX\n"
                            // Only the kinds HELIX and STRAND, written so, draw anything.
                            "feature 9 10 1 square solid helix\n"
                            "feature 9 10 1 square solid Strand\n"
                            "sequence\n"
                            "  MKVLAAIVGS\n"
                            "}\n"
                            "{\n"
                            "name  second\n"
                            "sequence\n"
                            "  MKVLAAIVGS\n"
                            "}\n";
    const MaskResult r = read_profile(rsf);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.struct_penalties, struct_secondary);
    // Helix 2 to 4 gives "$A$" and strand 6 to 8 gives "%B%". The helix from 9 to 30 runs past the
    // ten columns and is left out entirely, not cut to fit. The second entry has no features and
    // does not reset the result.
    EXPECT_EQ(r.ss, ".$A$.%B%..");
    EXPECT_EQ(r.name, "first");
}

TEST(StructureMasks, GdeTextEntries) {
    // The text of an entry may span lines, which are joined: "..AA" and "$B%.. tail" give ten
    // columns with the blank as the tenth. The name ends before the blank.
    const std::string gde = "%a\nMKVLAAIVGS\n%b\nMKVLAAIVGS\n"
                            "\"SS_structure_name (ignored)\n..AA\n$B%.. tail\n"
                            "\"GM_mask\n1234567891\n";
    MaskResult r = read_profile(gde);
    ASSERT_EQ(r.n, 2);
    EXPECT_EQ(r.struct_penalties, struct_secondary);
    EXPECT_EQ(r.ss, "..AA$B%.. ");
    EXPECT_EQ(r.name, "structure_name");
    // Only one answer is supplied, for the structure. With none left for the mask, the mask is
    // accepted.
    r = read_profile(gde, "n\n", true);
    EXPECT_EQ(r.struct_penalties, struct_gap_mask);
    EXPECT_EQ(r.gm, "1234567891");
}

// ---------------------------------------------------------------------------------------------
// Feature lines
// ---------------------------------------------------------------------------------------------

TEST(StructureMasks, FeatureLinesOutsideTheColumnsAreIgnored) {
    // Columns count from 1, so a start of 0 is refused, and so is an end equal to the column
    // count, as in 5 to 10 of 10. A missing or unreadable number and a kind such as TURN also
    // leave the mask as it was. A strand of two columns has only its end marks.
    struct Case {
        const char* text;
        const char* mask;
    } cases[] = {
        {"   HELIX 2 4", ".$A$......"},  {"   STRAND 1 2", "%%........"},
        {"   TURN 2 4", ".........."},   {"   HELIX 0 4", ".........."},
        {"   HELIX 5 10", ".........."}, {"   HELIX x 4", ".........."},
        {"   HELIX 4", ".........."},
    };
    for (const Case& c : cases) {
        // A new mask for each case, since a feature is drawn over what is already there.
        std::string mask(10, '.');
        get_swiss_feature(mask, c.text, 10);
        EXPECT_EQ(mask, c.mask) << c.text;
    }
    std::string gm(10, '1');
    get_swiss_mask(gm, " 7 3 5", 10);
    EXPECT_EQ(gm, "1177711111");
    // Neither line is accepted, one for its start and one for its end, so the 7s set before must
    // survive both.
    get_swiss_mask(gm, " 7 0 5", 10);
    get_swiss_mask(gm, " 7 3 10", 10);
    EXPECT_EQ(gm, "1177711111");
}

// ---------------------------------------------------------------------------------------------
// Derived forms
// ---------------------------------------------------------------------------------------------

TEST(StructureMasks, GapPenaltiesFromTheStructure) {
    Settings s;
    // A helix over columns 10..17 and a strand of five columns, with the defaults.
    std::string S(40, '.');
    // Each piece is as long as the stretch it replaces, so the string keeps its 40 columns.
    S.replace(10, 8, "$AAAAAA$");
    S.replace(25, 5, "%BBB%");
    std::string gm;
    calc_gap_penalty_mask(s, 40, S, gm);
    // Helix: 2 on 10..12 and 15..17, 4 on 13, 14. Strand 25..29: 2 on its ends and on the
    // columns just outside, 4 inside.
    EXPECT_EQ(gm, "1111111111"
                  "2224422211"
                  "1111224442"
                  "2111111111");

    // helix_end_plus 1 marks one column on each side of the helix as helix end.
    s.helix_end_plus = 1;
    calc_gap_penalty_mask(s, 40, S, gm);
    // Columns 9 and 18, just outside the helix at 10 to 17, change from 1 to 2, and the inside
    // stays as it was. gm still held the previous result, so it is rewritten on each call.
    EXPECT_EQ(gm.substr(8, 12), "122224422221");

    // Lower-case letters inside an element count as its end penalty.
    Settings d;
    std::string fresh;
    calc_gap_penalty_mask(d, 10, "$AAAaAAA$.", fresh);
    // The 'a' at index 4 gives 2 between two 4s, although it lies in the middle of the helix.
    EXPECT_EQ(fresh, "2224242221");
}

TEST(StructureMasks, DisplayFormMarksEnds) {
    Settings s;
    const std::string S = "..$AAAAAA$..%BBB%.";
    // The display form is written over a copy, with the original string passed alongside it.
    std::string out = S;
    print_sec_struct_mask(s, static_cast<int>(S.size()), S, out);
    // The helix shows three lower-case columns at each end and two capitals between; the strand
    // shows one at each end. The '$' and '%' marks become letters too, and the columns beside the
    // strand stay dots, although they do get the end penalty in the derived mask.
    EXPECT_EQ(out, "..aaaAAaaa..bBBBb.");
}

} // namespace

} // namespace malvorn
