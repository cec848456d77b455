// Reading a guide tree in the bracketed tree format, and matching its leaves to sequences.
//
// Contents: GuideTree::avail, read_tree (file and stream), fold_leaf_name, clear_tree; the
// reader itself (TreeReader, an explicit stack instead of recursion).
#include "trees/tree_reading.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "state/file_handle.h"
#include "trees/tree_rooting.h"

namespace malvorn {

namespace {

constexpr int end_of_file = std::char_traits<char>::eof();

// Longest number text kept for conversion; further digits are consumed and dropped.
constexpr std::size_t max_number_text = 64;

// Why a read stopped early.
enum class ReadFailure { none, truncated, too_deep, bad_length };

// Reads one tree element after another from the stream into the node table. The nesting is
// walked with an explicit stack, so a deeply nested file costs memory, not the call stack,
// and the depth is bounded by what n sequences allow.
class TreeReader {
  public:
    TreeReader(std::istream& in, GuideTree& tree, int max_depth)
        : in_(in), tree_(tree), max_depth_(max_depth) {}

    ReadFailure read(int top) {
        stack_.push_back(Frame{top, no_node, Stage::start});
        while (!stack_.empty() && failure_ == ReadFailure::none) step();
        return failure_;
    }

  private:
    enum class Stage { start, after_first, after_second, after_third };
    struct Frame {
        int node;
        int parent;
        Stage stage;
    };

    int get() {
        int c = in_.get();
        return in_ ? c : end_of_file;
    }

    void skip_space() {
        while (true) {
            int c = in_.peek();
            if (c == end_of_file || !std::isspace(c)) return;
            in_.get();
        }
    }

    // Reads the number after ":" the way a formatted scan of a real would: sign, digits,
    // point, digits, exponent. No number leaves the length 0.
    float read_number() {
        std::string text;
        auto take = [&]() {
            int c = in_.get();
            if (text.size() < max_number_text) text.push_back(static_cast<char>(c));
        };
        auto peek_is = [&](auto pred) {
            int c = in_.peek();
            return c != end_of_file && pred(c);
        };
        auto digit = [](int c) { return std::isdigit(c) != 0; };
        if (peek_is([](int c) { return c == '+' || c == '-'; })) take();
        bool digits = false;
        while (peek_is(digit)) {
            take();
            digits = true;
        }
        if (peek_is([](int c) { return c == '.'; })) {
            take();
            while (peek_is(digit)) {
                take();
                digits = true;
            }
        }
        if (digits && peek_is([](int c) { return c == 'e' || c == 'E'; })) {
            take();
            if (peek_is([](int c) { return c == '+' || c == '-'; })) take();
            while (peek_is(digit)) take();
        }
        if (!digits) return 0.0f;
        float value = std::strtof(text.c_str(), nullptr);
        if (!std::isfinite(value)) failure_ = ReadFailure::bad_length;
        return value;
    }

    // The branch length when the current character is ":", leaving in ch_ the character after.
    float read_length() {
        if (ch_ != ':') return 0.0f;
        skip_space();
        float dist = read_number();
        skip_space();
        ch_ = get();
        return dist;
    }

    void set_info(int node, int parent, int leaf, std::string name, float dist) {
        GuideTreeNode& p = tree_[node];
        p.parent = parent;
        p.leaf = leaf;
        p.dist = dist;
        p.name = std::move(name);
        if (leaf) p.left_child = p.right_child = no_node;
    }

    void record_internal(int node) {
        tree_.nptr.push_back(node);
        tree_.ptrs.push_back(node);
        ++tree_.nnodes;
        ++tree_.ntotal;
    }

    // Makes `left` and `right` the children of `node`, linked both ways.
    void join(int node, int left, int right) {
        tree_[node].left_child = left;
        tree_[node].right_child = right;
        tree_[left].parent = node;
        tree_[right].parent = node;
    }

    // Gives `node` two new empty children.
    void create_node(int node, int parent) {
        tree_[node].parent = parent;
        int left = tree_.avail();
        int right = tree_.avail();
        join(node, left, right);
    }

    // A node with a third child: a new node takes its place, with the node as its left child
    // and a new empty right child, joined to it by a branch of length 0. The parent's link is
    // moved to the new node, so that every child stays reachable from the root.
    int insert_node(int node) {
        int outer = tree_[node].parent;
        int fresh = tree_.avail();
        int right = tree_.avail();
        tree_[fresh].parent = outer;
        join(fresh, node, right);
        if (outer != no_node) {
            GuideTreeNode& o = tree_[outer];
            if (o.left_child == node)
                o.left_child = fresh;
            else if (o.right_child == node)
                o.right_child = fresh;
        }
        return fresh;
    }

    void start_child(int child, int parent) {
        if (static_cast<int>(stack_.size()) > max_depth_) {
            failure_ = ReadFailure::too_deep;
            return;
        }
        stack_.push_back(Frame{child, parent, Stage::start});
    }

    // Reads a leaf whose first character is in ch_; its parent frame continues afterwards.
    void read_leaf(int node, int parent) {
        tree_.lptr.push_back(node);
        tree_.ptrs.push_back(node);
        ++tree_.ntotal;
        ++tree_.numseq;
        std::string name(1, static_cast<char>(ch_));
        while (true) {
            ch_ = get();
            if (ch_ == end_of_file) {
                failure_ = ReadFailure::truncated;
                return;
            }
            if (ch_ == ':' || ch_ == ',' || ch_ == ')') break;
            if (name.size() < max_tree_name) name.push_back(static_cast<char>(ch_));
        }
        if (ch_ != ':') tree_.distance_tree = false;
        float dist = read_length();
        set_info(node, parent, 1, std::move(name), dist);
    }

