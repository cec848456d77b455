// Tests of tree file reading: accepted and refused files, node numbering, labels, lengths,
// automatic rooting, trees in the layouts the alignment program writes, and a fuzz run.
#include "core_test_support.h"
#include "layout.h"
#include "plot_tree.h"
#include "rooting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace sylvot {
namespace {

using test::loadText;

// ============================================================================================
// Refused files
// ============================================================================================

struct RefusedCase {
    // Becomes part of the test's name through the lambda at the end of the instantiation, so it
    // must be unique in the table and consist of letters, digits or underscores.
    const char* name;
    std::string text;
    const char* message;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name << ": " << test::quoted(c.text) << " refused with " << test::quoted(c.message);
}

class RefusedTree : public ::testing::TestWithParam<RefusedCase> {};

// Besides the message, a refusal must leave the tree without nodes, so that a caller cannot go on
// with a half-built one.
TEST_P(RefusedTree, GivesItsMessageAndLeavesNoTree) {
    PlotTree tree;
    const auto message = loadText(tree, GetParam().text);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, GetParam().message);
    EXPECT_FALSE(tree.loaded());
    EXPECT_TRUE(tree.nodes.empty());
}

// Several rows fix which complaint wins. "(a:1,b:1,c:" lacks both a number and a ')', and the
// parentheses are reported; with the ')' added, the missing length is. "(a,b))c,(d;" has two of
// each parenthesis, so comparing totals would accept it: the depth must not drop below zero on the
// way either. "(a,b,c)(d,e);" balances too, but a second group after the outermost one is refused.
INSTANTIATE_TEST_SUITE_P(
    Reader, RefusedTree,
    ::testing::Values(RefusedCase{"Empty", "", msgBadContents},
                      RefusedCase{"OnlyBlanks", "  \n\n ", msgBadContents},
                      RefusedCase{"NotAParen", "a,b,c;", msgBadContents},
                      RefusedCase{"TabBeforeTree", "\t(a,b,c);", msgBadContents},
                      RefusedCase{"SecondComment", "[one]\n[two](a,b,c);", msgBadContents},
                      RefusedCase{"MoreOpensThanCloses", "((a,b),c;", msgBadContents},
                      RefusedCase{"MoreClosesThanOpens", "((a,b)),c);", msgBadContents},
                      RefusedCase{"ClosesBeforeOpens", "(a,b))c,(d;", msgBadContents},
                      RefusedCase{"ParensInIgnoredText", "(a,b,c)(d,e);", msgBadContents},
                      RefusedCase{"TwoLeaves", "(a,b);", msgTooFewElements},
                      RefusedCase{"TwoLeavesWithLengths", "(a:1,b:2);", msgTooFewElements},
                      RefusedCase{"LeafWithoutLength", "((a:1,b:2):1,c);", msgInconsistentLengths},
                      RefusedCase{"LengthAfterNone", "((a,b),c:1);", msgInconsistentLengths},
                      RefusedCase{"GroupOfOne", "((a),b,c);", msgGroupNotPair},
                      RefusedCase{"EmptyGroup", "((),b,c);", msgGroupNotPair},
                      RefusedCase{"GroupOfThree", "((a,b,c),d);", msgGroupNotPair},
                      RefusedCase{"NestedGroupOfThree", "(((a,b,c),d),e,f);", msgGroupNotPair},
                      RefusedCase{"OutermostOfOne", "(a);", msgOutermostGroup},
                      RefusedCase{"OutermostOfOneGroup", "((a,b));", msgOutermostGroup},
                      RefusedCase{"OutermostOfFour", "(a,b,c,d);", msgOutermostGroup},
                      RefusedCase{"ColonWithoutNumber", "(a:,b:1,c:1);", msgMissingLength},
                      RefusedCase{"ColonBeforeText", "(a:x,b:1,c:1);", msgMissingLength},
                      RefusedCase{"ColonAtEnd", "(a:1,b:1,c:", msgBadContents},
                      RefusedCase{"ColonThenParen", "(a:1,b:1,c:)", msgMissingLength},
                      RefusedCase{"InfiniteLength", "(a:inf,b:1,c:1);", msgMissingLength},
                      RefusedCase{"UnclosedComment", "[a comment (a,b,c);", msgUnclosedComment}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Neither name belongs to an existing file, so the messages show that an overlong name is reported
// as such and not as a missing file. The limit lies between 99 and 100 characters.
TEST(ReaderFiles, MissingFileAndOverlongName) {
    PlotTree tree;
    auto message = loadTree(tree, "/nonexistent/dir/none.ph");
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTreeFileNotFound);

    const std::string longName(100, 'a');
    message = loadTree(tree, longName);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgFileNameTooLong);
    // 99 characters is a name like any other.
    message = loadTree(tree, std::string(99, 'a'));
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTreeFileNotFound);
}

