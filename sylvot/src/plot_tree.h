// The plot tree: the one tree the viewer holds, and reading it from a bracketed tree file.
//
// Contents: node, label and item records (TreeNode, BranchLabel, TextItem, LineItem,
// ClickTarget); PlotTree; the load messages; loadTree, loadTreeFromStream, readTreeText,
// parseTopLevel, parseElement, findClosingParen, labelBetween, assignDepthLengths, meanTipDepth,
// placeRootAtBestBalance, freeTree.
//
// Node table layout (indices from 0): leaves 0..N in file order, internal nodes N+1..2N in
// the order the parser completes them, the root always 2N. The node number shown to click
// handling is index + 1. Nothing here shows a message: failures come back as text for the
// window to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sylvot {

// ============================================================================================
// Limits and messages
// ============================================================================================

inline constexpr int noNode = -1;
// A leaf name keeps at most this many characters of the stored text ('@' counted doubled).
inline constexpr std::size_t maxNameLength = 49;
// Longest tree file name the viewer accepts (the prompt cuts typed names to this).
inline constexpr std::size_t maxTreeFileNameLength = 99;
// Deepest nesting of groups read; deeper trees are refused so that the recursive walks of
// reading, layout and saving stay within the stack.
inline constexpr int maxNestingDepth = 4000;
// Node numbers are 16-bit signed in the click targets: 2N + 1 <= 32767.
inline constexpr int maxInnerCount = 16383;
// Most characters of tree text stored: 4 KiB for each of the most leaves a tree may have.
// Reading stops there, so a huge or endless file can't take all memory.
inline constexpr std::size_t maxTreeTextLength = 64ul * 1024ul * 1024ul;

inline constexpr const char* msgTreeFileNotFound = "Tree file not found.";
inline constexpr const char* msgBadContents = "Contenu du fichier incorrect.";
inline constexpr const char* msgTooFewElements = "Tree should contain at least 3 elements.";
inline constexpr const char* msgInconsistentLengths =
    "Error: Inconsistent tree file for branch lengths.";
inline constexpr const char* msgOutOfMemory =
    "ERREUR: je ne dispose pas de suffisemment de memoire.";
// Refusals of files this reader's node counting can't hold.
inline constexpr const char* msgGroupNotPair =
    "Error: every group of the tree file must have exactly two members.";
inline constexpr const char* msgOutermostGroup =
    "Error: the outermost group of the tree file must have two or three members.";
inline constexpr const char* msgMissingLength = "Error: a branch length is missing after ':'.";
inline constexpr const char* msgUnclosedComment =
    "Error: the comment before the tree is not closed by ']'.";
inline constexpr const char* msgFileNameTooLong =
    "Error: the tree file name is longer than 99 characters.";
inline constexpr const char* msgTooDeep = "Error: the tree is nested too deeply to be drawn.";
inline constexpr const char* msgTooManyLeaves = "Error: the tree has more than 16384 leaves.";
inline constexpr const char* msgTextTooLong = "Error: the tree file is too large to be read.";

// ============================================================================================
// Records
// ============================================================================================

// One node. Slot k holds the branch to neighbour[k] with its length. A leaf has its only
// neighbour in slot 2; the root has slot 2 empty. After every layout slot 2 of every non-root
// node points toward the root and slots 0 and 1 hold the children in drawing order.
struct TreeNode {
    double length[3] = {0.0, 0.0, 0.0};
    int neighbour[3] = {noNode, noNode, noNode}; // node indices, noNode when empty
};

// A text attached to the branch joining nodeA and nodeB (either order).
struct BranchLabel {
    int nodeA = noNode;
    int nodeB = noNode;
    std::string text;
};

// A text to draw at a tree point; alignment '1' (just above a branch), 'c' (centred), 't'
// (hanging below) or 'b' (baseline on the point).
struct TextItem {
    double x = 0.0;
    double y = 0.0;
    std::string text;
    char alignment = 'c';
};

struct LineItem {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// A clickable node marker: x, y in tree coordinates after layout, in page coordinates after
// drawing. The tree coordinates stay in treeX, treeY, so every drawing (a repaint after a zoom,
// a scroll or an exposure draws again without a layout) maps them afresh.
struct ClickTarget {
    double x = 0.0;
    double y = 0.0;
    std::int16_t nodeNumber = 0; // node index + 1
    double treeX = 0.0;
    double treeY = 0.0;
};

enum class LengthState { undecided, yes, no };

// ============================================================================================
// The plot tree
// ============================================================================================

struct PlotTree {
    // Number of leaves - 1; 0 when no tree is loaded.
    int N = 0;
    std::vector<TreeNode> nodes;          // 2N + 1 entries
    std::vector<std::string> leafNames;   // N + 1 entries, '@' doubled, at most 49 characters
    std::vector<std::string> displayText; // 2N + 1 entries: mode marker + leaf name
    std::vector<BranchLabel> labels;      // in creation order

