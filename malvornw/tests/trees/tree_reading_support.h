// Shared set-up of the guide tree tests: a store with named sequences, a console on strings,
// and reading a tree from text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "numbered_name.h"
#include "state/console.h"
#include "state/sequence_store.h"
#include "trees/tree_reading.h"

namespace malvorn::test {

struct TreeCase {
    explicit TreeCase(const std::vector<std::string>& seq_names, const std::string& answers = "")
        : in(answers), console(out, in) {
        store.alloc_aln(static_cast<int>(seq_names.size()));
        store.nseqs = static_cast<int>(seq_names.size());
        for (std::size_t i = 0; i < seq_names.size(); ++i) store.names[i + 1] = seq_names[i];
    }

    // Reads `text` as the tree of all sequences of the store.
    int read(const std::string& text) {
        std::istringstream t(text);
        return read_tree(t, "test.dnd", 0, store.nseqs, store, console, tree);
    }

    // The leaf of a sequence position (from 0).
    const GuideTreeNode& leaf_of(int position) const {
        return tree[tree.olptr[static_cast<std::size_t>(position)]];
    }

    std::ostringstream out;
    std::istringstream in;
    Console console;
    SequenceStore store;
    GuideTree tree;
};

// Every leaf reachable from the root, by name, in left-to-right order.
inline std::vector<std::string> leaves_from_root(const GuideTree& tree) {
    std::vector<std::string> names;
    std::vector<int> stack{tree.root};
    while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        if (p == no_node) continue;
        if (tree[p].leaf) {
            names.push_back(tree[p].name);
            continue;
        }
        stack.push_back(tree[p].right_child);
        stack.push_back(tree[p].left_child);
    }
    return names;
}

// A rooted caterpillar of n leaves s1..sn: (((s1:0.1,s2:0.1):0.1,s3:0.1):0.1,...), nested
// n - 1 levels deep.
inline std::string caterpillar(int n) {
    std::string t(static_cast<std::size_t>(n - 1), '(');
    t += "s1:0.1";
    for (int i = 2; i <= n; ++i) t += ",s" + std::to_string(i) + ":0.1)" + (i < n ? ":0.1" : "");
    return t + ";\n";
}

// An unrooted tree of n leaves s1..sn joined in a scrambled order, with lengths that are not
// binary fractions (so sums round): the same text for the same n and seed.
inline std::string scrambled_tree(int n, unsigned seed) {
    std::vector<std::string> parts;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    auto length = [&]() { return "0." + std::to_string(next() % 900 + 100); };
    for (int i = 1; i <= n; ++i) parts.push_back(test::numbered("s", i) + ":" + length());
    while (parts.size() > 3) {
        auto take = [&]() {
            std::size_t k = next() % parts.size();
            std::string t = parts[k];
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
            return t;
        };
        std::string a = take();
        std::string b = take();
        parts.push_back("(" + a + "," + b + "):" + length());
    }
    return "(" + parts[0] + "," + parts[1] + "," + parts[2] + ");\n";
}

} // namespace malvorn::test