// Both texts have balanced parentheses and well-formed groups, so the size limits are the reason
// left to refuse them.
TEST(ReaderFiles, TooDeepAndTooManyLeaves) {
    PlotTree tree;
    std::string deep;
    // Opens maxNestingDepth + 1 groups, one more than allowed. The innermost is closed after "a,b"
    // and each other one after a further "c"; a limit of 2 would give "(((a,b),c),c)".
    for (int i = 0; i <= maxNestingDepth; ++i) deep += "(";
    deep += "a,b)";
    for (int i = 0; i < maxNestingDepth; ++i) deep += ",c)";
    auto message = loadText(tree, deep);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTooDeep);

    // A balanced tree of 2^15 = 32768 leaves is too many for 16-bit node numbers.
    std::string wide = "a";
    // Each round doubles the leaves: "a", "(a,a)", "((a,a),(a,a))" and so on. Afterwards the last
    // ')' is turned into ',' and "z)" is appended, which makes the outermost group one of three
    // and adds one more leaf.
    for (int level = 0; level < 15; ++level) wide = "(" + wide + "," + wide + ")";
    wide.back() = ',';
    wide += "z)";
    message = loadText(tree, wide + ";");
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTooManyLeaves);
}

// A stream that starts a tree and never ends: '(' followed by letters for ever.
class EndlessTreeBuffer : public std::streambuf {
  protected:
    // The stream calls this whenever its characters are used up. It refills the chunk and does not
    // report end of file, so the loop reading from it can end only through its own bound. The '('
    // goes into the first chunk alone; later ones are all letters.
    int_type underflow() override {
        chunk_.assign(4096, 'a');
        if (!started_) chunk_[0] = '(';
        started_ = true;
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    // Backs the pointers handed to setg(), so it has to outlive each underflow() call and must not
    // change between them.
    std::string chunk_;
    bool started_ = false;
};

TEST(ReaderFiles, StoredTextIsBounded) {
    // An endless file stops once the store is full instead of taking all memory.
    EndlessTreeBuffer endless;
    // readTreeText is called directly here because it takes a stream and a bound; 10000 keeps the
    // test quick.
    std::istream in(&endless);
    std::string text;
    auto message = readTreeText(in, text, 10000);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTextTooLong);
    EXPECT_LE(text.size(), 10000u);

    // The bound counts stored characters: line feeds are dropped, '@' counts twice.
    const struct {
        // The bound below is 9. "((a,b),c)" has exactly 9 characters and fits, so the ';' is not
        // counted; "cd" makes it 10. Both '@' rows also have 9 characters before the ';' and reach
        // 10 because the '@' is stored twice, inside a name as well as after a ')'.
        const char* text;
        bool fits;
    } cases[] = {{"((a,b),c);", true},
                 {"((a,b),cd);", false},
                 {"((a,b),\n\nc);", true},
                 {"((a,@),c);", false},
                 {"((a,b)@c);", false}};
    for (const auto& c : cases) {
        std::istringstream file(c.text);
        message = readTreeText(file, text, 9);
        // No message means the text was accepted, so !message is compared directly with the
        // expected fit.
        EXPECT_EQ(!message, c.fits) << c.text;
        if (!c.fits && message) {
            EXPECT_EQ(*message, msgTextTooLong) << c.text;
        }
    }
}

// ============================================================================================
// Accepted files: numbering, rooting state, names
// ============================================================================================

struct AcceptedCase {
    const char* name;
    std::string text;
    // One less than the number of leaves: three leaves give 2. Leaves are nodes 0 to N, and the
    // internal nodes are N + 1 to 2N.
    int N;
    bool rooted;
    // In this table it is 2N for a tree written with two outermost members, N for an unrooted tree
    // without lengths, and -1 where the lengths let the reader place the root itself.
    int rootNodeIndex;
    LengthState lengths;
    // Names in file order and as stored, which can differ from the file: quotes are removed, '@'
    // is doubled and long names are cut.
    std::vector<std::string> leaves;
};

