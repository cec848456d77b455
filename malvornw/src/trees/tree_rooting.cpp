// Placing a root on an unrooted guide tree, and counting the leaves below every node.
//
// Contents: calc_mean, calc_root_mean, insert_root, reroot, order_nodes.
#include "trees/tree_rooting.h"

#include "trees/leaf_paths.h"

namespace malvorn {

namespace {

// Positions of the nodes on one path to the top (-1 off the path), reused between candidates
// so that rooting a large tree does not clear a table per candidate.
struct PathMarks {
    std::vector<int> position;
    std::vector<int> path;
    std::vector<float> running; // running[k]: dist summed from the path's start to path[k]

    void mark(const GuideTree& tree, int p) {
        if (position.size() < tree.nodes.size()) position.resize(tree.nodes.size(), -1);
        for (int q : path) position[static_cast<std::size_t>(q)] = -1;
        path.clear();
        running.clear();
        float sum = 0.0f;
        for (int q = p; q != no_node; q = tree[q].parent) {
            position[static_cast<std::size_t>(q)] = static_cast<int>(path.size());
            path.push_back(q);
            sum += tree[q].dist;
            running.push_back(sum);
        }
    }
    int at(int node) const {
        return node == no_node ? -1 : position[static_cast<std::size_t>(node)];
    }
};

float mean(float sum, int count) {
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// The leaves' distances on the two sides of a candidate root (left and right of a root, outside
// and inside the subtree below a node), summed in leaf order, and the longest distance climbed;
// the balance is the difference of the two sides' means.
struct SideSums {
    float lsum = 0.0f;
    float rsum = 0.0f;
    int nl = 0;
    int nr = 0;
    float maxdist = 0.0f;

    void add(bool left, float side_dist, float climbed) {
        if (left) {
            lsum += side_dist;
            ++nl;
        } else {
            rsum += side_dist;
            ++nr;
        }
        if (climbed > maxdist) maxdist = climbed;
    }
    float balance(float& longest) const {
        longest = maxdist;
        return mean(lsum, nl) - mean(rsum, nr);
    }
};

float calc_mean_marked(const GuideTree& tree, int p, float& maxdist, PathMarks& marks) {
    marks.mark(tree, p);
    SideSums sums; // left: outside p's subtree
    for (int leaf : tree.lptr) {
        float dist = 0.0f;
        bool inside = true;
        int k = 0;
        if (leaf != p) {
            int q = leaf;
            bool found = false;
            while (!found && tree[q].parent != no_node) {
                int pos = marks.at(tree[q].parent);
                if (pos >= 0) {
                    found = true;
                    k = pos;
                }
                dist += tree[q].dist;
                q = tree[q].parent;
            }
            inside = q == p;
        }
        // An outside leaf's distance is one value, formed before it joins the total.
        const float side_dist =
            inside ? dist : dist + (k >= 1 ? marks.running[static_cast<std::size_t>(k - 1)] : 0.0f);
        sums.add(!inside, side_dist, dist);
    }
    return sums.balance(maxdist);
}

// calc_mean with the paths laid out: the same sums in the same order, without climbing.
float calc_mean_laid_out(const GuideTree& tree, int p, float& maxdist, const LeafPaths& paths,
                         std::vector<int>& meet, std::vector<float>& running) {
    meeting_nodes(tree, paths, p, meet);
    // running[k]: dist summed over the first k nodes of p's path.
    running.clear();
    float sum = 0.0f;
    running.push_back(sum);
    for (int q = p; q != no_node; q = tree[q].parent) {
        sum += tree[q].dist;
        running.push_back(sum);
    }
    const int depth_p = paths.depth[static_cast<std::size_t>(p)];
    SideSums sums;
    for (int leaf : tree.lptr) {
        const int slot = paths.leaf_slot[static_cast<std::size_t>(leaf)];
        const int m = meet[static_cast<std::size_t>(slot)];
        const float dist = paths.climbed(leaf, m);
        if (m != p) {
            const int k = depth_p - paths.depth[static_cast<std::size_t>(m)];
            sums.add(true, dist + running[static_cast<std::size_t>(k)], dist);
        } else {
            sums.add(false, dist, dist);
        }
    }
    return sums.balance(maxdist);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Balance of a candidate root position
// ---------------------------------------------------------------------------------------------

float calc_mean(const GuideTree& tree, int p, float& maxdist) {
    PathMarks marks;
    return calc_mean_marked(tree, p, maxdist, marks);
}

float calc_root_mean(const GuideTree& tree, int p, float& maxdist) {
    SideSums sums;
    for (int leaf : tree.lptr) {
        float dist = 0.0f;
        int q = leaf;
        while (tree[q].parent != p && tree[q].parent != no_node) {
            dist += tree[q].dist;
            q = tree[q].parent;
        }
        const bool left = q == tree[p].left_child;
        dist += tree[q].dist;
        sums.add(left, dist, dist);
    }
    return sums.balance(maxdist);
}

// ---------------------------------------------------------------------------------------------
// Inserting the root
// ---------------------------------------------------------------------------------------------

int insert_root(GuideTree& tree, int p, float diff) {
    const int newp = tree.avail();
    const int t = tree[p].parent;
    float prevdist = tree[t].dist;

    tree[p].parent = newp;
    const float old = tree[p].dist;
    tree[p].dist = diff / 2;
    if (tree[p].dist < 0.0f) tree[p].dist = 0.0f;
    if (tree[p].dist > old) tree[p].dist = old;
    tree[t].dist = old - tree[p].dist;

    tree[newp].left_child = t;
    tree[newp].right_child = p;
    tree[newp].parent = no_node;
    tree[newp].dist = 0.0f;
    tree[newp].leaf = 0;

    // Reverse the path from t up to the old top; lengths move one step along it.
    if (tree[t].left_child == p)
        tree[t].left_child = tree[t].parent;
    else
        tree[t].right_child = tree[t].parent;
    int prev = t;
    int q = tree[t].parent;
    tree[t].parent = newp;
    while (q != no_node) {
        GuideTreeNode& node = tree[q];
        int& slot = node.left_child == prev ? node.left_child : node.right_child;
        slot = node.parent;
        node.parent = prev;
        const float td = node.dist;
        node.dist = prevdist;
        prevdist = td;
        prev = q;
        q = slot;
    }

    // The old top now has one child: that child takes its place.
    const int top = prev;
    const bool left_gone = tree[top].left_child == no_node;
    const int child = left_gone ? tree[top].right_child : tree[top].left_child;
    const int above = tree[top].parent;
    if (child != no_node && above != no_node) {
        tree[child].dist += tree[top].dist;
        tree[child].parent = above;
        if (tree[above].left_child == top)
            tree[above].left_child = child;
        else
            tree[above].right_child = child;
        if (left_gone)
            tree[top].right_child = no_node;
        else
            tree[top].left_child = no_node;
    }
    return newp;
}

int reroot(GuideTree& tree, std::size_t max_laid_out_sums) {
    int rootptr = tree.seq_tree;
    float mindiff = 0.0f;
    float mindepth = 1.0f;
    bool first = true;
    PathMarks marks;
    LeafPaths paths;
    const bool laid_out = build_leaf_paths(tree, paths, max_laid_out_sums);
    std::vector<int> meet;
    std::vector<float> running;
    for (int p : tree.ptrs) {
        float maxdist = 0.0f;
        float diff = 0.0f;
        if (tree[p].parent == no_node)
            diff = calc_root_mean(tree, p, maxdist);
        else if (laid_out)
            diff = calc_mean_laid_out(tree, p, maxdist, paths, meet, running);
        else
            diff = calc_mean_marked(tree, p, maxdist, marks);
        if (diff == 0.0f || (diff > 0.0f && diff < 2 * tree[p].dist)) {
            if (maxdist < mindepth || first) {
                first = false;
                rootptr = p;
                mindepth = maxdist;
                mindiff = diff;
            }
        }
    }
    if (rootptr == tree.seq_tree) {
        const GuideTreeNode& s = tree[tree.seq_tree];
        mindiff = tree[s.left_child].dist + tree[s.right_child].dist;
        rootptr = s.right_child;
    }
    // A node without a parent is already a top: it serves as the root as it stands.
    if (tree[rootptr].parent == no_node) return rootptr;
    return insert_root(tree, rootptr, mindiff);
}

// ---------------------------------------------------------------------------------------------
// Leaf counts
// ---------------------------------------------------------------------------------------------

void order_nodes(GuideTree& tree) {
    for (int leaf : tree.lptr)
        for (int p = leaf; p != no_node; p = tree[p].parent) ++tree[p].order;
}

} // namespace malvorn
