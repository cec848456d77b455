// Writing a neighbour-joining tree in the bracketed tree format.
//
// Contents: leaf names and counts, the subtree writer (two_way_split), the whole tree
// (phylip_tree_text, print_phylip_tree).
#include "trees/tree_file.h"

#include "state/string_format.h"

namespace malvorn {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

void append_name(std::string& out, const TreeLabels& labels, int s) {
    const std::size_t index = at(labels.first_seq + s - 1);
    const std::string& name =
        labels.names && index < labels.names->size() ? (*labels.names)[index] : std::string();
    out += strprintf("%.*s", labels.max_names, name.c_str());
}

// The bootstrap count of a description row; 0 when none is kept.
int count_of(const TreeLabels& labels, int row) {
    if (!labels.boot_totals || row < 0 || at(row) >= labels.boot_totals->size()) return 0;
    return (*labels.boot_totals)[at(row)];
}

// Lowest column of `row` holding `value`; 0 when none.
int lowest_with(const NjTree& tree, int row, int value) {
    const TreeMarks& r = tree.standard_tree[at(row)];
    for (int s = 1; s <= tree.n; ++s)
        if (r[at(s)] == value) return s;
    return 0;
}

// The latest row from `below` - 1 down to 1 that has 1 in column s; 0 when none.
int cluster_row(const NjTree& tree, int below, int s) {
    for (int r = below - 1; r >= 1; --r)
        if (tree.standard_tree[at(r)][at(s)] == 1) return r;
    return 0;
}

void write_subtree(NjTree& tree, std::string& out, int row, const TreeLabels& labels);

// One child of cluster `row`: the cluster (or single sequence) holding the lowest-numbered
// sequence still marked in the row, whose marks are cleared first. `last` selects the right
// child's closing ")\n" instead of ",\n".
void write_child(NjTree& tree, std::string& out, int row, double branch, bool last,
                 const TreeLabels& labels) {
    TreeMarks& marks = tree.standard_tree[at(row)];
    const int s = lowest_with(tree, row, 1);
    if (s == 0) return; // the description was already written
    const int child = cluster_row(tree, row, s);
    if (child == 0) {
        marks[at(s)] = 0;
        append_name(out, labels, s);
        out += strprintf(last ? ":%7.5f)\n" : ":%7.5f,\n", branch);
        return;
    }
    const TreeMarks& members = tree.standard_tree[at(child)];
    for (int k = 1; k <= tree.n; ++k)
        if (members[at(k)] == 1) marks[at(k)] = 0;
    write_subtree(tree, out, child, labels);
    out += strprintf(":%7.5f", branch);
    const int count = count_of(labels, child);
    if (labels.label_mode == 1 && count > 0) out += strprintf("[%d]", count);
    out += last ? ")\n" : ",\n";
}

void write_subtree(NjTree& tree, std::string& out, int row, const TreeLabels& labels) {
    out += "(\n";
    write_child(tree, out, row, tree.left_branch[at(row)], false, labels);
    write_child(tree, out, row, tree.right_branch[at(row)], true, labels);
    const int count = count_of(labels, row);
    if (labels.label_mode == 2 && count > 0) out += strprintf("%d", count);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Subtrees and the whole tree
// ---------------------------------------------------------------------------------------------

int two_way_split(NjTree& tree, std::string& out, int row, int group, const TreeLabels& labels) {
    const int top = tree.n - 2;
    if (row != top) {
        write_subtree(tree, out, row, labels);
        return row;
    }
    const int s = lowest_with(tree, top, group);
    if (s == 0) return 0;
    const int cluster = cluster_row(tree, top, s);
    if (cluster == 0) {
        append_name(out, labels, s);
        return 0;
    }
    write_subtree(tree, out, cluster, labels);
    return cluster;
}

std::string phylip_tree_text(NjTree& tree, const TreeLabels& labels) {
    std::string out;
    if (tree.n == 2) {
        std::string first, second;
        append_name(first, labels, 1);
        append_name(second, labels, 2);
        out += strprintf("(%s:%7.5f,%s:%7.5f);", first.c_str(), tree.pair_distance, second.c_str(),
                         tree.pair_distance);
        return out;
    }
    if (tree.n < 3 || tree.standard_tree.empty()) return out;

    out += "(\n";
    for (int k = 1; k <= 3; ++k) {
        const int row = two_way_split(tree, out, tree.n - 2, k, labels);
        out += strprintf(":%7.5f", tree.left_branch[at(tree.n - 3 + k)]);
        const int count = count_of(labels, row);
        if (labels.label_mode == 1 && row > 0 && count > 0) out += strprintf("[%d]", count);
        out += k < 3 ? ",\n" : ")";
    }
    if (labels.label_mode == 2) out += "TRICHOTOMY";
    out += ";\n";
    return out;
}

void print_phylip_tree(NjTree& tree, std::FILE* out, const TreeLabels& labels) {
    const std::string text = phylip_tree_text(tree, labels);
    std::fputs(text.c_str(), out);
}

} // namespace malvorn