void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name << ": " << test::quoted(c.text) << " with N = " << c.N
        << (c.rooted ? ", rooted" : ", unrooted");
}

// Adds no state of its own; it exists so that each row of the table runs as a separate test
// through GetParam().
class AcceptedTree : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedTree, NumbersLeavesAndRoot) {
    const AcceptedCase& c = GetParam();
    PlotTree tree;
    const auto message = loadText(tree, c.text);
    ASSERT_FALSE(message.has_value()) << *message;
    EXPECT_EQ(tree.N, c.N);
    EXPECT_EQ(tree.rooted, c.rooted);
    EXPECT_EQ(tree.rootNodeIndex, c.rootNodeIndex);
    EXPECT_EQ(tree.hasLengths, c.lengths);
    EXPECT_EQ(tree.leafNames, c.leaves);
    // N + 1 leaves and N internal nodes, the root included. For N = 2 that is 5 nodes, with a leaf
    // spacing of 500.
    EXPECT_EQ(tree.nodes.size(), static_cast<std::size_t>(2 * c.N + 1));
    EXPECT_DOUBLE_EQ(tree.leafSpacing, 1000.0 / c.N);
}

// Sixty characters, no two alike, so a cut at the wrong place shows up in the comparison. The
// first 49, up to 'W', are expected to remain.
const std::string name60 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567";

// Rows worth knowing when the reader changes: line ends inside a name vanish, so "ab" and "cd" on
// two lines become "abcd", while a blank inside a quoted name stays. Blanks at either end of a
// name are dropped. Unbalanced parentheses after the ';' do no harm. Three outermost members give
// an unrooted tree without lengths, but with lengths the tree comes out rooted. A length may
// follow blanks, carry a sign and have an exponent.
INSTANTIATE_TEST_SUITE_P(
    Reader, AcceptedTree,
    ::testing::Values(
        AcceptedCase{"Rooted", "((a,b),c);", 2, true, 4, LengthState::no, {"a", "b", "c"}},
        AcceptedCase{"Unrooted", "(a,b,c);", 2, false, 2, LengthState::no, {"a", "b", "c"}},
        AcceptedCase{"UnrootedWithLengths",
                     "(a:1,b:1,c:4);",
                     2,
                     true,
                     -1,
                     LengthState::yes,
                     {"a", "b", "c"}},
        AcceptedCase{"BlankLinesAndComment",
                     "\n \n[made by hand]\n\n ((a,b),c);",
                     2,
                     true,
                     4,
                     LengthState::no,
                     {"a", "b", "c"}},
        AcceptedCase{"NoSemicolon", "((a,b),\nc)", 2, true, 4, LengthState::no, {"a", "b", "c"}},
        AcceptedCase{
            "AfterSemicolonIgnored", "((a,b),c);(((", 2, true, 4, LengthState::no, {"a", "b", "c"}},
        AcceptedCase{"NameAcrossLines",
                     "((ab\ncd,e\r\n),f);",
                     2,
                     true,
                     4,
                     LengthState::no,
                     {"abcd", "e", "f"}},
        AcceptedCase{"QuotedNames",
                     "('my taxon':1,' b':1,c':1);",
                     2,
                     true,
                     -1,
                     LengthState::yes,
                     {"my taxon", "b", "c"}},
        AcceptedCase{
            "Trichotomy", "(a,b,c)TRICHOTOMY;", 2, false, 2, LengthState::no, {"a", "b", "c"}},
        AcceptedCase{"AtDoubled", "(a@b,c,d);", 2, false, 2, LengthState::no, {"a@@b", "c", "d"}},
        AcceptedCase{"LongNameCut",
                     "(" + name60 + ",b,c);",
                     2,
                     false,
                     2,
                     LengthState::no,
                     {name60.substr(0, 49), "b", "c"}},
        AcceptedCase{"SpacesAroundMembers",
                     "(  a , b ,c  );",
                     2,
                     false,
                     2,
                     LengthState::no,
                     {"a", "b", "c"}},
        AcceptedCase{"BlanksInLength",
                     "(a: 1,b:+2,c:-0.5e-1);",
                     2,
                     true,
                     -1,
                     LengthState::yes,
                     {"a", "b", "c"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ReaderNumbering, RootedTreeOuterGroupIsRoot) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,b),c);"));
    // Internal node (a,b) is 3, the outermost group 4 = 2N.
    const TreeNode& inner = tree.nodes[3];
    // Slots 0 and 1 hold a group's members in written order and slot 2 leads towards the root. The
    // root has nothing above it, so its slot 2 is noNode.
    EXPECT_EQ(inner.neighbour[0], 0);
    EXPECT_EQ(inner.neighbour[1], 1);
    EXPECT_EQ(inner.neighbour[2], 4);
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 3);
    EXPECT_EQ(root.neighbour[1], 2);
    EXPECT_EQ(root.neighbour[2], noNode);
    // Depth lengths: (a,b) one unit left of its leaves, the root two units left of c.
    EXPECT_EQ(inner.length[0], 1.0);
    EXPECT_EQ(inner.length[1], 1.0);
    EXPECT_EQ(root.length[0], 1.0);
    EXPECT_EQ(root.length[1], 2.0);
    // A branch's length is stored at both of its ends: this is the same branch as root.length[1],
    // seen from leaf c.
    EXPECT_EQ(tree.nodes[2].length[2], 2.0);
    EXPECT_EQ(tree.rootBranchLength, 2.0); // the two 1.0 lengths of a tree without any
}

