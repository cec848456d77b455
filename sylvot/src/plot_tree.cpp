// The plot tree: reading a bracketed tree file into the node table, and the automatic rooting.
//
// Contents: reading the text (readTreeText); parsing (findClosingParen, parseTopLevel,
// parseElement); labels (labelBetween); lengths and depths (assignDepthLengths, meanTipDepth);
// automatic rooting (placeRootAtBestBalance); loading and releasing (loadTree,
// loadTreeFromStream, freeTree).
#include "plot_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <new>
#include <string_view>

#include "deep_stack.h"

namespace sylvot {

// ============================================================================================
// Parenthesis index
// ============================================================================================

// The ')' that closes each '(' of a text, found in one pass: stepping over a group then costs
// a look-up instead of a walk through the group, which keeps the parse of a deeply nested
// tree linear in its text rather than text times depth.
struct ParenIndex {
    std::vector<std::size_t> openAt;  // positions of the '(' in text order
    std::vector<std::size_t> closeAt; // the ')' closing openAt[k], or npos

    explicit ParenIndex(const std::string& text) {
        std::vector<std::size_t> open; // ordinals of the groups still open
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back(openAt.size());
                openAt.push_back(i);
                closeAt.push_back(std::string::npos);
            } else if (text[i] == ')' && !open.empty()) {
                closeAt[open.back()] = i;
                open.pop_back();
            }
        }
    }

    // Same result as findClosingParen (text, position) for a '(' at position; npos otherwise.
    std::size_t closing(std::size_t position) const {
        const auto it = std::lower_bound(openAt.begin(), openAt.end(), position);
        if (it == openAt.end() || *it != position) return std::string::npos;
        return closeAt[static_cast<std::size_t>(it - openAt.begin())];
    }
};

namespace {

constexpr std::size_t npos = std::string::npos;

[[noreturn]] void refuse(const char* message) {
    throw TreeFormatError{message};
}

// First slot of node that holds neighbour, or -1.
int slotOf(const TreeNode& node, int neighbour) {
    for (int k = 0; k < 3; ++k)
        if (node.neighbour[k] == neighbour) return k;
    return -1;
}

// Sets the length of the branch node-other at node's end (the first slot holding other).
void setLengthAt(PlotTree& tree, int node, int other, double length) {
    const int k = slotOf(tree.nodes[static_cast<std::size_t>(node)], other);
    if (k >= 0) tree.nodes[static_cast<std::size_t>(node)].length[k] = length;
}

// Position of the first `wanted` character in text[from..to] that is not inside a nested
// group, or npos. Nested groups are stepped over through the parenthesis index, so a scan
// costs only the characters of its own level. A nested group that doesn't close inside the
// range makes the text unreadable.
std::size_t findTopLevel(const ParenIndex& parens, const std::string& text, std::size_t from,
                         std::size_t to, char wanted) {
    for (std::size_t i = from; i <= to && i < text.size(); ++i) {
        if (text[i] == '(') {
            const std::size_t close = parens.closing(i);
            if (close == npos || close > to) refuse(msgBadContents);
            i = close;
        } else if (text[i] == wanted) {
            return i;
        }
    }
    return npos;
}

std::size_t findTopLevelComma(const ParenIndex& parens, const std::string& text, std::size_t from,
                              std::size_t to) {
    return findTopLevel(parens, text, from, to, ',');
}

std::size_t findTopLevelColon(const ParenIndex& parens, const std::string& text, std::size_t from,
                              std::size_t to) {
    return findTopLevel(parens, text, from, to, ':');
}

// The number written from text[from]: leading blanks allowed, conversion stopping at the first
// character that can't continue it. Refuses a ':' without a (finite) number. Read
// independently of the process locale, which the window's toolkit may have changed.
double readLength(const std::string& text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' ||
                               text[i] == '\f' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool plus = false;
    if (i < text.size() && text[i] == '+') {
        plus = true;
        ++i;
    }
    if (plus && i < text.size() && text[i] == '-') refuse(msgMissingLength);
    double value = 0.0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) refuse(msgMissingLength);
    return value;
}

