// End-to-end tests of the tree runs: /tree with the /outputtree choices and the distance
// options, /bootstrap with /seed and both /bootlabels modes; exact files and announcements.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

class TreeRunsCommandLine : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "malvorn-tree-runs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::copy_file(fixture("aln.aln"), dir_ / "aln.aln");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static fs::path fixture(const std::string& name) {
        return fs::path(MALVORN_FIXTURES) / "tree_runs" / name;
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

    // The files the runs write, other than the alignment itself.
    std::vector<std::string> written() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "aln.aln") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string output_;
};

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The expected files are worked out by fixtures/tree_runs/reference.py from the alignment
// alone (see the README there).
TEST_F(TreeRunsCommandLine, TreeAndBootstrapFilesAndTheirAnnouncements) {
    struct Output {
        const char* file;     // written into the run's directory
        const char* expected; // fixture holding its exact contents
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<Output> outputs; // in the order they are announced
        const char* announcement;    // the text before each file's name
    };
    const char* tree = "\nPhylogenetic tree file created:   [";
    const char* matrix = "\nDistance matrix  file  created:   [";
    const char* boot = "\nBootstrap output file completed       [";
    const Case cases[] = {
        {{"aln.aln", "/tree"}, {{"aln.ph", "plain.ph"}}, tree},
        {{"aln.aln", "/tree", "/outputtree=nj"},
         {{"aln.nj", "plain.nj"}, {"aln.ph", "plain.ph"}},
         tree},
        {{"aln.aln", "/tree", "/outputtree=dist"},
         {{"aln.ph", "plain.ph"}, {"aln.dst", "plain.dst"}},
         nullptr},
        {{"aln.aln", "/tree", "/outputtree=nj", "/kimura", "/tossgaps"},
         {{"aln.nj", "kimura.nj"}, {"aln.ph", "kimura.ph"}},
         tree},
        {{"aln.aln", "/bootstrap=100", "/seed=7"}, {{"aln.phb", "boot.phb"}}, boot},
        {{"aln.aln", "/bootstrap=100", "/seed=7", "/outputtree=nj"},
         {{"aln.njb", "boot.njb"}, {"aln.phb", "boot.phb"}},
         boot},
        {{"aln.aln", "/bootstrap=100", "/seed=7", "/bootlabels=node"},
         {{"aln.phb", "node.phb"}},
         boot},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        std::vector<std::string> expected_names;
        std::string announcements;
        for (const Output& o : c.outputs) {
            expected_names.push_back(o.file);
            const bool dst = std::string(o.file).ends_with(".dst");
            announcements += std::string(c.announcement ? c.announcement
                                         : dst          ? matrix
                                                        : tree) +
                             o.file + "]";
        }
        std::sort(expected_names.begin(), expected_names.end());
        std::string first_run;
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (const std::string& f : written()) fs::remove(dir_ / f);
            ASSERT_EQ(run(c.args), 0) << output_;
            EXPECT_EQ(written(), expected_names);
            std::string files;
            for (const Output& o : c.outputs) {
                const std::string got = read_file(dir_ / o.file);
                EXPECT_EQ(got, read_file(fixture(o.expected))) << o.file;
                files += got;
            }
            EXPECT_TRUE(ends_with(output_, announcements + "\n")) << output_;
            // A second run with the same command line writes the same files.
            if (repeat == 0)
                first_run = files;
            else
                EXPECT_EQ(files, first_run);
        }
        if (c.args[1] == "/bootstrap=100")
            EXPECT_NE(output_.find("\ntemp = 7; seed = 7;\n"), std::string::npos);
    }
}

TEST_F(TreeRunsCommandLine, GuideTreeThatCannotBeWrittenIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(run({"aln.aln", "/newtree=/dev/full"}), 0) << output_;
    EXPECT_TRUE(ends_with(output_, "\n\nERROR: Cannot write output file [/dev/full]\n\n\n"))
        << output_;
    ASSERT_EQ(run({"aln.aln", "/newtree=given.dnd"}), 0) << output_;
    EXPECT_TRUE(ends_with(output_, "\nGuide tree        file created:   [given.dnd]\n")) << output_;
    EXPECT_EQ(read_file(dir_ / "given.dnd").substr(0, 2), "(\n");
}

} // namespace
