// The rules by which the full pairwise stage, the profile stage and the alignment score choose
// their matrix, at the boundaries of every rule, with the DNA transitions and the series.
#include "matrices/matrix_choice.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "matrices/builtin_tables.h"

namespace malvorn {

namespace {

// Residue codes, used directly as indexes of a WorkingMatrix. They are not positions in a packed
// table: G has code 6 but stands at position 4 of the built-in DNA order.
constexpr int A = 0, C = 2, G = 6, N = 12, T = 17, U = 18;

// The streams are declared before the console because members are initialised in declaration
// order, and the console is constructed from both.
struct Captured {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
};

// Builds a cross-reference from position to residue code. Positions not listed stay at -1, meaning
// no letter there, and a -1 can also be given in the list to leave a hole between letters.
CrossReference xref_of(std::initializer_list<int> codes) {
    CrossReference x{};
    x.fill(-1);
    std::size_t p = 0;
    for (int c : codes) x[p++] = static_cast<std::int16_t>(c);
    return x;
}

// ---------------------------------------------------------------------------------------------
// Profile stage
// ---------------------------------------------------------------------------------------------

TEST(ProfileMatrixChoice, ProteinRulesAtTheirBoundaries) {
    // The expected table for an unknown name is a pointer into this object, so the same object has
    // to be passed to the selection. Tables are compared by address, not by content.
    UserMatrices user;
    struct Case {
        const char* name;
        double pcid, minlen;
        bool neg, distance_tree;
        const std::int16_t* table;
        float scale;
        int int_scale;
    };
    // Each threshold is exclusive: for blosum, 80.5 takes blosum80mt but 80 already takes
    // blosum62mt2. The scale has steps of its own, so blosum45mt comes with 0.75 above 40, 0.5
    // above 30 and 0.6 above 20. Asking for negatives, or having no distance tree, bypasses the
    // identity bands and gives one middle table per series. For gonnet up to 35, minlen also
    // matters: 99.5 counts as long and 99 as short, so identity 30 gives gon120mt or gon250mt.
    const Case cases[] = {
        {"blosum", 80.5, 0, false, true, blosum80mt.data(), 0.75f, 100},
        {"blosum", 80, 0, false, true, blosum62mt2.data(), 0.75f, 100},
        {"blosum", 60.5, 0, false, true, blosum62mt2.data(), 0.75f, 100},
        {"blosum", 60, 0, false, true, blosum45mt.data(), 0.75f, 100},
        {"blosum", 40.5, 0, false, true, blosum45mt.data(), 0.75f, 100},
        {"blosum", 40, 0, false, true, blosum45mt.data(), 0.5f, 100},
        {"blosum", 30.5, 0, false, true, blosum45mt.data(), 0.5f, 100},
        {"blosum", 30, 0, false, true, blosum45mt.data(), 0.6f, 100},
        {"blosum", 20.5, 0, false, true, blosum45mt.data(), 0.6f, 100},
        {"blosum", 20, 0, false, true, blosum30mt.data(), 0.6f, 100},
        {"blosum", 90, 0, true, true, blosum40mt.data(), 0.75f, 100},
        {"blosum", 10, 0, false, false, blosum40mt.data(), 0.75f, 100},
        {"pam", 80.5, 0, false, true, pam20mt.data(), 0.75f, 100},
        {"pam", 80, 0, false, true, pam60mt.data(), 0.75f, 100},
        {"pam", 60, 0, false, true, pam120mt.data(), 0.75f, 100},
        {"pam", 40.5, 0, false, true, pam120mt.data(), 0.75f, 100},
        {"pam", 40, 0, false, true, pam350mt.data(), 0.75f, 100},
        {"pam", 90, 0, true, true, pam120mt.data(), 0.75f, 100},
        {"pam", 10, 0, false, false, pam120mt.data(), 0.75f, 100},
        {"gonnet", 35.5, 0, false, true, gon80mt.data(), 0.1875f, 10},
        {"gonnet", 35, 100, false, true, gon120mt.data(), 0.375f, 10},
        {"gonnet", 30, 100, false, true, gon120mt.data(), 0.375f, 10},
        {"gonnet", 30, 99, false, true, gon250mt.data(), 0.375f, 10},
        {"gonnet", 30, 99.5, false, true, gon120mt.data(), 0.375f, 10},
        {"gonnet", 25.5, 99, false, true, gon250mt.data(), 0.375f, 10},
        {"gonnet", 25, 100, false, true, gon160mt.data(), 0.375f, 10},
        {"gonnet", 25, 99, false, true, gon350mt.data(), 0.375f, 10},
        {"gonnet", 90, 200, true, true, gon250mt.data(), 0.375f, 10},
        {"gonnet", 10, 200, false, false, gon250mt.data(), 0.375f, 10},
        {"id", 90, 0, false, true, idmat.data(), 0.75f, 100},
        {"id", 10, 0, true, false, idmat.data(), 0.75f, 100},
        {"mine.mat", 50, 0, false, true, user.usermat.data(), 0.75f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " pcid " << c.pcid << " minlen " << c.minlen
                                        << " neg " << c.neg << " tree " << c.distance_tree);
        Settings s;
        s.mtrxname = c.name;
        s.neg_matrix = c.neg;
        MatrixSelection m = select_profile_matrix(s, user, c.pcid, c.minlen, c.distance_tree);
        EXPECT_EQ(m.table, c.table);
        // The built-in protein tables share one letter order, while a user table comes with the
        // order of its own file. Pairing a table with the other cross-reference would put its
        // scores in the wrong cells.
        EXPECT_EQ(m.xref, c.table == user.usermat.data() ? &user.aa_xref : &def_aa_xref());
        EXPECT_EQ(m.scale, c.scale);
        // The Gonnet tables are already in tenths, so a factor of 10 brings them to the hundredths
        // that a factor of 100 gives the others: 24 becomes 240 for a score of 2.4.
        EXPECT_EQ(m.int_scale, c.int_scale);
        EXPECT_FALSE(m.dna);
    }
}

TEST(ProfileMatrixChoice, DnaRulesIgnoreTheProteinName) {
    UserMatrices user;
    struct Case {
        const char* name;
        const std::int16_t* table;
        const CrossReference* xref;
        float scale;
    };
    const Case cases[] = {
        {"iub", swgapdnamt.data(), &def_dna_xref(), 1.0f},
        {"malvornw", malvornvdnamt.data(), &def_dna_xref(), 0.66f},
        {"mydna.mat", user.userdnamat.data(), &user.dna_xref, 1.0f},
    };
    for (const Case& c : cases) {
        Settings s;
        s.dnaflag = true;
        s.dnamtrxname = c.name;
        // With identity 90 this name would pick blosum80mt for proteins, so a DNA run that
        // consulted it would show a wrong table here.
        s.mtrxname = "blosum";
        MatrixSelection m = select_profile_matrix(s, user, 90, 500, true);
        EXPECT_EQ(m.table, c.table) << c.name;
        EXPECT_EQ(m.xref, c.xref) << c.name;
        EXPECT_EQ(m.scale, c.scale) << c.name;
        EXPECT_EQ(m.int_scale, 100) << c.name;
        EXPECT_TRUE(m.dna) << c.name;
    }
}

TEST(ProfileMatrixChoice, IubWithoutNegativesShiftsBeforeTheTransitions) {
    Captured io;
    Settings s;
    s.dnaflag = true;
    WorkingMatrix w{};
    // The flag belongs to the caller and is passed by reference, which lets it carry over from one
    // call to the next.
    bool warned = false;
    ProfileMatrix p =
        choose_profile_matrix(s, UserMatrices{}, 50, 100, true, warned, io.console, w);
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_EQ(p.int_scale, 100);
    // The average is taken before the shift: the pairwise stage, which does not shift, gets the
    // same -626 from this table.
    EXPECT_EQ(p.mat_avscore, -626);
    // A-A is 10 x 100 = 1000 and the lowest cell, such as A-C, is -900. Adding 900 to the table's
    // cells gives 1900 and 0.
    EXPECT_EQ(w[A][A], 1900);
    EXPECT_EQ(w[A][C], 0);
    EXPECT_EQ(w[N][A], 1900);
    // A transition scores half of the shifted A-A cell, 1900 x 0.5 = 950. Weighing first and
    // shifting afterwards would give 500 + 900 = 1400. Both triangles are checked because the
    // working matrix is stored in full.
    for (auto [x, y] : {std::pair{A, G}, {C, T}, {C, U}}) {
        EXPECT_EQ(w[x][y], 950);
        EXPECT_EQ(w[y][x], 950);
    }
    EXPECT_EQ(w[A][gap_pos1], 0);
    EXPECT_EQ(w[gap_pos2][gap_pos1], 1);
    EXPECT_EQ(io.out.str(), "");
}

// ---------------------------------------------------------------------------------------------
// Series
// ---------------------------------------------------------------------------------------------

// Two members over A, C, G: the first with A-A 1, the second with A-A 7.
UserMatrices two_member_series(int lo1, int hi1, int lo2, int hi2) {
    UserMatrices user;
    // Packed as A-A, C-A, C-C, G-A, G-C, G-G. Neither table has a negative value, so no shift
    // blurs which member was used: the expanded A-A cell is 100 for the first and 700 for the
    // second.
    const std::int16_t first[] = {1, 0, 2, 0, 0, 3};
    const std::int16_t second[] = {7, 1, 8, 1, 1, 9};
    std::copy(std::begin(first), std::end(first), user.usermatseries[0].begin());
    std::copy(std::begin(second), std::end(second), user.usermatseries[1].begin());
    user.aa_xrefseries[0] = user.aa_xrefseries[1] = xref_of({A, C, G});
    user.matseries.nmat = 2;
    // The last value is the slot, the index into usermatseries and aa_xrefseries where this
    // member's table and letters are kept.
    user.matseries.mat[0] = SeriesMember{lo1, hi1, 0};
    user.matseries.mat[1] = SeriesMember{lo2, hi2, 1};
    return user;
}

TEST(SeriesMatrixChoice, FirstMemberWhoseBandHoldsPcid) {
    Captured io;
    Settings s;
    s.mtrxname = "series.txt";
    s.user_series = true;
    // At this level the choice is traced in one line per call, with members counted from 1 while
    // slots count from 0.
    s.debug = 1;
    const UserMatrices user = two_member_series(0, 40, 40, 100);
    WorkingMatrix w{};
    bool warned = false;
    // 40 lies in both bands: the first in file order wins; scale (40 - 0) / 80 + 0.5.
    ProfileMatrix p = choose_profile_matrix(s, user, 40, 100, true, warned, io.console, w);
    EXPECT_EQ(w[A][A], 100);
    EXPECT_EQ(p.scale, 1.0f);
    EXPECT_EQ(p.int_scale, 100);
    EXPECT_EQ(io.out.str(), "pcid 40  matrix 1\n");
    // 70 only in the second: scale (70 - 40) / 120 + 0.5. Distances play no part.
    p = choose_profile_matrix(s, user, 70, 100, false, warned, io.console, w);
    EXPECT_EQ(w[A][A], 700);
    // Within a band of width d the scale is (pcid - lower) / 2d + 0.5, so it climbs from 0.5 at
    // the lower limit to 1 at the upper. Here 30 / 120 + 0.5 = 0.75.
    EXPECT_EQ(p.scale, static_cast<float>(30.0 / 120.0 + 0.5));
    EXPECT_EQ(io.out.str(), "pcid 40  matrix 1\npcid 70  matrix 2\n");
    EXPECT_FALSE(warned);
}

TEST(SeriesMatrixChoice, UncoveredPcidFallsBackToTheFirstWithOneWarningPerRun) {
    Captured io;
    Settings s;
    s.mtrxname = "series.txt";
    s.user_series = true;
    const UserMatrices user = two_member_series(0, 40, 41, 100);
    WorkingMatrix w{};
    bool warned = false;
    // The bands are whole numbers, but the identity is not: 40.5 falls between 40 and 41 and no
    // member holds it.
    ProfileMatrix p = choose_profile_matrix(s, user, 40.5, 100, true, warned, io.console, w);
    EXPECT_EQ(w[A][A], 100);
    // The fallback still uses the first member's limits, so an identity above its band gives a
    // scale above 1, here 1.00625.
    EXPECT_EQ(p.scale, static_cast<float>(40.5 / 80 + 0.5));
    EXPECT_TRUE(warned);
    // The identity is printed without its fraction, so 40.5 appears as 40.
    const std::string warning =
        "\n\nWARNING: \nSeries matrix not found for sequence percent identity = 40.\n"
        "(Using first matrix in series as a default.)\nThis alignment may not be optimal!\n"
        "SUGGESTION: Check your matrix series input file and try again.\n\n";
    EXPECT_EQ(io.out.str(), warning);
    // With warned still set from the first call, the same fallback is made without printing. A
    // caller that reset the flag between calls would get the warning again.
    choose_profile_matrix(s, user, 40.7, 100, true, warned, io.console, w);
    EXPECT_EQ(w[A][A], 100);
    EXPECT_EQ(io.out.str(), warning); // later misses are silent
}

TEST(SeriesMatrixChoice, SeriesFlagClearUsesTheSingleUserMatrix) {
    Settings s;
    s.mtrxname = "series.txt";
    // A series is fully loaded here, so only the flag in the settings can keep it from being used.
    UserMatrices user = two_member_series(0, 40, 41, 100);
    MatrixSelection m = select_profile_matrix(s, user, 20, 100, true);
    EXPECT_EQ(m.table, user.usermat.data());
    // A member index of -1 marks a selection made outside any series.
    EXPECT_EQ(m.series_member, -1);
}

// ---------------------------------------------------------------------------------------------
// Full pairwise stage
// ---------------------------------------------------------------------------------------------

TEST(PairwiseMatrixChoice, TablesAndScaleFactors) {
    UserMatrices user;
    struct Case {
        bool dna;
        const char* name;
        const std::int16_t* table;
        const CrossReference* xref;
        int int_scale;
        float gscale, ghscale;
    };
    // This stage has no identity or length to go by, so each series name stands for one fixed
    // table. The user tables are the pw_ ones, apart from those of the profile stage. Only
    // malvornw departs from 1 in the gap factors.
    const Case cases[] = {
        {false, "blosum", blosum30mt.data(), &def_aa_xref(), 100, 1.0f, 1.0f},
        {false, "pam", pam350mt.data(), &def_aa_xref(), 100, 1.0f, 1.0f},
        {false, "gonnet", gon250mt.data(), &def_aa_xref(), 10, 1.0f, 1.0f},
        {false, "id", idmat.data(), &def_aa_xref(), 100, 1.0f, 1.0f},
        {false, "pw.mat", user.pw_usermat.data(), &user.pw_aa_xref, 100, 1.0f, 1.0f},
        {true, "iub", swgapdnamt.data(), &def_dna_xref(), 100, 1.0f, 1.0f},
        {true, "malvornw", malvornvdnamt.data(), &def_dna_xref(), 100, 0.6667f, 0.751f},
        {true, "pwdna.mat", user.pw_userdnamat.data(), &user.pw_dna_xref, 100, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Settings s;
        s.dnaflag = c.dna;
        (c.dna ? s.pw_dnamtrxname : s.pw_mtrxname) = c.name;
        // The profile-stage names must not matter.
        s.mtrxname = "pam";
        s.dnamtrxname = "malvornw";
        MatrixSelection m = select_pairwise_matrix(s, user);
        EXPECT_EQ(m.table, c.table) << c.name;
        EXPECT_EQ(m.xref, c.xref) << c.name;
        EXPECT_EQ(m.int_scale, c.int_scale) << c.name;
        EXPECT_EQ(m.gscale, c.gscale) << c.name;
        EXPECT_EQ(m.ghscale, c.ghscale) << c.name;
        EXPECT_EQ(m.dna, c.dna) << c.name;
    }
}

TEST(PairwiseMatrixChoice, IubKeepsNegativesAndWeighsTransitions) {
    Captured io;
    Settings s;
    s.dnaflag = true;
    s.neg_matrix = false; // the pairwise stage keeps negatives whatever this says
    s.debug = 2;
    WorkingMatrix w{};
    PairwiseMatrix p = choose_pairwise_matrix(s, UserMatrices{}, io.console, w);
    // Same table and same average as in the profile stage, but the cells keep their sign: A-C
    // stays at -900 and a transition is half of an unshifted 1000.
    EXPECT_EQ(p.mat_avscore, -626);
    EXPECT_EQ(p.int_scale, 100);
    EXPECT_EQ(p.gscale, 1.0f);
    EXPECT_EQ(w[A][A], 1000);
    EXPECT_EQ(w[A][C], -900);
    EXPECT_EQ(w[N][A], 1000);
    for (auto [x, y] : {std::pair{A, G}, {C, T}, {C, U}}) {
        EXPECT_EQ(w[x][y], 500);
        EXPECT_EQ(w[y][x], 500);
    }
    EXPECT_EQ(w[T][U], 1000); // T and U share their base; no transition
    for (int g : {gap_pos1, gap_pos2}) {
        EXPECT_EQ(w[A][g], 0);
        EXPECT_EQ(w[g][T], 0);
    }
    // The trace gives the average with the opposite sign of mat_avscore, 626 against -626. rfind
    // with position 0 tests only the start of the output, so later lines are free to vary.
    EXPECT_EQ(io.out.str().rfind("matrix iub\naverage mismatch score 626\n", 0), 0u)
        << io.out.str();
}

TEST(Transitions, PositionsWithoutALetterAreSkipped) {
    // A user DNA table in the order A C G T: positions 4, 11 and 12 hold nothing.
    WorkingMatrix w{};
    // These are the only cells that are not 0, and none equals 500, the score a transition would
    // get, so a write to a wrong cell shows.
    w[A][A] = 1000;
    w[A][G] = w[G][A] = -900;
    // Transitions are found by position in the DNA order, 0 with 4 and 2 with 11 and 12, not by
    // letter. In this order G stands at position 2, so the A-G pair is not reached and keeps -900.
    apply_transitions(w, xref_of({A, C, G, T}), 0.5f);
    EXPECT_EQ(w[A][G], -900);
    EXPECT_EQ(w[G][A], -900);
    for (const auto& row : w)
        for (int v : row)
            if (v != 0 && v != 1000 && v != -900) ADD_FAILURE() << "cell changed to " << v;
}

TEST(Transitions, WeightIsTakenOfTheAACellWhateverTheFirstLetter) {
    // A user order beginning G . A . C: the pair of positions 0 and 4 is G-C.
    WorkingMatrix w{};
    w[A][A] = 1000;
    // G-G differs from A-A on purpose: weighing the first letter's own diagonal would give 300
    // instead of 500.
    w[G][G] = 600;
    apply_transitions(w, xref_of({G, -1, A, -1, C}), 0.5f);
    EXPECT_EQ(w[G][C], 500);
    EXPECT_EQ(w[C][G], 500);
    // A stands at position 2, whose partners 11 and 12 are empty here, so A-G is not taken for a
    // transition.
    EXPECT_EQ(w[A][G], 0);
}

// A-A 1000: weights up to 100 give 1000 x weight; beyond +-100 a transition scores as at
// +-100, so its cell stays far inside the int range whatever the weight; NaN scores 0.
TEST(Transitions, WeightsBeyondAHundredCountAsAHundred) {
    // Converting a float outside the int range, or a NaN, to int is undefined in C++, so the
    // weight has to be bounded before the product is converted.
    const struct {
        float weight;
        int expected;
    } cases[] = {
        {0.5f, 500},
        {100.0f, 100000},
        {-100.0f, -100000},
        {1e4f, 100000},
        {-1e30f, -100000},
        {std::numeric_limits<float>::infinity(), 100000},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        WorkingMatrix w{};
        w[A][A] = 1000;
        apply_transitions(w, def_dna_xref(), c.weight);
        EXPECT_EQ(w[A][G], c.expected) << c.weight;
        EXPECT_EQ(w[T][C], c.expected) << c.weight;
    }
}

// ---------------------------------------------------------------------------------------------
// Alignment score
// ---------------------------------------------------------------------------------------------

TEST(ScoreMatrixChoice, AlwaysBlosum45KeepingNegatives) {
    Captured io;
    WorkingMatrix w{};
    // No settings are passed, so neither the matrix names nor the choice about negatives can
    // influence this stage. 131 is the average of blosum45mt at factor 100.
    EXPECT_EQ(choose_score_matrix(io.console, w), 131);
    EXPECT_EQ(w[A][A], 500);
    EXPECT_EQ(w[res_index(amino_acid_codes, 'W')][res_index(amino_acid_codes, 'W')], 1500);
    // The C-W score of -5 is the lowest in the table. A shift would have made this cell 0 and
    // raised A-A from 500 to 1000.
    EXPECT_EQ(w[C][res_index(amino_acid_codes, 'W')], -500);
    EXPECT_EQ(w[A][gap_pos1], 0);
}

} // namespace
} // namespace malvorn
