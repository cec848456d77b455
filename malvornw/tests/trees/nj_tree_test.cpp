// Neighbour-joining: agreement with PHYLIP neighbor on random matrices, the tie rule, zero
// distance joins, branch rounding, the trichotomy and the report lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "distance_table.h"
#include "trees/nj_pruned.h"
#include "trees/nj_tree.h"

namespace malvorn {
namespace {

using test::at;
using test::table_of;

// ---------------------------------------------------------------------------------------------
// Splits: each edge of an unrooted tree as the set of leaves on the side without leaf 1
// ---------------------------------------------------------------------------------------------

using Split = std::string; // one character per leaf 1..n: '1' on the far side
using SplitLengths = std::map<Split, double>;

Split normalised(std::vector<char> side) {
    if (side[1]) // use the side without leaf 1
        for (std::size_t k = 1; k < side.size(); ++k) side[k] = !side[k];
    std::string s;
    for (std::size_t k = 1; k < side.size(); ++k) s += side[k] ? '1' : '0';
    return s;
}

SplitLengths our_splits(const NjTree& tree) {
    const int n = tree.n;
    // Leaves below the node each position stands for.
    std::vector<std::vector<char>> below(at(n) + 1, std::vector<char>(at(n) + 1, 0));
    for (int i = 1; i <= n; ++i) below[at(i)][at(i)] = 1;
    SplitLengths splits;
    for (const NjCycle& c : tree.cycles) {
        splits[normalised(below[at(c.mini)])] = c.bi;
        splits[normalised(below[at(c.minj)])] = c.bj;
        for (int k = 1; k <= n; ++k)
            if (below[at(c.minj)][at(k)]) below[at(c.mini)][at(k)] = 1;
    }
    for (std::size_t k = 0; k < 3; ++k)
        splits[normalised(below[at(tree.last_positions[k])])] = tree.last_branches[k];
    return splits;
}

// A bracketed tree with leaves named S1..Sn.
struct NewickParser {
    const std::string& text;
    int n;
    std::size_t pos = 0;
    SplitLengths splits;

    std::vector<char> node() {
        std::vector<char> side(at(n) + 1, 0);
        if (text[pos] == '(') {
            ++pos;
            for (;;) {
                const std::vector<char> child = node();
                for (int k = 1; k <= n; ++k)
                    if (child[at(k)]) side[at(k)] = 1;
                if (text[pos] == ',') {
                    ++pos;
                    continue;
                }
                ++pos; // ')'
                break;
            }
        } else {
            std::size_t end = text.find_first_of(":,)", pos);
            const int leaf = std::atoi(text.substr(pos + 1, end - pos - 1).c_str());
            side[at(leaf)] = 1;
            pos = end;
        }
        if (text[pos] == ':') {
            std::size_t end = text.find_first_of(",);", pos);
            splits[normalised(side)] = std::atof(text.substr(pos + 1, end - pos - 1).c_str());
            pos = end;
        }
        return side;
    }
};

// Runs PHYLIP neighbor on the matrix; empty when it is not installed or fails.
std::string phylip_neighbor_tree(const DistanceTable& d, int n) {
    const char* program = "/usr/lib/phylip/bin/neighbor";
    if (access(program, X_OK) != 0) return "";
    char dir[] = "/tmp/malvorn_njXXXXXX";
    if (!mkdtemp(dir)) return "";
    const std::string base(dir);
    {
        std::ofstream infile(base + "/infile");
        infile << n << "\n";
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "S%-9d", i);
            infile << name;
            for (int j = 1; j <= n; ++j) {
                char value[32];
                std::snprintf(value, sizeof value, " %.10f", d[at(i)][at(j)]);
                infile << value;
            }
            infile << "\n";
        }
    }
    const std::string command = "cd " + base + " && echo Y | " + program + " > /dev/null 2>&1";
    std::string tree;
    if (std::system(command.c_str()) == 0) {
        std::ifstream outtree(base + "/outtree");
        std::stringstream all;
        all << outtree.rdbuf();
        for (char c : all.str())
            if (c != '\n') tree += c;
    }
    for (const char* f : {"/infile", "/outfile", "/outtree"}) std::remove((base + f).c_str());
    rmdir(dir);
    return tree;
}

