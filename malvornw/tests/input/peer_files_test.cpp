// Files written by other tools (fixtures/peer, see SOURCES.tsv there): each is read as its
// `.expected` file says: the detected format on the first line, then one "name<TAB>residues"
// line per entry in store order, or "REJECT <reason>" when the read must fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/sequence_formats.h"
#include "loaded_store.h"

namespace malvorn {

namespace {

namespace fs = std::filesystem;
using testing_support::LoadedStore;

// Binary mode keeps the bytes as they are stored, without line-end translation.
std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A line feed at the end of the text adds no empty last line, which the entry count taken from the
// number of lines relies on.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(PeerFiles, ReadAsExpected) {
    const fs::path dir = fs::path(MALVORN_FIXTURES) / "peer";
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const fs::path expected_path = e.path();
        if (expected_path.extension() != ".expected") continue;
        // Removing the last extension gives the input's name, so "x.msf.expected" belongs to
        // "x.msf".
        const fs::path input = fs::path(expected_path).replace_extension("");
        SCOPED_TRACE(input.filename().string());
        ++files;
        const std::vector<std::string> expected = lines_of(read_file(expected_path));
        // The first line is used below without another check, so an empty file has to stop the
        // test here.
        ASSERT_FALSE(expected.empty());

        LoadedStore p;
        p.store.seqname = input.string();
        const int n = p.read_named();
        // The format is compared before the rejection test because a file that must fail still has
        // a detected format.
        EXPECT_EQ(formatNames[static_cast<std::size_t>(p.settings.seqFormat)], expected[0]);

        // A rejection is exactly two lines, the format and the reason; the 7 below is the length
        // of "REJECT ".
        if (expected.size() == 2 && expected[1].rfind("REJECT ", 0) == 0) {
            const std::string reason = expected[1].substr(7);
            if (reason == "duplicate-name") {
                EXPECT_EQ(n, -1);
                EXPECT_NE(p.out.str().find("Multiple sequences found with same name"),
                          std::string::npos);
            } else if (reason == "pir-end-marker") {
                EXPECT_EQ(n, 0);
                EXPECT_NE(p.out.str().find("PIR format sequence end marker"), std::string::npos);
            } else {
                // An unknown or misspelt reason ends up here and fails, so it cannot pass
                // unnoticed.
                EXPECT_EQ(reason, "no-sequences");
                EXPECT_EQ(n, 0);
            }
            continue;
        }
        // One line is the format, so four lines mean three entries. Store entries count from 1,
        // which makes entry i line i of the expected text.
        ASSERT_EQ(n, static_cast<int>(expected.size()) - 1) << p.out.str();
        for (int i = 1; i <= n; ++i) {
            const std::string& line = expected[static_cast<std::size_t>(i)];
            const auto tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos);
            EXPECT_EQ(p.name(i), line.substr(0, tab)) << "entry " << i;
            // Both gap codes come back as '-', so the expected files cannot tell them apart.
            EXPECT_EQ(p.residues(i), line.substr(tab + 1)) << "entry " << i;
        }
    }
    // Without a lower limit, a directory with no expected files would pass with nothing compared.
    EXPECT_GE(files, 20);
}

} // namespace

} // namespace malvorn
