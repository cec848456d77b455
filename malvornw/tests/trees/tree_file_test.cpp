// Writing bracketed trees: the worked four-sequence layout, two sequences, deeper clusters and
// the two bootstrap label modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "distance_table.h"
#include "trees/tree_file.h"

namespace malvorn {
namespace {

using test::at;
using test::table_of;

// A description made by hand: rows are clusters (1 marks), the last row the groups.
NjTree described(int n, std::vector<std::vector<int>> rows, std::vector<double> left,
                 std::vector<double> right) {
    // Row and column 0 are unused, because cycles and sequences count from 1. The group row must
    // stand at index n - 2: row 1 for three sequences, row 4 for six. Rows after it are padding.
    NjTree t;
    t.n = n;
    // The iterator pair converts each row of ints to the element type that standard_tree holds.
    for (const std::vector<int>& row : rows) t.standard_tree.emplace_back(row.begin(), row.end());
    t.left_branch = std::move(left);
    t.right_branch = std::move(right);
    return t;
}

// Entry 0 is a filler, so that sequence 1 is "A". The labels keep a pointer to this vector, so it
// has to outlive them, which namespace scope ensures.
const std::vector<std::string> names = {"", "A", "B", "C", "D", "E", "F"};

// Only the addresses of the names and totals are stored, so a caller must keep `totals` alive
// until the text is written. Mode 0 writes no bootstrap labels and runs here with a null pointer.
TreeLabels labels(int mode, const std::vector<int>* totals = nullptr) {
    TreeLabels l;
    l.names = &names;
    l.first_seq = 1;
    l.max_names = 10;
    l.label_mode = mode;
    l.boot_totals = totals;
    return l;
}

TEST(TreeFile, WorkedFourSequenceLayout) {
    // The distances are given in the order AB, AC, AD, BC, BD, CD. They fit a tree exactly, so the
    // branches must add up to them again: A to C is 0.1 + 0.2 + 0.2 = 0.5, and A to D is 0.1 + 0.2
    // + 0.3 = 0.6.
    DistanceTable d = table_of(4, {0.2, 0.5, 0.6, 0.5, 0.6, 0.5});
    NjTree tree = nj_tree(d, 1, 4);
    EXPECT_EQ(phylip_tree_text(tree, labels(0)), "(\n"
                                                 "(\n"
                                                 "A:0.10000,\n"
                                                 "B:0.10000)\n"
                                                 ":0.20000,\n"
                                                 "C:0.20000,\n"
                                                 "D:0.30000);\n");
}

TEST(TreeFile, TwoSequencesCarryTheFullDistanceAndNoLineFeed) {
    DistanceTable d = table_of(2, {0.3});
    NjTree tree = nj_tree(d, 1, 2);
    // With a single pair there is nothing to join, and 0.3 is written on both sides instead of
    // being split into two halves of 0.15.
    EXPECT_EQ(phylip_tree_text(tree, labels(0)), "(A:0.30000,B:0.30000);");
}

TEST(TreeFile, NamesAreCutToMaxNamesAndRangesStartAnywhere) {
    const std::vector<std::string> long_names = {"", "skip", "alpha_long", "beta", "gamma"};
    TreeLabels l;
    l.names = &long_names;
    // Position 1 of the table is names[2], so "skip" must not appear in the output.
    l.first_seq = 2;
    // Five characters cut "alpha_long" to "alpha", while "gamma", exactly five long, stays whole.
    l.max_names = 5;
    // For three sequences each branch follows from the three distances: the first is (0.3 + 0.4 -
    // 0.5) / 2 = 0.1, which leaves 0.2 and 0.3 for the others.
    DistanceTable d = table_of(3, {0.3, 0.4, 0.5});
    NjTree tree = nj_tree(d, 1, 3);
    EXPECT_EQ(phylip_tree_text(tree, l), "(\n"
                                         "alpha:0.10000,\n"
                                         "beta:0.20000,\n"
                                         "gamma:0.30000);\n");
}

// Three sequences need no joining cycle, so row 1 is already the group row, and the three lengths
// are left_branch[1] to left_branch[3]. A negative length keeps its sign and is not raised to
// zero.
TEST(TreeFile, RoundedAndNegativeBranches) {
    NjTree tree =
        described(3, {{0, 0, 0, 0}, {0, 1, 2, 3}}, {0, 0.0, -0.0002, 0.5, 0}, {0, 0, 0, 0, 0});
    EXPECT_EQ(phylip_tree_text(tree, labels(0)), "(\n"
                                                 "A:0.00000,\n"
                                                 "B:-0.00020,\n"
                                                 "C:0.50000);\n");
}

// Six sequences: cycle 1 joins A and B, cycle 2 joins C and D, cycle 3 joins (C, D) with E;
// the groups are (A, B), (C, D, E) and F.
NjTree six_sequence_tree() {
    // A cluster's row marks all of its members, including those joined earlier: row 3 marks C and
    // D again beside E. The group row numbers its three groups 1, 2 and 3.
    std::vector<std::vector<int>> rows = {
        {0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 1, 0},
        {0, 1, 1, 2, 2, 2, 3}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
    };
    // Entry k of left and right holds the two branches joined in cycle k: cycle 3 has 0.5 above
    // (C, D) and 0.6 above E. From index 4 on, left holds the branches of the three groups, 0.7,
    // 0.8 and 0.9, and right is not used.
    return described(6, rows, {0, 0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0}, {0, 0.2, 0.4, 0.6, 0, 0, 0, 0});
}

TEST(TreeFile, NestedClustersAndBootstrapLabels) {
    NjTree plain = six_sequence_tree();
    EXPECT_EQ(phylip_tree_text(plain, labels(0)), "(\n"
                                                  "(\n"
                                                  "A:0.10000,\n"
                                                  "B:0.20000)\n"
                                                  ":0.70000,\n"
                                                  "(\n"
                                                  "(\n"
                                                  "C:0.30000,\n"
                                                  "D:0.40000)\n"
                                                  ":0.50000,\n"
                                                  "E:0.60000)\n"
                                                  ":0.80000,\n"
                                                  "F:0.90000);\n");
    // The description is consumed by writing.
    EXPECT_EQ(plain.standard_tree[1], (TreeMarks{0, 0, 0, 0, 0, 0, 0}));

    // Totals are indexed by the row of the cluster they belong to: 97 is for row 1, (A, B), and 55
    // for row 3, (C, D, E). Row 2, (C, D), has 0, and both modes write its branch without a label.
    const std::vector<int> totals = {0, 97, 0, 55};
    // Each mode starts from a new description, since the rows of `plain` were cleared by the write
    // above. Mode 1 puts the count in square brackets after the length.
    NjTree on_branches = six_sequence_tree();
    EXPECT_EQ(phylip_tree_text(on_branches, labels(1, &totals)), "(\n"
                                                                 "(\n"
                                                                 "A:0.10000,\n"
                                                                 "B:0.20000)\n"
                                                                 ":0.70000[97],\n"
                                                                 "(\n"
                                                                 "(\n"
                                                                 "C:0.30000,\n"
                                                                 "D:0.40000)\n"
                                                                 ":0.50000,\n"
                                                                 "E:0.60000)\n"
                                                                 ":0.80000[55],\n"
                                                                 "F:0.90000);\n");
    // Mode 2 puts the count directly after the closing parenthesis, before the colon, and marks
    // the end of the outermost group with TRICHOTOMY.
    NjTree on_nodes = six_sequence_tree();
    EXPECT_EQ(phylip_tree_text(on_nodes, labels(2, &totals)), "(\n"
                                                              "(\n"
                                                              "A:0.10000,\n"
                                                              "B:0.20000)\n"
                                                              "97:0.70000,\n"
                                                              "(\n"
                                                              "(\n"
                                                              "C:0.30000,\n"
                                                              "D:0.40000)\n"
                                                              ":0.50000,\n"
                                                              "E:0.60000)\n"
                                                              "55:0.80000,\n"
                                                              "F:0.90000)TRICHOTOMY;\n");
}

// The return value is the row of the cluster that was written, which is the index of its bootstrap
// total, or 0 when a lone sequence was written and there is no total to look up. The calls share
// one tree and one string, so the text is checked only after the first.
TEST(TreeFile, SubtreeRowsAreReturnedForCountLookups) {
    NjTree tree = six_sequence_tree();
    std::string out;
    const TreeLabels l = labels(0);
    EXPECT_EQ(two_way_split(tree, out, 4, 3, l), 0); // F is a single sequence
    EXPECT_EQ(out, "F");
    // Group 2 of the group row is (C, D, E), last joined in cycle 3, hence 3.
    EXPECT_EQ(two_way_split(tree, out, 4, 2, l), 3);
    EXPECT_EQ(two_way_split(tree, out, 1, 0, l), 1);
}

} // namespace
} // namespace malvorn
