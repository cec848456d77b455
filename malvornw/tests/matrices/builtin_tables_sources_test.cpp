// Every cell of the built-in BLOSUM, PAM and Gonnet 250 tables against the published matrices
// as distributed by independent packages (EMBOSS data files, Biopython). Skipped when a
// package is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "matrices/builtin_tables.h"

namespace malvorn {
namespace {

using Cells = std::map<std::pair<char, char>, double>;

// The table holds the lower triangle row by row, so row i starts at i * (i + 1) / 2 and the larger
// position has to be the row. Positions 1 and 3 become i = 3, j = 1 and read entry 7.
int cell(const ProteinTable& t, char a, char b) {
    std::size_t i = amino_acid_order.find(a), j = amino_acid_order.find(b);
    if (i < j) std::swap(i, j);
    return t[i * (i + 1) / 2 + j];
}

// An EMBOSS square matrix file: "#" comments, a header of letters, labelled rows.
Cells read_emboss(const std::string& path) {
    std::ifstream in(path);
    std::string line, header;
    Cells cells;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (header.empty()) {
            for (std::string h; fields >> h;) header += h;
            continue;
        }
        std::string label;
        fields >> label;
        double v = 0;
        // A row with fewer numbers than columns leaves its last pairs out of the map, and the test
        // then fails on them as not found instead of comparing a made-up 0.
        for (std::size_t c = 0; c < header.size() && fields >> v; ++c)
            cells[{label[0], header[c]}] = v;
    }
    return cells;
}

TEST(BuiltinTableSources, BlosumAndPamMatchTheEmbossFiles) {
    const std::string dir = "/usr/share/EMBOSS/data/";
    if (!std::filesystem::exists(dir + "EBLOSUM62")) GTEST_SKIP() << "EMBOSS data not installed";
    struct Case {
        const char* file;
        const ProteinTable& table;
        int factor;
    };
    // The factor brings the file's units to those of the table: blosum62mt2 holds doubled scores,
    // so the file's A-A of 4 must appear as 8.
    const Case cases[] = {
        {"EBLOSUM30", blosum30mt, 1},  {"EBLOSUM40", blosum40mt, 1}, {"EBLOSUM45", blosum45mt, 1},
        {"EBLOSUM62", blosum62mt2, 2}, {"EBLOSUM80", blosum80mt, 1}, {"EPAM20", pam20mt, 1},
        {"EPAM60", pam60mt, 1},        {"EPAM120", pam120mt, 1},     {"EPAM350", pam350mt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Cells cells = read_emboss(dir + c.file);
        for (char a : amino_acid_order)
            for (char b : amino_acid_order) {
                auto it = cells.find({a, b});
                ASSERT_NE(it, cells.end()) << a << b;
                EXPECT_EQ(cell(c.table, a, b), static_cast<int>(it->second) * c.factor) << a << b;
            }
    }
}

TEST(BuiltinTableSources, Gonnet250MatchesBiopythonInTenths) {
    const char* script = "/usr/bin/python3 -c \"from Bio.Align import substitution_matrices as s\n"
                         "m = s.load('GONNET1992')\n"
                         "for a in m.alphabet:\n"
                         "    for b in m.alphabet: print(a, b, m[a][b])\" 2>/dev/null";
    // popen gives a stream even if the shell cannot run Python or the import fails. Such a failure
    // shows up as empty output, which is why the skip is decided on the map after reading.
    FILE* pipe = popen(script, "r");
    ASSERT_NE(pipe, nullptr);
    Cells cells;
    char a = 0, b = 0;
    double v = 0;
    while (std::fscanf(pipe, " %c %c %lf", &a, &b, &v) == 3) cells[{a, b}] = v;
    pclose(pipe);
    if (cells.empty()) GTEST_SKIP() << "Biopython not available";
    for (char x : amino_acid_order)
        for (char y : amino_acid_order) {
            // Rounding, not truncation, takes the scores to tenths: 2.4 becomes 24 even if the
            // product falls a little below it.
            auto it = cells.find({x, y});
            // Gonnet gives no B, Z or X: those cells are 0.
            const int expected =
                it == cells.end() ? 0 : static_cast<int>(std::lround(it->second * 10));
            EXPECT_EQ(cell(gon250mt, x, y), expected) << x << y;
        }
    // 20 letters by 20. Without this count, output that stopped early would have its lost pairs
    // treated as cells expected to be 0.
    EXPECT_EQ(cells.size(), 400u);
}

} // namespace
} // namespace malvorn
