// Percent similarities of all sequence pairs from path lengths in the guide tree.
//
// Contents: TreeDistances::capped, tree_distances, calc_similarities.
#include "trees/similarities.h"

#include <string>

#include "state/string_format.h"
#include "trees/leaf_paths.h"

namespace malvorn {

namespace {

// Distances are held within these bounds; beyond the warning bound a pair is noted.
constexpr float min_tree_distance = 0.01f;
constexpr float max_tree_distance = 1.0f;
constexpr double divergent_distance = 1.1; // compared with the float distance widened

// Names only the pairs kept in d.divergent, which can be fewer than d.ndivergent. Pair positions
// count from 0 and store.names from 1, hence the + 1.
std::string divergence_question(const TreeDistances& d, const SequenceStore& store) {
    std::string q = "The following sequences are too divergent to be aligned:\n";
    for (const DivergentPair& p : d.divergent)
        q += strprintf("           %s and %s (distance %1.3f)\n",
                       store.names[static_cast<std::size_t>(p.i + 1)].c_str(),
                       store.names[static_cast<std::size_t>(p.j + 1)].c_str(),
                       static_cast<double>(p.dist));
    q += "(All distances should be between 0.0 and 1.0)\n";
    q += "This may not be fatal but you have been warned!\n";
    q += "SUGGESTION: Remove one or more problem sequences and try again";
    return q;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree distances
// ---------------------------------------------------------------------------------------------

float TreeDistances::capped(int i, int j) const {
    float d = raw(i, j);
    if (d < min_tree_distance) d = min_tree_distance;
    if (d > max_tree_distance) d = max_tree_distance;
    return d;
}

// Fills the lower triangle by one of two routes: from laid-out leaf paths when build_leaf_paths
// succeeds, otherwise by climbing parent links for each pair. Both add the branches from each leaf
// up to, but not including, the node where the paths meet. For n < 2 the triangle stays empty.
TreeDistances tree_distances(const GuideTree& tree, int n, std::size_t max_laid_out_sums) {
    TreeDistances out;
    out.n = n;
    if (n < 2) return out;
    out.lower.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2, 0.0f);
    auto note = [&](int i, int j, float d) {
        // Row i starts after the i * (i - 1) / 2 entries of the rows before it, so pair (3, 1)
        // goes to 3 + 1 = 4. This needs j < i.
        out.lower[static_cast<std::size_t>(i) * static_cast<std::size_t>(i - 1) / 2 +
                  static_cast<std::size_t>(j)] = d;
        if (static_cast<double>(d) > divergent_distance) {
            // The list stops growing at max_divergent_shown while the count goes on, so ndivergent
            // stays the true total.
            if (out.ndivergent < max_divergent_shown) out.divergent.push_back({i, j, d});
            ++out.ndivergent;
        }
    };
    auto leaf = [&](int i) { return tree.olptr[static_cast<std::size_t>(i)]; };

    LeafPaths paths;
    if (build_leaf_paths(tree, paths, max_laid_out_sums)) {
        std::vector<int> meet;
        for (int i = 0; i < n; ++i) {
            const int li = leaf(i);
            // One call per i serves the whole inner loop, which looks up the meeting node of each
            // j by its leaf slot.
            meeting_nodes(tree, paths, li, meet);
            const int depth_i = paths.depth[static_cast<std::size_t>(li)];
            for (int j = 0; j < i; ++j) {
                const int lj = leaf(j);
                if (lj == li) {
                    // Two sequences on one leaf: the climb takes one step to the leaf's
                    // parent, which is on the path one node up.
                    note(i, j, tree[lj].dist + paths.climbed(li, tree[li].parent));
                    continue;
                }
                const int m =
                    meet[static_cast<std::size_t>(paths.leaf_slot[static_cast<std::size_t>(lj)])];
                // Number of steps from leaf i up to the meeting node; at 0 leaf i adds no branch
                // of its own.
                const int k = depth_i - paths.depth[static_cast<std::size_t>(m)];
                note(i, j, paths.climbed(lj, m) + (k >= 1 ? paths.climbed(li, m) : 0.0f));
            }
        }
        return out;
    }

    // Climbing, for trees too deep to lay out.
    std::vector<int> position(tree.nodes.size(), -1);
    std::vector<int> path;
    std::vector<float> running;
    for (int i = 0; i < n; ++i) {
        // Clears just the marks of the previous leaf's path, which is cheaper than refilling the
        // vector. It must run before path is emptied, or stale marks would give false meeting
        // nodes.
        for (int q : path) position[static_cast<std::size_t>(q)] = -1;
        path.clear();
        running.clear();
        float sum = 0.0f;
        for (int p = leaf(i); p != no_node; p = tree[p].parent) {
            position[static_cast<std::size_t>(p)] = static_cast<int>(path.size());
            path.push_back(p);
            sum += tree[p].dist;
            // running[k] is the length from leaf i through path[k], that node's own branch
            // included.
            running.push_back(sum);
        }
        for (int j = 0; j < i; ++j) {
            int p = leaf(j);
            float dist = 0.0f;
            int k = 0;
            bool found = false;
            // Tests the parent before stepping, so the climb ends on the common node without
            // adding that node's branch. For two sequences on one leaf it still takes one step,
            // and the leaf's branch is counted from both sides.
            while (!found && p != no_node && tree[p].parent != no_node) {
                int pos = position[static_cast<std::size_t>(tree[p].parent)];
                if (pos >= 0) {
                    found = true;
                    k = pos;
                }
                dist += tree[p].dist;
                p = tree[p].parent;
            }
            // k is the common node's index on path i, so running[k - 1] stops just below it. With
            // branches 0.1 and 0.2 under the root on side i and 0.3 on side j, k = 2 and the
            // result is 0.3 + 0.3 = 0.6.
            note(i, j, dist + (k >= 1 ? running[static_cast<std::size_t>(k - 1)] : 0.0f));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Similarities
// ---------------------------------------------------------------------------------------------

int calc_similarities(const GuideTree& tree, int n, bool interactive, SequenceStore& store,
                      Reporter& reporter) {
    const TreeDistances d = tree_distances(tree, n);
    // Without interaction the run goes on unasked, with the distances capped. A refusal returns 0
    // before the store's similarities are touched.
    if (d.ndivergent > 0 && interactive) {
        char reply = reporter.prompt_for_yes_no(divergence_question(d, store), "Continue ");
        if (reply != 'y' && reply != 'Y') return 0;
    }
    // The distance table's rows go first, so that the held table takes their place.
    SimilarityTable& sims = store.hold_similarities(n);
    // Sets each pair once, row above column, in a table counted from 1. Capped distances keep the
    // values between 0 and 99.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            // Single precision from the float distance: a capped 0.01 gives exactly 99.
            const float sim = 100.0f - 100.0f * d.capped(i, j);
            sims.set(i + 1, j + 1, sim);
        }
    }
    return 1;
}

} // namespace malvorn
