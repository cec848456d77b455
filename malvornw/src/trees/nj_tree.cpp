// Neighbour-joining: the unrooted tree of a block of distances, with its cycle-by-cycle report.
//
// Contents: the join loop (nj_tree), the report writer (print_nj_report).
#include "trees/nj_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace malvorn {

namespace {

// Branch lengths closer to 0 than this are written as 0.
constexpr double branch_zero_limit = 0.0001;
// A join of two identical sequences still makes a node: its av becomes half of this.
constexpr double min_join_distance = 0.000001;
// Start of the pair search: any real score is below it.
constexpr double search_start = 99999.0;

double round_branch(double b) {
    return std::fabs(b) < branch_zero_limit ? 0.0 : b;
}

// The n x n block of the range inside the distance table, positions from 1.
class Block {
  public:
    Block(DistanceTable& dist, int first_seq) : dist_(dist), offset_(first_seq - 1) {}
    double& operator()(int i, int j) {
        return dist_[static_cast<std::size_t>(i + offset_)][static_cast<std::size_t>(j + offset_)];
    }
    std::vector<double>& row(int i) { return dist_[static_cast<std::size_t>(i + offset_)]; }
    std::size_t col(int j) const { return static_cast<std::size_t>(j + offset_); }

  private:
    DistanceTable& dist_;
    int offset_;
};

// The latest row from `below` - 1 down to 1 that has 1 in column s; 0 when none.
int latest_row_with(const std::vector<std::vector<int>>& rows, int below, int s) {
    for (int r = below - 1; r >= 1; --r)
        if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] == 1) return r;
    return 0;
}

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The join loop
// ---------------------------------------------------------------------------------------------

NjTree nj_tree(DistanceTable& dist, int first_seq, int n) {
    NjTree tree;
    tree.n = n;
    if (n < 2) return tree;
    Block d(dist, first_seq);
    if (n == 2) {
        tree.pair_distance = d(1, 2);
        return tree;
    }

    tree.left_branch.assign(at(n) + 2, 0.0);
    tree.right_branch.assign(at(n) + 2, 0.0);
    tree.standard_tree.assign(at(n) + 1, std::vector<int>(at(n) + 1, 0));
    auto& rows = tree.standard_tree;
    std::vector<double> av(at(n) + 1, 0.0);
    std::vector<int> tkill(at(n) + 1, 0);
    std::vector<double> column_sum(at(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) d(i, i) = 0.0;

    // The whole block is made symmetric once; afterwards only the merged row changes, and it is
    // mirrored as it is merged, so the block is symmetric at the start of every cycle.
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) d(j, i) = d(i, j);

    // The positions not merged away, in increasing order. A merged-away position's row and
    // column hold +0.0 only, and so does the diagonal; the sums below leave those terms out.
    // That changes no sum: each starts from +0.0 and so never is -0.0, and x + (+0.0) is x for
    // every other x. The terms left are added in the same order as over all positions.
    std::vector<int> alive;
    alive.reserve(at(n));
    for (int i = 1; i <= n; ++i) alive.push_back(i);

    double fnseqs = static_cast<double>(n);
    for (int c = 1; c <= n - 3; ++c) {
        const std::size_t count = alive.size();
        // Sum of the upper entries, row by row, and the column sums in increasing position
        // order (the block is symmetric, so a row gives the same terms in the same order).
        double total = 0.0;
        for (std::size_t a = 0; a < count; ++a) {
            const int k = alive[a];
            const double* const row = d.row(k).data() + d.col(0);
            double sum = 0.0;
            for (std::size_t b = 0; b <= a; ++b) sum += row[alive[b]];
            // The upper entries go into both sums, two chains of additions the processor can
            // run side by side.
            for (std::size_t b = a + 1; b < count; ++b) {
                const double v = row[alive[b]];
                sum += v;
                total += v;
            }
            column_sum[at(k)] = sum;
        }

        // The pair search. The score is x / (2 (N - 2)) with a positive divisor; a correctly
        // rounded division never makes a larger x give a smaller quotient, so a pair whose x is
        // above the best pair's x cannot score strictly less and its division is skipped.
        const double fnseqs2 = fnseqs - 2.0;
        const double divisor = 2.0 * fnseqs2;
        double best = search_start;
        double best_x = std::numeric_limits<double>::infinity();
        int mini = 0, minj = 0;
        for (std::size_t b = 1; b < count; ++b) {
            const int j = alive[b];
            const double* const row_j = d.row(j).data() + d.col(0);
            const double rj = column_sum[at(j)];
            for (std::size_t a = 0; a < b; ++a) {
                const int i = alive[a];
                const double dij = row_j[i];
                const double d2r = column_sum[at(i)] + rj - 2.0 * dij;
                const double dr = total - dij - d2r;
                const double x = fnseqs2 * dij + d2r + 2.0 * dr;
                if (x > best_x) continue;
                const double score = x / divisor;
                if (score < best) {
                    best = score;
                    best_x = x;
                    mini = i;
                    minj = j;
                }
            }
        }
        if (mini == 0) break; // no finite score (distances not numbers): nothing to join

        double dmin = d(mini, minj);
        const double dio = (column_sum[at(mini)] - dmin) / fnseqs2;
        const double djo = (column_sum[at(minj)] - dmin) / fnseqs2;
        double bi = (dmin + dio - djo) * 0.5;
        double bj = dmin - bi;
        bi -= av[at(mini)];
        bj -= av[at(minj)];
        bi = round_branch(bi);
        bj = round_branch(bj);

        tree.cycles.push_back(NjCycle{mini, minj, bi, bj, av[at(mini)] > 0.0, av[at(minj)] > 0.0});
        tree.left_branch[at(c)] = bi;
        tree.right_branch[at(c)] = bj;

        std::vector<int>& row_c = rows[at(c)];
        std::fill(row_c.begin(), row_c.end(), 0);
        for (int member : {mini, minj}) {
            if (av[at(member)] > 0.0) {
                const int r = latest_row_with(rows, c, member);
                if (r > 0)
                    for (int k = 1; k <= n; ++k)
                        if (rows[at(r)][at(k)] == 1) row_c[at(k)] = 1;
            } else {
                row_c[at(member)] = 1;
            }
        }

        if (dmin <= 0.0) dmin = min_join_distance;
        av[at(mini)] = 0.5 * dmin;
        fnseqs -= 1.0;
        tkill[at(minj)] = 1;
        alive.erase(std::find(alive.begin(), alive.end(), minj));

        for (int j = 1; j <= n; ++j) {
            if (tkill[at(j)] == 1 || j == mini) continue;
            const double merged = (d(mini, j) + d(minj, j)) * 0.5;
            d(mini, j) = merged;
            d(j, mini) = merged;
        }
        for (int j = 1; j <= n; ++j) {
            d(minj, j) = 0.0;
            d(j, minj) = 0.0;
        }
    }

    // The trichotomy of the three positions left.
    int l[3] = {0, 0, 0};
    int found = 0;
    for (int i = 1; i <= n && found < 3; ++i)
        if (tkill[at(i)] != 1) l[found++] = i;
    if (found < 3) return tree;
    const double d12 = d(l[0], l[1]), d13 = d(l[0], l[2]), d23 = d(l[1], l[2]);
    double b[3];
    b[0] = (d12 + d13 - d23) * 0.5;
    b[1] = d12 - b[0];
    b[2] = d13 - b[0];
    const int top = n - 2;
    std::vector<int>& row_top = rows[at(top)];
    std::fill(row_top.begin(), row_top.end(), 0);
    for (int k = 0; k < 3; ++k) {
        tree.last_is_node[at(k)] = av[at(l[k])] > 0.0;
        b[k] = round_branch(b[k] - av[at(l[k])]);
        tree.left_branch[at(top + k)] = b[k];
        tree.last_positions[at(k)] = l[k];
        tree.last_branches[at(k)] = b[k];
        if (av[at(l[k])] > 0.0) {
            const int r = latest_row_with(rows, top, l[k]);
            if (r > 0)
                for (int s = 1; s <= n; ++s)
                    if (rows[at(r)][at(s)] == 1) row_top[at(s)] = k + 1;
        } else {
            row_top[at(l[k])] = k + 1;
        }
    }
    return tree;
}