TEST(ReaderNumbering, UnrootedOuterNodeNumberedBeforeItsThirdMember) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a,b,(c,d));"));
    EXPECT_EQ(tree.N, 3);
    // The number is given out once a and b are read, before the group (c,d) is reached, so the
    // outer node is 4 and the inner one 5. In a tree with two outermost members the inner groups
    // come first and the outermost is last.
    const TreeNode& outer = tree.nodes[4];
    EXPECT_EQ(outer.neighbour[0], 0);
    EXPECT_EQ(outer.neighbour[1], 1);
    EXPECT_EQ(outer.neighbour[2], 5);
    EXPECT_EQ(tree.nodes[5].neighbour[0], 2);
    EXPECT_EQ(tree.nodes[5].neighbour[1], 3);
    // The extra root node 2N stays unlinked until the first layout.
    EXPECT_EQ(tree.nodes[6].neighbour[0], noNode);
    EXPECT_EQ(tree.nodes[6].neighbour[1], noNode);
    EXPECT_EQ(tree.rootNodeIndex, 3);
}

TEST(ReaderLengths, LengthStopsAtFirstCharacterThatCannotContinueIt) {
    PlotTree tree;
    // The '[' ends the first number and the bracketed text is skipped. The exponent in "1e1"
    // belongs to the number and gives 10.
    ASSERT_FALSE(loadText(tree, "((a:0.12345[95],b:2):0.5,c:1e1);"));
    EXPECT_EQ(tree.nodes[0].length[2], 0.12345);
    EXPECT_EQ(tree.nodes[1].length[2], 2.0);
    EXPECT_EQ(tree.nodes[4].length[0], 0.5);
    EXPECT_EQ(tree.nodes[4].length[1], 10.0);
    // The two branches at the root count as one: 0.5 + 10 = 10.5.
    EXPECT_DOUBLE_EQ(tree.rootBranchLength, 10.5);
}

// ============================================================================================
// Labels
// ============================================================================================

TEST(ReaderLabels, InternalLabelOnlyBetweenParenAndColon) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a:1,b:2,(c:1,d:1)95:0.5);"));
    // Outermost node 4 (after a and b), the group (c,d) node 5.
    ASSERT_NE(labelBetween(tree, 4, 5), nullptr);
    // The nodes are given in the opposite order to the line above: a label belongs to the branch,
    // not to a direction along it.
    EXPECT_EQ(*labelBetween(tree, 5, 4), "95");
    EXPECT_EQ(tree.labels.size(), 1u);

    // Loading into the same tree object also shows that the "95" of the previous file is gone.
    // Here the 95 stands in brackets after the length, where it is not a label.
    ASSERT_FALSE(loadText(tree, "(a:1,b:2,(c:1,d:1):0.5[95]);"));
    EXPECT_TRUE(tree.labels.empty());
    // Without lengths no internal label is read.
    ASSERT_FALSE(loadText(tree, "(a,b,(c,d)95);"));
    EXPECT_TRUE(tree.labels.empty());
    // A label keeps its blanks and is text, not a number.
    ASSERT_FALSE(loadText(tree, "(a:1,b:2,(c:1,d:1) 9 5:0.5);"));
    ASSERT_NE(labelBetween(tree, 4, 5), nullptr);
    EXPECT_EQ(*labelBetween(tree, 4, 5), " 9 5");
}

