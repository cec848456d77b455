// Tests of loading sequences and profiles, the profile runs' structure warnings and tree
// prompts through a string console, and the removal and fixing of profile gaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frame/run_control.h"
#include "state/residue_codes.h"

namespace malvorn {
namespace {

namespace fs = std::filesystem;

// Profile 1: two rows, one with a gap that came with the file.
const char* p1_aln = "MALVORN W (1.8) multiple sequence alignment\n\n\n"
                     "s1              MKTAYIAKQRQISFVKSHFSRQ\n"
                     "s2              MKTAYIAKQ-QISFVKSHFSRQ\n\n";

// Profile 2 files: three sequences with a structure or a mask line, one with a structure, two
// plain ones.
std::string list_aln(const std::string& line, char prefix = 'n') {
    // A one-character prefix keeps the name field 16 columns wide, so the residues of all three
    // rows start under the structure or mask that the caller passes in. Two calls with different
    // prefixes give names that do not clash, such as m1..m3 and n1..n3.
    const std::string p(1, prefix);
    return "MALVORN W (1.8) multiple sequence alignment\n\n\n" + line + "\n" + p +
           "1              MKTAYIAKQRQISFVKSHF---\n" + p +
           "2              MKTAYLAKQRQISFVKSHFSR-\n" + p +
           "3              MKTAYIAKQRQLSFVKSHFSRQ\n\n";
}
// One character per alignment column: 4 + 7 + 11 = 22, the length of the rows in list_aln. The
// mask line below has the same layout, with 3 in the columns where this one has A.
const std::string ss_line = "!SS_ss2         ....AAAAAAA...........";
const std::string gm_line = "!GM_gm2         1111333333311111111111";
// The structure belongs to a single sequence here, the case in which new_sequence_align keeps it
// instead of warning.
const char* one_ss_aln = "MALVORN W (1.8) multiple sequence alignment\n\n\n"
                         "!SS_one         ....AAAAAAA...........\n"
                         "n1              MKTAYIAKQRQISFVKSHFSRQ\n\n";
// Unaligned input: the two sequences have 18 and 21 residues and no gaps, so it serves as plain
// sequences to add or as a second profile.
const char* add_fa = ">n1\nMKTAYIAKQRQISFVKSH\n>n2\nMKTAYLAKQRQISFVKSHFSR\n";

// A Program on string streams, run in a temporary directory of its own.
struct ProfileHarness {
    ProfileHarness() {
        // mkdtemp overwrites the six X characters in place, which is why the path is held in a
        // writable string and not passed as a literal.
        std::string pattern = (fs::temp_directory_path() / "malvorn-prfrun-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        // The old directory has to be read before the switch, since the destructor goes back to
        // it. The working directory belongs to the whole process, so two harnesses must not be
        // alive at once in different threads.
        old = fs::current_path();
        fs::current_path(dir);
        program.settings.showaln = false;
    }
    ~ProfileHarness() {
        // Step out of the directory before deleting it, so that the process is not left with a
        // working directory that no longer exists.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    // A copy would delete the same directory a second time, and its console would not be tied to
    // its own streams.
    ProfileHarness(const ProfileHarness&) = delete;
    ProfileHarness& operator=(const ProfileHarness&) = delete;

    void put(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a reader opens the file. Binary mode keeps the line ends as written.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Returns the whole content. A file that does not exist gives an empty string, not an error,
    // so comparisons against expected text fail visibly.
    std::string file(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Writes the file and reads it as profile 1 or 2, as the command line does.
    int load(int profile_no, const std::string& name, const std::string& text) {
        put(name, text);
        // The bare name is enough because the working directory is the harness directory.
        // profile_no must be set before the call, as it tells profile_input which profile to fill.
        program.store.seqname = name;
        program.store.profile_no = profile_no;
        const int n = profile_input(program);
        // The result counts all sequences now in the store, not just those read: profile 2 with 3
        // sequences behind 2 gives 5. The name is recorded only on success; with menus,
        // profile_input records it by itself.
        if (n > 0)
            (profile_no == 1 ? program.store.profile1_name : program.store.profile2_name) = name;
        return n;
    }
    void answers(const std::string& text) {
        // An earlier read may have left the end-of-file flag set, and with it every later prompt
        // would fail. The text holds one line per prompt, in the order asked; an empty line
        // accepts the proposal.
        in.clear();
        in.str(text);
    }
    // Searches everything written since the harness was made or since out was last emptied, so a
    // check for absent text may need out.str("") first.
    bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }
    int times(const std::string& text) const {
        int n = 0;
        const std::string s = out.str();
        for (auto p = s.find(text); p != std::string::npos; p = s.find(text, p + 1)) ++n;
        return n;
    }

    // Members are initialised in the order declared: the streams must exist before console takes
    // them, and console before program takes it.
    fs::path dir, old;
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    Program program{console};
};

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

TEST(SeqInput, ReplacesOrAppendsAndForgetsStructure) {
    ProfileHarness h;
    // Start from a profile with a structure, so that the checks below can see seq_input drop it.
    h.load(1, "p1.aln", list_aln(ss_line));
    ASSERT_EQ(h.program.masks.struct_penalties1, 1);

    h.put("two.fa", ">x1\nMKTAYIAKQR\n>x2\nMKTAYLAKQR\n");
    h.put("one.fa", ">x3\nMKTAYIAKQQ\n");
    h.program.store.seqname = "two.fa";
    EXPECT_EQ(seq_input(h.program, false), 2);
    EXPECT_EQ(h.program.store.nseqs, 2);
    EXPECT_EQ(h.program.masks.struct_penalties1, 0);
    EXPECT_TRUE(h.program.masks.sec_struct_mask1.empty());
    EXPECT_TRUE(h.said("\nSequences assumed to be PROTEIN"));

    h.program.store.seqname = "one.fa";
    // Unlike profile_input, the result is the number of sequences just read, 1, while the store
    // now holds 2 + 1 = 3.
    EXPECT_EQ(seq_input(h.program, true), 1);
    EXPECT_EQ(h.program.store.nseqs, 3);
    EXPECT_EQ(h.program.store.names[3], "x3");
    EXPECT_EQ(h.program.store.names[1], "x1");

    h.put("bad.txt", "no sequences here\n");
    h.program.store.seqname = "bad.txt";
    EXPECT_EQ(seq_input(h.program, false), 0);
    EXPECT_TRUE(h.said("\n\nERROR: No sequences in file!  Bad format?\n\n"));
}

TEST(SeqInput, MenusListEverySequence) {
    ProfileHarness h;
    h.put("two.fa", ">x1\nMKTAYIAKQR\n>x2\nMKTAYLAK\n");
    h.program.settings.usemenu = true;
    h.answers("two.fa\n");
    ASSERT_EQ(seq_input(h.program, false), 2);
    EXPECT_TRUE(h.said("\n\nSequences should all be in 1 file.\n\n7 formats accepted: \n"
                       "NBRF/PIR, EMBL/SwissProt, Pearson (Fasta), GDE, Malvorn, GCG/MSF, RSF."
                       "\n\n\n"));
    // The lengths are right-aligned: 15 blanks before a two-digit length and 16 before a one-digit
    // one make both end in the same column.
    EXPECT_TRUE(h.said("\nSequence 1: x1" + std::string(15, ' ') + "10 aa\nSequence 2: x2" +
                       std::string(16, ' ') + "8 aa"));
}

// Profile 2 is stored behind profile 1, so without profile 1 the read is refused with 0 and the
// store still reports profile 2 as empty.
TEST(ProfileInput, ProfileTwoNeedsProfileOne) {
    ProfileHarness h;
    EXPECT_EQ(h.load(2, "add.fa", add_fa), 0);
    EXPECT_TRUE(h.said("\n\nERROR: You must read in profile number 1 first\n\n"));
    EXPECT_TRUE(h.program.store.profile2_empty);
}

TEST(ProfileInput, EachProfileTakesOverItsOwnStructure) {
    ProfileHarness h;
    ASSERT_EQ(h.load(1, "p1.aln", list_aln(ss_line, 'm')), 3);
    // A reference, so the checks after the second load see the masks as that load left them.
    const ProfileMasks& m = h.program.masks;
    EXPECT_TRUE(h.said("\nNo. of seqs=3"));
    EXPECT_EQ(m.struct_penalties1, 1);
    EXPECT_EQ(m.ss_name1, "ss2");
    // Only the 22 columns of the file are compared, because the mask is filled up to
    // max_aln_length, as the next check shows.
    EXPECT_EQ(m.sec_struct_mask1.substr(0, 22), "....AAAAAAA...........");
    EXPECT_EQ(m.sec_struct_mask1.size(), static_cast<std::size_t>(h.program.store.max_aln_length));
    // What the reader found is released once taken over.
    EXPECT_TRUE(m.sec_struct_mask.empty());
    EXPECT_TRUE(m.gap_penalty_mask.empty());
    EXPECT_TRUE(m.ss_name.empty());
    EXPECT_FALSE(h.program.store.profile1_empty);
    EXPECT_TRUE(h.program.store.profile2_empty);

    // Forget the listing of profile 1; otherwise its "Sequence 1: " would make the check for that
    // text below fail.
    h.out.str("");
    ASSERT_EQ(h.load(2, "list.aln", list_aln(gm_line)), 6);
    EXPECT_EQ(h.program.store.profile1_nseqs, 3);
    EXPECT_TRUE(h.said("\nNo. of seqs in profile=3\nTotal no. of seqs     =6"));
    // The kind of line found decides the value: 1 for a secondary structure, 2 for a gap penalty
    // mask.
    EXPECT_EQ(m.struct_penalties2, 2);
    EXPECT_EQ(m.ss_name2, "gm2");
    EXPECT_EQ(m.gap_penalty_mask2.substr(0, 22), "1111333333311111111111");
    EXPECT_EQ(m.struct_penalties1, 1) << "profile 1 keeps its structure";
    // Only the sequences of the profile just read are listed.
    EXPECT_TRUE(h.said("\nSequence 4: n1"));
    EXPECT_FALSE(h.said("\nSequence 1: "));
    EXPECT_FALSE(h.program.store.empty);
}

TEST(ProfileInput, MenusKeepTheNamesTypedForTheRuns) {
    ProfileHarness h;
    h.put("p1.aln", p1_aln);
    h.put("add.fa", add_fa);
    h.program.settings.usemenu = true;
    h.answers("p1.aln\nadd.fa\n");
    // The harness's load is bypassed here: the names must come from the typed answers, and only
    // the profile number is set by hand.
    h.program.store.profile_no = 1;
    ASSERT_EQ(profile_input(h.program), 2);
    h.program.store.profile_no = 2;
    ASSERT_EQ(profile_input(h.program), 4);
    EXPECT_EQ(h.program.store.profile1_name, "p1.aln");
    EXPECT_EQ(h.program.store.profile2_name, "add.fa");
    // With menus the profile's sequences are listed after a blank line.
    EXPECT_TRUE(h.said("Sequences assumed to be PROTEIN\n\n\nSequence 3: n1"));
}

// ---------------------------------------------------------------------------------------------
// Structure of a list of sequences
// ---------------------------------------------------------------------------------------------

TEST(NewSequenceAlign, AListIgnoresItsStructureForOneRunOnly) {
    struct Case {
        std::string line;
        const char* warning;
    };
    const Case cases[] = {
        {ss_line, "\n\nWARNING: Warning: ignoring secondary structure for a list of sequences\n\n"},
        {gm_line, "\n\nWARNING: Warning: ignoring gap penalty mask for a list of sequences\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        ProfileHarness h;
        ASSERT_EQ(h.load(1, "p1.aln", p1_aln), 2);
        ASSERT_EQ(h.load(2, "list.aln", list_aln(c.line)), 5);
        std::string tree;
        new_sequence_align(h.program, tree);
        // The output is never emptied in this test, so the count adds up over the three runs: 1,
        // 2, 3.
        EXPECT_EQ(h.times(c.warning), 1);
        EXPECT_TRUE(h.said("MALVORN-Alignment file created  [list.aln]"));
        EXPECT_TRUE(h.program.settings.use_ss2);

        // A later run finds use_ss2 on again, so it warns again; so does a run that stops
        // after the guide tree.
        new_sequence_align(h.program, tree);
        EXPECT_EQ(h.times(c.warning), 2);
        h.program.settings.new_tree_file = true;
        new_sequence_align(h.program, tree);
        EXPECT_EQ(h.times(c.warning), 3);
        EXPECT_TRUE(h.program.settings.use_ss2);
    }
}

TEST(NewSequenceAlign, ASingleSequenceKeepsItsStructure) {
    ProfileHarness h;
    ASSERT_EQ(h.load(1, "p1.aln", p1_aln), 2);
    // The return value is the total, 2 + 1 = 3, so profile 2 holds just one sequence.
    ASSERT_EQ(h.load(2, "one.aln", one_ss_aln), 3);
    std::string tree;
    new_sequence_align(h.program, tree);
    EXPECT_FALSE(h.said("ignoring"));
    // The structure stays on and is written back with the result.
    EXPECT_NE(h.file("one.aln").find("!SS_one"), std::string::npos) << h.out.str();
}

// ---------------------------------------------------------------------------------------------
// Existing guide trees offered with menus
// ---------------------------------------------------------------------------------------------

const char* add_tree = "((s1:0.1,s2:0.1):0.1,(n1:0.2,n2:0.2):0.1);\n";

TEST(NewSequenceAlign, ExistingTreePromptAnswers) {
    struct Case {
        const char* answer;
        bool uses_file;
    };
    // An empty answer takes the default shown in the prompt, y. The last case shows that a capital
    // letter and a full word are accepted too.
    const Case cases[] = {{"y", true}, {"", true}, {"yes", true}, {"n", false}, {"No", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer '") + c.answer + "'");
        ProfileHarness h;
        ASSERT_EQ(h.load(1, "p1.aln", p1_aln), 2);
        ASSERT_EQ(h.load(2, "add.fa", add_fa), 4);
        h.put("add.dnd", add_tree);
        // Menus go on only after both loads; before that, profile_input would have asked the
        // console for the file names.
        h.program.settings.usemenu = true;
        // Alignment file name (proposed one), the question, a new tree's name (proposed).
        h.answers(std::string("\n") + c.answer + "\n\n");
        std::string tree;
        new_sequence_align(h.program, tree);
        EXPECT_TRUE(h.said("\nUse the existing GUIDE TREE file,  add.dnd  (y/n) ? [y]: "));
        EXPECT_EQ(h.said("Guide tree        file created:   [add.dnd]"), !c.uses_file);
        // The tree file is compared as a whole: it stays byte for byte the same when used, and is
        // overwritten when the answer is no.
        EXPECT_EQ(h.file("add.dnd") == add_tree, c.uses_file);
        EXPECT_TRUE(h.said("MALVORN-Alignment file created  [add.aln]")) << h.out.str();
        EXPECT_TRUE(tree.empty()) << "emptied after the run";
    }
}

TEST(ProfileAlign, ExistingTreePromptPerProfile) {
    ProfileHarness h;
    ASSERT_EQ(h.load(1, "p1.aln", p1_aln), 2);
    ASSERT_EQ(h.load(2, "add.fa", add_fa), 4);
    // One tree per profile, each naming only that profile's sequences, in contrast to add_tree,
    // which joins all four.
    const std::string t1 = "(s1:0.1,s2:0.1);\n", t2 = "(n1:0.1,n2:0.1);\n";
    h.put("p1.dnd", t1);
    h.put("add.dnd", t2);
    h.program.settings.usemenu = true;
    // Alignment file name, yes for profile 1, no for profile 2, profile 2's new tree name.
    h.answers("\ny\nn\n\n");
    std::string tree1, tree2;
    profile_align(h.program, tree1, tree2);
    EXPECT_TRUE(h.said("\nUse the existing GUIDE TREE file for Profile 1,  p1.dnd  (y/n) ? [y]: "));
    EXPECT_TRUE(
        h.said("\nUse the existing GUIDE TREE file for Profile 2,  add.dnd  (y/n) ? [y]: "));
    EXPECT_TRUE(h.said("\nEnter name for new GUIDE TREE file for profile 2  [add.dnd]: "));
    EXPECT_FALSE(h.said("file created:   [p1.dnd]"));
    EXPECT_TRUE(h.said("\nGuide tree        file created:   [add.dnd]"));
    EXPECT_EQ(h.file("p1.dnd"), t1);
    EXPECT_NE(h.file("add.dnd"), t2);
    // The result is named after profile 1 here, whereas new_sequence_align names it after profile
    // 2.
    EXPECT_TRUE(h.said("MALVORN-Alignment file created  [p1.aln]"));
}

// ---------------------------------------------------------------------------------------------
// Removing and fixing profile gaps
// ---------------------------------------------------------------------------------------------

// Letters to store codes: "." an aligner gap, "-" a gap that came with the input.
std::vector<char> codes(const std::string& letters) {
    // Position 0 is a filler because residues count from 1, and the end mark follows the last one:
    // "AC" becomes four entries, 0, A, C, end mark.
    std::vector<char> v{0};
    for (char c : letters)
        v.push_back(c == '.'   ? static_cast<char>(gap_pos1)
                    : c == '-' ? static_cast<char>(gap_pos2)
                               : static_cast<char>(res_index(amino_acid_codes, c)));
    v.push_back(end_mark_char);
    return v;
}
std::string letters(const SequenceStore& st, int s) {
    std::string t;
    for (int j = 1; j <= st.seqlen_array[static_cast<std::size_t>(s)]; ++j) {
        const int c = st.seq_array[static_cast<std::size_t>(s)][static_cast<std::size_t>(j)];
        // The two gap codes are tested first; what remains is taken as an index into
        // amino_acid_codes.
        t += c == gap_pos1   ? '.'
             : c == gap_pos2 ? '-'
                             : amino_acid_codes[static_cast<std::size_t>(c)];
    }
    return t;
}
// Masks hold gap codes as characters; shown here as "." and "-" too.
std::string mask_of(const std::string& s) {
    // Every "." is turned into a gap code, so a dot meant as a plain structure character has to be
    // appended after the call.
    std::string m;
    for (char c : s)
        m += c == '.' ? static_cast<char>(gap_pos1) : c == '-' ? static_cast<char>(gap_pos2) : c;
    return m;
}
std::string shown(const std::string& m) {
    std::string s;
    for (char c : m)
        s += c == static_cast<char>(gap_pos1) ? '.' : c == static_cast<char>(gap_pos2) ? '-' : c;
    return s;
}

// Profile 1: sequences 1 and 2 with a structure; profile 2: sequence 3 with a mask.
struct GappedProfiles {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    Program program{console};

    GappedProfiles() {
        SequenceStore& st = program.store;
        // The gaps differ between rows 1 and 2: column 6 is a gap only in row 2. Dropping them
        // therefore leaves sequences of unequal length.
        const std::vector<std::string> rows = {"AC.D-EF", "A-.DK.F", "K.L-M"};
        st.alloc_aln(3);
        st.nseqs = 3;
        st.profile1_nseqs = 2;
        for (int i = 1; i <= 3; ++i) {
            st.seq_array[static_cast<std::size_t>(i)] =
                codes(rows[static_cast<std::size_t>(i - 1)]);
            st.seqlen_array[static_cast<std::size_t>(i)] =
                static_cast<int>(rows[static_cast<std::size_t>(i - 1)].size());
        }
        ProfileMasks& m = program.masks;
        m.struct_penalties1 = 1;
        // The gap codes stand in columns 3 and 5, as in sequence 1. The two characters after
        // column 7 lie beyond the sequence and must survive a reset; the dots there are plain
        // characters, not gaps.
        m.sec_struct_mask1 = mask_of("AA.A-AA") + "..";
        m.gap_penalty_mask1 = mask_of("22.2-44") + "11";
        m.struct_penalties2 = 2;
        m.gap_penalty_mask2 = mask_of("3.3-3");
    }
};

TEST(ProfileGaps, ResetDropsAlignerGapsOrAllGapsOfOneProfile) {
    struct Case {
        bool new_only, all;
        const char* seq1;
        const char* seq2;
        const char* ss1;
        const char* gm1;
        const char* seq3;
        const char* gm2;
    };
    // Row by row: only aligner gaps go, all gaps go, nothing goes. In the first, AC.D-EF loses
    // column 3 and becomes ACD-EF, 7 to 6, and the masks lose the same column but keep their
    // two-character tail.
    const Case cases[] = {
        {true, false, "ACD-EF", "A-DKF", "AAA-AA..", "222-4411", "KL-M", "33-3"},
        {false, true, "ACDEF", "ADKF", "AAAAA..", "2224411", "KLM", "333"},
        {false, false, "AC.D-EF", "A-.DK.F", "AA.A-AA..", "22.2-4411", "K.L-M", "3.3-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq1);
        GappedProfiles g;
        g.program.settings.reset_alignments_new = c.new_only;
        g.program.settings.reset_alignments_all = c.all;
        reset_prf1(g.program);
        const SequenceStore& st = g.program.store;
        EXPECT_EQ(letters(st, 1), c.seq1);
        EXPECT_EQ(letters(st, 2), c.seq2);
        EXPECT_EQ(letters(st, 3), "K.L-M") << "profile 2 is not touched by reset_prf1";
        // The end mark has to move up with the residues, to the position right after the new
        // length.
        EXPECT_EQ(st.seq_array[1][static_cast<std::size_t>(st.seqlen_array[1]) + 1], end_mark_char);
        // The masks are compacted over the first sequence's length, before the sequences.
        EXPECT_EQ(shown(g.program.masks.sec_struct_mask1), c.ss1);
        EXPECT_EQ(shown(g.program.masks.gap_penalty_mask1), c.gm1);
        EXPECT_EQ(shown(g.program.masks.gap_penalty_mask2), "3.3-3");

        reset_prf2(g.program);
        EXPECT_EQ(letters(st, 3), c.seq3);
        EXPECT_EQ(shown(g.program.masks.gap_penalty_mask2), c.gm2);
        EXPECT_EQ(letters(st, 1), c.seq1) << "profile 1 is not touched by reset_prf2";
    }
}

TEST(ProfileGaps, FixGapsFreezesAlignerGapsButNotProfileTwosMask) {
    GappedProfiles g;
    // Each aligner gap code is replaced by the input gap code in all three sequences and in the
    // masks of profile 1. Lengths do not change, and the plain dots at the end of the structure
    // stay dots.
    fix_gaps(g.program);
    const SequenceStore& st = g.program.store;
    EXPECT_EQ(letters(st, 1), "AC-D-EF");
    EXPECT_EQ(letters(st, 2), "A--DK-F");
    EXPECT_EQ(letters(st, 3), "K-L-M");
    EXPECT_EQ(shown(g.program.masks.sec_struct_mask1), "AA-A-AA..");
    EXPECT_EQ(shown(g.program.masks.gap_penalty_mask1), "22-2-4411");
    EXPECT_EQ(shown(g.program.masks.gap_penalty_mask2), "3.3-3");

    // Frozen gaps survive a reset of aligner gaps.
    g.program.settings.reset_alignments_new = true;
    reset_prf1(g.program);
    EXPECT_EQ(letters(st, 1), "AC-D-EF");
}

} // namespace
} // namespace malvorn