// Links member into slot k of parent, taking its length from the member's slot 2, and
// attaches the member's label (if any) to the branch parent-member.
void linkMember(PlotTree& tree, int parent, int k, int member, int labelSlot) {
    TreeNode& p = tree.nodes[static_cast<std::size_t>(parent)];
    TreeNode& m = tree.nodes[static_cast<std::size_t>(member)];
    p.neighbour[k] = member;
    m.neighbour[2] = parent;
    p.length[k] = m.length[2];
    if (labelSlot >= 0) {
        BranchLabel& label = tree.labels[static_cast<std::size_t>(labelSlot)];
        label.nodeA = parent;
        label.nodeB = member;
    }
}

int takeInternal(ParseCursor& cursor) {
    if (cursor.nextInternal + 1 > 2 * cursor.tree.N) refuse(msgBadContents);
    return ++cursor.nextInternal;
}

// ============================================================================================
// Automatic rooting helpers
// ============================================================================================

struct BestBranch {
    double best = 9e+99;
    int a = noNode;
    int b = noNode;
    double length = 0.0;
    double t = 0.0;
    // The first branch evaluated, kept in case no branch beats the starting difference (only
    // lengths near the largest doubles get there): the root must still be placed somewhere.
    int firstA = noNode;
    int firstB = noNode;
    double firstLength = 0.0;
    double firstT = 0.0;
};

// meanTipDepth with each directed branch computed once: the search asks for both sides of
// every branch, which would otherwise cost O(L) per question. Entry node * 3 + k holds the
// value for `node` entered from its slot k; the arithmetic is that of meanTipDepth, so the
// values are the same to the last bit.
class TipDepthMemo {
  public:
    explicit TipDepthMemo(const PlotTree& tree)
        : tree_(tree), value_(tree.nodes.size() * 3, 0.0), known_(tree.nodes.size() * 3, 0) {}

    double depth(int from, int node) {
        if (node == noNode) return 0.0;
        const TreeNode& n = tree_.nodes[static_cast<std::size_t>(node)];
        const int k = slotOf(n, from);
        if (k < 0) return meanTipDepth(tree_, from, node);
        const std::size_t entry = static_cast<std::size_t>(node) * 3 + static_cast<std::size_t>(k);
        if (known_[entry] == 0) {
            const int s1 = k == 0 ? 1 : 0;
            const int s2 = k == 2 ? 1 : 2;
            value_[entry] = ((depth(node, n.neighbour[s1]) + n.length[s1]) +
                             (depth(node, n.neighbour[s2]) + n.length[s2])) /
                            2.0;
            known_[entry] = 1;
        }
        return value_[entry];
    }

  private:
    const PlotTree& tree_;
    std::vector<double> value_;
    std::vector<char> known_;
};

void evaluateBranch(TipDepthMemo& memo, int a, int b, double len, BestBranch& found) {
    const double da = memo.depth(b, a);
    const double db = memo.depth(a, b);
    double t = 0.0;
    if (std::fabs(len) > 1e-05) t = (db - da + len) / (2.0 * len);
    t = std::clamp(t, 0.0, 1.0);
    const double diff = std::fabs((len * t + da) - ((1.0 - t) * len + db));
    if (found.firstA == noNode) {
        found.firstA = a;
        found.firstB = b;
        found.firstLength = len;
        found.firstT = std::isnan(t) ? 0.0 : t;
    }
    if (diff < found.best) {
        found.best = diff;
        found.a = a;
        found.b = b;
        found.length = len;
        found.t = t;
    }
}

void walkBranches(const PlotTree& tree, TipDepthMemo& memo, int node, int predecessor,
                  BestBranch& found) {
    const TreeNode& n = tree.nodes[static_cast<std::size_t>(node)];
    for (int k = 0; k < 3; ++k) {
        const int b = n.neighbour[k];
        if (b == noNode || b == predecessor) continue;
        evaluateBranch(memo, node, b, n.length[k], found);
        walkBranches(tree, memo, b, node, found);
    }
}

void allocateTables(PlotTree& tree) {
    const auto n = static_cast<std::size_t>(tree.N);
    tree.nodes.assign(2 * n + 1, TreeNode{});
    tree.leafNames.assign(n + 1, std::string());
    tree.displayText.assign(2 * n + 1, std::string());
    tree.labels.clear();
    tree.labels.reserve(n);
    tree.textItems.reserve(5 * n + 1);
    tree.clickTargets.reserve(4 * n + 1);
    tree.lineItems.reserve(3 * n);
}

} // namespace

// ============================================================================================
// Reading the text
// ============================================================================================