TEST(ReaderLabels, RootLabelJoinsTheTwoHalves) {
    // The label has to be found without lengths, with them, and when the root carries a length of
    // its own.
    for (const std::string text : {"((a,b),(c,d))root;", "((a:1,b:1):1,(c:1,d:1):1)root;",
                                   "((a:1,b:1):1,(c:1,d:1):1)root:3;"}) {
        PlotTree tree;
        ASSERT_FALSE(loadText(tree, text)) << text;
        // (a,b) is 4, (c,d) 5, the root 6.
        ASSERT_NE(labelBetween(tree, 4, 5), nullptr) << text;
        EXPECT_EQ(*labelBetween(tree, 5, 4), "root");
        // The label is kept on the joined branch 4 - 5 and not on the half from the root to (a,b),
        // so it does not depend on the root node.
        EXPECT_EQ(labelBetween(tree, 6, 4), nullptr);
    }
    // A root label ends before a ',' too: written after an inner ')' once the tree is
    // rerooted, the comma would split that group.
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a:1,b:1):1,(c:1,d:1):1)x,y;"));
    ASSERT_NE(labelBetween(tree, 4, 5), nullptr);
    EXPECT_EQ(*labelBetween(tree, 4, 5), "x");
}

// ============================================================================================
// Automatic rooting
// ============================================================================================

TEST(AutomaticRooting, BalancesMeanTipDepths) {
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a:1,b:1,c:4);"));
    const TreeNode& root = tree.nodes[4];
    // On the branch (node of a and b) - c: 1.5 from that node, 2.5 from c.
    EXPECT_EQ(root.neighbour[0], 3);
    EXPECT_EQ(root.neighbour[1], 2);
    EXPECT_EQ(root.neighbour[2], noNode);
    // At a distance x from node 3 the mean depth on that side is 1 + x, since a and b both lie 1
    // away, and on c's side it is 4 - x. They are equal at x = 1.5, which leaves 2.5 for c.
    EXPECT_DOUBLE_EQ(root.length[0], 1.5);
    EXPECT_DOUBLE_EQ(root.length[1], 2.5);
    EXPECT_DOUBLE_EQ(tree.rootBranchLength, 4.0);
    // Both ends of the split branch must now lead to the root instead of to each other.
    EXPECT_EQ(tree.nodes[3].neighbour[2], 4);
    EXPECT_EQ(tree.nodes[2].neighbour[2], 4);
    // Both sides have mean depth 2.5.
    EXPECT_DOUBLE_EQ(meanTipDepth(tree, 4, 3) + root.length[0], 2.5);
}

TEST(AutomaticRooting, FirstBranchWinsATie) {
    // Every branch of a symmetric star balances exactly (t = 1, at the centre's end); the
    // first branch walked from leaf a, a to the centre, wins.
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a:2,b:2,c:2);"));
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 0);
    EXPECT_EQ(root.neighbour[1], 3);
    // Seen from a, the far side has mean depth 2 beyond the branch, so x = 2 + (2 - x) gives x =
    // 2: the root sits at the centre's end and the other half has length 0.
    EXPECT_DOUBLE_EQ(root.length[0], 2.0);
    EXPECT_DOUBLE_EQ(root.length[1], 0.0);
}

TEST(AutomaticRooting, HugeLengthsStillPlaceTheRoot) {
    // Every difference is at least 9e+99 here: on the branch a - centre (length 1e308) twice
    // the length overflows, t = 0 and the difference is 1e308 + 1; on the branches to b and c
    // the far side's mean depth is 5e307. The root goes on the first branch walked, from a,
    // at a's end, and the tree can be laid out.
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "(a:1e308,b:1,c:1);"));
    EXPECT_TRUE(tree.rooted);
    const TreeNode& root = tree.nodes[4];
    EXPECT_EQ(root.neighbour[0], 0);
    EXPECT_EQ(root.neighbour[1], 3);
    EXPECT_EQ(root.length[0], 0.0);
    EXPECT_EQ(root.length[1], 1e308);
    EXPECT_EQ(tree.nodes[0].neighbour[2], 4);
    EXPECT_EQ(tree.nodes[3].neighbour[0], 4); // the centre's slot that held a
    // The layout must cope with depths near the top of the range of a double and still produce one
    // text for each of the three leaves.
    ViewerState state;
    test::RecordingSurface surface;
    layoutTree(tree, state, surface);
    EXPECT_EQ(tree.textItems.size(), 3u);
}

