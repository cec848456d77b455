// Reading a guide tree in the bracketed tree format into a node table, and matching its leaves
// to the sequences.
//
// Contents: no_node, default_laid_out_sums, max_tree_name, GuideTreeNode, GuideTree (the
// node table with its lists and reading state), read_tree (from a file name or a stream),
// fold_leaf_name, clear_tree.
//
// Index bases: nodes are indices into GuideTree::nodes (from 0; no_node = none). Leaves are
// matched to sequence positions counted from 0 (position i is store sequence i + 1).
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "state/reporter.h"
#include "state/sequence_store.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------------------------

inline constexpr int no_node = -1;

// Most branch-length sums the rooting and the tree distances lay out in advance (256 MB of
// floats); deeper trees are climbed instead, with the same results (trees/leaf_paths.h).
inline constexpr std::size_t default_laid_out_sums = std::size_t{64} << 20;

// Leaf names are kept to their first 30 characters, like sequence names.
inline constexpr std::size_t max_tree_name = max_name_length;

struct GuideTreeNode {
    int left_child = no_node;
    int right_child = no_node;
    int parent = no_node;
    float dist = 0.0f; // length of the branch from this node up to its parent
    int leaf = 0;      // 1 for a leaf, 0 for an internal node
    int order = 0;     // after reading: the number of leaves at or below the node
    std::string name;  // at most 30 characters; empty for internal nodes
};

// One guide tree with everything the reader learnt about it. A value type owned by the caller;
// its memory goes with it, on every path.
struct GuideTree {
    std::vector<GuideTreeNode> nodes; // every node ever created, referred to by index

    std::vector<int> nptr;  // internal nodes in creation order
    std::vector<int> ptrs;  // all recorded nodes in creation order (leaves and internal)
    std::vector<int> lptr;  // leaves in file order
    std::vector<int> olptr; // by sequence position (from 0): the leaf of that sequence, or
                            // no_node for positions outside the range read

    int numseq = 0;            // leaves read
    int nnodes = 0;            // internal nodes recorded
    int ntotal = 0;            // all nodes recorded
    bool rooted_tree = true;   // false once a node with three children was met
    bool distance_tree = true; // false once a leaf without a branch length was met
    int seq_tree = no_node;    // the node of the file's outermost parenthesis pair
    int root = no_node;        // the root after rooting

    GuideTreeNode& operator[](int i) { return nodes[static_cast<std::size_t>(i)]; }
    const GuideTreeNode& operator[](int i) const { return nodes[static_cast<std::size_t>(i)]; }
    // A new empty node (no links, length 0, not a leaf, order 0, no name); returns its index.
    int avail();
};

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// Reads the guide tree in file `file_name` for the sequences at positions b..e - 1 (from 0;
// store sequences b + 1..e), n = e - b, into `tree` (its earlier contents are discarded):
// roots it when it has three groups at the top (trees/tree_rooting.h), counts the leaves below
// every node and, when it has at least 2 leaves, matches every sequence name to a leaf (case
// folded, blanks of sequence names as "_"; the last equal leaf wins).
// Prints through reporter.error: "cannot open %s", "Wrong format in tree file %s",
// "tree not compatible with alignment\n(%d sequences in alignment and %d in tree",
// "input tree is unrooted and has no distances.\nCannot align sequences",
// "tree not compatible with alignment:\n%s not found", and for damaged files
// "Tree file %s ends before the tree is complete",
// "Tree file %s is nested more deeply than %d sequences allow",
// "Tree file %s holds a branch length that is not a finite number".
// Returns 1 when the tree was read, rooted and matched; 0 after an error message.
// Reads store.names. Cost: O(file size) to read, O(nodes x leaves) to root (see reroot, which
// is handed max_laid_out_sums).
int read_tree(const std::string& file_name, int b, int e, const SequenceStore& store,
              Reporter& reporter, GuideTree& tree,
              std::size_t max_laid_out_sums = default_laid_out_sums);

// The same from an open stream; `file_name` is used only in the messages.
int read_tree(std::istream& in, const std::string& file_name, int b, int e,
              const SequenceStore& store, Reporter& reporter, GuideTree& tree,
              std::size_t max_laid_out_sums = default_laid_out_sums);

// Folds a name for matching: its first 30 characters, A..Z to lower case; with
// `blanks_to_underscore` (sequence names) blanks also become "_".
std::string fold_leaf_name(const std::string& name, bool blanks_to_underscore);

// Releases the tree: every node, the four node lists and the reading state; `tree` is then
// empty. (Dropping the GuideTree value does the same.)
void clear_tree(GuideTree& tree);

} // namespace malvorn