std::optional<std::string> readTreeText(std::istream& in, std::string& text, std::size_t limit) {
    text.clear();
    int c = in.get();
    while (c == ' ' || c == '\n') c = in.get();
    if (c == '[') {
        do {
            c = in.get();
        } while (c != ']' && c != std::char_traits<char>::eof());
        if (c == std::char_traits<char>::eof()) return std::string(msgUnclosedComment);
        c = in.get();
        while (c == ' ' || c == '\n') c = in.get();
    }
    if (c != '(') return std::string(msgBadContents);

    // Store '(' up to the first ';' or the end. A NUL byte ends the text as the end of the
    // file would: nothing after it could be reached by the parse.
    std::size_t opens = 0;
    std::size_t closes = 0;
    int depth = 0;
    int deepest = 0;
    while (c != std::char_traits<char>::eof() && c != ';' && c != '\0') {
        const char ch = static_cast<char>(c);
        if (ch != '\n' && ch != '\r') {
            if (text.size() + (ch == '@' ? 2 : 1) > limit) return std::string(msgTextTooLong);
            text.push_back(ch);
            if (ch == '@') text.push_back('@');
            if (ch == '(') {
                ++opens;
                deepest = std::max(deepest, ++depth);
            } else if (ch == ')') {
                ++closes;
                --depth;
            }
        }
        c = in.get();
    }
    if (opens != closes) return std::string(msgBadContents);
    if (deepest > maxNestingDepth) return std::string(msgTooDeep);
    return std::nullopt;
}

// ============================================================================================
// Parsing
// ============================================================================================

std::size_t findClosingParen(const std::string& text, std::size_t position) {
    // Iterative form of the recursive step-over: depth counts the groups still open.
    std::size_t depth = 1;
    for (std::size_t i = position + 1; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (--depth == 0) return i;
        }
    }
    return npos;
}

bool parseTopLevel(PlotTree& tree) {
    const std::string& text = tree.treeText;
    const ParenIndex parens(text);
    const std::size_t close = parens.closing(0);
    if (close == npos) refuse(msgBadContents);

    const std::size_t comma1 = close > 1 ? findTopLevelComma(parens, text, 1, close - 1) : npos;
    if (comma1 == npos) refuse(msgOutermostGroup);
    const std::size_t comma2 =
        comma1 + 1 < close ? findTopLevelComma(parens, text, comma1 + 1, close - 1) : npos;
    const bool rooted = comma2 == npos;
    if (!rooted && comma2 + 1 < close &&
        findTopLevelComma(parens, text, comma2 + 1, close - 1) != npos)
        refuse(msgOutermostGroup);
    if (rooted) tree.N -= 1;

    ParseCursor cursor{tree, text, tree.N, -1, parens};
    int label1 = -1;
    int label2 = -1;
    const int member1 = parseElement(cursor, 1, comma1 - 1, label1);
    const int member2 = parseElement(cursor, comma1 + 1, rooted ? close - 1 : comma2 - 1, label2);
    const int outermost = takeInternal(cursor);
    linkMember(tree, outermost, 0, member1, label1);
    linkMember(tree, outermost, 1, member2, label2);

    if (!rooted) {
        int label3 = -1;
        const int member3 = parseElement(cursor, comma2 + 1, close - 1, label3);
        linkMember(tree, outermost, 2, member3, label3);
    } else {
        tree.nodes[static_cast<std::size_t>(outermost)].neighbour[2] = noNode;
        // The root label runs to a NUL, ':' or '['. It also stops at a ',' or a parenthesis:
        // after a reroot the label is written inside the tree, after an inner ')', where such
        // a character would split or end a group and the saved file could not be read back.
        std::size_t end = close + 1;
        while (end < text.size() && text[end] != '\0' && text[end] != ':' && text[end] != '[' &&
               text[end] != ',' && text[end] != '(' && text[end] != ')')
            ++end;
        if (end > close + 1)
            tree.labels.push_back(
                BranchLabel{member1, member2, text.substr(close + 1, end - close - 1)});
    }

    // Every ')' must have made one internal node and every leaf be counted: anything else
    // (parentheses in ignored text, groups out of order) means the tables don't fit the tree.
    const int lastInternal = rooted ? 2 * tree.N : 2 * tree.N - 1;
    if (cursor.leafCounter != tree.N || cursor.nextInternal != lastInternal) refuse(msgBadContents);
    return rooted;
}

