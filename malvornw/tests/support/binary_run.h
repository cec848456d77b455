// Test support for end-to-end tests: the real malvornw binary run in a temporary directory of
// its own, with its standard output and standard error kept and its exit status returned.
//
// Contents: read_file, ends_with, occurrences, BinaryRun (the fixture every end-to-end test
// derives from).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace malvorn::test {

namespace fs = std::filesystem;

// The whole content of a file ("" when it cannot be read).
inline std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// How many times `part` occurs in `text` (occurrences may not overlap their first character).
inline int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// A fixture with a fresh temporary directory per test, removed afterwards. `fixture_folder`
// names the folder of MALVORN_FIXTURES its files come from.
class BinaryRun : public testing::Test {
  protected:
    explicit BinaryRun(std::string fixture_folder) : folder_(std::move(fixture_folder)) {}

    void SetUp() override {
        std::string pattern =
            (fs::temp_directory_path() / ("malvorn-" + folder_ + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path fixture(const std::string& name) const {
        return fs::path(MALVORN_FIXTURES) / folder_ / name;
    }
    // Copies a fixture into the directory (under another name when `as` is given).
    void copy_fixture(const std::string& name, const std::string& as = "") const {
        fs::copy_file(fixture(name), dir_ / (as.empty() ? name : as),
                      fs::copy_options::overwrite_existing);
    }
    // Copies every file of the fixture folder into the directory.
    void copy_all_fixtures() const {
        for (const auto& entry : fs::directory_iterator(fs::path(MALVORN_FIXTURES) / folder_))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), dir_ / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    std::string file(const std::string& name) const { return read_file(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
    void put(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Reads every file of the directory whose name is not in `keep`, removes it, and returns
    // the contents by name, so that the next run starts from the same directory.
    std::map<std::string, std::string> take_files_except(const std::set<fs::path>& keep) const {
        std::vector<fs::path> written;
        for (const auto& e : fs::directory_iterator(dir_))
            if (!keep.count(e.path().filename())) written.push_back(e.path());
        std::map<std::string, std::string> files;
        for (const fs::path& p : written) {
            files[p.filename().string()] = read_file(p);
            fs::remove(p);
        }
        return files;
    }

    // Runs the program with exactly these arguments (no shell) in the test's directory, or in
    // `cwd_` when one is set, with the variables of env_ added to the environment and input_ on
    // standard input. Keeps standard output in output_ and standard error in errors_; returns the
    // exit status (-1 when the program did not exit normally, also when it ran longer than
    // time_limit_ seconds and was killed). A report of the address or undefined-behaviour
    // sanitizer on standard error fails the test.
    int run(const std::vector<std::string>& args) {
        const fs::path in = dir_ / ".stdin";
        const fs::path out = dir_ / ".stdout";
        const fs::path err = dir_ / ".stderr";
        const fs::path where = cwd_.empty() ? dir_ : cwd_;
        put(".stdin", input_);
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(where.c_str()) != 0) _exit(127);
            const int fd0 = open(in.c_str(), O_RDONLY);
            const int fd1 = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int fd2 = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd0 < 0 || fd1 < 0 || fd2 < 0) _exit(127);
            dup2(fd0, 0);
            dup2(fd1, 1);
            dup2(fd2, 2);
            if (time_limit_ > 0) alarm(time_limit_);
            for (const auto& [name, value] : env_) setenv(name.c_str(), value.c_str(), 1);
            std::string bin = binary_;
            std::vector<std::string> copy = args;
            std::vector<char*> argv{bin.data()};
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        output_ = read_file(out);
        errors_ = read_file(err);
        fs::remove(in);
        fs::remove(out);
        fs::remove(err);
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                   "runtime error:", "ERROR: UndefinedBehaviorSanitizer"})
            if (errors_.find(report) != std::string::npos)
                ADD_FAILURE() << "sanitizer report from malvornw:\n" << errors_;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The same with the arguments given as one line, split at blanks.
    int run_line(const std::string& line) {
        std::vector<std::string> args;
        std::istringstream words(line);
        for (std::string w; words >> w;) args.push_back(w);
        return run(args);
    }

    bool has(const std::string& text) const { return output_.find(text) != std::string::npos; }
    int count(const std::string& text) const { return occurrences(output_, text); }
    // The standard output from the first occurrence of `from` on ("" without one).
    std::string output_from(const std::string& from) const {
        const auto p = output_.find(from);
        return p == std::string::npos ? std::string() : output_.substr(p);
    }

    std::string folder_;
    fs::path dir_;
    std::string output_;
    std::string errors_;
    std::string binary_ = MALVORNW_BIN;                    // the program run
    fs::path cwd_;                                         // "" = the test's directory
    std::vector<std::pair<std::string, std::string>> env_; // added to the environment
    std::string input_;                                    // standard input of the runs
    unsigned time_limit_ = 0;                              // seconds; 0 = none
};

} // namespace malvorn::test
