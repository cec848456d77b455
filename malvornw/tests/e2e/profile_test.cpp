// Profile runs from the command line: two profiles aligned keep their own columns, sequences
// added one by one, trees only, given trees, structure and mask steering the gaps and written
// back, and the refusals of the profile options.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ProfileRun : public malvorn::test::BinaryRun {
  protected:
    ProfileRun() : BinaryRun("profile") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
    }

    static std::string fixture_text(const std::string& name) {
        return malvorn::test::read_file(fs::path(MALVORN_FIXTURES "/profile") / name);
    }
};

// The rows of a Malvorn alignment, by name (blocks joined), in first-seen order.
struct Rows {
    std::vector<std::string> names;
    std::map<std::string, std::string> row;
};

Rows malvorn_rows(const std::string& aln) {
    Rows r;
    std::istringstream in(aln);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ' || line[0] == '!') continue;
        std::istringstream words(line);
        std::string name, part;
        words >> name >> part;
        if (!r.row.count(name)) r.names.push_back(name);
        r.row[name] += part;
    }
    return r;
}

// The rows of the named sequences with the columns where all of them hold a gap removed.
std::vector<std::string> without_shared_gaps(const Rows& r, const std::vector<std::string>& names) {
    std::vector<std::string> out(names.size());
    const std::size_t len = r.row.at(names[0]).size();
    for (std::size_t c = 0; c < len; ++c) {
        bool all_gaps = true;
        for (const auto& n : names) all_gaps = all_gaps && r.row.at(n)[c] == '-';
        if (all_gaps) continue;
        for (std::size_t k = 0; k < names.size(); ++k) out[k] += r.row.at(names[k])[c];
    }
    return out;
}

std::string ungapped(std::string s) {
    std::erase(s, '-');
    return s;
}

// The residues of every entry of a Pearson file, by name.
std::map<std::string, std::string> pearson(const std::string& text) {
    std::map<std::string, std::string> seqs;
    std::istringstream in(text);
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>')
            name = line.substr(1);
        else
            seqs[name] += line;
    }
    return seqs;
}

// Every column of each profile survives: dropping the whole gap columns the run inserted gives
// the profile as it was read.
void expect_profile_intact(const Rows& out, const Rows& in) {
    const auto got = without_shared_gaps(out, in.names);
    for (std::size_t k = 0; k < in.names.size(); ++k)
        EXPECT_EQ(got[k], in.row.at(in.names[k])) << in.names[k];
}

// ---------------------------------------------------------------------------------------------
// Profile to profile
// ---------------------------------------------------------------------------------------------

TEST_F(ProfileRun, TwoProfilesKeepEveryColumnOfEach) {
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=b.aln"), 0) << output_;
    EXPECT_TRUE(has("\nGuide tree        file created:   [a.dnd]"));
    EXPECT_TRUE(has("\nGuide tree        file created:   [b.dnd]"));
    const auto initial = output_.find("\nStart of Initial Alignment");
    ASSERT_NE(initial, std::string::npos);
    EXPECT_NE(output_.find("\nStart of Multiple Alignment", initial), std::string::npos);
    EXPECT_EQ(count("\nSequences:4      Score:"), 2);

    // The result goes to the first profile's name, in input order.
    const Rows out = malvorn_rows(file("a.aln"));
    ASSERT_EQ(out.names,
              (std::vector<std::string>{"HBB_HUMAN", "HBA_HUMAN", "MYG_PHYCA", "GLB5_PETMA"}));
    const std::size_t len = out.row.at("HBB_HUMAN").size();
    for (const auto& n : out.names) EXPECT_EQ(out.row.at(n).size(), len) << n;
    expect_profile_intact(out, malvorn_rows(fixture_text("a.aln")));
    expect_profile_intact(out, malvorn_rows(fixture_text("b.aln")));
}

TEST_F(ProfileRun, NewTreesOnlyWritesBothTreesAndStops) {
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=b.aln /newtree1=t1.dnd /newtree2=t2.dnd"), 0);
    // Two-leaf trees carry half the distance (100 - whole percent identity) / 100 on each
    // branch: HBB/HBA share 63 of HBB's 146 residues (43%), MYG/GLB5 32 of 153 (20%).
    EXPECT_EQ(file("t1.dnd"), "(HBB_HUMAN:0.28500,HBA_HUMAN:0.28500);\n");
    EXPECT_EQ(file("t2.dnd"), "(MYG_PHYCA:0.40000,GLB5_PETMA:0.40000);\n");
    EXPECT_FALSE(has("Start of Initial Alignment"));
    // No alignment is made, so the profile file is left as it was.
    EXPECT_EQ(file("a.aln"), fixture_text("a.aln"));
}