int parseElement(ParseCursor& cursor, std::size_t first, std::size_t last, int& labelSlot) {
    PlotTree& tree = cursor.tree;
    const std::string& text = cursor.text;
    const ParenIndex& parens = cursor.parens;
    labelSlot = -1;
    // first is always at least 1 (text[0] is the outermost '('), so last never wraps below 0.
    while (first <= last && (text[first] == ' ' || text[first] == '\'')) ++first;
    while (last >= first && text[last] == ' ') --last;

    if (first <= last) {
        const std::size_t comma = findTopLevelComma(parens, text, first, last);
        if (comma != npos) {
            if (findTopLevelComma(parens, text, comma + 1, last) != npos) refuse(msgGroupNotPair);
            int labelA = -1;
            int labelB = -1;
            const int a = parseElement(cursor, first, comma - 1, labelA);
            const int b = parseElement(cursor, comma + 1, last, labelB);
            const int node = takeInternal(cursor);
            linkMember(tree, node, 0, a, labelA);
            linkMember(tree, node, 1, b, labelB);
            return node;
        }
    }

    // A single member: its length first.
    const std::size_t colon = first <= last ? findTopLevelColon(parens, text, first, last) : npos;
    std::size_t p = last;
    double length = 1.0;
    if (colon != npos) {
        if (tree.hasLengths == LengthState::no) refuse(msgInconsistentLengths);
        length = readLength(text, colon + 1);
        p = colon - 1;
        tree.hasLengths = LengthState::yes;
    } else {
        if (tree.hasLengths == LengthState::yes) refuse(msgInconsistentLengths);
        tree.hasLengths = LengthState::no;
    }

    int node = noNode;
    if (first <= last && text[first] == '(') {
        const std::size_t close = parens.closing(first);
        if (close == npos || close > last) refuse(msgBadContents);
        if (close == first + 1 || findTopLevelComma(parens, text, first + 1, close - 1) == npos)
            refuse(msgGroupNotPair);
        int ignored = -1;
        node = parseElement(cursor, first + 1, close - 1, ignored);
        if (tree.hasLengths == LengthState::yes && colon != npos && close + 1 <= p) {
            tree.labels.push_back(BranchLabel{noNode, noNode, text.substr(close + 1, p - close)});
            labelSlot = static_cast<int>(tree.labels.size()) - 1;
        }
    } else {
        if (p >= first + 1 && text[p] == '\'') --p;
        std::string name;
        if (first <= p) name = text.substr(first, p - first + 1);
        if (name.size() > maxNameLength) name.resize(maxNameLength);
        if (cursor.leafCounter + 1 > tree.N) refuse(msgBadContents);
        node = ++cursor.leafCounter;
        tree.leafNames[static_cast<std::size_t>(node)] = std::move(name);
    }
    tree.nodes[static_cast<std::size_t>(node)].length[2] = length;
    return node;
}

// ============================================================================================
// Labels
// ============================================================================================

const std::string* labelBetween(const PlotTree& tree, int a, int b) {
    for (const BranchLabel& label : tree.labels) {
        if ((label.nodeA == a && label.nodeB == b) || (label.nodeA == b && label.nodeB == a))
            return &label.text;
    }
    return nullptr;
}

// ============================================================================================
// Lengths and depths
// ============================================================================================

int assignDepthLengths(PlotTree& tree, int node, int a, int b) {
    int heights[2] = {0, 0};
    const int children[2] = {a, b};
    for (int c = 0; c < 2; ++c) {
        const int child = children[c];
        if (child == noNode) continue;
        const TreeNode& n = tree.nodes[static_cast<std::size_t>(child)];
        int grand[2] = {noNode, noNode};
        int found = 0;
        for (int k = 0; k < 3 && found < 2; ++k)
            if (n.neighbour[k] != noNode && n.neighbour[k] != node) grand[found++] = n.neighbour[k];
        if (found == 2) heights[c] = assignDepthLengths(tree, child, grand[0], grand[1]);
    }
    const int height = std::max(heights[0], heights[1]) + 1;
    for (int c = 0; c < 2; ++c) {
        if (children[c] == noNode) continue;
        const double length = static_cast<double>(height - heights[c]);
        setLengthAt(tree, node, children[c], length);
        setLengthAt(tree, children[c], node, length);
    }
    return height;
}