TEST(NjTree, AgreesWithPhylipNeighborOnRandomMatrices) {
    if (access("/usr/lib/phylip/bin/neighbor", X_OK) != 0)
        GTEST_SKIP() << "PHYLIP neighbor is not installed";
    unsigned x = 31;
    auto uniform = [&x]() {
        x = x * 1103515245u + 12345u;
        const unsigned hi = (x >> 8) & 0xffffu;
        x = x * 1103515245u + 12345u;
        const unsigned lo = (x >> 8) & 0xffffu;
        return 0.05 + 0.95 * static_cast<double>((hi << 16) | lo) / 4294967296.0;
    };
    int compared = 0;
    for (int n : {3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 25, 30, 40}) {
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<double> upper;
            for (int k = 0; k < n * (n - 1) / 2; ++k) upper.push_back(uniform());
            const DistanceTable original = table_of(n, upper);
            const std::string theirs_text = phylip_neighbor_tree(original, n);
            ASSERT_FALSE(theirs_text.empty()) << "neighbor failed for " << n << " taxa";
            DistanceTable work = original;
            const NjTree tree = nj_tree(work, 1, n);
            const SplitLengths ours = our_splits(tree);
            NewickParser parser{theirs_text, n, 0, {}};
            parser.node();
            ASSERT_EQ(ours.size(), parser.splits.size()) << theirs_text;
            for (const auto& [split, length] : ours) {
                const auto found = parser.splits.find(split);
                ASSERT_NE(found, parser.splits.end())
                    << "split " << split << " missing from " << theirs_text;
                if (length == 0.0)
                    EXPECT_LT(std::fabs(found->second), 0.0001 + 1e-5) << split;
                else
                    EXPECT_NEAR(length, found->second, 1e-5) << split << " in " << theirs_text;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 39);
}

// ---------------------------------------------------------------------------------------------
// Rules of the join
// ---------------------------------------------------------------------------------------------

TEST(NjTree, EqualScoresJoinTheFirstPairInScanOrder) {
    struct Case {
        int n;
        std::vector<double> upper; // d12 d13 d14 ... row by row
        int mini, minj;
    } cases[] = {
        // Four taxa: (1,2) and (3,4) always score alike; j = 2 comes first.
        {4, {2, 6, 6, 6, 6, 2}, 1, 2},
        // (1,4) and (2,3) tie; the scan takes j = 3 before j = 4.
        {4, {6, 6, 2, 2, 6, 6}, 2, 3},
        // All alike: only a strictly smaller score replaces the first pair.
        {5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 2},
    };
    for (const Case& c : cases) {
        DistanceTable d = table_of(c.n, c.upper);
        const NjTree tree = nj_tree(d, 1, c.n);
        ASSERT_FALSE(tree.cycles.empty());
        EXPECT_EQ(tree.cycles[0].mini, c.mini);
        EXPECT_EQ(tree.cycles[0].minj, c.minj);
    }
}

TEST(NjTree, WorkedFourSequenceTree) {
    DistanceTable d = table_of(4, {0.2, 0.5, 0.6, 0.5, 0.6, 0.5});
    const NjTree tree = nj_tree(d, 1, 4);
    ASSERT_EQ(tree.cycles.size(), 1u);
    EXPECT_EQ(tree.cycles[0].mini, 1);
    EXPECT_EQ(tree.cycles[0].minj, 2);
    EXPECT_NEAR(tree.left_branch[1], 0.1, 1e-12);
    EXPECT_NEAR(tree.right_branch[1], 0.1, 1e-12);
    EXPECT_NEAR(tree.left_branch[2], 0.2, 1e-12); // node (1, 2) after its av of 0.1
    EXPECT_NEAR(tree.left_branch[3], 0.2, 1e-12);
    EXPECT_NEAR(tree.left_branch[4], 0.3, 1e-12);
    EXPECT_EQ(tree.standard_tree[1], (TreeMarks{0, 1, 1, 0, 0}));
    EXPECT_EQ(tree.standard_tree[2], (TreeMarks{0, 1, 1, 2, 3}));
}

TEST(NjTree, ZeroDistanceJoinStillMakesANode) {
    // 1 and 2 identical and far from 3, 4, 5.
    DistanceTable d = table_of(5, {0.0, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.5, 0.4, 0.6});
    const NjTree tree = nj_tree(d, 1, 5);
    ASSERT_EQ(tree.cycles.size(), 2u);
    EXPECT_EQ(tree.cycles[0].mini, 1);
    EXPECT_EQ(tree.cycles[0].minj, 2);
    EXPECT_EQ(tree.standard_tree[1], (TreeMarks{0, 1, 1, 0, 0, 0}));
    // Position 1 now stands for the node (1, 2): wherever it goes next, it goes as a node
    // and takes sequence 2 along.
    const TreeMarks& groups = tree.standard_tree[3];
    EXPECT_NE(groups[1], 0);
    EXPECT_EQ(groups[2], groups[1]);
    bool seen_as_node = false;
    if (tree.cycles[1].mini == 1) seen_as_node = tree.cycles[1].mini_is_node;
    if (tree.last_positions[0] == 1) seen_as_node = tree.last_is_node[0];
    EXPECT_TRUE(seen_as_node);
}

TEST(NjTree, TrichotomyRoundingAndNegativeLengths) {
    struct Case {
        double d12, d13, d23;
        double b1, b2, b3;
    } cases[] = {
        {0.3, 0.4, 0.5, 0.1, 0.2, 0.3},
        {0.5, 0.5, 0.99982, 0.0, 0.49991, 0.49991},  // 0.00009 becomes 0
        {0.5, 0.5, 1.0004, -0.0002, 0.5002, 0.5002}, // negative lengths stay
    };
    for (const Case& c : cases) {
        DistanceTable d = table_of(3, {c.d12, c.d13, c.d23});
        const NjTree tree = nj_tree(d, 1, 3);
        EXPECT_TRUE(tree.cycles.empty());
        EXPECT_NEAR(tree.left_branch[1], c.b1, 1e-12);
        EXPECT_NEAR(tree.left_branch[2], c.b2, 1e-12);
        EXPECT_NEAR(tree.left_branch[3], c.b3, 1e-12);
        EXPECT_EQ(tree.standard_tree[1], (TreeMarks{0, 1, 2, 3}));
    }
    DistanceTable d = table_of(3, {0.5, 0.5, 0.99982});
    EXPECT_EQ(nj_tree(d, 1, 3).left_branch[1], 0.0);
}

std::uint64_t bits(double v);

TEST(NjTree, WorksOnTheBlockOfARange) {
    // Store positions 3..6 hold the worked example; the rest must not be read.
    DistanceTable d(8, std::vector<double>(8, 99.0));
    const DistanceTable block = table_of(4, {0.2, 0.5, 0.6, 0.5, 0.6, 0.5});
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) d[at(i + 2)][at(j + 2)] = block[at(i)][at(j)];
    const NjTree tree = nj_tree(d, 3, 4);
    EXPECT_NEAR(tree.left_branch[4], 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(d[1][2], 99.0);
    EXPECT_DOUBLE_EQ(d[7][7], 99.0);

    // The pruned search on a block of 40 at positions 3..42 of a table of 50: the tree of the
    // block alone, and nothing outside the block touched.
    unsigned x = 5;
    std::vector<double> upper;
    for (int k = 0; k < 40 * 39 / 2; ++k) {
        x = x * 1103515245u + 12345u;
        upper.push_back(static_cast<double>((x >> 12) % 9) / 8.0);
    }
    DistanceTable alone = table_of(40, upper);
    DistanceTable big(51, std::vector<double>(51, 99.0));
    for (int i = 1; i <= 40; ++i)
        for (int j = 1; j <= 40; ++j) big[at(i + 2)][at(j + 2)] = alone[at(i)][at(j)];
    const NjTree expected = nj_tree(alone, 1, 40);
    const NjTree pruned = nj_tree_pruned(big, 3, 40);
    ASSERT_EQ(pruned.cycles.size(), expected.cycles.size());
    for (std::size_t k = 0; k < expected.cycles.size(); ++k) {
        EXPECT_EQ(pruned.cycles[k].mini, expected.cycles[k].mini);
        EXPECT_EQ(pruned.cycles[k].minj, expected.cycles[k].minj);
        EXPECT_EQ(bits(pruned.cycles[k].bi), bits(expected.cycles[k].bi));
    }
    EXPECT_EQ(pruned.standard_tree, expected.standard_tree);
    for (int i = 1; i <= 50; ++i) {
        EXPECT_DOUBLE_EQ(big[1][at(i)], 99.0);
        EXPECT_DOUBLE_EQ(big[at(i)][50], 99.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Bit for bit against the join written out step by step
// ---------------------------------------------------------------------------------------------

// The join exactly as its steps read: the block made symmetric and summed every cycle, both
// column sums recomputed over all positions for every candidate pair, every sum in position
// order, zeroed rows included.
struct PlainJoin {
    std::vector<NjCycle> cycles;
    std::vector<double> left, right; // n + 2 entries
    std::vector<std::vector<int>> rows;
};

PlainJoin plain_join(DistanceTable D, int n) {
    PlainJoin out;
    out.left.assign(at(n) + 2, 0.0);
    out.right.assign(at(n) + 2, 0.0);
    out.rows.assign(at(n) + 1, std::vector<int>(at(n) + 1, 0));
    auto& rows = out.rows;
    std::vector<double> av(at(n) + 1, 0.0);
    std::vector<int> tkill(at(n) + 1, 0);
    auto round = [](double b) { return std::fabs(b) < 0.0001 ? 0.0 : b; };
    auto latest = [&](int below, int s) {
        for (int r = below - 1; r >= 1; --r)
            if (rows[at(r)][at(s)] == 1) return r;
        return 0;
    };
    auto mark = [&](std::vector<int>& row, int below, int member, int value) {
        if (av[at(member)] > 0.0) {
            const int r = latest(below, member);
            for (int k = 1; k <= n; ++k)
                if (r > 0 && rows[at(r)][at(k)] == 1) row[at(k)] = value;
        } else {
            row[at(member)] = value;
        }
    };
    for (int i = 1; i <= n; ++i) D[at(i)][at(i)] = 0.0;
    double N = n;
    for (int c = 1; c <= n - 3; ++c) {
        double S = 0.0;
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                D[at(j)][at(i)] = D[at(i)][at(j)];
                S += D[at(i)][at(j)];
            }
        auto column = [&](int i) {
            double sum = 0.0;
            for (int k = 1; k <= n; ++k) sum += D[at(k)][at(i)];
            return sum;
        };
        double best = 99999.0;
        int mini = 0, minj = 0;
        for (int j = 2; j <= n; ++j) {
            if (tkill[at(j)] == 1) continue;
            for (int i = 1; i < j; ++i) {
                if (tkill[at(i)] == 1) continue;
                const double Ri = column(i), Rj = column(j), dij = D[at(i)][at(j)];
                const double d2r = Ri + Rj - 2.0 * dij;
                const double dr = S - dij - d2r;
                const double score = ((N - 2.0) * dij + d2r + 2.0 * dr) / (2.0 * (N - 2.0));
                if (score < best) {
                    best = score;
                    mini = i;
                    minj = j;
                }
            }
        }
        double dmin = D[at(mini)][at(minj)];
        const double dio = (column(mini) - dmin) / (N - 2.0);
        const double djo = (column(minj) - dmin) / (N - 2.0);
        double bi = (dmin + dio - djo) * 0.5;
        double bj = dmin - bi;
        bi = round(bi - av[at(mini)]);
        bj = round(bj - av[at(minj)]);
        out.cycles.push_back({mini, minj, bi, bj, av[at(mini)] > 0.0, av[at(minj)] > 0.0});
        out.left[at(c)] = bi;
        out.right[at(c)] = bj;
        mark(rows[at(c)], c, mini, 1);
        mark(rows[at(c)], c, minj, 1);
        if (dmin <= 0.0) dmin = 0.000001;
        av[at(mini)] = 0.5 * dmin;
        N -= 1.0;
        tkill[at(minj)] = 1;
        for (int j = 1; j <= n; ++j) {
            if (tkill[at(j)] == 1 || j == mini) continue;
            const double merged = (D[at(mini)][at(j)] + D[at(minj)][at(j)]) * 0.5;
            (mini < j ? D[at(mini)][at(j)] : D[at(j)][at(mini)]) = merged;
        }
        for (int j = 1; j <= n; ++j) D[at(minj)][at(j)] = D[at(j)][at(minj)] = 0.0;
    }
    int l[3], found = 0;
    for (int i = 1; i <= n; ++i)
        if (tkill[at(i)] != 1) l[found++] = i;
    const double d12 = D[at(l[0])][at(l[1])], d13 = D[at(l[0])][at(l[2])],
                 d23 = D[at(l[1])][at(l[2])];
    double b[3];
    b[0] = (d12 + d13 - d23) * 0.5;
    b[1] = d12 - b[0];
    b[2] = d13 - b[0];
    for (int k = 0; k < 3; ++k) {
        out.left[at(n - 2 + k)] = round(b[k] - av[at(l[k])]);
        mark(rows[at(n - 2)], n - 2, l[k], k + 1);
    }
    return out;
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The tree of the block against the plain join, cycle by cycle and bit by bit, by nj_tree and
// by the pruned search (which nj_tree takes only for large blocks).
void expect_same_as_plain_join(const DistanceTable& original, int n, const std::string& what) {
    const PlainJoin expected = plain_join(original, n);
    for (bool pruned : {false, true}) {
        DistanceTable work = original;
        const NjTree tree = pruned ? nj_tree_pruned(work, 1, n) : nj_tree(work, 1, n);
        const std::string how = what + " " + std::to_string(n) + (pruned ? " pruned" : " nj_tree");
        ASSERT_EQ(tree.cycles.size(), expected.cycles.size()) << how;
        for (std::size_t k = 0; k < tree.cycles.size(); ++k) {
            const NjCycle &ours = tree.cycles[k], &theirs = expected.cycles[k];
            ASSERT_EQ(ours.mini, theirs.mini) << how << " cycle " << k + 1;
            ASSERT_EQ(ours.minj, theirs.minj) << how << " cycle " << k + 1;
            EXPECT_EQ(bits(ours.bi), bits(theirs.bi)) << how;
            EXPECT_EQ(bits(ours.bj), bits(theirs.bj)) << how;
            EXPECT_EQ(ours.mini_is_node, theirs.mini_is_node) << how;
            EXPECT_EQ(ours.minj_is_node, theirs.minj_is_node) << how;
        }
        for (std::size_t k = 0; k < expected.left.size(); ++k) {
            EXPECT_EQ(bits(tree.left_branch[k]), bits(expected.left[k])) << how;
            EXPECT_EQ(bits(tree.right_branch[k]), bits(expected.right[k])) << how;
        }
        std::vector<std::vector<int>> marks;
        for (const TreeMarks& row : tree.standard_tree) marks.emplace_back(row.begin(), row.end());
        EXPECT_EQ(marks, expected.rows) << how;
    }
}

TEST(NjTree, SameJoinsAndBitsAsTheJoinWrittenOutStepByStep) {
    unsigned x = 77;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 12) % r;
    };
    struct Case {
        const char* what;
        std::function<double()> value;
    } cases[] = {
        {"uniform", [&]() { return static_cast<double>(next(1000000)) / 1000000.0; }},
        // Few distinct values: many equal scores and numerators.
        {"quarters", [&]() { return static_cast<double>(next(4)) * 0.25; }},
        // Identical sequences (zero joins) next to saturated pairs.
        {"zeros and saturated", [&]() { return next(3) == 0 ? 0.0
                                               : next(2)    ? 3.5
                                                            : 0.1; }},
        // Thirds are not exact in binary: sums depend on their order.
        {"thirds", [&]() { return static_cast<double>(next(7)) / 3.0; }},
        // Whole numbers: every sum exact, equal scores everywhere.
        {"whole numbers", [&]() { return static_cast<double>(next(6)); }},
    };
    for (const Case& c : cases) {
        for (int n : {4, 5, 9, 17, 33, 60, 130}) {
            std::vector<double> upper;
            for (int k = 0; k < n * (n - 1) / 2; ++k) upper.push_back(c.value());
            expect_same_as_plain_join(table_of(n, upper), n, c.what);
        }
    }
}

// Groups of identical sequences (distance 0 inside a group, one distance from a group to each
// other group) give pairs whose scores are equal in exact arithmetic but whose computed scores
// may differ by rounding.
TEST(NjTree, GroupsOfIdenticalSequencesJoinAsThePlainJoin) {
    unsigned x = 4242;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 12) % r;
    };
    for (int n : {12, 57, 150}) {
        for (double scale : {0.1, 1.0 / 3.0, 7.0}) {
            std::vector<int> group(at(n) + 1);
            for (int i = 1; i <= n; ++i) group[at(i)] = static_cast<int>(next(7));
            std::vector<double> between(49);
            for (double& v : between) v = (1.0 + static_cast<double>(next(5))) * scale;
            std::vector<double> upper;
            for (int i = 1; i <= n; ++i)
                for (int j = i + 1; j <= n; ++j) {
                    const int a = std::min(group[at(i)], group[at(j)]);
                    const int b = std::max(group[at(i)], group[at(j)]);
                    upper.push_back(a == b ? 0.0 : between[at(a * 7 + b)]);
                }
            expect_same_as_plain_join(table_of(n, upper), n,
                                      "groups, scale " + std::to_string(scale));
        }
    }
}

