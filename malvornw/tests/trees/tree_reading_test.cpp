// Guide tree reading: rooted and unrooted trees, leaf names and lengths, the messages, and
// damaged or hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "numbered_name.h"
#include "state/program_exit.h"
#include "tree_reading_support.h"
#include "trees/alignment_sets.h"

namespace malvorn {
namespace {

using test::TreeCase;

// ---------------------------------------------------------------------------------------------
// Rooted and unrooted trees
// ---------------------------------------------------------------------------------------------

TEST(TreeReading, TwoLeavesAreRootedAsWritten) {
    TreeCase c({"a", "b"});
    ASSERT_EQ(c.read("(A:0.1,B:0.2);\n"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    EXPECT_TRUE(t.rooted_tree);
    EXPECT_TRUE(t.distance_tree);
    // A tree rooted as written gets no extra node, so the root is still the top node that was
    // read.
    EXPECT_EQ(t.root, t.seq_tree);
    EXPECT_EQ(t.numseq, 2);
    EXPECT_EQ(t[t.root].parent, no_node);
    // olptr is indexed by sequence position from 0 and leads to the leaf matched to that sequence,
    // here in the same order as in the file.
    EXPECT_EQ(t[t.root].left_child, t.olptr[0]);
    EXPECT_EQ(t[t.root].right_child, t.olptr[1]);
    EXPECT_EQ(c.leaf_of(0).name, "A");
    EXPECT_FLOAT_EQ(c.leaf_of(0).dist, 0.1f);
    EXPECT_FLOAT_EQ(c.leaf_of(1).dist, 0.2f);
    EXPECT_EQ(t[t.root].order, 2);
    EXPECT_EQ(c.out.str(), "");
}

TEST(TreeReading, TwoGroupsAtTheTopAreRooted) {
    TreeCase c({"a", "b", "c", "d"});
    ASSERT_EQ(c.read("((A:0.1,B:0.2):0.3,(C:0.1,D:0.1):0.2);"), 1) << c.out.str();
    EXPECT_TRUE(c.tree.rooted_tree);
    EXPECT_EQ(c.tree.root, c.tree.seq_tree);
    // The inner nodes are the top and its two groups; with the four leaves that makes seven in
    // all.
    EXPECT_EQ(c.tree.nnodes, 3);
    EXPECT_EQ(c.tree.ntotal, 7);
    EXPECT_EQ(c.tree[c.tree.root].order, 4);
    EXPECT_EQ(test::leaves_from_root(c.tree), (std::vector<std::string>{"A", "B", "C", "D"}));
    // The branch length after a closing parenthesis belongs to the node it closes.
    EXPECT_FLOAT_EQ(c.tree[c.leaf_of(0).parent].dist, 0.3f);
}

TEST(TreeReading, ThreeGroupsAtTheTopAreRootedByBalance) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("(A:1,B:1,C:4);\n"), 1) << c.out.str();
    const GuideTree& t = c.tree;
    EXPECT_FALSE(t.rooted_tree);
    // Rooting by balance puts a new node on a branch and makes it the root, so it can no longer be
    // the top node that was read.
    ASSERT_NE(t.root, t.seq_tree);
    EXPECT_EQ(t[t.root].parent, no_node);
    EXPECT_EQ(t[t.root].order, 3);
    // Balanced halves: A and B at mean depth 1 + 1.5, C at 2.5 (worked out in rooting_test).
    EXPECT_EQ(test::leaves_from_root(t), (std::vector<std::string>{"A", "B", "C"}));
    // The length 4 above C is split into 2.5 on its side and 1.5 on the side of A and B.
    EXPECT_FLOAT_EQ(c.leaf_of(2).dist, 2.5f);
}

TEST(TreeReading, AThirdChildBelowTheTopStaysReachable) {
    TreeCase c({"a", "b", "c", "d"});
    ASSERT_EQ(c.read("((A:0.1,B:0.1,C:0.1):0.1,D:0.3);"), 1) << c.out.str();
    // The top has only two groups here, but the group of three below it is enough to make the tree
    // count as unrooted.
    EXPECT_FALSE(c.tree.rooted_tree);
    auto leaves = test::leaves_from_root(c.tree);
    // Sorting leaves the test independent of where rooting places the third child; only the loss
    // or repetition of a leaf would show.
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(leaves, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(c.tree[c.tree.root].order, 4);
    EXPECT_EQ(create_sets(c.tree, 0, 4).size(), 4u); // three sets and the empty entry 0
}

// ---------------------------------------------------------------------------------------------
// Names and lengths
// ---------------------------------------------------------------------------------------------

TEST(TreeReading, NamesMatchWithoutRegardToCase) {
    TreeCase c({"alpha", "Beta", "seq c"});
    ASSERT_EQ(c.read("((ALPHA:0.1,beta:0.2):0.1,seq_C:0.3);"), 1) << c.out.str();
    // The leaf keeps the spelling of the file, although the match with "alpha" ignores case.
    EXPECT_EQ(c.leaf_of(0).name, "ALPHA");
    EXPECT_EQ(c.leaf_of(1).name, "beta");
    EXPECT_EQ(c.leaf_of(2).name, "seq_C"); // a blank in a sequence name matches "_"
}

TEST(TreeReading, NamesAreKeptToThirtyCharacters) {
    const std::string name30(30, 'x');
    // The two long names differ only after the 30th character, so they match only if both the
    // sequence name and the leaf name are cut before they are compared.
    TreeCase c({name30 + "yyy", "b"});
    ASSERT_EQ(c.read("(" + name30 + "zzzzzzzzzz:0.1,B:0.2);"), 1) << c.out.str();
    EXPECT_EQ(c.leaf_of(0).name, name30);
}

TEST(TreeReading, WhiteSpaceAroundLengthsIsSkipped) {
    TreeCase c({"a", "b"});
    // Blanks, tabs and line feeds are tried before a name, around a length, before a closing
    // parenthesis and before the semicolon, and one length is in exponent form. A blank between a
    // name and its colon is a different matter, as the case blank_before_colon below shows.
    ASSERT_EQ(c.read("(\n A:  0.5 ,\n\tB:2.5e-1\n)\n;"), 1) << c.out.str();
    EXPECT_FLOAT_EQ(c.leaf_of(0).dist, 0.5f);
    EXPECT_FLOAT_EQ(c.leaf_of(1).dist, 0.25f);
}

TEST(TreeReading, RootedTreeWithoutLengthsIsAccepted) {
    TreeCase c({"a", "b", "c"});
    ASSERT_EQ(c.read("((A,B),C);"), 1) << c.out.str();
    // Without any length the flag is false and the leaf distances stay 0. That is accepted only
    // because the tree is already rooted: balancing would need lengths, and the case
    // unrooted_no_lengths is refused for that reason.
    EXPECT_FALSE(c.tree.distance_tree);
    EXPECT_TRUE(c.tree.rooted_tree);
    EXPECT_FLOAT_EQ(c.leaf_of(0).dist, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

struct MessageCase {
    // This becomes part of the test name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* label;
    std::vector<std::string> names;
    std::string text;
    // The text without its frame; the test body adds the leading "ERROR: " and the blank lines
    // around it.
    std::string message;
};

// The fixture holds no state. It only ties the test body to the list of cases below, so a new
// refusal needs just one more MessageCase.
class TreeReadingMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(TreeReadingMessages, RefusesWithTheMessage) {
    const MessageCase& m = GetParam();
    TreeCase c(m.names);
    EXPECT_EQ(c.read(m.text), 0);
    // The whole output is compared, so a refusal must print exactly one message, and no second
    // error may follow it.
    EXPECT_EQ(c.out.str(), "\n\nERROR: " + m.message + "\n\n");
    EXPECT_TRUE(c.tree.nodes.empty()); // nothing is kept of a refused tree
}

// With two sequences this is refused for its depth. The text built from it also ends long before
// its parentheses are closed, so the expected message shows that nesting is checked while reading,
// before the end of the file is reached.
const std::string deep(5000, '(');

// Where a text could fail in several ways, the message fixes which check comes first. Name lookup
// is reached only when the leaf count fits, so name_missing has two leaves for two sequences; it
// reports "Bee" in its folded form, "bee". The four cut cases stop the text at different points:
// inside a name, after a length, after an inner node and right after an opening parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeReadingMessages,
    ::testing::Values(
        MessageCase{
            "not_bracketed", {"a", "b"}, "  A:0.1,B:0.2;", "Wrong format in tree file test.dnd"},
        MessageCase{"empty", {"a", "b"}, "", "Wrong format in tree file test.dnd"},
        MessageCase{"more_leaves",
                    {"a", "b"},
                    "((A:1,B:1):1,C:1);",
                    "tree not compatible with alignment\n(2 sequences in alignment and 3 in tree"},
        MessageCase{"fewer_leaves",
                    {"a", "b", "c"},
                    "(A:1,B:1);",
                    "tree not compatible with alignment\n(3 sequences in alignment and 2 in tree"},
        MessageCase{"unrooted_no_lengths",
                    {"a", "b", "c"},
                    "(A,B,C);",
                    "input tree is unrooted and has no distances.\nCannot align sequences"},
        MessageCase{"name_missing",
                    {"a", "Bee"},
                    "(A:1,C:1);",
                    "tree not compatible with alignment:\nbee not found"},
        MessageCase{"blank_before_colon",
                    {"a", "b"},
                    "(A :1,B:1);",
                    "tree not compatible with alignment:\na not found"},
        MessageCase{"cut_in_name",
                    {"a", "b"},
                    "(A:0.1,BB",
                    "Tree file test.dnd ends before the tree is complete"},
        MessageCase{"cut_after_length",
                    {"a", "b"},
                    "(A:0.1,B:0.2",
                    "Tree file test.dnd ends before the tree is complete"},
        MessageCase{"cut_after_inner_node",
                    {"a", "b"},
                    "((A:0.1,B:0.2)",
                    "Tree file test.dnd ends before the tree is complete"},
        MessageCase{"cut_after_open",
                    {"a", "b"},
                    "(",
                    "Tree file test.dnd ends before the tree is complete"},
        MessageCase{"nested_thousands_deep",
                    {"a", "b"},
                    deep + "A:1,B:1)",
                    "Tree file test.dnd is nested more deeply than 2 sequences allow"},
        MessageCase{"length_overflows",
                    {"a", "b"},
                    "(A:1e99999,B:1);",
                    "Tree file test.dnd holds a branch length that is not a finite number"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(TreeReading, MissingFileIsReported) {
    TreeCase c({"a", "b"});
    // This overload takes a path and opens the file itself. The directory does not exist, so
    // opening fails, and the message names the path as it was given.
    EXPECT_EQ(read_tree("/nonexistent/dir/x.dnd", 0, 2, c.store, c.console, c.tree), 0);
    EXPECT_EQ(c.out.str(), "\n\nERROR: cannot open /nonexistent/dir/x.dnd\n\n");
}

TEST(TreeReading, ReadsFromAFile) {
    TreeCase c({"a", "b", "c"});
    // TreeCase::read works on a string, so the overload with a path is called directly, with the
    // same range of sequences: from 0, up to 3.
    ASSERT_EQ(read_tree(std::string(MALVORN_FIXTURES) + "/three_groups.dnd", 0, 3, c.store,
                        c.console, c.tree),
              1)
        << c.out.str();
    EXPECT_FALSE(c.tree.rooted_tree);
    EXPECT_EQ(c.tree[c.tree.root].order, 3);
}

// ---------------------------------------------------------------------------------------------
// Hostile and large input
// ---------------------------------------------------------------------------------------------

TEST(TreeReading, BinaryGarbageIsRefusedWithoutACrash) {
    // The opening parenthesis gets the text past the check for a bracketed tree, so that the
    // random bytes reach the parser itself.
    std::string garbage = "(";
    // A fixed start makes the bytes the same in every run, so a failure can be repeated. The
    // unsigned arithmetic below wraps by definition.
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        // The byte is taken from bits 16 to 23, because the lowest bits of such a generator repeat
        // after short periods. All values can occur, including zero bytes, which std::string holds
        // like any other.
        garbage.push_back(static_cast<char>((state >> 16) & 0xff));
    }
    TreeCase c({"a", "b"});
    EXPECT_EQ(c.read(garbage), 0);
    // Which error comes first depends on the bytes, so only the presence of one is required.
    EXPECT_NE(c.out.str().find("ERROR: "), std::string::npos);
}

TEST(TreeReading, DeepButLegitimateTreeIsRead) {
    // 3000 leaves nested 2999 levels deep: allowed for 3000 sequences, read without recursion.
    const int n = 3000;
    // The sequence names have to equal the leaf names s1 to s3000 that caterpillar writes, or the
    // names would not be found.
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(test::numbered("s", i));
    TreeCase c(names);
    ASSERT_EQ(c.read(test::caterpillar(n)), 1) << c.out.str().substr(0, 200);
    // An order of n means that each leaf is counted below the root, none lost on the way down the
    // 2999 levels.
    EXPECT_EQ(c.tree[c.tree.root].order, n);
    const auto sets = create_sets(c.tree, 0, n);
    ASSERT_EQ(sets.size(), static_cast<std::size_t>(n));
    // The last step joins the two sides of the root, here 2999 leaves against one, so together
    // they must hold every sequence.
    EXPECT_EQ(sets.back().first.size() + sets.back().second.size(), static_cast<std::size_t>(n));
}

TEST(TreeReading, ClearTreeReleasesEverything) {
    TreeCase c({"a", "b"});
    ASSERT_EQ(c.read("(A:0.1,B:0.2);"), 1);
    // Node indices taken before this call no longer refer to anything, since the nodes and both
    // index tables are emptied. The root has to go back to no_node as well, or it would still name
    // a node that is gone.
    clear_tree(c.tree);
    EXPECT_TRUE(c.tree.nodes.empty());
    EXPECT_TRUE(c.tree.ptrs.empty());
    EXPECT_TRUE(c.tree.olptr.empty());
    EXPECT_EQ(c.tree.root, no_node);
}

} // namespace
} // namespace malvorn
