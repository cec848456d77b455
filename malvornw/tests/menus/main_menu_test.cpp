// The main, work, format and structure menus: their screens, keys, toggles and the runs they
// start, driven by typed answers.
#include <gtest/gtest.h>

#include <string>

#include "menu_session.h"
#include "menus/structure_menus.h"

namespace malvorn::test {
namespace {

// The main menu as it must look with the delivered revision.
const std::string main_screen = "\n\n\n"
                                " **************************************************************\n"
                                " ******** MALVORN W (1.8) Multiple Sequence Alignments  ********\n"
                                " **************************************************************\n"
                                "\n\n"
                                "     1. Sequence Input From Disc\n"
                                "     2. Multiple Alignments\n"
                                "     3. Profile / Structure Alignments\n"
                                "     4. Phylogenetic trees\n"
                                "\n"
                                "     S. Execute a system command\n"
                                "     H. HELP\n"
                                "     X. EXIT (leave program)\n\n\n"
                                "Your choice: ";

const std::string multiple_screen = "\n\n\n"
                                    "****** MULTIPLE ALIGNMENT MENU ******\n"
                                    "\n\n"
                                    "    1.  Do complete multiple alignment now (Slow/Accurate)\n"
                                    "    2.  Produce guide tree file only\n"
                                    "    3.  Do alignment using old guide tree file\n\n"
                                    "    4.  Toggle Slow/Fast pairwise alignments = SLOW\n\n"
                                    "    5.  Pairwise alignment parameters\n"
                                    "    6.  Multiple alignment parameters\n\n"
                                    "    7.  Reset gaps before alignment? = OFF\n"
                                    "    8.  Toggle screen display          = ON\n"
                                    "    9.  Output format options\n"
                                    "\n"
                                    "    S.  Execute a system command\n"
                                    "    H.  HELP\n"
                                    "    or press [RETURN] to go back to main menu\n\n\n"
                                    "Your choice: ";

const std::string unrecognised = "\n\nUnrecognised Command\n\n";

// The answers that load the four globins from the main menu.
const std::string load_globins = "1\nglobins4.fa\n";

// ---------------------------------------------------------------------------------------------
// The loop: screens, keys, leaving, end of input
// ---------------------------------------------------------------------------------------------

using MenuLoop = MenuSessionTest;

TEST_F(MenuLoop, MainMenuScreenAndExit) {
    Session& s = run("x\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(output(), main_screen);
}

TEST_F(MenuLoop, EmptyLineInTheMainMenuIsUnrecognised) {
    run("\nQ\n");
    EXPECT_EQ(output(), main_screen + unrecognised + main_screen);
}

TEST_F(MenuLoop, EmptyLineGoesBackFromAWorkMenu) {
    run("2\n\nX\n");
    EXPECT_EQ(output(), main_screen + multiple_screen + main_screen);
}

TEST_F(MenuLoop, QAndXGoBackFromWorkMenusButNotFromOptionMenus) {
    for (const char* keys : {"2\nq\nx\n", "3\nX\nx\n", "4\nQ\nx\n"}) {
        Session& s = run(keys);
        EXPECT_EQ(s.status, 0) << keys;
        EXPECT_EQ(count("Your choice: "), 3) << keys;
        EXPECT_EQ(count(unrecognised), 0) << keys;
    }
    // The format menu takes Q and X as unknown choices and leaves only on RETURN.
    run("2\n9\nq\nX\n\n\nx\n");
    EXPECT_EQ(count(unrecognised), 2);
    EXPECT_EQ(count(" ********* Format of Alignment Output *********\n"), 3);
}

TEST_F(MenuLoop, EndOfInputEndsTheProgramWithStatusZeroAtEveryLevel) {
    // Scripts that stop in the main menu, a work menu, an option menu, a parameter menu, a
    // matrix menu, and one whose last line has no line feed.
    for (const char* keys : {"", "\n\n", "2\n", "2\n9\n", "2\n5\n", "2\n5\n3\n", "3\n0\n3\n",
                             "4\n6", "2\n9\n3", "1\n"}) {
        Session& s = run(keys);
        EXPECT_EQ(s.status, 0) << '"' << keys << '"';
    }
}

TEST_F(MenuLoop, LowerCaseChoicesActLikeUpperCase) {
    // h, H and ? show the same help; x leaves like X. Every pause of the help is answered.
    const std::string pauses(20, '\n');
    run("H" + pauses);
    const std::string upper = output();
    EXPECT_NE(upper.find("Press [RETURN] to continue: "), std::string::npos);
    run("h" + pauses);
    EXPECT_EQ(output(), upper);
    run("?" + pauses);
    EXPECT_EQ(output(), upper);
    run("2\nh" + pauses);
    EXPECT_TRUE(shows(multiple_screen));
    EXPECT_EQ(output().find(upper.substr(main_screen.size(), 200)), std::string::npos);
}

TEST_F(MenuLoop, UnknownChoicesAreUnrecognisedEverywhere) {
    run("7\n2\nZ\n\n4\n9\n6\n9\n\n\n3\n0\nX\n3\n9\n\n\n\nx\n");
    // Main 7, multiple alignment Z, tree 9, tree format 9, structure X, structure output 9.
    EXPECT_EQ(count(unrecognised), 6);
}

// Every menu shows its own help section: the first line of each section's text.
TEST_F(MenuLoop, HelpFromEveryMenu) {
    const std::string help = read_text(MALVORN_HELP_FILE);
    struct Case {
        const char* keys;
        char section;
    };
    const Case cases[] = {
        {"H\n", '1'},       {"2\nH\n", '2'},       {"2\n5\nH\n", '3'}, {"2\n6\nH\n", '4'},
        {"2\n9\nH\n", '5'}, {"3\nH\n", '6'},       {"4\nH\n", '7'},    {"2\n5\n3\nH\n", '8'},
        {"4\n6\nH\n", '0'}, {"2\n6\n8\nH\n", 'A'}, {"3\n0\nH\n", 'B'}, {"3\n0\n3\n?\n", 'C'},
    };
    for (const Case& c : cases) {
        // The section's first shown line: the first after its marker that does not begin with
        // "<".
        const std::string marker = std::string(">>HELP ") + c.section;
        const auto at = help.find(marker);
        ASSERT_NE(at, std::string::npos) << c.section;
        auto begin = help.find('\n', at) + 1;
        while (help[begin] == '<') begin = help.find('\n', begin) + 1;
        const std::string first_line = help.substr(begin, help.find('\n', begin) - begin + 1);
        // Answer every pause, then leave.
        run(std::string(c.keys) + std::string(40, '\n') + "x\n");
        EXPECT_TRUE(shows(first_line)) << c.section << ": " << first_line;
    }
}

// ---------------------------------------------------------------------------------------------
// Toggles and values of the menus of runs
// ---------------------------------------------------------------------------------------------

using MenuValues = MenuSessionTest;

TEST_F(MenuValues, ResetGapsTurnsResetAllOffOnlyWhenTurnedOn) {
    // Turned on: reset_alignments_all goes off.
    Session& s = fresh("7\n\n");
    s.program.settings.reset_alignments_all = true;
    multiple_align_menu(s.program, s.menus);
    EXPECT_TRUE(s.program.settings.reset_alignments_new);
    EXPECT_FALSE(s.program.settings.reset_alignments_all);
    EXPECT_TRUE(shows("    7.  Reset gaps before alignment? = ON\n"));
    // Turned off: reset_alignments_all stays as it was.
    Session& t = fresh("7\n\n");
    t.program.settings.reset_alignments_new = true;
    t.program.settings.reset_alignments_all = true;
    multiple_align_menu(t.program, t.menus);
    EXPECT_FALSE(t.program.settings.reset_alignments_new);
    EXPECT_TRUE(t.program.settings.reset_alignments_all);
}

TEST_F(MenuValues, WorkMenuToggles) {
    Session& s = run("2\n4\n8\n\n3\n5\n8\n\n4\n2\n3\n\nx\n");
    const Settings& st = s.program.settings;
    EXPECT_FALSE(st.quick_pairalign); // turned over twice
    EXPECT_TRUE(st.showaln);
    EXPECT_TRUE(st.tossgaps);
    EXPECT_TRUE(st.kimura);
    EXPECT_TRUE(shows("    1.  Do complete multiple alignment now (Fast/Approximate)\n"));
    EXPECT_TRUE(shows("    4.  Toggle Slow/Fast pairwise alignments = FAST\n\n"));
    EXPECT_TRUE(shows("    8.  Toggle screen display          = OFF\n"));
    EXPECT_TRUE(shows("    4.  Align sequences to 1st. profile (Slow/Accurate)\n\n"));
    EXPECT_TRUE(shows("    8.  Toggle screen display                = ON\n"));
    EXPECT_TRUE(shows("    2.  Exclude positions with gaps?        = ON\n"
                      "    3.  Correct for multiple substitutions? = ON\n"));
}

TEST_F(MenuValues, AlignmentFormatMenu) {
    Session& s = run("2\n9\n1\n2\n3\n4\n5\n6\n7\n8\n0\n\n\nx\n");
    const Settings& st = s.program.settings;
    EXPECT_FALSE(st.output_malvorn);
    EXPECT_TRUE(st.output_nbrf && st.output_gcg && st.output_phylip && st.output_gde);
    EXPECT_FALSE(st.lowercase);
    EXPECT_TRUE(st.cl_seq_numbers);
    EXPECT_EQ(st.output_order, 0);
    EXPECT_TRUE(st.save_parameters);
    const std::string changed = " ********* Format of Alignment Output *********\n\n\n"
                                "     1. Toggle MALVORN format output     =  OFF\n"
                                "     2. Toggle NBRF/PIR format output    =  ON\n"
                                "     3. Toggle GCG/MSF format output     =  ON\n"
                                "     4. Toggle PHYLIP format output      =  ON\n"
                                "     5. Toggle GDE format output         =  ON\n\n"
                                "     6. Toggle GDE output case           =  UPPER\n"
                                "     7. Toggle MALVORNW sequence numbers =  ON\n"
                                "     8. Toggle output order              =  INPUT FILE\n\n"
                                "     9. Create alignment output file(s) now?\n\n"
                                "     0. Toggle parameter output          = ON\n"
                                "\n     H. HELP\n\n\n"
                                "Enter number (or [RETURN] to exit): ";
    EXPECT_TRUE(shows(changed));
    EXPECT_TRUE(shows("     8. Toggle output order              =  ALIGNED\n\n"));
}

TEST_F(MenuValues, WritingTheAlignmentNowNeedsSequences) {
    run("2\n9\n9\n\n\nx\n");
    EXPECT_TRUE(shows("\n\nERROR: No sequences loaded\n\n"));
    // With sequences: the file name is proposed and written.
    run(load_globins + "2\n9\n9\n\n\n\nx\n");
    EXPECT_TRUE(shows("\nEnter a name for the MALVORN output file  [globins4.aln]: "));
    EXPECT_TRUE(shows("MALVORN-Alignment file created  [globins4.aln]"));
    EXPECT_TRUE(exists("globins4.aln"));
}

TEST_F(MenuValues, TreeFormatMenu) {
    Session& s = run("4\n6\n1\n2\n3\n4\n\n\nx\n");
    const Settings& st = s.program.settings;
    EXPECT_TRUE(st.output_tree_malvorn);
    EXPECT_FALSE(st.output_tree_phylip);
    EXPECT_TRUE(st.output_tree_distances);
    EXPECT_EQ(st.bootstrap_format, 2);
    EXPECT_TRUE(shows(" ****** Format of Phylogenetic Tree Output ******\n\n\n"
                      "     1. Toggle MALVORN format tree output    =  OFF\n"
                      "     2. Toggle Phylip format tree output     =  ON\n"
                      "     3. Toggle Phylip distance matrix output =  OFF\n\n"
                      "     4. Toggle Phylip bootstrap positions    =  BRANCH LABELS\n\n"
                      "\n     H. HELP\n\n\n"
                      "Enter number (or [RETURN] to exit): "));
    EXPECT_TRUE(shows("     4. Toggle Phylip bootstrap positions    =  NODE LABELS\n\n"));
    // And back to branch labels.
    Session& t = run("4\n6\n4\n4\n\n\nx\n");
    EXPECT_EQ(t.program.settings.bootstrap_format, 1);
}

TEST_F(MenuValues, SecondaryStructureMenu) {
    const std::string screen = " ********* SECONDARY STRUCTURE OPTIONS *********\n\n\n"
                               "     1. Use profile 1 secondary structure / penalty mask  = YES\n"
                               "     2. Use profile 2 secondary structure / penalty mask  = YES\n"
                               "\n"
                               "     3. Output in alignment  = Secondary Structure\n\n"
                               "     4. Helix gap penalty                     :4\n"
                               "     5. Strand gap penalty                    :4\n"
                               "     6. Loop gap penalty                      :1\n"
                               "     7. Secondary structure terminal penalty  :2\n"
                               "     8. Helix terminal positions       within :3      outside :0\n"
                               "     9. Strand terminal positions      within :1      outside :1\n"
                               "\n\n     H. HELP\n\n\n"
                               "Enter number (or [RETURN] to exit): ";
    // 1, 2 off; 4 to 6 with an out-of-range answer first; 7 to 5; 8 and 9 pairs.
    Session& s = run("3\n0\n1\n2\n4\n7\n5\n10\n6\n6\n0\n2\n7\n5\n8\n1\n2\n9\n3\n0\n\n\nx\n");
    EXPECT_TRUE(shows(screen));
    const Settings& st = s.program.settings;
    EXPECT_FALSE(st.use_ss1);
    EXPECT_FALSE(st.use_ss2);
    EXPECT_EQ(st.helix_penalty, 7);
    EXPECT_EQ(st.strand_penalty, 6);
    EXPECT_EQ(st.loop_penalty, 2);
    EXPECT_EQ(st.helix_end_penalty, 5);
    EXPECT_EQ(st.strand_end_penalty, 5);
    EXPECT_EQ(st.helix_end_minus, 1);
    EXPECT_EQ(st.helix_end_plus, 2);
    EXPECT_EQ(st.strand_end_minus, 3);
    EXPECT_EQ(st.strand_end_plus, 0);
    EXPECT_TRUE(shows("Helix Penalty Currently: 4\nEnter number (1..9)    [4]: "));
    EXPECT_TRUE(shows("Strand Gap Penalty Currently: 4\nEnter number (1..9)    [4]: ERROR: "
                      "Max. value=9\n\n"));
    EXPECT_TRUE(shows("Loop Gap Penalty Currently: 1\nEnter number (1..9)    [1]: ERROR: Min. "
                      "value=1\n\n"));
    EXPECT_TRUE(shows("Secondary Structure Terminal Penalty Currently: 2\n"));
    EXPECT_TRUE(shows("     7. Secondary structure terminal penalty  :5\n"));
    EXPECT_TRUE(shows("Helix Terminal Positions Currently: \n"
                      "        within helix: 3     outside helix: 0\n"
                      "Enter number of residues within helix (0..3)    [3]: "
                      "Enter number of residues outside helix (0..3)    [0]: "));
    EXPECT_TRUE(shows("Strand Terminal Positions Currently: \n"
                      "        within strand: 1     outside strand: 1\n"
                      "Enter number of residues within strand (0..3)    [1]: "
                      "Enter number of residues outside strand (0..3)    [1]: "));
}

TEST_F(MenuValues, SecondaryStructureOutputMenu) {
    const std::string screen = "\n\n\n ********* Secondary Structure Output Menu *********\n\n\n"
                               "     1. Secondary Structure\n"
                               "     2. Gap Penalty Mask\n"
                               "     3. Structure and Penalty Mask\n"
                               "     4. None\n"
                               "     H. HELP\n\n"
                               "     -- Current output is Secondary Structure --\n"
                               "\n\nEnter number (or [RETURN] to exit): ";
    struct Case {
        const char* keys; // typed in the output menu, starting from output `start`
        int start;
        int expected;
    };
    const Case cases[] = {
        {"1\n", 2, 0}, {"2\n", 0, 1}, {"3\n", 0, 2}, {"4\n", 0, 3},
        {"\n", 2, 2},  {"q\n", 3, 0}, {"X\n", 1, 0}, {"7\n0\n4\n", 0, 3},
    };
    for (const Case& c : cases) {
        Session& s = fresh(c.keys);
        s.program.settings.output_struct_penalties = c.start;
        EXPECT_EQ(secstroutput_options(s.program), c.expected) << c.keys;
    }
    run("3\n0\n3\n\n\n\nx\n");
    EXPECT_TRUE(shows(screen));
    Session& s = run("3\n0\n3\n3\n\n\nx\n");
    EXPECT_EQ(s.program.settings.output_struct_penalties, 2);
    EXPECT_TRUE(shows("     3. Output in alignment  = Structure and Penalty Mask\n\n"));
}

// ---------------------------------------------------------------------------------------------
// Runs started from the menus
// ---------------------------------------------------------------------------------------------

using MenuRuns = MenuSessionTest;

TEST_F(MenuRuns, LoadAndAlignWithAnotherFormatAndOrder) {
    // Format menu: GCG on, MALVORN off, input order; then align, accepting both names and the
    // guide tree name, and paging through the shown alignment.
    Session& s = run(load_globins + "2\n9\n3\n1\n8\n\n1\n\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows("\n\nSequences should all be in 1 file.\n\n7 formats accepted: \n"
                      "NBRF/PIR, EMBL/SwissProt, Pearson (Fasta), GDE, Malvorn, GCG/MSF, RSF.\n\n\n"
                      "Enter the name of the sequence file: "));
    EXPECT_TRUE(shows("\nSequences assumed to be PROTEIN\n\n"
                      "\nSequence 1: HBB_HUMAN       146 aa\n"));
    EXPECT_TRUE(shows("\nEnter a name for the GCG output file      [globins4.msf]: "));
    EXPECT_TRUE(shows("\nEnter name for new GUIDE TREE           file   [globins4.dnd]: "));
    EXPECT_TRUE(shows("GCG-Alignment file created      [globins4.msf]"));
    EXPECT_FALSE(exists("globins4.aln"));
    const std::string msf = file("globins4.msf");
    // Input order: HBB, HBA, MYG, GLB5 in the name lines.
    const auto hbb = msf.find(" Name: HBB_HUMAN");
    const auto hba = msf.find(" Name: HBA_HUMAN");
    const auto myg = msf.find(" Name: MYG_PHYCA");
    const auto glb = msf.find(" Name: GLB5_PETMA");
    ASSERT_NE(glb, std::string::npos);
    EXPECT_TRUE(hbb < hba && hba < myg && myg < glb);
    EXPECT_TRUE(exists("globins4.dnd"));
    // The loaded sequences were aligned in place.
    EXPECT_EQ(s.program.store.nseqs, 4);
}

TEST_F(MenuRuns, TypedNamesAreUsed) {
    run(load_globins + "2\n1\nmine.aln\nmine.dnd\n" + std::string(10, '\n') + "x\n");
    EXPECT_TRUE(exists("mine.aln"));
    EXPECT_TRUE(exists("mine.dnd"));
    EXPECT_FALSE(exists("globins4.aln"));
}

TEST_F(MenuRuns, GuideTreeOnlyThenAlignWithIt) {
    run(load_globins + "2\n2\n\n\nx\n");
    ASSERT_TRUE(exists("globins4.dnd"));
    EXPECT_FALSE(exists("globins4.aln"));
    const std::string tree = file("globins4.dnd");
    // A fresh session aligns along that tree: the alignment name, then the tree name.
    run(load_globins + "2\n3\n\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_TRUE(shows("\nEnter a name for the guide tree file [globins4.dnd]: "));
    EXPECT_TRUE(exists("globins4.aln"));
    EXPECT_EQ(file("globins4.dnd"), tree);
    const std::string along_tree = file("globins4.aln");
    // The same as a complete alignment.
    run(load_globins + "2\n1\n\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_EQ(file("globins4.aln"), along_tree);
}

TEST_F(MenuRuns, TooDivergentSequencesAreAskedAbout) {
    // long.dnd puts HBB and HBA 0.9 + 0.9 apart and each of them 0.9 + 0.1 + 0.5 from the
    // other two: five pairs above 1.1, listed for sequence i after j < i.
    const std::string question = "\nThe following sequences are too divergent to be aligned:\n"
                                 "           HBA_HUMAN and HBB_HUMAN (distance 1.800)\n"
                                 "           MYG_PHYCA and HBB_HUMAN (distance 1.500)\n"
                                 "           MYG_PHYCA and HBA_HUMAN (distance 1.500)\n"
                                 "           GLB5_PETMA and HBB_HUMAN (distance 1.500)\n"
                                 "           GLB5_PETMA and HBA_HUMAN (distance 1.500)\n"
                                 "(All distances should be between 0.0 and 1.0)\n"
                                 "This may not be fatal but you have been warned!\n"
                                 "SUGGESTION: Remove one or more problem sequences and try again\n"
                                 "Continue (y/n) ? [y]: ";
    // No: the run stops; the alignment file opened at its start stays empty.
    run(load_globins + "2\n3\n\nlong.dnd\nn\n\nx\n");
    EXPECT_TRUE(shows(question));
    EXPECT_EQ(file("globins4.aln"), "");
    // Yes (RETURN): the alignment goes on along that tree.
    run(load_globins + "2\n3\n\nlong.dnd\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_TRUE(shows(question));
    EXPECT_NE(file("globins4.aln").find("HBB_HUMAN"), std::string::npos);
}

TEST_F(MenuRuns, MissingGuideTreeIsRefused) {
    run(load_globins + "2\n3\n\nnone.dnd\n\nx\n");
    EXPECT_TRUE(shows("\n\nERROR: Cannot open tree file [none.dnd]\n\n"));
}

TEST_F(MenuRuns, AligningWithoutSequencesIsRefused) {
    Session& s = run("2\n1\n\nx\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows("\n\nERROR: No sequences in memory. Load sequences first.\n\n"));
}

TEST_F(MenuRuns, ProfileToProfileWithStructureMenuChanged) {
    // Structure output: gap penalty mask; profile 1 a.aln, profile 2 b.aln, align them.
    Session& s = run("3\n0\n3\n2\n\n1\na.aln\n2\nb.aln\n3\n\n\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows("    1.  Input 1st. profile             (loaded)\n"
                      "    2.  Input 2nd. profile/sequences   (loaded)\n\n"));
    EXPECT_TRUE(shows("\nEnter name for new GUIDE TREE file for profile 1  [a.dnd]: "));
    EXPECT_TRUE(shows("\nEnter name for new GUIDE TREE file for profile 2  [b.dnd]: "));
    EXPECT_TRUE(exists("a.dnd"));
    EXPECT_TRUE(exists("b.dnd"));
    EXPECT_EQ(s.program.store.nseqs, 4);
    EXPECT_EQ(s.program.store.profile1_name, "a.aln");
    EXPECT_EQ(s.program.store.profile2_name, "b.aln");
    EXPECT_EQ(s.program.settings.output_struct_penalties, 1);
    // The output is named after profile 1, which it would replace: the user is warned and
    // asked for another name; the empty answer takes the proposal and replaces a.aln.
    EXPECT_TRUE(shows("\n\nWARNING: Output file name is the same as input file.\n\n"
                      "\n\nEnter new name to avoid overwriting  [a.aln]: "));
    EXPECT_NE(file("a.aln").find("MYG_PHYCA"), std::string::npos);
}

TEST_F(MenuRuns, AProfileRunAsksForAnotherNameRatherThanReplacingAProfile) {
    const std::string a = file("a.aln");
    const std::string b = file("b.aln");
    const std::string asked = "\n\nWARNING: Output file name is the same as input file.\n\n"
                              "\n\nEnter new name to avoid overwriting  [";
    struct Case {
        const char* label;
        std::string keys;     // the profile menu's answers, up to the run and its new name
        const char* replaced; // the profile the proposed name would replace
        const char* other;    // the other profile's name, asked for nothing
    } cases[] = {
        {"profile 2 aligned to profile 1, named after profile 1", "3\nmerged.aln\n\n\n", "a.aln",
         "b.aln"},
        {"sequences added to profile 1, named after profile 2", "4\nmerged.aln\n\n", "b.aln",
         "a.aln"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Session& s = run("3\n1\na.aln\n2\nb.aln\n" + c.keys + std::string(10, '\n') + "x\n");
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(count(asked), 1) << output();
        EXPECT_TRUE(shows(asked + c.replaced + "]: ")) << output();
        EXPECT_FALSE(shows(asked + c.other + "]: "));
        // The answer named the output; both profiles are as they were.
        EXPECT_NE(file("merged.aln").find("MYG_PHYCA"), std::string::npos);
        EXPECT_EQ(file("a.aln"), a);
        EXPECT_EQ(file("b.aln"), b);
        for (const char* made : {"merged.aln", "a.dnd", "b.dnd"})
            std::filesystem::remove(dir_ / made);
    }
}

TEST_F(MenuRuns, SequencesToProfileUsesAnExistingTreeOnRequest) {
    // Sequences of b.aln added one by one to a.aln; the output named after b.
    run("3\n1\na.aln\n2\nb.aln\n4\nb_out.aln\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_TRUE(exists("b_out.aln"));
    EXPECT_TRUE(exists("b.dnd"));
    const std::string first = file("b_out.aln");
    // Again, now that b.dnd exists: the question is asked and an empty answer takes the file.
    run("3\n1\na.aln\n2\nb.aln\n4\nb_again.aln\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_TRUE(shows("\nUse the existing GUIDE TREE file,  b.dnd  (y/n) ? [y]: "));
    EXPECT_EQ(file("b_again.aln"), first);
}

TEST_F(MenuRuns, SequencesToAProfileWithItsStructure) {
    // Structure menu: output both lines, helix penalty 6, terminal penalty 3. Profile 1 brings
    // a helix over columns 32..45 (from 0), which the reader offers; the sequence of short.fa
    // is added to it.
    Session& s = run("3\n0\n3\n3\n4\n6\n7\n3\n\n1\nhelix.aln\n\n2\nshort.fa\n4\nout.aln\n\n" +
                     std::string(10, '\n') + "x\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows("\nFound secondary structure in alignment file: helix1\n"
                      "Use it to set local gap penalties (y/n) ? [y]: "));
    // Three end columns inside each end of the helix (helix_end_minus 3) take the terminal
    // penalty, the eight between the helix penalty; the structure line marks the ends in
    // lower case.
    const std::string aln = file("out.aln");
    EXPECT_NE(aln.find("!SS_helix1      " + std::string(32, '.') + "aaa" + std::string(8, 'A') +
                       "aaa" + std::string(8, '.') + "\n"),
              std::string::npos)
        << aln;
    EXPECT_NE(aln.find("!GM_helix1      " + std::string(32, '1') + "333" + std::string(8, '6') +
                       "333" + std::string(8, '1') + "\n"),
              std::string::npos)
        << aln;
    EXPECT_NE(aln.find("newseq          WCHYKFMPWRDEGSTNQKLIVWCHYKFMA"), std::string::npos);
}

TEST_F(MenuRuns, DeclinedStructureIsNotUsed) {
    Session& s = run("3\n1\nhelix.aln\nn\n\nx\n");
    EXPECT_EQ(s.program.masks.struct_penalties1, 0);
    Session& t = run("3\n1\nhelix.aln\ny\n\nx\n");
    EXPECT_EQ(t.program.masks.struct_penalties1, 1);
}

TEST_F(MenuRuns, ProfileRunsNeedTheirProfiles) {
    // Profile 2 is refused before its name is asked, so "b.aln" is taken as a choice.
    run("3\n3\n4\n2\nb.aln\n1\na.aln\n4\n\nx\n");
    EXPECT_EQ(count("\n\nERROR: No sequences in memory. Load sequences first.\n\n"), 1);
    EXPECT_EQ(count("\n\nERROR: No profile in memory. Input 1st profile first.\n\n"), 1);
    EXPECT_EQ(count("\n\nERROR: You must read in profile number 1 first\n\n"), 1);
    EXPECT_EQ(count("\n\nUnrecognised Command\n\n"), 1);
    EXPECT_EQ(count("\n\nERROR: No sequences in memory. Input sequences first.\n\n"), 1);
}

TEST_F(MenuRuns, TreeRunWritesEverySelectedFile) {
    // All three outputs on; the report and tree names as proposed, the matrix typed.
    Session& s = run("4\n1\naln.aln\n6\n1\n3\n\n4\n\n\nmatrix.dst\n\nx\n");
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows("\nEnter name for MALVORN    tree output file   [aln.nj]: "));
    EXPECT_TRUE(shows("\nEnter name for PHYLIP     tree output file   [aln.ph]: "));
    EXPECT_TRUE(shows("\nEnter name for distance matrix output file   [aln.dst]: "));
    EXPECT_EQ(file("aln.ph"), file("plain.ph"));
    EXPECT_EQ(file("aln.nj"), file("plain.nj"));
    EXPECT_EQ(file("matrix.dst"), file("plain.dst"));
}

TEST_F(MenuRuns, KimuraTreeRunFromTheMenu) {
    run("4\n1\naln.aln\n2\n3\n4\n\n\nx\n");
    EXPECT_EQ(file("aln.ph"), file("kimura.ph"));
}

TEST_F(MenuRuns, BootstrapRunAsksSeedAndTrials) {
    // Report on; seed 7, 100 trials; counts on branches, then as node labels.
    run("4\n1\naln.aln\n6\n1\n\n5\n\n\n7\n100\n\nx\n");
    EXPECT_TRUE(shows("\nEnter name for bootstrap output file   [aln.njb]: "));
    EXPECT_TRUE(shows("\n\nEnter seed no. for random number generator  (1..1000)    [111]: "));
    EXPECT_TRUE(shows("\n\nEnter number of bootstrap trials  (1..10000)    [1000]: "));
    EXPECT_TRUE(shows("\n\nEach dot represents 10 trials\n\n..........\n"));
    EXPECT_EQ(file("aln.phb"), file("boot.phb"));
    EXPECT_EQ(file("aln.njb"), file("boot.njb"));
    run("4\n1\naln.aln\n6\n4\n\n5\nnode.out\n7\n100\n\nx\n");
    EXPECT_EQ(file("node.out"), file("node.phb"));
}

TEST_F(MenuRuns, TreeNamesAreProposedAgainAfterATreeRun) {
    // A tree run, then an alignment: the guide tree gets its own name, not the tree file's.
    run("4\n1\naln.aln\n4\n\n\n2\n1\n\n\n" + std::string(10, '\n') + "x\n");
    EXPECT_EQ(file("aln.ph"), file("plain.ph"));
    EXPECT_TRUE(exists("aln.dnd"));
}

TEST_F(MenuRuns, CommandLineInteractiveHandsTheLoadedFileToTheMenus) {
    Session& s = run("2\n1\n\n\n" + std::string(10, '\n') + "x\n", {"globins4.fa", "/interactive"});
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(shows(" MALVORN W (1.8) Multiple Sequence Alignments\n\n\n"));
    EXPECT_TRUE(exists("globins4.aln"));
    // /interactive /align loads and waits in the menus without aligning.
    run("x\n", {"/infile=dna.fa", "/align", "/interactive"});
    EXPECT_FALSE(exists("dna.aln"));
    EXPECT_TRUE(session_->program.settings.dnaflag);
    EXPECT_EQ(session_->program.store.nseqs, 3);
}

} // namespace
} // namespace malvorn::test