// No pair scores below the start of the search (99999) when the distances are in the
// millions: no join is made.
TEST(NjTree, DistancesInTheMillionsMakeNoJoin) {
    const int n = 40;
    std::vector<double> upper;
    for (int k = 0; k < n * (n - 1) / 2; ++k) upper.push_back(2.0e6 + static_cast<double>(k % 5));
    for (bool pruned : {false, true}) {
        DistanceTable d = table_of(n, upper);
        const NjTree tree = pruned ? nj_tree_pruned(d, 1, n) : nj_tree(d, 1, n);
        EXPECT_TRUE(tree.cycles.empty()) << pruned;
        EXPECT_EQ(tree.left_branch[1], 0.0) << pruned;
    }
}

// ---------------------------------------------------------------------------------------------
// Report
// ---------------------------------------------------------------------------------------------

std::string report_of(DistanceTable d, int n) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    nj_tree(d, 1, n, f, true);
    std::fclose(f);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

const char* const nj_header = "\n\n\t\t\tNeighbor-joining Method\n"
                              "\n Saitou, N. and Nei, M. (1987) The Neighbor-joining Method:"
                              "\n A New Method for Reconstructing Phylogenetic Trees."
                              "\n Mol. Biol. Evol., 4(4), 406-425\n"
                              "\n\n This is an UNROOTED tree\n"
                              "\n Numbers in parentheses are branch lengths\n\n";

