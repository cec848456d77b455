// Random and edited answer scripts fed to the menus, with sequences loaded and without: every
// session ends with status 0 when its input runs out, and the sequences in the store are the
// ones read from the files, whatever was typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "menu_session.h"
#include "numbered_name.h"
#include "state/residue_codes.h"

namespace malvorn::test {
namespace {

// Lines a user might type anywhere: menu keys, numbers in and out of range, file names of
// the fixtures and of missing files, yes and no, junk. No line holds "/", so nothing typed
// reaches outside the test's directory, and without_system_commands keeps every line from
// starting with S (the system command would run what follows).
const std::vector<std::string> vocabulary = {
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "0",
    "",
    "",
    "",
    "H",
    "?",
    "q",
    "x",
    "Q",
    "X",
    "h",
    "y",
    "n",
    "N",
    "-1",
    "0",
    "3",
    "4",
    "9",
    "10",
    "50",
    "101",
    "501",
    "1000",
    "10001",
    "2.5",
    "0.75",
    "100.5",
    "abc",
    "ab1cd",
    "GPSNDQEKRHW",
    "globins4.fa",
    "dna.fa",
    "a.aln",
    "b.aln",
    "aln.aln",
    "helix.aln",
    "protein.mat",
    "none.fa",
    "out.aln",
    "out.dnd",
    "1 2",
    " 3",
    "7x",
    "\r",
    "2\r",
};

// A session that first loads sequences from the main menu.
const std::vector<std::string> loads = {"", "1\nglobins4.fa\n", "1\ndna.fa\n", "1\naln.aln\n",
                                        "3\n1\na.aln\n2\nb.aln\n\n"};

// Valid scripts that the edits start from: runs, parameter edits, menus left and re-entered.
const std::vector<std::string> bases = {
    "2\n1\n\n\n\n\n\n\n\n\n\n\nx\n",
    "2\n2\n\n3\n\n\n\n\n\n\n\n\nx\n",
    "2\n5\n1\n20\n6\n2\n3\n5\n\n4\n2\n\n\n6\n3\n50\n8\n3\nab\n\n\n\nx\n",
    "3\n1\na.aln\n2\nb.aln\n3\n\n\n\n\n\n\n\n4\n\n\n\n\n\nx\n",
    "3\n0\n1\n3\n2\n7\n5\n8\n1\n1\n\n\nx\n",
    "4\n6\n1\n3\n4\n\n4\n\n\n\n5\n\n\n7\n20\n\nx\n",
    "2\n9\n2\n3\n4\n5\n9\n\n\n\n\n\n\nx\n",
    "2\n6\n5\n5\nprotein.mat\n5\nnone.fa\n\n6\n3\nnone.fa\n\n\n\nx\n",
};

class MenuFuzz : public MenuSessionTest {
  protected:
    // The residues (gaps left out) of every sequence of every fixture, by name: a script may
    // read any of the files as sequences (a matrix file too, as it happens).
    void learn_sequences() {
        for (const auto& entry : fs::directory_iterator(MALVORN_FIXTURES)) {
            if (!entry.is_regular_file()) continue;
            Session& s = run("x\n", {entry.path().filename().string(), "/interactive"});
            const SequenceStore& st = s.program.store;
            for (int i = 1; i <= st.nseqs; ++i)
                known_[st.names[static_cast<std::size_t>(i)]].insert(residues(st, i));
        }
        ASSERT_TRUE(known_.count("HBB_HUMAN"));
    }

    static std::string residues(const SequenceStore& st, int i) {
        std::string r;
        const auto& seq = st.seq_array[static_cast<std::size_t>(i)];
        for (int j = 1; j <= st.seqlen_array[static_cast<std::size_t>(i)]; ++j) {
            const int c = static_cast<unsigned char>(seq[static_cast<std::size_t>(j)]);
            if (c != gap_pos1 && c != gap_pos2) r.push_back(static_cast<char>(c));
        }
        return r;
    }

    // Fresh copies of the fixtures for each script, so that no script sees another's files.
    void fresh_directory(int n) {
        const fs::path d = dir_ / numbered("s", n);
        fs::create_directory(d);
        for (const auto& entry : fs::directory_iterator(MALVORN_FIXTURES))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), d / entry.path().filename());
        fs::current_path(d);
    }

    void check(const std::string& script) {
        Session& s = run(script);
        ASSERT_EQ(s.status, 0) << script;
        const SequenceStore& st = s.program.store;
        for (int i = 1; i <= st.nseqs; ++i) {
            const std::string& name = st.names[static_cast<std::size_t>(i)];
            ASSERT_TRUE(known_.count(name)) << name << "\n" << script;
            EXPECT_TRUE(known_[name].count(residues(st, i))) << name << "\n" << script;
        }
        fs::current_path(dir_);
    }

    std::map<std::string, std::set<std::string>> known_;
};

std::string random_line(std::mt19937& gen) {
    if (gen() % 8 != 0) return vocabulary[gen() % vocabulary.size()];
    // Junk of up to 700 bytes (longer than a menu line), without line feeds, "/" or a leading
    // S.
    std::string junk;
    const auto len = static_cast<std::uint32_t>(gen() % 700);
    for (std::uint32_t k = 0; k < len; ++k) {
        char c = static_cast<char>(1 + gen() % 255);
        if (c == '\n' || c == '/') c = '.';
        junk.push_back(c);
    }
    if (!junk.empty() && (junk[0] == 's' || junk[0] == 'S')) junk[0] = '1';
    return junk;
}

std::vector<std::string> lines_of(const std::string& script) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : script) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    return lines;
}

// Deletes, repeats, swaps or replaces a few lines of a valid script, and sometimes cuts it
// short, even inside its last line.
std::string edited(std::mt19937& gen, const std::string& base) {
    std::vector<std::string> lines = lines_of(base);
    const std::uint32_t edits = 1 + gen() % 4;
    for (std::uint32_t e = 0; e < edits && !lines.empty(); ++e) {
        const std::size_t at = gen() % lines.size();
        switch (gen() % 4) {
        case 0:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 1:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
            break;
        case 2:
            std::swap(lines[at], lines[gen() % lines.size()]);
            break;
        default:
            lines[at] = random_line(gen);
            break;
        }
    }
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    if (gen() % 5 == 0 && !script.empty()) script.resize(gen() % script.size());
    return script;
}

// The script with the first character of every line that starts with s or S replaced.
std::string without_system_commands(std::string script) {
    for (std::size_t i = 0; i < script.size(); ++i)
        if ((i == 0 || script[i - 1] == '\n') && (script[i] == 's' || script[i] == 'S'))
            script[i] = '1';
    return script;
}

TEST_F(MenuFuzz, RandomAndEditedScriptsEndCleanly) {
    learn_sequences();
    std::mt19937 gen(20261225u);
    constexpr int scripts = 300;
    for (int n = 0; n < scripts; ++n) {
        std::string script = loads[gen() % loads.size()];
        if (n % 2 == 0) {
            const auto count = static_cast<std::uint32_t>(gen() % 40);
            for (std::uint32_t k = 0; k < count; ++k) script += random_line(gen) + "\n";
        } else {
            script += edited(gen, bases[gen() % bases.size()]);
        }
        fresh_directory(n);
        check(without_system_commands(script));
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace malvorn::test