    LengthState hasLengths = LengthState::undecided;
    bool rooted = false;
    double rootBranchLength = 0.0;
    int rootNodeIndex = noNode;
    std::string treeText;           // the stored text, '(' to before ';', '@' doubled
    std::size_t treeTextLength = 0; // characters stored
    std::string treeFileName;

    // Layout tables and state (layout.h).
    std::vector<TextItem> textItems;
    std::vector<LineItem> lineItems;
    std::vector<ClickTarget> clickTargets;
    double yExtent = 1000.0;
    double leafSpacing = 0.0; // 1000 / N, set by loading
    double yCursor = 0.0;
    double maximumX = 0.0;
    double maximumTextWidth = 0.0;

    // Drawing state of the last drawTree (layout.h).
    double textHeight = 0.0; // h
    double areaLeft = 0.01;
    double areaRight = 1.0;
    double areaBottom = 0.0;
    double areaTop = 1.0;
    double xSpan = 1.0;  // tree x mapped onto the area's width: maximum x (1 for a flat tree)
    double scaleX = 1.0; // page units per tree unit, for reference (the mapping uses the spans)
    double scaleY = 1.0;

    bool loaded() const { return N != 0; }
    int rootIndex() const { return 2 * N; }
    bool withLengths() const { return hasLengths == LengthState::yes; }
};

// ============================================================================================
// Loading
// ============================================================================================

// Thrown inside the parse steps with the message that refuses the file; loadTree catches it.
struct TreeFormatError {
    std::string message;
};

// Releases the current tree (if any) and reads the tree file fileName into tree: reads the
// text, parses it, builds the tables, roots it (automatically for an unrooted tree with
// lengths; above the last leaf at the first layout for one without) and sets leafSpacing and
// treeFileName. Returns nothing on success, else one of the msg* texts above; on failure the
// tree is left empty (N = 0). Cost: O(text x log groups) reading and parsing, O(L) rooting.
std::optional<std::string> loadTree(PlotTree& tree, const std::string& fileName);

// As loadTree, reading the text from in; fileName is only recorded as the tree's name.
std::optional<std::string> loadTreeFromStream(PlotTree& tree, std::istream& in,
                                              const std::string& fileName);

// Reads the tree text: skips blanks and line feeds and one leading [comment], stores '(' up to
// the first ';' or the end (line feeds and carriage returns dropped, '@' doubled) into text,
// and checks that '(' and ')' balance in number. Stops with msgTextTooLong once more than
// limit characters would be stored. Returns a message on failure.
std::optional<std::string> readTreeText(std::istream& in, std::string& text,
                                        std::size_t limit = maxTreeTextLength);

// Parses the stored text (tree.treeText) into tree, whose tables are already sized from N
// (tree.N = number of ')' + 1; lowered by one here for a rooted tree). Throws
// TreeFormatError. Returns true for a rooted tree. Cost O(text x log groups).
bool parseTopLevel(PlotTree& tree);

// Where each '(' of the text is closed (built once per parse by parseTopLevel).
struct ParenIndex;

// Parse progress shared by the steps of one parse.
struct ParseCursor {
    PlotTree& tree;
    const std::string& text;
    int nextInternal; // last internal index taken
    int leafCounter;  // last leaf index taken
    const ParenIndex& parens;
};

// Parses the member between positions first and last (inclusive, 0-based in text) and
// returns its node index; the node's length[2] holds the member's length. labelSlot becomes
// the index in tree.labels of a new label (nodes not yet known) when the member is a labelled
// group of a tree with lengths, else -1; the caller fills in the nodes. Throws
// TreeFormatError (groups of one or of more than two members, a ':' without a number,
// inconsistent lengths, counts that don't fit the tables).
int parseElement(ParseCursor& cursor, std::size_t first, std::size_t last, int& labelSlot);

// Position of the ')' closing the '(' at text[position], stepping over nested groups; npos
// when the text ends first. Iterative, O(length).
std::size_t findClosingParen(const std::string& text, std::size_t position);

// Text of the first label (in creation order) on the branch {a, b}, or nullptr.
const std::string* labelBetween(const PlotTree& tree, int a, int b);

// Gives depth-derived lengths to the subtree below node entered from its parent, whose two
// children are a and b, writing each branch at both ends; returns node's height (leaf 0).
int assignDepthLengths(PlotTree& tree, int node, int a, int b);

// Mean distance from node to the leaves on the side away from `from`, each bifurcation
// weighing its two sides equally; 0 for node == noNode.
double meanTipDepth(const PlotTree& tree, int from, int node);

// Roots an unrooted tree with lengths on its best-balanced branch (the root node 2N is
// linked in; rooted and rootBranchLength set; rootNodeIndex := -1). When no branch balances
// better than the starting difference of 9e+99 (lengths near the largest doubles), the root
// goes on the first branch evaluated, the one from leaf 0.
void placeRootAtBestBalance(PlotTree& tree);

// Releases every table; the tree becomes empty (N = 0).
void freeTree(PlotTree& tree);

} // namespace sylvot