TEST(NjTree, ReportLines) {
    EXPECT_EQ(report_of(table_of(2, {0.25}), 2),
              std::string(nj_header) +
                  "Cycle   1     =  SEQ:   1 (  0.25000) joins  SEQ:   2 (  0.25000)");
    EXPECT_EQ(report_of(table_of(3, {0.3, 0.4, 0.5}), 3),
              std::string(nj_header) + "\n Cycle   1 (Last cycle, trichotomy):\n"
                                       "\n\t\t  SEQ:   1 (  0.10000) joins"
                                       "\n\t\t  SEQ:   2 (  0.20000) joins"
                                       "\n\t\t  SEQ:   3 (  0.30000) \n");
    EXPECT_EQ(report_of(table_of(4, {0.2, 0.5, 0.6, 0.5, 0.6, 0.5}), 4),
              std::string(nj_header) + "\n Cycle   1     =  SEQ:   1 (  0.10000) joins "
                                       " SEQ:   2 (  0.10000)\n"
                                       "\n Cycle   2 (Last cycle, trichotomy):\n"
                                       "\n\t\t Node:   1 (  0.20000) joins"
                                       "\n\t\t  SEQ:   3 (  0.20000) joins"
                                       "\n\t\t  SEQ:   4 (  0.30000) \n");
}

} // namespace
} // namespace malvorn