TEST(MeanTipDepth, WeighsEachBifurcationEqually) {
    PlotTree tree;
    // Leaves a to d are 0 to 3, (a,b) is 4, the group with c is 5 and the root 6. A plain average
    // over the leaves a, b and c would give (3 + 5 + 1) / 3 = 3 instead of 2.5.
    ASSERT_FALSE(loadText(tree, "(((a:1,b:3):2,c:1):1,d:1);"));
    // From the root into ((a,b),c): ((mean(a,b)=2)+2 + 1) / 2 = 2.5, whatever the leaf count.
    EXPECT_DOUBLE_EQ(meanTipDepth(tree, 6, 5), 2.5);
    // A leaf has nothing below it and a missing neighbour nothing at all; both count as depth 0,
    // which ends the descent.
    EXPECT_DOUBLE_EQ(meanTipDepth(tree, 5, 0), 0.0);
    EXPECT_DOUBLE_EQ(meanTipDepth(tree, 0, noNode), 0.0);
}

// ============================================================================================
// Files in the layouts the alignment program writes
// ============================================================================================

struct WrittenTreeCase {
    // Path below SYLVOT_FIXTURES. It also supplies the test's name, once its dots are replaced.
    const char* file;
    int N;
    // Internal node labels the reader should keep. The branch label files expect 0, as their
    // layout does not put labels between ')' and ':'.
    std::size_t labels;
};

void PrintTo(const WrittenTreeCase& c, std::ostream* os) {
    *os << c.file << " with N = " << c.N << " and " << c.labels << " labels";
}

class ProgramWrittenTree : public ::testing::TestWithParam<WrittenTreeCase> {};

TEST_P(ProgramWrittenTree, LoadsAndLaysOut) {
    const WrittenTreeCase& c = GetParam();
    PlotTree tree;
    const auto message = loadTree(tree, std::string(SYLVOT_FIXTURES) + "/" + c.file);
    ASSERT_FALSE(message.has_value()) << *message;
    EXPECT_EQ(tree.N, c.N);
    // These files all carry lengths, so each tree must come out rooted, even when its outermost
    // group has three members.
    EXPECT_TRUE(tree.withLengths());
    EXPECT_TRUE(tree.rooted);
    EXPECT_EQ(tree.labels.size(), c.labels);
    ViewerState state;
    test::RecordingSurface surface;
    layoutTree(tree, state, surface);
    // One text per leaf in Show tree mode, plus the labels.
    EXPECT_EQ(tree.textItems.size(), static_cast<std::size_t>(c.N + 1) + c.labels);
}

// Hand-written files in the writer's layout, and files the alignment program wrote itself
// (globins*, see fixtures/README).
INSTANTIATE_TEST_SUITE_P(Reader, ProgramWrittenTree,
                         ::testing::Values(WrittenTreeCase{"three.dnd", 2, 0},
                                           WrittenTreeCase{"four.dnd", 3, 0},
                                           WrittenTreeCase{"six.ph", 5, 0},
                                           WrittenTreeCase{"six_branch_labels.phb", 5, 0},
                                           WrittenTreeCase{"six_node_labels.phb", 5, 3},
                                           WrittenTreeCase{"globins4.dnd", 3, 0},
                                           WrittenTreeCase{"globins45.ph", 44, 0},
                                           WrittenTreeCase{"globins45_branch_labels.phb", 44, 0},
                                           WrittenTreeCase{"globins45_node_labels.phb", 44, 42}),
                         [](const auto& param_info) {
                             // GoogleTest accepts letters, digits and underscores in a test name,
                             // so "six.ph" has to become "six_ph".
                             std::string name = param_info.param.file;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

TEST(ProgramWrittenTreeLabels, NodeLabelsOnTheirGroupsBranches) {
    PlotTree tree;
    ASSERT_FALSE(loadTree(tree, std::string(SYLVOT_FIXTURES) + "/six_node_labels.phb"));
    std::vector<std::string> texts;
    // Labels are stored in the order their groups are closed in the file, which is why the inner
    // "87" precedes the "100" of the group around it.
    for (const BranchLabel& label : tree.labels) texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"87", "100", "64"}));
    // Leaves A..F are 0..5; (A,B) 6, ((A,B),C) 7, the outermost node 8, (E,F) 9.
    ASSERT_NE(labelBetween(tree, 7, 6), nullptr);
    EXPECT_EQ(*labelBetween(tree, 7, 6), "87");
    EXPECT_EQ(*labelBetween(tree, 8, 7), "100");
    EXPECT_EQ(*labelBetween(tree, 8, 9), "64");
    // Leaf F has a negative length in the file, and it is kept as read instead of being raised to
    // zero.
    EXPECT_EQ(tree.nodes[5].length[2], -0.005);
}

