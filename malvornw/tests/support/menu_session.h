// Test support for the menus: a whole interactive session run in-process, with the keyboard
// given as text, in a temporary directory of its own holding copies of the fixtures.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "menus/main_menu.h"
#include "menus/menu_state.h"
#include "state/program_exit.h"

namespace malvorn::test {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One program per session, kept afterwards so that tests can look at its settings and store.
struct Session {
    std::ostringstream out;
    std::istringstream in;
    Console console{out, in};
    Program program{console};
    MenuState menus = init_amenu();
    int status = -1;

    explicit Session(const std::string& keys) : in(keys) {}
};

class MenuSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "malvorn-menus-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const auto& entry : fs::directory_iterator(MALVORN_FIXTURES))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        home_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(home_);
        fs::remove_all(dir_);
    }

    // Runs the program as main does: the command line `args` first when there are any, then
    // the menus, with `keys` as everything typed. Returns the session with its exit status.
    Session& run(const std::string& keys, const std::vector<std::string>& args = {}) {
        session_ = std::make_unique<Session>(keys);
        Session& s = *session_;
        s.program.settings.help_file_name = MALVORN_HELP_FILE;
        try {
            start_up(s.program);
            if (!args.empty()) parse_params(s.program, args, false);
            menu_session(s.program, s.menus);
            s.status = 0;
        } catch (const ProgramExit& e) {
            s.status = e.status;
        }
        return s;
    }

    // A session started as the menus start it, for calling one menu directly with `keys`.
    Session& fresh(const std::string& keys) {
        session_ = std::make_unique<Session>(keys);
        Session& s = *session_;
        s.program.settings.help_file_name = MALVORN_HELP_FILE;
        start_up(s.program);
        s.program.settings.usemenu = true;
        s.program.settings.interactive = true;
        return s;
    }

    // The same for a command-line run alone (no menus), as the program runs it.
    int run_command_line(const std::vector<std::string>& args) {
        session_ = std::make_unique<Session>("");
        Session& s = *session_;
        s.program.settings.help_file_name = MALVORN_HELP_FILE;
        try {
            start_up(s.program);
            parse_params(s.program, args, false);
            s.status = 0;
        } catch (const ProgramExit& e) {
            s.status = e.status;
        }
        return s.status;
    }

    std::string output() const { return session_ ? session_->out.str() : std::string(); }
    bool shows(const std::string& text) const { return output().find(text) != std::string::npos; }
    std::string file(const std::string& name) const { return read_text(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    // How often `text` appears in the session's output.
    int count(const std::string& text) const {
        const std::string o = output();
        int n = 0;
        for (auto p = o.find(text); p != std::string::npos; p = o.find(text, p + text.size())) ++n;
        return n;
    }

    fs::path dir_;
    fs::path home_;
    std::unique_ptr<Session> session_;
};

} // namespace malvorn::test
