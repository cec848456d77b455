// Rerooting, node swapping, click handling and saving the rooted tree.
//
// Contents: root placement (placeRootOnBranch, removeRoot); user actions (chooseOutgroup,
// requestSwap, findClickTarget, handlePlotClick); saving (replaceExtension, writeSubtree,
// saveRootedTree).
#include "rooting.h"

#include "output_file.h"
#include "text_format.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace sylvot {

namespace {

// The root stays at least this fraction of the clicked branch from either end.
constexpr double rerootClampHigh = 0.95;

// Gives the first of the three slots that holds neighbour, or -1 when none does; callers check for
// -1 before using the result as an array index.
int slotOf(const TreeNode& node, int neighbour) {
    for (int k = 0; k < 3; ++k)
        if (node.neighbour[k] == neighbour) return k;
    return -1;
}

bool validNode(const PlotTree& tree, int node) {
    // The size test covers a node table with fewer entries than rootIndex() implies, so a true
    // result means nodes[node] can be read.
    return node >= 0 && node <= tree.rootIndex() &&
           static_cast<std::size_t>(node) < tree.nodes.size();
}

// Builds the text in one pass from left to right, recursing into slot 0 and then slot 1. A false
// from a deeper level is passed straight up and leaves the text written so far in out, so callers
// must drop it.
bool writeSubtreeAt(const PlotTree& tree, int node, std::string& out, int depth) {
    // A tree of 2N + 1 nodes is never deeper than that; deeper means the slots loop.
    if (!validNode(tree, node) || depth > tree.rootIndex() + 1) return false;
    const TreeNode& n = tree.nodes[static_cast<std::size_t>(node)];
    if (n.neighbour[0] == noNode && n.neighbour[1] == noNode) {
        out += tree.displayText[static_cast<std::size_t>(node)];
        return true;
    }
    out += '(';
    if (!writeSubtreeAt(tree, n.neighbour[0], out, depth + 1)) return false;
    // The length comes after the child's whole text, label included, because the recursion writes
    // the label before it returns. With lengths, ((a:1,b:1)90:1,c:2) begins
    // "((a:1.00000,b:1.00000)90:1.00000,".
    if (tree.withLengths()) {
        out += ':';
        out += formatNumber(n.length[0], true, 5);
    }
    out += ',';
    if (!writeSubtreeAt(tree, n.neighbour[1], out, depth + 1)) return false;
    if (tree.withLengths()) {
        out += ':';
        out += formatNumber(n.length[1], true, 5);
    }
    out += ')';
    // A label belongs to a branch and is looked up by the two nodes at its ends. Slot 2 must
    // therefore point toward the root, or the label of a child's branch would be written here.
    if (const std::string* label = labelBetween(tree, node, n.neighbour[2])) out += *label;
    return true;
}

} // namespace

// ============================================================================================
// Root placement
// ============================================================================================

void placeRootOnBranch(PlotTree& tree) {
    const int target = tree.rootNodeIndex;
    const int root = tree.rootIndex();
    if (!validNode(tree, target) || target == root) return;
    TreeNode& t = tree.nodes[static_cast<std::size_t>(target)];
    const int parent = t.neighbour[2];
    if (!validNode(tree, parent)) return;
    TreeNode& p = tree.nodes[static_cast<std::size_t>(parent)];
    TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];

    // Changes start here, after the checks, so an early return leaves the links and the rooted
    // flag as they were.
    tree.rooted = true;
    // The undivided length is kept because r.length holds just the two parts; removeRoot writes it
    // back to both ends of the joined branch.
    tree.rootBranchLength = t.length[2];
    t.neighbour[2] = root;
    const int k = slotOf(p, target);
    if (k >= 0) p.neighbour[k] = root;
    // The outgroup takes slot 0, which makes it the first child in the saved text; the rest of the
    // tree hangs from slot 1.
    r.neighbour[0] = target;
    r.neighbour[1] = parent;
    r.neighbour[2] = noNode;
    r.length[2] = 0.0;

    if (tree.withLengths()) {
        const double d1 = meanTipDepth(tree, root, target);
        const double d2 = meanTipDepth(tree, root, parent);
        const double length = tree.rootBranchLength;
        // A branch of length 0 has nothing to divide, and the formula below would divide by zero.
        if (length == 0.0) {
            r.length[0] = 0.0;
            r.length[1] = 0.0;
        } else {
            const double low = 1.0 - rerootClampHigh;
            // Solves f * length + d1 = (1 - f) * length + d2, so both sides get the same mean tip
            // depth. With length 2, d1 1 and d2 2, f is 3 / 4: the parts are 1.5 and 0.5, and both
            // sides reach 2.5.
            double f = (length + d2 - d1) / (2.0 * length);
            if (f > rerootClampHigh) f = rerootClampHigh;
            // Written as a negated comparison so that a NaN, which fails every comparison, also
            // ends up at low. With length 1, d1 5 and d2 1, f is -1.5 and becomes 0.05.
            if (!(f >= low)) f = low;
            r.length[0] = f * length;
            r.length[1] = length - f * length;
        }
    } else {
        assignDepthLengths(tree, root, target, parent);
    }
}

