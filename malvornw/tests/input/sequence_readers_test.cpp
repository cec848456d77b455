// The seven readers through readseqs, from strings: one table of files, each read as itself,
// with Windows line ends, and as a second file after another; then the reading rules each
// format adds (gap characters, names, titles, ends of entries, the type decision, the store).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "input/chartab.h"
#include "input/residue_encoding.h"
#include "loaded_store.h"

namespace malvorn {

namespace {

using testing_support::LoadedStore;

// One expected entry as the store should hold it after reading, not as the file spells it: the
// name already cut to 30 characters with its odd characters turned into '_', the residues in upper
// case with the dropped characters gone. Tables of these go to expect_store, which matches the
// first entry with sequence 1, the next with sequence 2 and so on. The title stays empty except
// for PIR entries that carry one.
struct Entry {
    std::string name, residues, title;
};

// One input text with what reading it must give. The label only marks failures in the test output,
// while format is compared with the text printed after "Sequence format is ".
struct FileCase {
    const char* label;
    std::string text;
    const char* format;
    std::vector<Entry> entries;
};

// Puts '\r' before each '\n', so "a\nb" becomes "a\r\nb". A last line without '\n' gets no '\r'
// either.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// One file per format, three entries each, with the oddities the format allows.
const std::vector<FileCase>& files() {
    // Built on the first call and shared afterwards. The order matters:
    // AppendingKeepsTheStoredSequences takes the PIR text as [1] and the Pearson text as [2]. The
    // same character can count differently by format. A '.' is dropped in Pearson, PIR, GDE and
    // Malvorn but is a gap in MSF, so MSF "WYAC ~~.." plus ".." gives WYAC and six '-'. A '*'
    // becomes X in MSF, while in the Malvorn block it adds nothing. J, O, digits and blanks add
    // nothing in these samples.
    static const std::vector<FileCase> cases = {
        {"embl",
         "ID   FIRST_ENTRY    STANDARD;      PRT;    12 AA.\n"
         "DE   first.\n"
         "SQ   SEQUENCE   12 AA;\n"
         "     MKVL aaiv 12\n"
         "     GS-J O*\n"
         "//\n"
         "ID   second  standard; PRT.\n"
         "SQ   SEQUENCE\n"
         "     wyac\n"
         "//\n"
         "ID   0123456789abcdefghijklmnopqrstuvwxyz rest\n"
         "SQ   SEQUENCE\n"
         "     pqrs\n"
         "//\n",
         "EMBL/Swiss-Prot",
         {{"FIRST_ENTRY", "MKVLAAIVGS-", ""},
          {"second", "WYAC", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS", ""}}},
        {"pir",
         ">P1;first entry\n"
         "A title that is kept\n"
         "MKVL aaiv. 12\n"
         "GS-J*\n"
         ">P1;second\n"
         "\n"
         "wyac\n"
         "*\n"
         ">P1;  name:with(odd),chars;\n"
         "third title\n"
         "PQRS*\n",
         "PIR",
         {{"first_entry", "MKVLAAIVGS-", "A title that is kept"},
          {"second", "WYAC", ""},
          {"name_with_odd__chars_", "PQRS", "third title"}}},
        {"pearson",
         ">first entry with words\n"
         "MKVL aaiv. 12\n"
         "GS-J*\n"
         ">second\n"
         "wyac\n"
         ">0123456789abcdefghijklmnopqrstuvwxyz\n"
         "PQRS\n",
         "Pearson",
         {{"first", "MKVLAAIVGS-", ""},
          {"second", "WYAC", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS", ""}}},
        {"gde",
         "%first entry(12 ignored)\n"
         "MKVL aaiv. 12\n"
         "GS-J*\n"
         "%second\n"
         "wyac\n"
         "%0123456789abcdefghijklmnopqrstuvwxyz\n"
         "PQRS\n",
         "GDE",
         {{"first_entry", "MKVLAAIVGS-", ""},
          {"second", "WYAC", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS", ""}}},
        {"malvorn",
         "MALVORN W (1.8) multiple sequence alignment\n"
         "\n"
         "\n"
         "first       MKVLaaiv\n"
         "second;x    WYAC----\n"
         "0123456789abcdefghijklmnopqrstuvwxyz PQRS-J-O\n"
         "            **  .:  \n"
         "\n"
         "!SS_ignored  ....\n"
         "first       GS-*\n"
         "second;x    .-..\n"
         "0123456789abcdefghijklmnopqrstuvwxyz --1-\n"
         "\n",
         "Malvorn",
         {{"first", "MKVLAAIVGS-", ""},
          {"second_x", "WYAC-----", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS-----", ""}}},
        {"msf",
         "PileUp\n"
         "\n"
         "   MSF:   12  Type: P    Check:  1234   ..\n"
         "\n"
         " Name: first oo  Len:   12  Check:  1  Weight:  1.0\n"
         "//\n"
         "\n"
         "        1               8\n"
         "first      MKVL aaiv\n"
         "second     WYAC ~~..\n"
         "0123456789abcdefghijklmnopqrstuvwxyz PQRS .J.O\n"
         "\n"
         "first      GS.*\n"
         "second     ..\n"
         "0123456789abcdefghijklmnopqrstuvwxyz  12\n"
         "\n",
         "Pileup/MSF",
         {{"first", "MKVLAAIVGS-X", ""},
          {"second", "WYAC------", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS--", ""}}},
        {"rsf",
         "!!RICH_SEQUENCE 1.0\n"
         "..\n"
         "{\n"
         "name  first\n"
         "descrip  the first entry\n"
         "sequence\n"
         "  MKVL aaiv 12\n"
         "  GS.J~}\n"
         "{\n"
         "name second\n"
         "sequence\n"
         "  wyac\n"
         "}\n"
         "{\n"
         "name  0123456789abcdefghijklmnopqrstuvwxyz\n"
         "sequence\n"
         "PQRS}\n",
         "RSF",
         {{"first", "MKVLAAIVGS-", ""},
          {"second", "WYAC", ""},
          {"0123456789abcdefghijklmnopqrst", "PQRS", ""}}},
    };
    return cases;
}

// Compares only the entries listed in the case, so a surplus sequence in the store goes unnoticed
// here; a test that cares about the count has to check what read returned before calling this.
void expect_store(const LoadedStore& p, const FileCase& c, int first_seq = 1) {
    for (std::size_t k = 0; k < c.entries.size(); ++k) {
        const int i = first_seq + static_cast<int>(k);
        EXPECT_EQ(p.name(i), c.entries[k].name) << "entry " << i;
        EXPECT_EQ(p.residues(i), c.entries[k].residues) << "entry " << i;
        EXPECT_EQ(p.title(i), c.entries[k].title) << "entry " << i;
        // Sequences are to be output in the order they were read, so each number maps to itself.
        EXPECT_EQ(p.store.output_index[static_cast<std::size_t>(i)], i);
    }
}

// ---------------------------------------------------------------------------------------------
// Every format, one template
// ---------------------------------------------------------------------------------------------

TEST(SequenceReaders, EveryFormatReadsAsItself) {
    // The count is asserted first, so that expect_store looks only at sequences that were really
    // stored.
    for (const FileCase& c : files()) {
        SCOPED_TRACE(c.label);
        LoadedStore p;
        ASSERT_EQ(p.read(c.text), static_cast<int>(c.entries.size())) << p.out.str();
        // The whole printed text is compared, so an extra warning or error fails the test even
        // when the residues are right.
        EXPECT_EQ(p.out.str(), std::string("\nSequence format is ") + c.format);
        expect_store(p, c);
        // The first sequence in every table file is protein: of the ten letters MKVLAAIVGS only A,
        // A and G are also nucleic-acid letters, far below the 85 percent needed.
        EXPECT_FALSE(p.settings.dnaflag);
        // The longest name (at least 10); twice the longest sequence.
        std::size_t longest = 0, longest_name = 10;
        // The sizes are taken from the stored forms, gaps included. For MSF the longest is
        // MKVLAAIVGS-X with 12, so max_aln_length is 24; for PIR the longest name has 21
        // characters, and with shorter names than 10 the floor of 10 would apply.
        for (const Entry& e : c.entries) {
            longest = std::max(longest, e.residues.size());
            longest_name = std::max(longest_name, e.name.size());
        }
        EXPECT_EQ(p.store.max_names, static_cast<int>(longest_name));
        EXPECT_EQ(p.store.max_aln_length, 2 * static_cast<int>(longest));
    }
}

TEST(SequenceReaders, LinesLongerThanOneReadNeverBecomeResidues) {
    // A read takes 512 characters; what follows on the same line is the rest of that line,
    // never a line of its own: header text is passed over, block lines are taken whole.
    const std::string n1000(1000, 'n'), t1000(1000, 'T'), m600(600, 'M'), w600(600, 'W');
    // What remains of the 1000-character names, since 30 characters of a name are stored.
    const std::string n30(30, 'n');
    // Each text makes one line run past 512 characters where its format could be misled. In the
    // second case the continuation starts with '>', so taking it for a new line would create an
    // entry named K. In the EMBL case the 600 'A' on the SQ line would turn into residues. The two
    // block formats are the opposite: their 600 residues must arrive complete although they span
    // two reads.
    const FileCase cases[] = {
        {"Pearson header",
         ">" + n1000 + "\nMKV\n>b\nMKW\n",
         "Pearson",
         {{n30, "MKV", ""}, {"b", "MKW", ""}}},
        {"Pearson residue line with '>' after 512",
         ">a\n" + std::string(512, 'M') + ">K\n>b\nMKW\n",
         "Pearson",
         {{"a", std::string(512, 'M'), ""}, {"b", "MKW", ""}}},
        {"PIR name and title",
         ">P1;" + n1000 + "\n" + t1000 + "\nMKV*\n>P1;b\nt\nMKW*\n",
         "PIR",
         {{n30, "MKV", std::string(60, 'T')}, {"b", "MKW", "t"}}},
        {"EMBL ID and SQ lines",
         "ID   " + n1000 + "\nSQ   SEQUENCE " + std::string(600, 'A') +
             "\n     MKV\n//\nID   b\nSQ\n     MKW\n//\n",
         "EMBL/Swiss-Prot",
         {{n30, "MKV", ""}, {"b", "MKW", ""}}},
        {"GDE mark line",
         "%" + n1000 + "\nMKV\n%b\nMKW\n",
         "GDE",
         {{n30, "MKV", ""}, {"b", "MKW", ""}}},
        {"RSF name line",
         "!!RICH_SEQUENCE\n..\n{\nname " + n1000 + "\nsequence\nMKV}\n{\nname b\nsequence\nMKW}\n",
         "RSF",
         {{n30, "MKV", ""}, {"b", "MKW", ""}}},
        {"Malvorn block lines",
         "MALVORN x\n\n\na  " + m600 + "\nb  " + w600 + "\n\n",
         "Malvorn",
         {{"a", m600, ""}, {"b", w600, ""}}},
        {"MSF block lines",
         "PileUp\n\n MSF: 600  Type: P  Check: 0 ..\n\n//\n\na " + m600 + "\nb " + w600 + "\n\n",
         "Pileup/MSF",
         {{"a", m600, ""}, {"b", w600, ""}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedStore p;
        // A continuation taken for a header would show up here as a third entry.
        ASSERT_EQ(p.read(c.text), static_cast<int>(c.entries.size())) << p.out.str();
        EXPECT_EQ(p.out.str(), std::string("\nSequence format is ") + c.format);
        expect_store(p, c);
    }
}

TEST(SequenceReaders, AnEntryWithoutResiduesKeepsTheNextOnes) {
    // The line after the first is passed over when counting, unless it is already an entry.
    const FileCase cases[] = {
        {"Pearson",
         ">a\n>b\nMKV\n>c\nMKW\n",
         "Pearson",
         {{"a", "", ""}, {"b", "MKV", ""}, {"c", "MKW", ""}}},
        {"GDE", "%a\n%b\nMKV\n", "GDE", {{"a", "", ""}, {"b", "MKV", ""}}},
        {"EMBL",
         "ID   a\nID   b\nSQ\n     MKV\n//\n",
         "EMBL/Swiss-Prot",
         {{"a", "MKV", ""}}}, // the first ID's entry runs to the first SQ: one entry is read
    };
    // The empty entry has to keep its own number. If Pearson's "a" were dropped, "b" would move to
    // sequence 1 and the first name comparison would fail.
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedStore p;
        p.read(c.text);
        EXPECT_EQ(p.out.str(), std::string("\nSequence format is ") + c.format);
        expect_store(p, c);
    }
}

TEST(SequenceReaders, ANulByteRefusesTheFile) {
    LoadedStore p;
    const std::string text(">a\nMKV\n>b\nMK\0W\n", 16);
    // The second argument is the number the first sequence read will get, and the third is the
    // file name used in messages.
    EXPECT_EQ(p.read(text, 1, "seqs.fa"), -1);
    EXPECT_EQ(
        p.out.str(),
        "\n\nERROR: Sequence file seqs.fa holds a NUL byte on line 4: it is not a text file\n\n");
    // The complete entry "a" before the NUL is not counted either: the file is refused as a whole.
    EXPECT_EQ(p.store.nseqs, 0);
    // The line number counts lines, not reads of 512 characters.
    LoadedStore q;
    EXPECT_EQ(q.read(">a\n" + std::string(1500, 'M') + "\n" + std::string(1, '\0'), 1, "x"), -1);
    EXPECT_NE(q.out.str().find(" on line 3: "), std::string::npos) << q.out.str();
}

TEST(SequenceReaders, WindowsLineEndsReadTheSame) {
    for (const FileCase& c : files()) {
        SCOPED_TRACE(c.label);
        LoadedStore p;
        // A '\r' left at a line end would show in a name or a PIR title, such as "A title that is
        // kept", and the blank title line of the second PIR entry must still give an empty title.
        ASSERT_EQ(p.read(crlf(c.text)), static_cast<int>(c.entries.size())) << p.out.str();
        expect_store(p, c);
    }
}

TEST(SequenceReaders, ASecondFileStartsFromItsOwnFirstLine) {
    // Each file is read after every other one in the same program, so whatever line ended
    // the previous file (the line-keeping reader's current line) must not leak into the next.
    for (const FileCase& before : files())
        for (const FileCase& c : files()) {
            // Both labels are traced because a failure depends on the pair. The 49 pairs include
            // each format after itself.
            SCOPED_TRACE(std::string(before.label) + " then " + c.label);
            LoadedStore p;
            // The first read has to succeed, or the second would not be tested as a second file at
            // all.
            ASSERT_GT(p.read(before.text), 0);
            // Both reads start at sequence 1, so the second replaces the first. Names such as
            // "second" that occur in both files therefore do not clash.
            ASSERT_EQ(p.read(c.text), static_cast<int>(c.entries.size()));
            expect_store(p, c);
            // Three and not six, because the second file replaced the first. The number is fixed
            // here, so a file added to the table needs three entries as well.
            EXPECT_EQ(p.store.nseqs, 3);
        }
}

TEST(SequenceReaders, AppendingKeepsTheStoredSequences) {
    LoadedStore p;
    // The Pearson file, which leaves the names "first" and "second" in the store.
    ASSERT_EQ(p.read(files()[2].text), 3);
    p.store.seq_weight[0] = 7;
    // The text is cut before the third PIR entry, leaving first_entry and second, and is read in
    // from sequence 4 on. Only "second" equals a stored name, so it is the one the error reports.
    ASSERT_EQ(p.read(files()[1].text.substr(0, files()[1].text.find(">P1;  name")), 4), -1)
        << "names first and second are already in the store";
    EXPECT_NE(p.out.str().find("\n\nERROR: Multiple sequences found with same name, second (first "
                               "30 chars are significant)\n\n"),
              std::string::npos);

    LoadedStore q;
    ASSERT_EQ(q.read(">a\nMKV\n>b\nWY\n"), 2);
    // A mark that is not the value new sequences get, so that overwriting the weight of sequence 1
    // would show. The weights are indexed from 0, the names and residues from 1.
    q.store.seq_weight[0] = 7;
    // The first appended sequence consists of nucleic-acid letters only, so deciding the type from
    // it would set dnaflag. Sequence 1, MKV, has to remain the one that counts.
    ASSERT_EQ(q.read(">c\nACGTACGT\n>d\nPQRSTVW\n", 3), 2);
    // The total is set here to the two old sequences plus the two new ones before sequences 3 and
    // 4 are looked up.
    q.store.nseqs = 4;
    EXPECT_EQ(q.name(1), "a");
    EXPECT_EQ(q.residues(2), "WY");
    EXPECT_EQ(q.name(3), "c");
    EXPECT_EQ(q.residues(4), "PQRSTVW");
    EXPECT_EQ(q.store.seq_weight[0], 7);
    // Index 3 is sequence 4, which was just read and has the starting weight of 100.
    EXPECT_EQ(q.store.seq_weight[3], 100);
    // Twice the 8 residues of "c"; the first read alone would have given 6, from MKV.
    EXPECT_EQ(q.store.max_aln_length, 16);
    // A later read keeps the type decided from sequence 1.
    EXPECT_FALSE(q.settings.dnaflag);
}

// ---------------------------------------------------------------------------------------------
// Character rules
// ---------------------------------------------------------------------------------------------

TEST(SequenceReaders, CharacterTable) {
    // The table both filters and folds case: a kept character maps to its upper-case form and a
    // dropped one to '\0'. Kept are '-' and the letters other than J and O, so '.', '*' and '~'
    // need handling by a reader that wants them to count.
    const Chartab& t = residue_chartab;
    for (int c = 0; c < 128; ++c) {
        const char ch = static_cast<char>(c);
        const char up = static_cast<char>(std::toupper(c));
        const bool kept = ch == '-' || (std::isalpha(c) && up != 'J' && up != 'O');
        EXPECT_EQ(t[static_cast<std::size_t>(c)], kept ? up : '\0') << "character " << c;
    }
    // Where char is signed this value is negative, so the lookup must not use it directly as an
    // index. Bytes above 127 lie outside the range checked in the loop.
    EXPECT_EQ(chartab_lookup(t, static_cast<char>(0xC3)), '\0');
}

TEST(SequenceReaders, EncodingGivesCodesAndTheEndMark) {
    std::vector<char> dest;
    p_encode("AZ-", dest);
    // The result is two longer than the text: residues start at index 1 and the end mark follows
    // the last one.
    ASSERT_EQ(dest.size(), 5u);
    EXPECT_EQ(dest[1], 0);
    // J and O have no code, which leaves 24 letters; A has code 0 and Z has 23.
    EXPECT_EQ(dest[2], 23);
    EXPECT_EQ(dest[3], gap_pos2);
    EXPECT_EQ(dest[4], end_mark_char);
    std::vector<char> dna;
    n_encode("AZ-", dna);
    EXPECT_EQ(dna, dest);
    // The vector still holds the previous five values, so this also shows that encoding replaces
    // the old contents: an empty text leaves just the unused slot 0 and the end mark.
    n_encode("", dna);
    ASSERT_EQ(dna.size(), 2u);
    EXPECT_EQ(dna[1], end_mark_char);
}

TEST(SequenceReaders, NucleicAcidAtEightyFivePercent) {
    // The limit itself counts as nucleic acid: 17 of 20 is exactly 85 percent and passes, 16 of 19
    // is about 84.2 and fails. In the third case counting the two gaps would give 17 of 22, about
    // 77 percent, and flip the answer. With no residues at all the answer is false.
    struct Case {
        std::string residues;
        bool dna;
    } cases[] = {
        {"ACGTUNACGTUNACGTUNAC" /* 20 of 20 */, true},
        {"ACGTUNACGTUNACGTUEEE" /* 17 of 20 */, true},
        {"ACGTUNACGT-UNACGTUEE-E" /* 17 of 20, gaps skipped */, true},
        {"ACGTUNACGTUNACGTEEE" /* 16 of 19 */, false},
        {"----", false},
        {"", false},
        {"EEEE", false},
    };
    for (const Case& c : cases) EXPECT_EQ(check_dnaflag(c.residues), c.dna) << c.residues;

    LoadedStore p;
    ASSERT_EQ(p.read(">a\nacgtacgtac\n>b\nPPPPPPPP\n"), 2);
    EXPECT_TRUE(p.settings.dnaflag) << "decided by sequence 1 only";
    // Reading from sequence 1 again decides the type anew, so the true left by the previous read
    // does not stick.
    ASSERT_EQ(p.read(">a\nPPPPPPPP\n>b\nacgtacgtac\n"), 2);
    EXPECT_FALSE(p.settings.dnaflag);

    LoadedStore fixed;
    // With the type fixed, dnaflag keeps its starting value false although sequence 1 is made of
    // nucleic-acid letters only.
    fixed.settings.explicit_dnaflag = true;
    ASSERT_EQ(fixed.read(">a\nacgtacgtac\n>b\nacgt\n"), 2);
    EXPECT_FALSE(fixed.settings.dnaflag) << "a type fixed by the user stays";
}

// ---------------------------------------------------------------------------------------------
// Names, titles and the ends of entries
// ---------------------------------------------------------------------------------------------

TEST(SequenceReaders, NamesEqualInTheirFirstThirtyCharactersClash) {
    const std::string name30 = "abcdefghijabcdefghijabcdefghij";
    LoadedStore p;
    // The clash is between the first and third entries, so comparing neighbours alone would miss
    // it. The names differ only from character 31 on, which is no longer part of the stored name.
    EXPECT_EQ(p.read(">" + name30 + "XXXX\nMKV\n>other\nMKV\n>" + name30 + "YYYY\nMKV\n"), -1);
    EXPECT_EQ(p.out.str(), "\nSequence format is Pearson\n\nERROR: Multiple sequences found with "
                           "same name, " +
                               name30 + " (first 30 chars are significant)\n\n");
    LoadedStore ok;
    // These two differ at character 30, X against j, the last one that counts.
    EXPECT_EQ(ok.read(">" + name30.substr(0, 29) + "X\nMKV\n>" + name30 + "\nMKV\n"), 2);
}

TEST(SequenceReaders, TitlesOnlyFromPir) {
    LoadedStore p;
    ASSERT_EQ(p.read(">P1;a\n" + std::string(70, 't') + "\nMKV*\n"), 1);
    EXPECT_EQ(p.title(1), std::string(60, 't'));
    // Read into the same store, so the title left by the PIR entry has to be cleared for a format
    // that has none.
    ASSERT_EQ(p.read(">a\nMKV\n"), 1);
    EXPECT_EQ(p.title(1), "");
}

TEST(SequenceReaders, EmblNumberLineEndsOnlyAStartedSequence) {
    LoadedStore p;
    // The line "10 20" comes before any residue and is passed over; "30" comes after MKV and ends
    // the entry, so WWW is not read.
    ASSERT_EQ(p.read("ID   a\nSQ   x\n   10 20\n  MKV\n   30\n  WWW\n//\n"), 1);
    EXPECT_EQ(p.residues(1), "MKV");
    // A line ending in ".." is passed over; "/" ends the residues, what is before it counts.
    ASSERT_EQ(p.read("ID   a\nSQ   x\n  MK ..\n  VL/ WW\n  PP\n"), 1);
    // MK is lost together with its whole line, although it stands before the dots. WW and PP come
    // after the '/', which leaves VL.
    EXPECT_EQ(p.residues(1), "VL");
}

TEST(SequenceReaders, AReaderThatFindsNoEntryStopsTheRead) {
    // Two "ID" lines are counted, but the second entry has no "SQ" line.
    LoadedStore p;
    // The result is the number of entries really read, not the two counted beforehand and not an
    // error. WWW is not taken as residues without an SQ line.
    EXPECT_EQ(p.read("ID   a\nSQ   x\n  MKV\n//\nID   b\n  WWW\n"), 1);
    EXPECT_EQ(p.residues(1), "MKV");
}

TEST(SequenceReaders, GdeEntriesOfTheTypeMarked) {
    // '#' marks nucleic acid: the '%' entry is not one of them.
    LoadedStore p;
    // The first line decides which mark is read. The skipped '%' entry uses up no number, so "c"
    // becomes sequence 2 rather than 3.
    ASSERT_EQ(p.read("#a\nacgt\n%b\nMKV\n#c\nggcc\n"), 2);
    EXPECT_EQ(p.residues(1), "ACGT");
    EXPECT_EQ(p.name(2), "c");
    // A first line beginning '"' keeps the type the program had.
    LoadedStore q;
    // A first line with '"' names neither type, so this setting is what selects the '#' entries.
    q.settings.dnaflag = true;
    q.settings.explicit_dnaflag = true;
    ASSERT_EQ(q.read("\"note\ntext\n#a\nacgt\n%b\nMKV\n#c\nggcc\n"), 2);
    EXPECT_EQ(q.name(2), "c");
}

TEST(SequenceReaders, MalvornAndMsfBlocksNeedAClosingSeparator) {
    LoadedStore p;
    // The text stops straight after the last sequence line, so no block is ever closed. The result
    // is 0, meaning nothing found, and not the -1 of a refused file.
    EXPECT_EQ(p.read("MALVORN x\n\n\na  MKV\nb  MKV"), 0);
    EXPECT_EQ(p.read("PileUp\n//\n\na  MKV\nb  MKV\n"), 0);
    // A block right on the second line is counted from there, so its last sequence is read.
    EXPECT_EQ(p.read("MALVORN x\na  MKV\nb  MKV\nc  MKV\n\n"), 3);
    EXPECT_EQ(p.name(3), "c");
}

TEST(SequenceReaders, ErrorsWhenTheFileCannotBeHad) {
    LoadedStore p;
    // An empty name fails without a message, unlike a name that cannot be opened.
    p.store.seqname = "";
    EXPECT_EQ(p.read_named(), -1);
    EXPECT_EQ(p.out.str(), "");
    p.store.seqname = "/nonexistent/seqs.pir";
    EXPECT_EQ(p.read_named(), -1);
    EXPECT_EQ(p.out.str(), "\n\nERROR: Could not open sequence file /nonexistent/seqs.pir\n\n");

    // A directory opens on some systems but cannot be read: it is refused the same way.
    LoadedStore d;
    d.store.seqname = ".";
    EXPECT_EQ(d.read_named(), -1);
    EXPECT_EQ(d.out.str(), "\n\nERROR: Could not open sequence file .\n\n");
}

TEST(SequenceReaders, ReadsANamedFileAndKeepsItsName) {
    const std::string path = ::testing::TempDir() + "malvorn_reader_test.fa";
    {
        // The inner block closes the stream, so the text is on disk before it is read.
        std::ofstream f(path);
        f << ">a\nMKV\n>b\nMKW\n";
    }
    LoadedStore p;
    p.store.seqname = path;
    // EXPECT lets the test go on after a failure, so the file is still removed at the end.
    EXPECT_EQ(p.read_named(), 2);
    EXPECT_EQ(p.store.seqname, path);
    // Number of the Pearson format, which a first line starting with '>' selects.
    EXPECT_EQ(p.settings.seqFormat, 3);
    std::remove(path.c_str());
}

} // namespace

} // namespace malvorn