// With two leaves there is no tree to draw, so a well-formed file is refused here because of its
// size and not its syntax.
TEST(ProgramWrittenTreeLabels, TwoSequenceGuideTreeIsRefused) {
    PlotTree tree;
    const auto message = loadTree(tree, std::string(SYLVOT_FIXTURES) + "/two.dnd");
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, msgTooFewElements);
}

// ============================================================================================
// Fuzz: generated and mutated texts never crash, hang or leak
// ============================================================================================

// A small generator of our own so the sequence is the same on every platform.
class FuzzRandom {
  public:
    // The seed fixes the whole sequence, so a failing round comes up again on the next run.
    explicit FuzzRandom(std::uint64_t seed) : state_(seed) {}
    // A linear congruential step modulo 2^64; unsigned overflow is defined to wrap, so the result
    // does not depend on the compiler. The shift keeps the upper 31 bits, because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to n - 1. n must be positive: the remainder by 0 is undefined, so callers have to
    // pass at least 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint64_t state_;
};

// Builds the text of a subtree with exactly the given number of leaves, at least 1. The serial
// number is shared by reference across the whole tree, so no two leaves get the same number.
std::string randomSubtree(FuzzRandom& rnd, int leaves, bool lengths, bool labels, int& serial) {
    std::string out;
    if (leaves == 1) {
        // About one leaf in eight gets a name such as 't a@7' in quotes, which exercises the
        // handling of quotes, blanks and '@' together.
        out = (rnd.below(8) == 0 ? "'t a@" : "t") + std::to_string(serial++);
        if (out[0] == '\'') out += "'";
    } else {
        // Lies between 1 and leaves - 1, so both halves get at least one leaf and the recursion
        // ends. For 2 leaves it is 1.
        const int left = 1 + rnd.below(leaves - 1);
        // One statement per subtree: the generator is drawn from in the same order whatever
        // order the compiler evaluates the operands of + in.
        out = "(";
        out += randomSubtree(rnd, left, lengths, labels, serial);
        out += ",";
        out += randomSubtree(rnd, leaves - left, lengths, labels, serial);
        out += ")";
        if (labels && rnd.below(2) == 0) out += std::to_string(rnd.below(101));
    }
    if (lengths) {
        out += ":";
        // Between 0 and 1.999, and lowered by 1 in about a tenth of the cases, so negative lengths
        // occur as well.
        out += std::to_string(rnd.below(2000) / 1000.0 - (rnd.below(10) == 0));
    }
    return out;
}

// Generates text the reader has to accept: 3 to 22 leaves, lengths on every branch or on none, and
// each inner group a pair. Labels are tried with lengths alone, since the reader takes no internal
// label without them.
std::string randomTree(FuzzRandom& rnd) {
    const bool lengths = rnd.below(3) != 0;
    const bool labels = lengths && rnd.below(2) == 0;
    const int leaves = 3 + rnd.below(20);
    int serial = 0;
    const bool unrooted = rnd.below(2) == 0;
    // Leaves enough for the other members: at least two leaves for an unrooted tree, at least one
    // otherwise. With 3 leaves an unrooted tree is split 1, 1, 1 and a rooted one 1, 2 or 2, 1.
    const int first = 1 + rnd.below(leaves - (unrooted ? 2 : 1));
    const int second = unrooted ? 1 + rnd.below(leaves - first - 1) : leaves - first;
    std::string text = "(";
    text += randomSubtree(rnd, first, lengths, labels, serial);
    text += ",";
    text += randomSubtree(rnd, second, lengths, labels, serial);
    if (unrooted)
        text += "," + randomSubtree(rnd, leaves - first - second, lengths, labels, serial);
    text += ")";
    // Text after the outermost ')' is allowed in both kinds of tree, so it must not lead to a
    // refusal.
    if (rnd.below(4) == 0) text += unrooted ? "TRICHOTOMY" : "root";
    return (rnd.below(5) == 0 ? "[comment]\n" : "") + text + ";\n";
}

