// The per-column sums of the gap penalties and profiles (residue and hydrophilic weights by
// table lookup, weights gathered row by row) against plain column-by-column loops that search
// the letter strings, on groups with short rows, gaps of both kinds and every residue code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "multiple/gap_penalties.h"
#include "multiple/profiles.h"

namespace malvorn {
namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

char letter_of(int code) {
    return is_residue_code(code) ? amino_acid_codes[sz(code)] : '\0';
}

// calc_p_penalties column by column, searching pr for every residue.
std::vector<int> plain_p(const GroupRows& rows, int len, int first, int last) {
    std::vector<int> w(sz(len) + 2, 0);
    for (int i = 0; i < len; ++i) {
        int sum = 0;
        for (int k = first; k < last; ++k) {
            const char l = letter_of(row_code(rows, k, i));
            const auto p = l == '\0' ? std::string_view::npos : pr.find(l);
            if (p != std::string_view::npos) sum += 180 - pas_op[p];
        }
        w[sz(i)] = sum / (last - first);
    }
    return w;
}

// calc_h_penalties with a search of hyd_residues per residue.
std::vector<int> plain_h(const GroupRows& rows, int len, int first, int last,
                         std::string_view hyd) {
    std::vector<int> w(sz(len) + 2, 0);
    for (int k = first; k < last; ++k) {
        int run = 0;
        for (int i = 0; i <= len; ++i) {
            const char l = i < len ? letter_of(row_code(rows, k, i)) : '\0';
            if (l != '\0' && hyd.find(l) != std::string_view::npos) {
                ++run;
                continue;
            }
            if (run > 3)
                for (int j = i - run; j < i; ++j) w[sz(j)] += 100;
            run = 0;
        }
    }
    for (int i = 0; i < len; ++i)
        w[sz(i)] =
            static_cast<int>(static_cast<float>(w[sz(i)]) / static_cast<float>(last - first));
    return w;
}

struct Group {
    const char* name;
    int rows, len;
    int gap_percent;
    std::string hyd;
};

class ColumnSums : public testing::TestWithParam<Group> {};

TEST_P(ColumnSums, EqualThePlainLoops) {
    const Group& g = GetParam();
    std::uint64_t x = 12345;
    auto below = [&](int n) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x >> 33) % static_cast<std::uint64_t>(n));
    };
    // Rows of random residues and gaps, some shorter than the profile, ending in the end value.
    GroupRows rows(sz(g.rows));
    std::vector<int> weights;
    for (auto& row : rows) {
        const int n = g.len - below(g.len / 3 + 1);
        for (int i = 0; i < n; ++i) {
            const int r = below(100);
            row.push_back(static_cast<char>(r < g.gap_percent ? (r % 2 ? gap_pos1 : gap_pos2)
                                                              : below(max_aa + 1)));
        }
        row.push_back(127);
        weights.push_back(1 + below(120));
    }
    // Hydrophilic runs need neighbours from hyd: make half the rows a run of G and S.
    for (std::size_t k = 0; k < rows.size(); k += 2)
        for (int i = 2; i < 9 && i + 1 < static_cast<int>(rows[k].size()); ++i)
            rows[k][sz(i)] = static_cast<char>(i % 2 ? 5 : 15); // G, S

    for (int first : {0, g.rows / 2}) {
        const int last = g.rows;
        SCOPED_TRACE(std::string(g.name) + " from row " + std::to_string(first));
        std::vector<int> p, h;
        calc_p_penalties(rows, g.len, first, last, p);
        EXPECT_EQ(p, plain_p(rows, g.len, first, last));
        StringReporter quiet;
        calc_h_penalties(rows, g.len, first, last, g.hyd, 0, quiet, h);
        EXPECT_EQ(h, plain_h(rows, g.len, first, last, g.hyd));

        // Profiles: the weights of each column summed by looking at the column's codes only.
        WorkingMatrix m{};
        for (int a = 0; a < NUMRES; ++a)
            for (int b = 0; b < NUMRES; ++b) m[sz(a)][sz(b)] = (a * 7 + b * 13) % 23 - 11;
        std::vector<int> gaps(sz(g.len), 0);
        for (int c = 0; c < g.len; ++c)
            for (int k = first; k < last; ++k)
                gaps[sz(c)] += !is_residue_code(row_code(rows, k, c));
        Profile p1 = make_profile(g.len), p2 = make_profile(g.len);
        calc_prf1(p1, rows, gaps, m, weights, g.len, first, last);
        calc_prf2(p2, rows, weights, g.len, first, last);
        std::int64_t total = 0;
        for (int k = first; k < last; ++k) total += weights[sz(k)];
        const int numseq = last - first;
        for (int c = 0; c < g.len; ++c) {
            std::int64_t w[NUMRES] = {};
            for (int k = first; k < last; ++k) {
                const int code = row_code(rows, k, c);
                if (is_residue_code(code) || is_gap_code(code)) w[code] += weights[sz(k)];
            }
            const float s = static_cast<float>(numseq - gaps[sz(c)]) / static_cast<float>(numseq);
            for (int r = 0; r < NUMRES; ++r) {
                if (!is_residue_code(r) && !is_gap_code(r)) continue;
                std::int64_t f = 0;
                for (int d = 0; d < NUMRES; ++d) f += w[d] * m[sz(d)][sz(r)];
                // An all-gap column takes the matrix's gap column.
                const int want1 =
                    gaps[sz(c)] == numseq
                        ? m[sz(r)][gap_pos1]
                        : static_cast<int>(static_cast<float>(f) / static_cast<float>(total) * s);
                ASSERT_EQ(p1[sz(c) + 1][sz(r)], want1) << "column " << c << " code " << r;
                ASSERT_EQ(p2[sz(c) + 1][sz(r)], static_cast<int>(10 * static_cast<float>(w[r]) /
                                                                 static_cast<float>(total)))
                    << "column " << c << " code " << r;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, ColumnSums,
                         testing::Values(Group{"few_gaps", 6, 40, 5, "GPSNDQEKR"},
                                         Group{"gappy", 9, 60, 45, "GPSNDQEKR"},
                                         Group{"own_hydrophilic_set", 5, 30, 20, "GSW"},
                                         Group{"one_row", 1, 25, 10, "GPSNDQEKR"}),
                         [](const testing::TestParamInfo<Group>& param_info) {
                             return std::string(param_info.param.name);
                         });

} // namespace
} // namespace malvorn