TEST_F(ProfileRun, GivenTreesAreReadNotMade) {
    const std::string t1 = "(HBB_HUMAN:0.2,HBA_HUMAN:0.2);\n";
    const std::string t2 = "(MYG_PHYCA:0.3,GLB5_PETMA:0.3);\n";
    put("u1.dnd", t1);
    put("u2.dnd", t2);
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=b.aln /usetree1=u1.dnd /usetree2=u2.dnd"), 0);
    EXPECT_FALSE(has("Guide tree        file created"));
    EXPECT_EQ(file("u1.dnd"), t1);
    EXPECT_EQ(file("u2.dnd"), t2);
    EXPECT_TRUE(has("MALVORN-Alignment file created  [a.aln]"));
    expect_profile_intact(malvorn_rows(file("a.aln")), malvorn_rows(fixture_text("a.aln")));

    // A tree that does not fit its profile is really read: the run stops with the reader's
    // message and writes nothing, and the profile file, which the result would have
    // replaced, is left as it was.
    put("a.aln", fixture_text("a.aln"));
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=b.aln /usetree1=u2.dnd /usetree2=u2.dnd"), 1);
    EXPECT_TRUE(has("tree not compatible with alignment")) << output_;
    EXPECT_FALSE(has("Alignment file created"));
    EXPECT_EQ(file("a.aln"), fixture_text("a.aln"));
}

// ---------------------------------------------------------------------------------------------
// Sequences added to a profile
// ---------------------------------------------------------------------------------------------

TEST_F(ProfileRun, SequencesAreAddedOneByOneAlongANewTree) {
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=three.fa /sequences"), 0) << output_;
    EXPECT_TRUE(has("\nGuide tree        file created:   [three.dnd]"));
    for (const char* n :
         {"\nSequence:3     Score:", "\nSequence:4     Score:", "\nSequence:5     Score:"})
        EXPECT_EQ(count(n), 1) << n;
    EXPECT_FALSE(has("Start of Initial Alignment"));

    // The tree holds all five sequences.
    const std::string tree = file("three.dnd");
    for (const char* n : {"HBB_HUMAN", "HBA_HUMAN", "MYG_PHYCA", "GLB5_PETMA", "MYG_HORSE"})
        EXPECT_NE(tree.find(n), std::string::npos) << n;

    const Rows out = malvorn_rows(file("three.aln"));
    ASSERT_EQ(out.names.size(), 5u);
    expect_profile_intact(out, malvorn_rows(fixture_text("a.aln")));
    for (const auto& [name, residues] : pearson(fixture_text("three.fa")))
        EXPECT_EQ(ungapped(out.row.at(name)), residues) << name;
}

TEST_F(ProfileRun, SequencesWithAnUnreadableTreeWriteNothing) {
    ASSERT_EQ(run_line("/profile1=a.aln /profile2=three.fa /sequences /usetree=missing.dnd"), 1);
    EXPECT_TRUE(has("\n\nERROR: cannot open missing.dnd")) << output_;
    EXPECT_FALSE(has("Alignment file created"));
    EXPECT_FALSE(fs::exists(dir_ / "three.aln"));
}

// ---------------------------------------------------------------------------------------------
// Structure and mask
// ---------------------------------------------------------------------------------------------

// Profile columns (from 0) at which the added sequence has a gap.
std::vector<int> gap_columns(const Rows& out, const std::string& profile_row,
                             const std::string& added) {
    std::vector<int> cols;
    const std::string& p = out.row.at(profile_row);
    const std::string& s = out.row.at(added);
    int k = -1;
    for (std::size_t c = 0; c < p.size(); ++c) {
        if (p[c] == '-') continue;
        ++k;
        if (s[c] == '-') cols.push_back(k);
    }
    return cols;
}