std::string mutate(FuzzRandom& rnd, std::string text) {
    // Mostly characters that mean something to the reader, so that edits tend to damage the
    // structure and not merely alter a name.
    static const std::string alphabet = "(),:;[]' @\n\t.0123456789-eab";
    const int edits = 1 + rnd.below(4);
    for (int e = 0; e < edits; ++e) {
        // May equal the text's size, which insert() and substr() accept but erasing or overwriting
        // does not, hence the checks in those two cases. This also keeps the edits valid once a
        // cut has left the text empty.
        const auto position =
            static_cast<std::size_t>(rnd.below(static_cast<int>(text.size()) + 1));
        const char ch =
            alphabet[static_cast<std::size_t>(rnd.below(static_cast<int>(alphabet.size())))];
        // The position and the character were drawn beforehand, so each edit uses three random
        // numbers whichever case is taken.
        switch (rnd.below(4)) {
        case 0:
            if (position < text.size()) text.erase(position, 1);
            break;
        case 1:
            text.insert(position, 1, ch);
            break;
        case 2:
            if (position < text.size()) text[position] = ch;
            break;
        default:
            // Cuts off the rest, like a file that ends too early.
            text = text.substr(0, position);
            break;
        }
    }
    return text;
}

TEST(ReaderFuzz, GeneratedAndMutatedTextsAreReadOrRefused) {
    FuzzRandom rnd(20261222);
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = randomTree(rnd);
        // Every fourth round keeps the generated text, which makes 1000 of the 4000 rounds, and
        // these have to be accepted. The count above 1000 demanded at the end therefore needs some
        // mutated texts to be read as well.
        const bool mutated = round % 4 != 0;
        if (mutated) text = mutate(rnd, text);
        PlotTree tree;
        const auto message = loadText(tree, text);
        if (!mutated) {
            ASSERT_FALSE(message.has_value()) << text << " -> " << *message;
        }
        if (message) {
            ++refused;
            EXPECT_FALSE(tree.loaded());
            continue;
        }
        ++accepted;
        // Everything a user can do to a loaded tree must also hold up.
        ViewerState state;
        test::RecordingSurface surface;
        // Switched on so that the layout has more to place than names and branches.
        state.showBranchLengths = true;
        layoutTree(tree, state, surface);
        drawTree(tree, surface, "fuzz");
        state.mode = Mode::NewOutgroup;
        // Goes through values from 1 to 2N in steps of 1 to 3, rerooting the same tree again and
        // again, so that faults in the links would add up and show.
        for (int k = 1; k <= 2 * tree.N; k += 1 + rnd.below(3)) {
            chooseOutgroup(tree, k);
            // Now and then a second click before the window repaints.
            if (rnd.below(4) == 0) chooseOutgroup(tree, 1 + rnd.below(2 * tree.N));
            layoutTree(tree, state, surface);
        }
        state.mode = Mode::SwapNodes;
        // Draws from N + 2 to 2N + 1, each one more than the index of an internal node, N + 1 to
        // 2N.
        requestSwap(tree, state, tree.N + 2 + rnd.below(tree.N));
        layoutTree(tree, state, surface);
        drawTree(tree, surface, "fuzz");
        std::string written;
        // Writing walks the tree from the root after all the rerooting and swapping, so a damaged
        // link should show up here.
        EXPECT_TRUE(writeSubtree(tree, tree.rootIndex(), written)) << text;
    }
    // Both outcomes must have been exercised.
    EXPECT_GT(accepted, 1000);
    // Unmutated texts are not refused, so these all come from mutated ones; a reader that accepted
    // nearly everything would fail here.
    EXPECT_GT(refused, 500);
}

} // namespace
} // namespace sylvot