double meanTipDepth(const PlotTree& tree, int from, int node) {
    if (node == noNode) return 0.0;
    const TreeNode& n = tree.nodes[static_cast<std::size_t>(node)];
    int s1 = 0;
    int s2 = 1;
    if (n.neighbour[0] == from) {
        s1 = 1;
        s2 = 2;
    } else if (n.neighbour[1] == from) {
        s1 = 0;
        s2 = 2;
    }
    return ((meanTipDepth(tree, node, n.neighbour[s1]) + n.length[s1]) +
            (meanTipDepth(tree, node, n.neighbour[s2]) + n.length[s2])) /
           2.0;
}

// ============================================================================================
// Automatic rooting
// ============================================================================================

void placeRootAtBestBalance(PlotTree& tree) {
    BestBranch found;
    TipDepthMemo memo(tree);
    walkBranches(tree, memo, 0, noNode, found);
    if (found.a == noNode) {
        found.a = found.firstA;
        found.b = found.firstB;
        found.length = found.firstLength;
        found.t = found.firstT;
    }
    if (found.a == noNode) return;
    const int root = tree.rootIndex();
    TreeNode& a = tree.nodes[static_cast<std::size_t>(found.a)];
    TreeNode& b = tree.nodes[static_cast<std::size_t>(found.b)];
    tree.rooted = true;
    tree.rootBranchLength = found.length;
    const int k = slotOf(a, found.b);
    if (k == 0 || k == 1) {
        std::swap(a.neighbour[k], a.neighbour[2]);
        std::swap(a.length[k], a.length[2]);
    }
    a.neighbour[2] = root;
    const int kb = slotOf(b, found.a);
    if (kb >= 0) b.neighbour[kb] = root;
    TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];
    r.neighbour[0] = found.a;
    r.neighbour[1] = found.b;
    r.neighbour[2] = noNode;
    r.length[2] = 0.0;
    r.length[0] = found.length * found.t;
    r.length[1] = found.length - r.length[0];
    tree.rootNodeIndex = noNode;
}

// ============================================================================================
// Loading and releasing
// ============================================================================================

std::optional<std::string> loadTreeFromStream(PlotTree& tree, std::istream& in,
                                              const std::string& fileName) {
    freeTree(tree);
    try {
        std::string text;
        if (auto message = readTreeText(in, text)) return message;
        std::size_t closes = 0;
        for (char ch : text)
            if (ch == ')') ++closes;
        // The rooted reading lowers N by one, so one more ')' than the limit is still fine.
        if (closes > static_cast<std::size_t>(maxInnerCount) + 1)
            return std::string(msgTooManyLeaves);

        tree.treeText = std::move(text);
        tree.treeTextLength = tree.treeText.size();
        tree.N = static_cast<int>(closes) + 1;
        allocateTables(tree);
        bool rooted = false;
        runOnDeepStack([&] { rooted = parseTopLevel(tree); });
        if (tree.N > maxInnerCount) refuse(msgTooManyLeaves);
        if (tree.N + 1 < 3) refuse(msgTooFewElements);
        // Tables were sized before a rooted reading lowered N; bring them to their sizes.
        const auto n = static_cast<std::size_t>(tree.N);
        tree.nodes.resize(2 * n + 1);
        tree.leafNames.resize(n + 1);
        tree.displayText.assign(2 * n + 1, std::string());

        const int root = tree.rootIndex();
        if (!rooted) {
            if (tree.withLengths()) {
                placeRootAtBestBalance(tree);
                tree.rootNodeIndex = noNode;
            } else {
                tree.rootNodeIndex = tree.N;
                tree.rooted = false;
            }
        } else {
            TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];
            tree.rooted = true;
            tree.rootBranchLength = r.length[0] + r.length[1];
            tree.rootNodeIndex = root;
            if (!tree.withLengths())
                runOnDeepStack(
                    [&] { assignDepthLengths(tree, root, r.neighbour[0], r.neighbour[1]); });
        }
        tree.leafSpacing = tree.yExtent / static_cast<double>(tree.N);
        tree.treeFileName = fileName;
        return std::nullopt;
    } catch (const TreeFormatError& error) {
        freeTree(tree);
        return error.message;
    } catch (const std::bad_alloc&) {
        freeTree(tree);
        return std::string(msgOutOfMemory);
    }
}

std::optional<std::string> loadTree(PlotTree& tree, const std::string& fileName) {
    freeTree(tree);
    if (fileName.size() > maxTreeFileNameLength) return std::string(msgFileNameTooLong);
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::string(msgTreeFileNotFound);
    return loadTreeFromStream(tree, in, fileName);
}

void freeTree(PlotTree& tree) {
    tree = PlotTree{};
}

} // namespace sylvot