    void step() {
        Frame& f = stack_.back();
        switch (f.stage) {
        case Stage::start: {
            skip_space();
            ch_ = get();
            if (ch_ == end_of_file) {
                failure_ = ReadFailure::truncated;
                return;
            }
            if (ch_ != '(') {
                Frame leaf = f;
                stack_.pop_back();
                read_leaf(leaf.node, leaf.parent);
                child_done();
                return;
            }
            record_internal(f.node);
            create_node(f.node, f.parent);
            f.stage = Stage::after_first;
            int left = tree_[f.node].left_child;
            start_child(left, f.node);
            return;
        }
        case Stage::after_first:
            if (ch_ == ',') {
                f.stage = Stage::after_second;
                start_child(tree_[f.node].right_child, f.node);
                return;
            }
            close(f);
            return;
        case Stage::after_second:
            if (ch_ == ',') {
                int fresh = insert_node(f.node);
                record_internal(fresh);
                f.node = fresh;
                f.stage = Stage::after_third;
                tree_.rooted_tree = false;
                start_child(tree_[fresh].right_child, fresh);
                return;
            }
            close(f);
            return;
        case Stage::after_third:
            close(f);
            return;
        }
    }

    // The character after a node's last child closes it, whatever it is; a length may follow.
    void close(Frame f) {
        stack_.pop_back();
        skip_space();
        ch_ = get();
        float dist = read_length();
        set_info(f.node, f.parent, 0, std::string(), dist);
        child_done();
    }

    // After an element inside a node the file must go on.
    void child_done() {
        if (!stack_.empty() && ch_ == end_of_file && failure_ == ReadFailure::none)
            failure_ = ReadFailure::truncated;
    }

    std::istream& in_;
    GuideTree& tree_;
    int max_depth_;
    int ch_ = 0;
    std::vector<Frame> stack_;
    ReadFailure failure_ = ReadFailure::none;
};

// Matches every sequence of positions b..e - 1 to the last leaf of the same folded name.
// Returns false after the message for the first sequence without a leaf.
bool match_names(GuideTree& tree, int b, int e, const SequenceStore& store, Reporter& reporter) {
    std::unordered_map<std::string, int> by_name;
    for (int leaf : tree.lptr) by_name[fold_leaf_name(tree[leaf].name, false)] = leaf;
    tree.olptr.assign(static_cast<std::size_t>(e), no_node);
    for (int i = b; i < e; ++i) {
        std::string name = fold_leaf_name(store.names[static_cast<std::size_t>(i + 1)], true);
        auto it = by_name.find(name);
        if (it == by_name.end()) {
            reporter.error("tree not compatible with alignment:\n%s not found", name.c_str());
            return false;
        }
        tree.olptr[static_cast<std::size_t>(i)] = it->second;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------------------------

int GuideTree::avail() {
    nodes.emplace_back();
    return static_cast<int>(nodes.size()) - 1;
}

std::string fold_leaf_name(const std::string& name, bool blanks_to_underscore) {
    std::string folded = name.substr(0, max_tree_name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (blanks_to_underscore && c == ' ')
            c = '_';
    }
    return folded;
}

void clear_tree(GuideTree& tree) {
    tree = GuideTree{};
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

int read_tree(const std::string& file_name, int b, int e, const SequenceStore& store,
              Reporter& reporter, GuideTree& tree, std::size_t max_laid_out_sums) {
    std::ifstream in;
    if (!open_text_input(file_name, in)) {
        clear_tree(tree);
        reporter.error("cannot open %s", file_name.c_str());
        return 0;
    }
    return read_tree(in, file_name, b, e, store, reporter, tree, max_laid_out_sums);
}

int read_tree(std::istream& in, const std::string& file_name, int b, int e,
              const SequenceStore& store, Reporter& reporter, GuideTree& tree,
              std::size_t max_laid_out_sums) {
    clear_tree(tree);
    const int n = e - b;

    while (in.peek() != end_of_file && std::isspace(in.peek())) in.get();
    if (in.peek() != '(') {
        reporter.error("Wrong format in tree file %s", file_name.c_str());
        return 0;
    }

    // A binary tree of n leaves nests at most n - 1 levels deep; a little slack is allowed.
    const int max_depth = (n > 1 ? n : 1) + 2;
    tree.seq_tree = tree.avail();
    TreeReader reader(in, tree, max_depth);
    switch (reader.read(tree.seq_tree)) {
    case ReadFailure::none:
        break;
    case ReadFailure::truncated:
        reporter.error("Tree file %s ends before the tree is complete", file_name.c_str());
        clear_tree(tree);
        return 0;
    case ReadFailure::too_deep:
        reporter.error("Tree file %s is nested more deeply than %d sequences allow",
                       file_name.c_str(), n);
        clear_tree(tree);
        return 0;
    case ReadFailure::bad_length:
        reporter.error("Tree file %s holds a branch length that is not a finite number",
                       file_name.c_str());
        clear_tree(tree);
        return 0;
    }

    if (tree.numseq != n) {
        reporter.error("tree not compatible with alignment\n(%d sequences in alignment and %d in "
                       "tree",
                       n, tree.numseq);
        clear_tree(tree);
        return 0;
    }
    if (!tree.distance_tree && !tree.rooted_tree) {
        reporter.error("input tree is unrooted and has no distances.\nCannot align sequences");
        clear_tree(tree);
        return 0;
    }

    tree.root = tree.rooted_tree ? tree.seq_tree : reroot(tree, max_laid_out_sums);
    order_nodes(tree);

    if (tree.numseq >= 2 && !match_names(tree, b, e, store, reporter)) {
        clear_tree(tree);
        return 0;
    }
    return 1;
}

} // namespace malvorn
