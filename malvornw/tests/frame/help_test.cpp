// Tests of the help display: section markers, hidden lines, pauses, and the delivered file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/help.h"

namespace malvorn {
namespace {

// Runs the help display on made-up help texts and finally on the delivered file. The show helper
// builds a new stream for the text, the answers and the output on each call, so a search always
// starts at the top of the text. With menus off a section comes out in one go; with menus on it
// pauses after each 22 visible lines and asks once more at the end, so a test must supply one
// answer for each pause and one for the end.
struct Shown {
    HelpResult result;
    std::string out;
};

Shown show(const std::string& file, char id, bool usemenu, const std::string& answers = "") {
    std::ostringstream out;
    std::istringstream in(answers);
    Console console(out, in);
    std::istringstream text(file);
    Shown s{show_help_section(text, id, usemenu, console), ""};
    s.out = out.str();
    return s;
}

// Both ends are included; numbered(1, 22) makes exactly one screenful.
std::string numbered(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

// The first prompt is given at a pause and accepts X; the second closes a section and offers no
// choice.
const std::string pause = "\nPress [RETURN] to continue or  X  to stop: ";
const std::string end_prompt = "\nPress [RETURN] to continue: ";

TEST(HelpSection, MarkerIdentifierAtSeventhOrEighthCharacter) {
    const struct {
        const char* file;
        char id;
        const char* shown; // nullptr: not found
    } cases[] = {
        {">>HELP 9\nnine\n>>HELP A\nay\n", '9', "nine\n"},
        {">>HELP9\nnine\n", '9', "nine\n"},
        {">>HELP A <<\nay\n>>HELP B <<\nbee\n", 'B', "bee\n"},
        {" >>HELP 9\nnine\n", '9', nullptr}, // one blank before: the identifier is P
        {" >>HELP 9\npee\n", 'P', "pee\n"},
        {">>HELP x\nlower\n>>HELP 1\none\n", 'x', nullptr}, // lower case is no identifier
        {">>HELP x\nlower\n>>HELP 1\none\n", '1', "one\n"},
        {"intro\n>>HELP 3\nthree", '3', "three"},                        // no line feed at the end
        {">>HELP 2\ntwo\n  see >>HELP 3 later\nhidden\n", '2', "two\n"}, // any >>HELP ends it
        {"", '1', nullptr},
    };
    for (const auto& c : cases) {
        // The character after ">>HELP" is the seventh of a line that starts with the marker. If it
        // is a blank the eighth counts, so both ">>HELP9" and ">>HELP 9" give 9. One blank in
        // front shifts the P of HELP into seventh place.
        Shown s = show(c.file, c.id, false);
        if (c.shown == nullptr) {
            EXPECT_EQ(s.result, HelpResult::not_found) << c.file;
            EXPECT_EQ(s.out, "\n\nERROR: No help found in help file\n\n") << c.file;
        } else {
            EXPECT_EQ(s.result, HelpResult::shown) << c.file;
            EXPECT_EQ(s.out, c.shown) << c.file;
        }
    }
}

TEST(HelpSection, CommandLineShowsTheWholeSectionWithoutPauses) {
    // Thirty lines are more than a screenful, so a pause would show up here if menus were not off.
    const std::string file = ">>HELP 9\n" + numbered(1, 30) + ">>HELP A\nsection a\n";
    Shown s = show(file, '9', false);
    EXPECT_EQ(s.out, numbered(1, 30));
}

TEST(HelpSection, HiddenLinesAreNotShownAndNotCounted) {
    const std::string file =
        ">>HELP 1\n<note\n" + numbered(1, 10) + "<another\n" + numbered(11, 22) + "<x\nline 23\n";
    Shown s = show(file, '1', true, "\n\n");
    EXPECT_EQ(s.out, numbered(1, 22) + pause + "line 23\n" + end_prompt);
}

TEST(HelpSection, MenusPauseEvery22Lines) {
    const std::string file = ">>HELP 2\n" + numbered(1, 50) + ">>HELP 3\nthree\n";
    // Fifty lines make 22, 22 and 6: two pauses and the end, hence three answers.
    Shown s = show(file, '2', true, "\n\n\n");
    EXPECT_EQ(s.result, HelpResult::shown);
    EXPECT_EQ(s.out,
              numbered(1, 22) + pause + numbered(23, 44) + pause + numbered(45, 50) + end_prompt);
}

TEST(HelpSection, XAtAPauseStops) {
    const std::string file = ">>HELP 2\n" + numbered(1, 50);
    for (const char* answer : {"x\n", "X please\n"}) {
        Shown s = show(file, '2', true, answer);
        EXPECT_EQ(s.result, HelpResult::stopped);
        // Stopping ends the display at once, without the closing prompt.
        EXPECT_EQ(s.out, numbered(1, 22) + pause);
    }
    // Exactly 22 lines: the pause comes, then the end of the section.
    Shown s = show(">>HELP 2\n" + numbered(1, 22), '2', true, "\n\n");
    EXPECT_EQ(s.out, numbered(1, 22) + pause + end_prompt);
}

TEST(HelpSection, LongLinesAreBoundedAndKeptWhole) {
    const std::string longline(2000, 'q');
    Shown s = show(">>HELP 4\n" + longline + "\nend\n", '4', false);
    // However the line is read internally, it must come out in one piece, with a single line feed
    // after its 2000 characters.
    EXPECT_EQ(s.out, longline + "\nend\n");
}

TEST(HelpFile, HasEverySectionTheProgramAsksFor) {
    // The path is a macro that the build has to define.
    std::ifstream f(MALVORN_HELP_FILE);
    ASSERT_TRUE(f.is_open());
    std::stringstream text;
    text << f.rdbuf();
    // A std::string is used because looping over the bare literal would also visit its closing
    // zero.
    for (char id : std::string("0123456789ABC")) {
        Shown s = show(text.str(), id, false);
        EXPECT_EQ(s.result, HelpResult::shown) << id;
        // A minimum length, so that a marker with little or no text under it does not pass as a
        // section.
        EXPECT_GT(s.out.size(), 200u) << id;
        EXPECT_EQ(s.out.find(">>HELP"), std::string::npos) << id;
    }
    // The command-line section names every option.
    Shown nine = show(text.str(), '9', false);
    for (const char* option :
         {"/infile",      "/profile1",    "/profile2",     "/type",        "/help",
          "/check",       "/options",     "/align",        "/newtree",     "/usetree",
          "/newtree1",    "/usetree1",    "/newtree2",     "/usetree2",    "/bootstrap",
          "/tree",        "/quicktree",   "/convert",      "/interactive", "/batch",
          "/profile",     "/sequences",   "/matrix",       "/dnamatrix",   "/negative",
          "/noweights",   "/gapopen",     "/gapext",       "/endgaps",     "/nopgap",
          "/nohgap",      "/novgap",      "/hgapresidues", "/maxdiv",      "/gapdist",
          "/pwmatrix",    "/pwdnamatrix", "/pwgapopen",    "/pwgapext",    "/ktuple",
          "/window",      "/pairgap",     "/topdiags",     "/score",       "/transweight",
          "/seed",        "/kimura",      "/tossgaps",     "/bootlabels",  "/debug",
          "/output",      "/outputtree",  "/outfile",      "/outorder",    "/case",
          "/seqnos",      "/nosecstr1",   "/nosecstr2",    "/secstrout",   "/helixgap",
          "/strandgap",   "/loopgap",     "/terminalgap",  "/helixendin",  "/helixendout",
          "/strandendin", "/strandendout"})
        EXPECT_NE(nine.out.find(option), std::string::npos) << option;
}

} // namespace
} // namespace malvorn
