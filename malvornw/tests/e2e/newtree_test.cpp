// End-to-end tests of the guide-tree-only run: /newtree=FILE with the full and the fast
// (/quicktree) pairwise method, protein and DNA, and the two-sequence guide tree.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class NewTreeRun : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "malvorn-newtree-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static fs::path fixture(const std::string& name) {
        return fs::path(MALVORN_FIXTURES) / "newtree" / name;
    }

    // Runs the program in the directory with these arguments, standard input empty; keeps
    // standard output and returns the exit status (-1 if it did not exit).
    int run(const std::vector<std::string>& args) {
        const fs::path out = dir_ / "stdout.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(127);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nul = open("/dev/null", O_RDWR);
            if (fd < 0 || nul < 0) _exit(127);
            dup2(fd, 1);
            dup2(nul, 0);
            dup2(nul, 2);
            std::vector<char*> argv;
            std::string bin = MALVORNW_BIN;
            argv.push_back(bin.data());
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        output_ = read_file(out);
        fs::remove(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The console from the pairwise step on.
    std::string from_pairwise_step() const {
        const auto k = output_.find("\nStart of Pairwise alignments");
        return k == std::string::npos ? output_ : output_.substr(k);
    }

    fs::path dir_;
    std::string output_;
};

TEST_F(NewTreeRun, GuideTreesOfBothMethodsForProteinAndDna) {
    struct Case {
        const char* input;
        bool quick;
        const char* console;
        const char* tree;
    } cases[] = {
        {"prot.fa", false, "prot_full.txt", "prot.dnd"},
        {"prot.fa", true, "prot_quick.txt", "prot.dnd"},
        {"dna.fa", false, "dna_full.txt", "dna.dnd"},
        {"dna.fa", true, "dna_quick.txt", "dna.dnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.quick ? " /quicktree" : ""));
        fs::copy_file(fixture(c.input), dir_ / "seqs.fa", fs::copy_options::overwrite_existing);
        fs::remove(dir_ / "seqs.dnd");
        std::vector<std::string> args = {"seqs.fa", "/newtree=seqs.dnd"};
        if (c.quick) args.push_back("/quicktree");
        ASSERT_EQ(run(args), 0) << output_;
        EXPECT_EQ(from_pairwise_step(), read_file(fixture(c.console)) +
                                            "\nGuide tree        file created:   [seqs.dnd]\n");
        EXPECT_EQ(read_file(dir_ / "seqs.dnd"), read_file(fixture(c.tree)));
        // Only the guide tree: no alignment file is written.
        EXPECT_FALSE(fs::exists(dir_ / "seqs.aln"));
    }
}

TEST_F(NewTreeRun, TwoSequencesGetHalfTheDistanceAndALineFeed) {
    fs::copy_file(fixture("two.fa"), dir_ / "two.fa");
    ASSERT_EQ(run({"two.fa", "/newtree=pair.dnd"}), 0) << output_;
    EXPECT_EQ(read_file(dir_ / "pair.dnd"), "(p1:0.05000,p2:0.05000);\n");
    ASSERT_EQ(run({"two.fa", "/newtree=quick.dnd", "/quicktree"}), 0) << output_;
    EXPECT_EQ(read_file(dir_ / "quick.dnd"), "(p1:0.05000,p2:0.05000);\n");
}

} // namespace
