// Menu sessions of the real binary: answers piped in on standard input, as scripts do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_run.h"

namespace malvorn::test {
namespace {

const std::string main_title = "\n\n\n"
                               " **************************************************************\n"
                               " ******** MALVORN W (1.8) Multiple Sequence Alignments  ********\n"
                               " **************************************************************\n";

class MenuSession : public BinaryRun {
  protected:
    MenuSession() : BinaryRun("menus") {}

    // Runs the program with `keys` on standard input; a session still running after a minute
    // is killed (and reported as status -1).
    int session(const std::string& keys, const std::vector<std::string>& args = {}) {
        input_ = keys;
        time_limit_ = 60;
        return run(args);
    }

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
        fs::copy_file(MALVORN_HELP_FILE, dir_ / "malvornw.hlp");
    }
};

TEST_F(MenuSession, WithoutArgumentsTheMainMenuRuns) {
    EXPECT_EQ(session("1\nglobins4.fa\n2\n1\n\n\n" + std::string(12, '\n') + "x\n"), 0);
    // No command-line banner: the menu comes first.
    EXPECT_EQ(output_.rfind(main_title, 0), 0u);
    EXPECT_TRUE(has("MALVORN-Alignment file created  [globins4.aln]"));
    EXPECT_FALSE(file("globins4.aln").empty());
    EXPECT_FALSE(file("globins4.dnd").empty());
}

TEST_F(MenuSession, EndOfInputEndsWithStatusZero) {
    // Input running out in the main menu, after an empty line there, in a submenu, inside a
    // question, and a last line without its line feed, which is still carried out.
    for (const char* keys : {"", "\n", "\n\n\n", "2\n", "2\n5\n1\n", "4\n6\n", "1\n"})
        EXPECT_EQ(session(keys), 0) << '"' << keys << '"';
    EXPECT_EQ(session("1\nglobins4.fa\n2\n9\n9\n\n\nx"), 0);
    EXPECT_TRUE(has("MALVORN-Alignment file created  [globins4.aln]"));
}

TEST_F(MenuSession, InteractiveOptionLoadsThenShowsTheMenus) {
    EXPECT_EQ(session("x\n", {"globins4.fa", "/interactive"}), 0);
    const auto banner = output_.find(" MALVORN W (1.8) Multiple Sequence Alignments\n\n\n");
    const auto loaded = output_.find("Sequence format is Pearson");
    const auto menu = output_.find(main_title);
    ASSERT_NE(menu, std::string::npos);
    EXPECT_TRUE(banner < loaded && loaded < menu);
    // Nothing was aligned.
    EXPECT_FALSE(exists("globins4.aln"));
}

TEST_F(MenuSession, SystemCommandRunsTheTypedLine) {
    EXPECT_EQ(session("s\necho made by the menu > made.txt\nx\n"), 0);
    EXPECT_TRUE(has("\n\nEnter system command: "));
    EXPECT_EQ(file("made.txt"), "made by the menu\n");
    // An empty command runs nothing and the menu comes back.
    EXPECT_EQ(session("S\n\nx\n"), 0);
}

TEST_F(MenuSession, HelpIsReadFromTheCurrentDirectory) {
    EXPECT_EQ(session("h\n" + std::string(20, '\n') + "x\n"), 0);
    EXPECT_TRUE(has("Press [RETURN] to continue"));
    fs::remove(dir_ / "malvornw.hlp");
    EXPECT_EQ(session("h\nx\n"), 0);
    EXPECT_TRUE(has("\n\nERROR: Cannot open help file [malvornw.hlp]\n\n"));
}

// With menus the output names are asked for, and the files opened, at the start of a run;
// an alignment file replaces the file of its name only once it is written, so a run that fails
// later (here: the guide tree named does not exist) leaves no alignment file, and an earlier
// one as it was.
TEST_F(MenuSession, FailedRunLeavesNoAlignmentFile) {
    EXPECT_EQ(session("1\nglobins4.fa\n2\n3\n\nnone.dnd\n\nx\n"), 0);
    EXPECT_TRUE(has("\n\nERROR: Cannot open tree file [none.dnd]\n\n"));
    EXPECT_FALSE(exists("globins4.aln"));
    put("globins4.aln", "an earlier alignment\n");
    EXPECT_EQ(session("1\nglobins4.fa\n2\n3\n\nnone.dnd\n\nx\n"), 0);
    EXPECT_EQ(file("globins4.aln"), "an earlier alignment\n");
    EXPECT_EQ(file("globins4.fa").substr(0, 10), ">HBB_HUMAN");
}

} // namespace
} // namespace malvorn::test
