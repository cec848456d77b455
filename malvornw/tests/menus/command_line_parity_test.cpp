// The menus and the command line run the same runs: a run typed as options and the same run
// chosen from the menus write byte-identical files, and a parameter file written from the
// menus, given back as a command line, repeats its alignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "menu_session.h"

namespace malvorn::test {
namespace {

// Answers for every pause of a shown alignment and the questions after it.
const std::string pages(12, '\n');

struct ParityCase {
    const char* name;
    std::vector<std::string> args; // the command line
    std::string keys;              // the same run through the menus
    std::vector<std::string> files;
};

const ParityCase parity_cases[] = {
    {"default alignment",
     {"globins4.fa"},
     "1\nglobins4.fa\n2\n1\n\n\n" + pages + "x\n",
     {"globins4.aln", "globins4.dnd"}},
    {"quicktree",
     {"globins4.fa", "/quicktree"},
     "1\nglobins4.fa\n2\n4\n1\n\n\n" + pages + "x\n",
     {"globins4.aln", "globins4.dnd"}},
    {"gcg in input order",
     {"globins4.fa", "/output=gcg", "/outorder=input"},
     "1\nglobins4.fa\n2\n9\n1\n3\n8\n\n1\n\n\n" + pages + "x\n",
     {"globins4.msf", "globins4.dnd"}},
    {"dna alignment", {"dna.fa"}, "1\ndna.fa\n2\n1\n\n\n" + pages + "x\n", {"dna.aln", "dna.dnd"}},
    {"profile to profile",
     {"/profile1=a.aln", "/profile2=b.aln"},
     "3\n1\na.aln\n2\nb.aln\n3\n\n\n\n" + pages + "x\n",
     {"a.aln", "a.dnd", "b.dnd"}},
    {"tree with correction",
     {"aln.aln", "/tree", "/kimura"},
     "4\n1\naln.aln\n3\n4\n\n\nx\n",
     {"aln.ph"}},
    {"bootstrap",
     {"aln.aln", "/bootstrap=100", "/seed=3"},
     "4\n1\naln.aln\n5\n\n3\n100\n\nx\n",
     {"aln.phb"}},
};

class CommandLineParity : public MenuSessionTest {
  protected:
    // Runs in a subdirectory of its own holding copies of the fixtures.
    void enter(const std::string& sub) {
        const fs::path d = dir_ / sub;
        fs::create_directory(d);
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), d / entry.path().filename());
        fs::current_path(d);
    }
};

TEST_F(CommandLineParity, MenusWriteWhatTheCommandLineWrites) {
    for (const ParityCase& c : parity_cases) {
        const std::string tag = std::string(c.name);
        std::string sub = tag;
        for (char& ch : sub)
            if (ch == ' ') ch = '_';
        enter(sub + "_cli");
        EXPECT_EQ(run_command_line(c.args), 0) << tag;
        enter(sub + "_menu");
        EXPECT_EQ(run(c.keys).status, 0) << tag;
        for (const std::string& f : c.files) {
            const std::string typed = read_text(dir_ / (sub + "_cli") / f);
            const std::string chosen = read_text(dir_ / (sub + "_menu") / f);
            EXPECT_FALSE(typed.empty()) << tag << " " << f;
            EXPECT_EQ(typed, chosen) << tag << " " << f;
        }
        fs::current_path(dir_);
    }
}

// The lines of a parameter file as arguments: without the program line and the trailing
// backslashes. The command line takes "-" for "/" everywhere but in the first position, so
// the first option is given with "/".
std::vector<std::string> parameter_arguments(const std::string& text) {
    std::vector<std::string> args;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // the program
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\\' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) args.push_back(line);
    }
    if (!args.empty() && args[0][0] == '-') args[0][0] = '/';
    return args;
}

TEST_F(CommandLineParity, ParameterFileFromTheMenusRepeatsTheRun) {
    struct Case {
        const char* name;
        const char* file;
        std::string settings; // typed in the multiple alignment menu before aligning
        std::vector<std::string> must_hold;
    };
    const Case cases[] = {
        {"protein", "globins4.fa", "", {"-pwgapopen=10.00 \\\n", "-pwgapext=0.10 \\\n"}},
        {"dna", "dna.fa", "", {"-type=dna \\\n", "-pwgapopen=15.00 \\\n", "-pwgapext=6.66 \\\n"}},
        {"fast pairwise",
         "globins4.fa",
         "4\n",
         {"-quicktree \\\n", "-ktuple=1 \\\n", "-window=5 \\\n", "-pairgap=3 \\\n",
          "-topdiags=5 \\\n"}},
        {"fast dna, changed word size",
         "dna.fa",
         "4\n5\n6\n3\n\n",
         {"-ktuple=3 \\\n", "-window=4 \\\n", "-pairgap=5 \\\n", "-topdiags=4 \\\n"}},
    };
    for (const Case& c : cases) {
        std::string sub = c.name;
        for (char& ch : sub)
            if (ch == ' ' || ch == ',') ch = '_';
        enter(sub);
        const std::string base = fs::path(c.file).stem().string();
        // Parameter output on, then align: alignment name, tree name, parameter file name.
        run("1\n" + std::string(c.file) + "\n2\n9\n0\n\n" + c.settings + "1\n\n\n\n" + pages +
            "x\n");
        const std::string par = read_text(base + ".par");
        ASSERT_FALSE(par.empty()) << c.name;
        for (const std::string& line : c.must_hold)
            EXPECT_NE(par.find(line), std::string::npos) << c.name << ": " << line << "\n" << par;
        const std::string aligned = read_text(base + ".aln");
        fs::remove(base + ".aln");
        // The file ends with -interactive: the command line loads and sets, the menus align.
        run("2\n1\n\n\n" + pages + "x\n", parameter_arguments(par));
        EXPECT_EQ(read_text(base + ".aln"), aligned) << c.name;
        fs::current_path(dir_);
    }
}

} // namespace
} // namespace malvorn::test