void removeRoot(PlotTree& tree) {
    if (!tree.rooted || !tree.loaded()) return;
    const int root = tree.rootIndex();
    const TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];
    const int a = r.neighbour[0];
    const int b = r.neighbour[1];
    if (!validNode(tree, a) || !validNode(tree, b)) return;
    TreeNode& na = tree.nodes[static_cast<std::size_t>(a)];
    TreeNode& nb = tree.nodes[static_cast<std::size_t>(b)];
    // The root's position is searched for at each end because it differs: placeRootOnBranch puts
    // it in slot 2 of the target but in whichever slot of the parent held the target.
    const int ka = slotOf(na, root);
    const int kb = slotOf(nb, root);
    if (ka >= 0) {
        na.neighbour[ka] = b;
        na.length[ka] = tree.rootBranchLength;
    }
    if (kb >= 0) {
        nb.neighbour[kb] = a;
        nb.length[kb] = tree.rootBranchLength;
    }
    // The root's own slots are not cleared; this flag alone records that it is out of the tree.
    tree.rooted = false;
}

// ============================================================================================
// User actions
// ============================================================================================

bool chooseOutgroup(PlotTree& tree, int nodeNumber) {
    // Node numbers are indices plus 1, so 2N is the last node before the root, which can't be its
    // own outgroup.
    if (!tree.loaded() || nodeNumber < 1 || nodeNumber > 2 * tree.N ||
        nodeNumber - 1 == tree.rootNodeIndex)
        return false;
    // The old root has to come out before the next layout places it again, since placeRootOnBranch
    // overwrites rootBranchLength and the root's slots, which are needed to rejoin the old branch.
    removeRoot(tree);
    tree.rootNodeIndex = nodeNumber - 1;
    return true;
}

void requestSwap(const PlotTree& tree, ViewerState& state, int nodeNumber) {
    state.swapRequest =
        (nodeNumber >= tree.N + 2 && nodeNumber <= 2 * tree.N + 1) ? nodeNumber - 1 : 0;
}

int findClickTarget(const PlotTree& tree, double x, double y) {
    // Compared with targets in page coordinates, as drawTree leaves them. A text height of 0.04
    // accepts clicks up to 0.02 away in x and in y.
    const double tol = tree.textHeight / 2.0;
    for (const ClickTarget& target : tree.clickTargets)
        if (std::fabs(target.x - x) <= tol && std::fabs(target.y - y) <= tol)
            return target.nodeNumber;
    return 0;
}

bool handlePlotClick(PlotTree& tree, ViewerState& state, bool isClick, double x, double y) {
    if (!tree.loaded() || state.mode == Mode::ShowTree || !isClick) return false;
    const int k = findClickTarget(tree, x, y);
    if (k == 0) return false;
    if (state.mode == Mode::NewOutgroup) {
        chooseOutgroup(tree, k);
    } else {
        requestSwap(tree, state, k);
    }
    // The click has only recorded a new outgroup or a swap request; the layout before the next
    // drawing carries it out.
    state.needsLayout = true;
    return true;
}

// ============================================================================================
// Saving
// ============================================================================================

std::string replaceExtension(const std::string& fileName, const std::string& extension) {
    // The last '.' of the file's own name: a name with several dots (pk.node100.phb beside
    // pk.default1000.phb) keeps all but its last extension, so trees of one family saved side
    // by side don't overwrite each other's outputs. Dots in the directories above it
    // (including "./" and "../") don't start the extension, or the output would land
    // elsewhere.
    const std::size_t slash = fileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind('.');
    // A dot before nameStart belongs to a directory. In "../tree" the last dot is at 1 and the
    // name starts at 3, so the result is "../tree.njr", while "pk.node100.phb" becomes
    // "pk.node100.njr".
    const bool hasDot = dot != std::string::npos && dot >= nameStart;
    std::string result = hasDot ? fileName.substr(0, dot) : fileName;
    result += extension;
    return result;
}

bool writeSubtree(const PlotTree& tree, int node, std::string& out) {
    return writeSubtreeAt(tree, node, out, 0);
}

std::string saveRootedTree(const PlotTree& tree) {
    std::string text;
    bool built = false;
    try {
        const int root = tree.rootIndex();
        if (tree.loaded() && tree.rooted && writeSubtree(tree, root, text)) {
            const TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];
            // The root sits in the middle of a branch, so that branch's label is looked up by the
            // two nodes the root separates.
            if (const std::string* label = labelBetween(tree, r.neighbour[0], r.neighbour[1]))
                text += *label;
            text += ';';
            built = true;
        }
    } catch (const std::bad_alloc&) {
        built = false;
    }
    // An unloaded or unrooted tree and a broken node table end here too, before any file is
    // touched.
    if (!built) return msgSaveNoMemory;

    const std::string name = replaceExtension(tree.treeFileName, ".njr");
    if (!replaceFileContents(name, undoubleAt(text) + "\n"))
        return formatText(fmtCannotWrite, name.c_str());
    return formatText(fmtRootedTreeSaved, name.c_str());
}

} // namespace sylvot