// ---------------------------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------------------------

void print_nj_report(std::FILE* report, const NjTree& tree) {
    std::fprintf(report, "\n\n\t\t\tNeighbor-joining Method\n");
    std::fprintf(report, "\n Saitou, N. and Nei, M. (1987)");
    std::fprintf(report, " The Neighbor-joining Method:");
    std::fprintf(report, "\n A New Method for Reconstructing Phylogenetic Trees.");
    std::fprintf(report, "\n Mol. Biol. Evol., 4(4), 406-425\n");
    std::fprintf(report, "\n\n This is an UNROOTED tree\n");
    std::fprintf(report, "\n Numbers in parentheses are branch lengths\n\n");

    if (tree.n == 2) {
        std::fprintf(report, "Cycle   1     =  SEQ:   1 (%9.5f) joins  SEQ:   2 (%9.5f)",
                     tree.pair_distance, tree.pair_distance);
        return;
    }
    if (tree.n < 3) return;

    int c = 0;
    for (const NjCycle& cycle : tree.cycles) {
        std::fprintf(report, "\n Cycle%4d     = ", ++c);
        if (cycle.mini_is_node)
            std::fprintf(report, "Node:%4d (%9.5f) joins ", cycle.mini, cycle.bi);
        else
            std::fprintf(report, " SEQ:%4d (%9.5f) joins ", cycle.mini, cycle.bi);
        if (cycle.minj_is_node)
            std::fprintf(report, "Node:%4d (%9.5f)", cycle.minj, cycle.bj);
        else
            std::fprintf(report, " SEQ:%4d (%9.5f)", cycle.minj, cycle.bj);
        std::fprintf(report, "\n");
    }

    std::fprintf(report, "\n Cycle%4d (Last cycle, trichotomy):\n", tree.n - 2);
    for (std::size_t k = 0; k < 3; ++k) {
        if (tree.last_is_node[k])
            std::fprintf(report, "\n\t\t Node:%4d (%9.5f) ", tree.last_positions[k],
                         tree.last_branches[k]);
        else
            std::fprintf(report, "\n\t\t  SEQ:%4d (%9.5f) ", tree.last_positions[k],
                         tree.last_branches[k]);
        if (k < 2) std::fprintf(report, "joins");
    }
    std::fprintf(report, "\n");
}

NjTree nj_tree(DistanceTable& dist, int first_seq, int n, std::FILE* report, bool verbose) {
    NjTree tree = nj_tree(dist, first_seq, n);
    if (verbose && report) print_nj_report(report, tree);
    return tree;
}

} // namespace malvorn
