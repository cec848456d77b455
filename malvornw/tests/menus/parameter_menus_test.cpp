// The parameter menus: the working copies loaded and stored by the sequence type, every value
// with its range, the protein gap menu and its residue list, and the matrix menus with
// built-in choices and user files.
#include <gtest/gtest.h>

#include <string>

#include "menu_session.h"
#include "menus/parameter_menus.h"

namespace malvorn::test {
namespace {

// The line breaks are part of the text, so counting this string counts whole refusals rather than
// stray mentions of the words.
const std::string unrecognised = "\n\nUnrecognised Command\n\n";

// Loads a sequence file from the main menu; `protein` picks the globins, otherwise DNA.
std::string load(bool protein) {
    // Both lines answer the main menu: item 1, then a file name. The session is back at the main
    // menu afterwards, so a caller appends its own script starting from there, as in "2\n5\n" for
    // the pairwise parameters.
    return protein ? "1\nglobins4.fa\n" : "1\ndna.fa\n";
}

using ParameterMenus = MenuSessionTest;

TEST_F(ParameterMenus, PairwiseScreenWithProteinDefaults) {
    // After item 2 and then item 5, the first empty line leaves the parameter screen, the second
    // leaves the menu above it, and x ends the session from the main menu. A script with one empty
    // line too few would hand x to a submenu instead.
    run(load(true) + "2\n5\n\n\nx\n");
    EXPECT_TRUE(shows("\n\n\n ********* PAIRWISE ALIGNMENT PARAMETERS *********\n\n\n"
                      "     Slow/Accurate alignments:\n\n"
                      "     1. Gap Open Penalty       :10.00\n"
                      "     2. Gap Extension Penalty  :0.10\n"
                      "     3. Protein weight matrix  :Gonnet 250\n"
                      "     4. DNA weight matrix      :IUB\n"
                      "\n"
                      "     Fast/Approximate alignments:\n\n"
                      "     5. Gap penalty            :3\n"
                      "     6. K-tuple (word) size    :1\n"
                      "     7. No. of top diagonals   :5\n"
                      "     8. Window size            :5\n\n"
                      "     9. Toggle Slow/Fast pairwise alignments = SLOW\n\n"
                      "     H. HELP\n\n\n"
                      "Enter number (or [RETURN] to exit): "));
}

TEST_F(ParameterMenus, PairwiseScreenWithDnaDefaults) {
    // Item 9 flips the slow/fast choice and the screen is drawn again, which is why FAST is
    // expected below where the protein screen shows SLOW.
    run(load(false) + "2\n5\n9\n\n\nx\n");
    EXPECT_TRUE(shows("     1. Gap Open Penalty       :15.00\n"
                      "     2. Gap Extension Penalty  :6.66\n"));
    EXPECT_TRUE(shows("     5. Gap penalty            :5\n"
                      "     6. K-tuple (word) size    :2\n"
                      "     7. No. of top diagonals   :4\n"
                      "     8. Window size            :4\n\n"));
    EXPECT_TRUE(shows("     9. Toggle Slow/Fast pairwise alignments = FAST\n\n"));
}

// Every value of the pairwise menu changed, with DNA and with protein loaded: the members of
// the loaded type change, those of the other type keep their defaults.
TEST_F(ParameterMenus, PairwiseValuesGoToTheLoadedType) {
    // The answers go in pairs, item number then value: 1 takes 22.5, 2 takes 3.25, 5 takes 44, 6
    // takes 2, 7 takes 11 and 8 takes 12. The k-tuple is 2 because protein accepts no more than
    // that, so one script can serve both types.
    const std::string edits = "1\n22.5\n2\n3.25\n5\n44\n6\n2\n7\n11\n8\n12\n";
    for (bool protein : {true, false}) {
        Session& s = run(load(protein) + "2\n5\n" + edits + "\n\nx\n");
        const Settings& st = s.program.settings;
        const float go = protein ? st.prot_pw_go_penalty : st.dna_pw_go_penalty;
        const float ge = protein ? st.prot_pw_ge_penalty : st.dna_pw_ge_penalty;
        // Exact comparison works here because 22.5 and 3.25 have exact binary forms.
        EXPECT_EQ(go, 22.5f) << protein;
        EXPECT_EQ(ge, 3.25f) << protein;
        EXPECT_EQ(protein ? st.prot_wind_gap : st.dna_wind_gap, 44) << protein;
        EXPECT_EQ(protein ? st.prot_ktup : st.dna_ktup, 2) << protein;
        EXPECT_EQ(protein ? st.prot_signif : st.dna_signif, 11) << protein;
        EXPECT_EQ(protein ? st.prot_window : st.dna_window, 12) << protein;
        // The other type's members are untouched.
        EXPECT_EQ(protein ? st.dna_pw_go_penalty : st.prot_pw_go_penalty, protein ? 15.0f : 10.0f);
        // 6.66 and 0.1 have no exact binary form, so these defaults compare equal only while the
        // settings hold the same rounded float as the literals.
        EXPECT_EQ(protein ? st.dna_pw_ge_penalty : st.prot_pw_ge_penalty, protein ? 6.66f : 0.1f);
        EXPECT_EQ(protein ? st.dna_wind_gap : st.prot_wind_gap, protein ? 5 : 3);
        EXPECT_EQ(protein ? st.dna_ktup : st.prot_ktup, protein ? 2 : 1);
        EXPECT_EQ(protein ? st.dna_signif : st.prot_signif, protein ? 4 : 5);
        EXPECT_EQ(protein ? st.dna_window : st.prot_window, protein ? 4 : 5);
        // The prompt prints the same number twice in different forms: two decimals after
        // "Currently:" and one decimal in the brackets, so 15 appears as 15.00 and as [15.0].
        EXPECT_TRUE(
            shows("Gap Open Penalty Currently: " + std::string(protein ? "10.00" : "15.00") +
                  "\nEnter number (0.0-100.0)   [" + (protein ? "10.0" : "15.0") + "]: "));
        EXPECT_TRUE(shows("Gap Extension Penalty Currently: "));
        EXPECT_TRUE(shows("Gap Penalty Currently: "));
        EXPECT_TRUE(shows("Top diagonals Currently: "));
        EXPECT_TRUE(shows("Window size Currently: "));
        EXPECT_TRUE(shows("     1. Gap Open Penalty       :22.50\n"));
    }
}

TEST_F(ParameterMenus, PairwiseRanges) {
    // DNA takes a k-tuple of 4; protein refuses 3 and asks again.
    Session& d = run(load(false) + "2\n5\n6\n4\n\n\nx\n");
    // The checks follow the run they belong to, before the next session starts, since shows() and
    // count() are not told which session to look at.
    EXPECT_EQ(d.program.settings.dna_ktup, 4);
    EXPECT_TRUE(shows("K-tuple Currently: 2\nEnter number (1..4)    [2]: "));
    Session& p = run(load(true) + "2\n5\n6\n3\n2\n\n\nx\n");
    EXPECT_EQ(p.program.settings.prot_ktup, 2);
    // The error follows the prompt directly in the expected text because the typed 3 is not echoed
    // into the output. The same question then takes the 2, which replaces the default of 1.
    EXPECT_TRUE(shows("Enter number (1..2)    [1]: ERROR: Max. value=2\n\n"));
    // Gap penalty 1..500, diagonals and window 1..50, extension up to 10.
    Session& r = run(load(true) + "2\n5\n5\n501\n0\n\n7\n51\n\n8\n51\n\n2\n10.5\n\n\n\nx\n");
    EXPECT_TRUE(shows("ERROR: Max. value=500\n\n"));
    EXPECT_TRUE(shows("ERROR: Min. value=1\n\n"));
    // One refusal comes from the diagonals and one from the window, each answered with 51. The
    // line breaks after 50 keep the gap penalty's "Max. value=500" out of this count.
    EXPECT_EQ(count("ERROR: Max. value=50\n\n"), 2);
    EXPECT_TRUE(shows("ERROR: Max. value=10.0\n\n"));
    // 501 and 0 are both refused, and the empty answer that follows keeps the old value of 3.
    EXPECT_EQ(r.program.settings.prot_wind_gap, 3);
}

TEST_F(ParameterMenus, MultipleScreenAndValuesByType) {
    run(load(true) + "2\n6\n\n\nx\n");
    EXPECT_TRUE(shows("\n\n\n ********* MULTIPLE ALIGNMENT PARAMETERS *********\n\n\n"
                      "     1. Gap Opening Penalty              :10.00\n"
                      "     2. Gap Extension Penalty            :0.20\n"
                      "     3. Delay divergent sequences        :30 %\n\n"
                      "     4. DNA Transitions Weight           :0.50\n\n"
                      "     5. Protein weight matrix            :Gonnet series\n"
                      "     6. DNA weight matrix                :IUB\n"
                      "     7. Use negative matrix              :OFF\n\n"
                      "     8. Protein Gap Parameters\n\n"
                      "     H. HELP\n\n\n"
                      "Enter number (or [RETURN] to exit): "));
    // Items 1 to 4 are each followed by a value, but 7 stands alone because it is a toggle and
    // asks nothing.
    const std::string edits = "1\n7.5\n2\n0.75\n3\n45\n4\n0.25\n7\n";
    for (bool protein : {true, false}) {
        Session& s = run(load(protein) + "2\n6\n" + edits + "\n\nx\n");
        const Settings& st = s.program.settings;
        EXPECT_EQ(protein ? st.prot_gap_open : st.dna_gap_open, 7.5f);
        EXPECT_EQ(protein ? st.prot_gap_extend : st.dna_gap_extend, 0.75f);
        EXPECT_EQ(protein ? st.dna_gap_open : st.prot_gap_open, protein ? 15.0f : 10.0f);
        EXPECT_EQ(protein ? st.dna_gap_extend : st.prot_gap_extend, protein ? 6.66f : 0.2f);
        // The cutoff, the transition weight and the negative matrix flag are single members shared
        // by both types, so these checks do not depend on `protein`.
        EXPECT_EQ(st.divergence_cutoff, 45);
        EXPECT_EQ(st.transition_weight, 0.25f);
        // The flag is flipped once per session, so finding it set in both passes also shows that
        // the second session starts from OFF again and not from what the first one left.
        EXPECT_TRUE(st.neg_matrix);
        EXPECT_TRUE(shows("Gap Opening Penalty Currently: "));
        EXPECT_TRUE(shows("Min Identity Currently: 30\nEnter number (0..100)    [30]: "));
        EXPECT_TRUE(shows("Transition Weight Currently: 0.50\nEnter number (0.0-1.0)   [0.5]: "));
        EXPECT_TRUE(shows("     3. Delay divergent sequences        :45 %\n\n"));
        EXPECT_TRUE(shows("     7. Use negative matrix              :ON\n\n"));
    }
}

TEST_F(ParameterMenus, ProteinGapMenu) {
    // The first 8 opens the protein gap menu from the multiple alignment parameters, while the
    // second is the distance typed for item 4. Three empty lines are needed at the end, one for
    // each nested menu. No sequences have to be loaded to reach this screen.
    Session& s = run("2\n6\n8\n1\n2\n4\n8\n5\n\n\n\nx\n");
    EXPECT_TRUE(shows("\n\n\n ********* PROTEIN GAP PARAMETERS *********\n\n\n\n"
                      "     1. Toggle Residue-Specific Penalties :ON\n\n"
                      "     2. Toggle Hydrophilic Penalties      :ON\n"
                      "     3. Hydrophilic Residues              :GPSNDQEKR\n\n"
                      "     4. Gap Separation Distance           :0\n"
                      "     5. Toggle End Gap Separation         :OFF\n\n"
                      "     H. HELP\n\n\n"
                      "Enter number (or [RETURN] to exit): "));
    // Both OFF lines are matched as one string, so the match needs a screen drawn after the second
    // toggle; the screen between the two toggles still has the hydrophilic line ON.
    EXPECT_TRUE(shows("     1. Toggle Residue-Specific Penalties :OFF\n\n"
                      "     2. Toggle Hydrophilic Penalties      :OFF\n"));
    EXPECT_TRUE(shows("Gap Separation Distance Currently: 0\nEnter number (0..100)    [0]: "));
    const Settings& st = s.program.settings;
    // These two flags run opposite to the screen: ON is stored as false and OFF as true. The end
    // gap flag below is stored the direct way round.
    EXPECT_TRUE(st.no_pref_penalties);
    EXPECT_TRUE(st.no_hyd_penalties);
    EXPECT_EQ(st.gap_dist, 8);
    EXPECT_TRUE(st.use_endgaps);
}

TEST_F(ParameterMenus, HydrophilicResidueEntry) {
    struct Case {
        const char* current;
        const char* typed;
        const char* expected;
    };
    // Letters are upper-cased and reading stops at the first character that is not a letter, so
    // "ab1cd" gives "AB" and "1ab" gives an empty list. The current list's length caps the result:
    // nine letters of "GPSNDQEKRHW" are kept against a list of nine, but two of "cdef" against
    // "AB". An empty answer keeps the current list.
    const Case cases[] = {
        {"GPSNDQEKR", "ab1cd", "AB"},   {"GPSNDQEKR", "GPSNDQEKRHW", "GPSNDQEKR"},
        {"GPSNDQEKR", "", "GPSNDQEKR"}, {"GPSNDQEKR", "kr", "KR"},
        {"GPSNDQEKR", "1ab", ""},       {"AB", "cdef", "CD"},
    };
    // The function is called directly here, so every case is covered without a session; the run
    // below then checks that the menu stores and displays its result.
    for (const Case& c : cases)
        EXPECT_EQ(typed_residues(c.current, c.typed), c.expected) << c.typed;
    Session& s = run("2\n6\n8\n3\nab1cd\n\n\n\nx\n");
    EXPECT_EQ(s.program.settings.hyd_residues, "AB");
    EXPECT_TRUE(shows("Hydrophilic Residues Currently: GPSNDQEKR\n"
                      "Enter residues (or [RETURN] to quit): "));
    EXPECT_TRUE(shows("     3. Hydrophilic Residues              :AB\n\n"));
}

// ---------------------------------------------------------------------------------------------
// Matrix menus
// ---------------------------------------------------------------------------------------------

TEST_F(ParameterMenus, MatrixMenuScreenAndBuiltInChoices) {
    // A matrix menu stays open after a choice and is drawn again with the new current matrix, so
    // each one needs its own empty line to leave before the next item number is typed.
    Session& s = run("2\n5\n3\n1\n\n4\n2\n\n\n\nx\n");
    EXPECT_TRUE(shows("\n\n\n ********* PROTEIN WEIGHT MATRIX MENU *********\n\n\n"
                      "     1. BLOSUM 30\n"
                      "     2. PAM 350\n"
                      "     3. Gonnet 250\n"
                      "     4. Identity matrix\n"
                      "     5. User defined\n"
                      "     H. HELP\n\n"
                      "     -- Current matrix is the Gonnet 250 --\n"
                      "\n\nEnter number (or [RETURN] to exit): "));
    EXPECT_TRUE(shows("     -- Current matrix is the BLOSUM 30 --\n"));
    EXPECT_TRUE(shows(" ********* DNA WEIGHT MATRIX MENU *********\n\n\n"
                      "     1. IUB\n"
                      "     2. MALVORNW(1.6)\n"
                      "     3. User defined\n"
                      "     H. HELP\n\n"
                      "     -- Current matrix is the IUB --\n"));
    const Settings& st = s.program.settings;
    // The stored number is the menu position, while the stored name is a short lower-case word
    // that differs from the label on the screen: "blosum" for "BLOSUM 30".
    EXPECT_EQ(st.pw_matnum, 1);
    EXPECT_EQ(st.pw_mtrxname, "blosum");
    EXPECT_EQ(st.pw_dnamatnum, 2);
    EXPECT_EQ(st.pw_dnamtrxname, "malvornw");
    EXPECT_TRUE(shows("     3. Protein weight matrix  :BLOSUM 30\n"
                      "     4. DNA weight matrix      :MALVORNW(1.6)\n"));
    // The multiple alignment matrices are their own choices.
    EXPECT_EQ(st.matnum, 3);
    EXPECT_EQ(st.dnamatnum, 1);
    // The matrices are items 5 and 6 in this menu, not 3 and 4 as in the pairwise one, and the
    // same choice 2 is labelled "PAM series" here instead of "PAM 350".
    Session& m = run("2\n6\n5\n2\n\n6\n2\n\n\n\nx\n");
    EXPECT_EQ(m.program.settings.matnum, 2);
    EXPECT_EQ(m.program.settings.mtrxname, "pam");
    EXPECT_EQ(m.program.settings.dnamatnum, 2);
    EXPECT_EQ(m.program.settings.pw_matnum, 3);
    EXPECT_TRUE(shows("     5. Protein weight matrix            :PAM series\n"));
}

TEST_F(ParameterMenus, MatrixMenuRefusesNumbersOutsideTheList) {
    Session& s = run("2\n5\n3\n0\n6\n9\nz\n\n4\n4\n\n\n\nx\n");
    // Four refusals come from the protein menu (0, 6, 9 and z). The fifth is the second 4, typed
    // in the DNA menu, whose list ends at 3 although 4 is a valid protein choice.
    EXPECT_EQ(count(unrecognised), 5);
    EXPECT_EQ(s.program.settings.pw_matnum, 3);
    EXPECT_EQ(s.program.settings.pw_dnamatnum, 1);
}

TEST_F(ParameterMenus, UserMatrixFiles) {
    // A good file becomes the choice and is shown with its name; a bad one keeps it.
    Session& s = run("2\n5\n3\n5\nprotein.mat\n5\nshort.mat\n\n\n\nx\n");
    const Settings& st = s.program.settings;
    EXPECT_EQ(st.pw_matnum, 5);
    EXPECT_EQ(st.pw_mtrxname, "protein.mat");
    EXPECT_TRUE(shows("Enter name of the matrix file: "));
    // The line is drawn once after protein.mat is accepted and once more after short.mat is
    // refused, which shows that the refusal left the earlier user matrix in place.
    EXPECT_EQ(count("     -- Current matrix is the User defined (file = protein.mat)--\n"), 2);
    EXPECT_TRUE(shows("     3. Protein weight matrix  :User defined\n"));
    // The table read is in the pairwise store.
    EXPECT_NE(s.program.user_matrices.pw_usermat[0], 0);
    // From a built-in choice, a bad file or a missing one keeps the built-in matrix.
    Session& b = run("2\n6\n5\n5\nshort.mat\n5\nnone.mat\n\n6\n3\nnone.mat\n\n\n\nx\n");
    EXPECT_EQ(b.program.settings.matnum, 3);
    EXPECT_EQ(b.program.settings.mtrxname, "gonnet");
    EXPECT_EQ(b.program.settings.dnamatnum, 1);
    // One message comes from the protein menu and one from the DNA menu, where the user file is
    // item 3 instead of 5.
    EXPECT_EQ(count("\n\nERROR: Cannot find matrix file [none.mat]\n\n"), 2);
    // The protein menu is drawn on entry, after short.mat and after none.mat, each time with the
    // built-in series still current.
    EXPECT_EQ(count("     -- Current matrix is the Gonnet series --\n"), 3);
}

TEST_F(ParameterMenus, UserMatrixAfterASeriesKeepsTheSeries) {
    // The series comes from the command line, and so do the sequences, so the script starts at
    // item 2 without loading a file first.
    Session& s = run("2\n6\n5\n5\nprotein.mat\n\n\n\nx\n",
                     {"globins4.fa", "/matrix=series.ser", "/interactive"});
    // Choosing a single matrix file replaces the number and the name but leaves the series flag
    // set, so code reading these settings can meet user_series together with the name of a plain
    // matrix file.
    EXPECT_TRUE(s.program.settings.user_series);
    EXPECT_EQ(s.program.settings.matnum, 5);
    EXPECT_EQ(s.program.settings.mtrxname, "protein.mat");
}

} // namespace
} // namespace malvorn::test
