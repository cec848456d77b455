// Gap penalties, extensions, transition weights and separation distances far beyond ordinary
// values: the run ends normally and its alignment is sane (every sequence's residues kept in
// order, no wider than all sequences together), its scores small enough to mean something.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PenaltyLimitRun : public malvorn::test::BinaryRun {
  protected:
    PenaltyLimitRun() : BinaryRun("penalty_limits") {}

    void SetUp() override {
        BinaryRun::SetUp();
        copy_all_fixtures();
    }
};

// Sequences of a Pearson file by name, upper case, blanks left out.
std::map<std::string, std::string> pearson(const std::string& text) {
    std::map<std::string, std::string> seqs;
    std::istringstream in(text);
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>') {
            name = line.substr(1, line.find_first_of(" \t") - 1);
            continue;
        }
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                seqs[name] += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return seqs;
}

// Rows of a PIR alignment by name: the lines between the title line and "*".
std::map<std::string, std::string> pir_rows(const std::string& text) {
    std::map<std::string, std::string> rows;
    std::istringstream in(text);
    std::string line, name;
    int skip = 0;
    while (std::getline(in, line)) {
        if (line.rfind(">P1;", 0) == 0 || line.rfind(">DL;", 0) == 0) {
            name = line.substr(4);
            skip = 1; // the title line
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        for (char c : line)
            if (c != '*' && !std::isspace(static_cast<unsigned char>(c))) rows[name] += c;
    }
    return rows;
}

std::string without_gaps(const std::string& row) {
    std::string s;
    for (char c : row)
        if (c != '-') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// True when the residues of the row stand together (gaps only before and after them).
bool no_internal_gap(const std::string& row) {
    const auto first = row.find_first_not_of('-');
    const auto last = row.find_last_not_of('-');
    return first == std::string::npos || row.find('-', first) > last;
}

// Every number behind "Score:" and "Alignment Score " in the console text.
std::vector<long long> scores(const std::string& out) {
    std::vector<long long> v;
    for (const char* key : {"Score:", "Alignment Score "}) {
        const std::string k = key;
        for (auto p = out.find(k); p != std::string::npos; p = out.find(k, p + 1))
            v.push_back(std::strtoll(out.c_str() + p + k.size(), nullptr, 10));
    }
    return v;
}

struct LimitCase {
    const char* name;
    const char* input;
    const char* options;
    bool gap_free; // an internal gap costs more than everything it could gain
};

class PenaltyLimits : public PenaltyLimitRun, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PenaltyLimits, RunEndsWithASaneAlignment) {
    const LimitCase& c = GetParam();
    const std::string base = std::string(c.input).substr(0, std::string(c.input).find('.'));
    ASSERT_EQ(run_line(std::string(c.input) + " /output=pir " + c.options), 0) << output_;
    EXPECT_EQ(output_.find("ERROR"), std::string::npos) << output_;
    EXPECT_TRUE(has("Alignment Score ")) << output_;
    for (long long s : scores(output_)) {
        EXPECT_LT(s, INT_MAX / 100) << output_;
        EXPECT_GT(s, INT_MIN / 100) << output_;
    }

    const auto input = pearson(file(c.input));
    const auto rows = pir_rows(file(base + ".pir"));
    ASSERT_EQ(rows.size(), input.size());
    std::size_t total = 0, longest = 0;
    for (const auto& [name, seq] : input) {
        total += seq.size();
        longest = std::max(longest, seq.size());
    }
    const std::size_t width = rows.begin()->second.size();
    EXPECT_GE(width, longest);
    EXPECT_LE(width, total);
    for (const auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(row.size(), width);
        ASSERT_EQ(input.count(name), 1u);
        EXPECT_EQ(without_gaps(row), input.at(name));
        if (c.gap_free) {
            EXPECT_TRUE(no_internal_gap(row)) << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PenaltyLimits,
    ::testing::Values(LimitCase{"protein_open_2e6", "globins4.fa", "/gapopen=2e6", true},
                      LimitCase{"protein_extension_3e5", "globins4.fa", "/gapext=3e5", true},
                      LimitCase{"protein_open_1e30", "globins4.fa", "/gapopen=1e30", true},
                      LimitCase{"dna_open_2e6", "dna4.fa", "/gapopen=2e6", true},
                      LimitCase{"dna_extension_3e5", "dna4.fa", "/gapext=3e5", true},
                      LimitCase{"dna_transitions_1e4", "dna4.fa", "/transweight=1e4", false},
                      LimitCase{"dna_transitions_minus_1e30", "dna4.fa", "/transweight=-1e30",
                                false},
                      LimitCase{"distance_2147483647", "prot20.fa", "/gapdist=2147483647", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Transition weights beyond a hundred count as a hundred: the same files and console text.
TEST_F(PenaltyLimitRun, TransitionWeightBeyondAHundredActsAsAHundred) {
    ASSERT_EQ(run_line("dna4.fa /transweight=100"), 0);
    const std::string console = output_, aln = file("dna4.aln"), dnd = file("dna4.dnd");
    ASSERT_EQ(run_line("dna4.fa /transweight=1e4"), 0);
    EXPECT_EQ(output_, console);
    EXPECT_EQ(file("dna4.aln"), aln);
    EXPECT_EQ(file("dna4.dnd"), dnd);
}

} // namespace