// helix.aln marks profile columns 32..45 as helix, mask.aln gives them the factor 5. The added
// sequence lacks three residues of a run of A that starts at column 28: without the mask the
// gap opens inside the helix, with it the gap moves into the loop before.
TEST_F(ProfileRun, StructureAndMaskMoveTheGapOutOfTheHelix) {
    for (const char* profile : {"helix.aln", "mask.aln"}) {
        SCOPED_TRACE(profile);
        const std::string p = profile;
        put(p, fixture_text(p));
        ASSERT_EQ(run_line("/profile1=" + p + " /profile2=short.fa /nosecstr1"), 0);
        const auto plain = gap_columns(malvorn_rows(file(p)), "seqa", "newseq");
        ASSERT_EQ(plain.size(), 3u);
        bool inside = false;
        for (int c : plain) inside = inside || (c >= 32 && c <= 45);
        EXPECT_TRUE(inside) << "the test needs a gap that opens in the helix without the mask";

        put(p, fixture_text(p));
        ASSERT_EQ(run_line("/profile1=" + p + " /profile2=short.fa"), 0);
        const auto steered = gap_columns(malvorn_rows(file(p)), "seqa", "newseq");
        ASSERT_EQ(steered.size(), 3u);
        for (int c : steered) {
            EXPECT_GE(c, 28) << "the gap stays in the run of A";
            EXPECT_LT(c, 32) << "no gap inside the helix";
        }
    }
}

TEST_F(ProfileRun, StructureAndMaskLinesAreWrittenAsChosen) {
    // Printable structure: the three end columns of the helix in lower case. Mask: helix
    // ends 2, inside 4, loops 1 (the defaults).
    const std::string ss =
        "!SS_helix1      " + std::string(32, '.') + "aaaAAAAAAAAaaa" + std::string(8, '.') + "\n";
    const std::string gm =
        "!GM_helix1      " + std::string(32, '1') + "22244444444222" + std::string(8, '1') + "\n";
    const std::string given = "!GM_mask1       " + std::string(32, '1') + std::string(14, '5') +
                              std::string(8, '1') + "\n";
    struct Case {
        const char* profile;
        const char* choice;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"helix.aln", "structure", {ss}, {"!GM_"}},
        {"helix.aln", "mask", {gm}, {"!SS_"}},
        {"helix.aln", "both", {ss + gm}, {}},
        {"helix.aln", "none", {}, {"!SS_", "!GM_"}},
        {"mask.aln", "structure", {}, {"!SS_", "!GM_"}},
        {"mask.aln", "mask", {given}, {"!SS_"}},
        {"mask.aln", "both", {given}, {"!SS_"}},
        {"mask.aln", "none", {}, {"!SS_", "!GM_"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.choice);
        put(c.profile, fixture_text(c.profile));
        ASSERT_EQ(run_line(std::string("/profile1=") + c.profile +
                           " /profile2=short.fa /secstrout=" + c.choice),
                  0);
        const std::string aln = file(c.profile);
        for (const auto& t : c.present) EXPECT_NE(aln.find(t), std::string::npos) << aln;
        for (const auto& t : c.absent) EXPECT_EQ(aln.find(t), std::string::npos) << aln;
    }
}

TEST_F(ProfileRun, GdeOutputEndsWithStructureThenMaskEntries) {
    ASSERT_EQ(run_line("/profile1=helix.aln /profile2=short.fa /secstrout=both /output=gde"), 0);
    const std::string gde = file("helix.gde");
    const std::string tail = "\"SS_helix1    \n" + std::string(32, '.') + "aaaAAAAAAAAaaa" +
                             std::string(8, '.') + "\n\"GM_helix1    \n" + std::string(32, '1') +
                             "22244444444222" + std::string(8, '1') + "\n";
    ASSERT_GE(gde.size(), tail.size());
    EXPECT_EQ(gde.substr(gde.size() - tail.size()), tail) << gde;
    EXPECT_EQ(gde.rfind("%seqa\n", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------------------------

TEST_F(ProfileRun, ProfileOptionRefusals) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"/profile2=b.aln", "\n\nERROR: Only 1 profile file (profile 2) specified.\n\n"},
        {"/profile1=a.aln /profile2=three.fa /sequences /usetree1=t.dnd",
         "\n\nERROR: Invalid option /usetree1.\n\n"},
        {"/profile1=a.aln /profile2=three.fa /sequences /newtree2=t.dnd",
         "\n\nERROR: Invalid option /newtree2.\n\n"},
        {"/profile1=a.aln /profile2=nothing.txt",
         "\n\nERROR: No sequences read from profile 2\n\n"},
        {"/profile1=", "\n\nERROR: Bad profile 1 file name\n\n"},
        {"/profile1=a.aln /profile2=", "\n\nERROR: Bad profile 2 file name\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run_line(c.args), 1);
        EXPECT_TRUE(has(c.message)) << output_;
        EXPECT_FALSE(has("Alignment file created"));
    }
}

} // namespace
