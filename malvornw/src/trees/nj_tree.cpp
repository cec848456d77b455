// Neighbour-joining: the unrooted tree of a block of distances, with its cycle-by-cycle report.
//
// Contents: the plain join loop (every pair scored in every cycle), the pruned pair search, the
// join loop (nj_tree), the report writer (print_nj_report).
#include "trees/nj_tree.h"
#include "trees/nj_pruned.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "state/worker_count.h"
#include "state/worker_pool.h"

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
int latest_row_with(const std::vector<TreeMarks>& rows, int below, int s) {
    for (int r = below - 1; r >= 1; --r)
        if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] == 1) return r;
    return 0;
}

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// The start both joins share: the branch and description tables of tree (tree.n positions)
// sized and zero, the block's diagonal cleared and the whole block made symmetric once.
// Afterwards only the merged row changes, and it is mirrored as it is merged, so the block is
// symmetric at the start of every cycle. Cost O(n^2).
void start_join(NjTree& tree, Block& d) {
    const int n = tree.n;
    tree.left_branch.assign(at(n) + 2, 0.0);
    tree.right_branch.assign(at(n) + 2, 0.0);
    tree.standard_tree.assign(at(n) + 1, TreeMarks(at(n) + 1, 0));
    for (int i = 1; i <= n; ++i) d(i, i) = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) d(j, i) = d(i, j);
}

// ---------------------------------------------------------------------------------------------
// The plain join loop: every pair scored in every cycle
// ---------------------------------------------------------------------------------------------

// Used for blocks the pruned search does not take (distances that are not finite numbers, or so
// large that its error bounds mean nothing) and as the pattern the pruned loop follows step by
// step. Cost O(n^3).
NjTree plain_nj_tree(DistanceTable& dist, int first_seq, int n) {
    NjTree tree;
    tree.n = n;
    if (n < 2) return tree;
    Block d(dist, first_seq);
    if (n == 2) {
        tree.pair_distance = d(1, 2);
        return tree;
    }

    start_join(tree, d);
    auto& rows = tree.standard_tree;
    std::vector<double> av(at(n) + 1, 0.0);
    std::vector<int> tkill(at(n) + 1, 0);
    std::vector<double> column_sum(at(n) + 1, 0.0);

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

        TreeMarks& row_c = rows[at(c)];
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
    TreeMarks& row_top = rows[at(top)];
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
                    if (rows[at(r)][at(s)] == 1) row_top[at(s)] = static_cast<std::int8_t>(k + 1);
        } else {
            row_top[at(l[k])] = static_cast<std::int8_t>(k + 1);
        }
    }
    return tree;
}

// ---------------------------------------------------------------------------------------------
// The pruned pair search
// ---------------------------------------------------------------------------------------------
//
// The score of a pair is x / (2 (N - 2)) with x = (N - 2) dij + d2r + 2 dr, which is, but for
// the rounding of its steps, y + 2 S with y = (N - 2) dij - Ri - Rj. Every pair shares S, so
// the winner is the pair of least y unless rounding brings two pairs within a few units in the
// last place of x. The search therefore works on y, with column sums kept up to date from cycle
// to cycle instead of summed again (O(N) per cycle instead of O(N^2)), and prunes with bounds
// in the manner of RapidNJ: each row keeps its columns by increasing distance, and once
// (N - 2) dij - Ri - max R exceeds the best y found, no later entry of the row can win.
//
// Exactness: every figure here has a proven error bound (`margin`). A pair whose y is more than
// two margins above the least y found scores strictly more than that pair, so it cannot win.
// The pairs within two margins (nearly always one) are scored again exactly as the plain loop
// scores them, from column sums and S summed in the plain loop's order, and the least score,
// the first in the plain scan order among equal ones, wins, as in the plain loop.

// A pair within reach of the least y, with its y.
struct Candidate {
    double y;
    int i, j; // i < j
};

// Column: the type of the column numbers in the ordered rows, 16 bits wherever they fit (the
// rows are half a table of them, 100 MB at ten thousand sequences in 16 bits).
template <typename Column> class PrunedJoin {
  public:
    PrunedJoin(Block& d, int n, double largest) : d_(d), n_(n), largest_(largest) {
        rows_.resize(at(n) + 1);
        head_.assign(at(n) + 1, 0);
        stamp_.assign(at(n) + 1, 0);
        tkill_.assign(at(n) + 1, 0);
        sum_.assign(at(n) + 1, 0.0L);
        approx_.assign(at(n) + 1, 0.0);
        exact_.assign(at(n) + 1, 0.0);
        exact_cycle_.assign(at(n) + 1, 0);
        alive_.reserve(at(n));
        for (int i = 1; i <= n; ++i) alive_.push_back(i);

        // Row i starts with the columns after it; each pair is then in exactly one row.
        const unsigned threads = n < 512 ? 1u : worker_count();
        compute_in_parallel(
            at(n), threads, [] { return 0; },
            [&](int&, std::size_t k) {
                const int i = static_cast<int>(k) + 1;
                const double* row = d_.row(i).data() + d_.col(0);
                long double sum = 0.0L;
                for (int j = 1; j <= n_; ++j) sum += row[j];
                sum_[at(i)] = sum;
                std::vector<Column>& entries = rows_[at(i)];
                entries.reserve(at(n_ - i));
                for (int j = i + 1; j <= n_; ++j) entries.push_back(static_cast<Column>(j));
                sort_row(entries, row);
            });
        entries_ = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
        compacted_at_ = at(n);
    }

    const std::vector<int>& alive() const { return alive_; }

    // The pair of cycle c with N positions active; false when no pair scores below the start of
    // the search (the plain loop then stops as well).
    bool search(int c, double fnseqs, int& mini, int& minj) {
        cycle_ = c;
        const double fnseqs2 = fnseqs - 2.0;
        const std::size_t count = alive_.size();
        double r_max = -std::numeric_limits<double>::infinity();
        long double r_total = 0.0L;
        for (int k : alive_) {
            approx_[at(k)] = static_cast<double>(sum_[at(k)]);
            r_max = std::max(r_max, approx_[at(k)]);
            r_total += sum_[at(k)];
        }
        set_margins(fnseqs);

        candidates_.clear();
        best_y_ = std::numeric_limits<double>::infinity();
        // First the head of every row, for a good bound early; then the rest of every row,
        // as far as the bound allows.
        for (int r : alive_) {
            std::vector<Column>& entries = rows_[at(r)];
            std::size_t& h = head_[at(r)];
            while (h < entries.size() && !valid(r, entries[h])) ++h;
            if (h < entries.size()) consider(r, entries[h], d_(r, entries[h]), fnseqs2);
        }
        for (int r : alive_) {
            const std::vector<Column>& entries = rows_[at(r)];
            const double* const row = d_.row(r).data() + d_.col(0);
            const double base = -approx_[at(r)] - r_max;
            for (std::size_t e = head_[at(r)] + 1; e < entries.size(); ++e) {
                // Only an entry that still stands for its pair holds the distance it was sorted
                // by; the others are passed over.
                const int col = entries[e];
                if (!valid(r, col)) continue;
                const double dv = row[col];
                if (fnseqs2 * dv + base > best_y_ + 3.0 * margin_) break;
                consider(r, col, dv, fnseqs2);
            }
        }
        prune_candidates();
        if (candidates_.empty()) return false; // not reached: every block has a pair

        // The start of the search, 99999, is passed only with distances in the thousands; then
        // and when several pairs are within reach of each other, they are scored exactly.
        const double divisor = 2.0 * fnseqs2;
        const double two_s = static_cast<double>(r_total);
        const double s_slack = s_error_ + margin_ + 64.0 * unit_ * std::fabs(two_s);
        const double best_low = (best_y_ + two_s - s_slack) / divisor;
        const double best_high = (best_y_ + two_s + s_slack) / divisor;
        if (candidates_.size() == 1 && best_high < search_start * (1.0 - 1e-9)) {
            mini = candidates_[0].i;
            minj = candidates_[0].j;
            return true;
        }
        if (best_low > search_start * (1.0 + 1e-9)) return false;
        return exact_choice(fnseqs, count, mini, minj);
    }

    // The column sum of position k as the plain loop forms it: the terms in increasing position
    // order, from +0.0.
    double exact_sum(int k) {
        if (exact_cycle_[at(k)] == cycle_) return exact_[at(k)];
        const double* const row = d_.row(k).data() + d_.col(0);
        double sum = 0.0;
        for (int b : alive_) sum += row[b];
        exact_[at(k)] = sum;
        exact_cycle_[at(k)] = cycle_;
        return sum;
    }

    // After the join of cycle c: mini stands for the new node, minj is gone. Call after the
    // block has been merged (row mini holds the new distances) with the old distances of rows
    // mini and minj to every position (old_i, old_j, indexed by position).
    void joined(int c, int mini, int minj, const std::vector<double>& old_i,
                const std::vector<double>& old_j) {
        tkill_[at(minj)] = 1;
        alive_.erase(std::find(alive_.begin(), alive_.end(), minj));
        std::vector<Column>().swap(rows_[at(minj)]);
        const double* const row = d_.row(mini).data() + d_.col(0);
        long double sum = 0.0L;
        std::vector<Column>& entries = rows_[at(mini)];
        entries_ -= entries.size();
        entries.clear();
        for (int k : alive_) {
            sum += row[k];
            if (k == mini) continue;
            entries.push_back(static_cast<Column>(k));
            // The column sum of k loses its terms of mini and minj and gains the new distance.
            sum_[at(k)] += static_cast<long double>(row[k]) -
                           static_cast<long double>(old_i[at(k)]) -
                           static_cast<long double>(old_j[at(k)]);
        }
        sum_[at(mini)] = sum;
        sort_row(entries, row);
        entries_ += entries.size();
        head_[at(mini)] = 0;
        stamp_[at(mini)] = c;
        updates_ += 1.0;
        // Drop the entries of merged-away and renewed columns when they have piled up.
        if (alive_.size() * 4 < compacted_at_ * 3) compact();
    }

  private:
    // Orders the columns of a row by their distance in `row` (positions from 1).
    static void sort_row(std::vector<Column>& entries, const double* row) {
        std::sort(entries.begin(), entries.end(), [row](Column a, Column b) {
            return row[a] < row[b] || (row[a] == row[b] && a < b);
        });
    }

    // An entry of row r stands for the pair (r, col) while col is active and its own row is not
    // newer than r's (a newer row holds the pair itself).
    bool valid(int r, int col) const {
        return tkill_[at(col)] == 0 && stamp_[at(r)] >= stamp_[at(col)];
    }

    void consider(int r, int col, double dv, double fnseqs2) {
        const double y = fnseqs2 * dv - approx_[at(r)] - approx_[at(col)];
        if (y > best_y_ + 2.0 * margin_) return;
        if (y < best_y_) best_y_ = y;
        candidates_.push_back(Candidate{y, std::min(r, col), std::max(r, col)});
        if (candidates_.size() > 2 * kept_ + 64) prune_candidates();
    }

    void prune_candidates() {
        const double limit = best_y_ + 2.0 * margin_;
        candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                         [&](const Candidate& k) { return k.y > limit; }),
                          candidates_.end());
        kept_ = candidates_.size();
    }

    // Error bounds for N active positions. Every distance is at most `largest_` in size, a
    // column sum at most N times that and S at most N^2 / 2 times.
    void set_margins(double fnseqs) {
        const double dn = static_cast<double>(n_);
        // The plain loop's column sums against the exact sums (N - 1 additions), and ours
        // (long double, updated once per cycle) against the exact sums.
        const double sum_error = 1.01 * fnseqs * unit_ * fnseqs * largest_ +
                                 (updates_ + dn + 8.0) * 8.0 * long_unit_ * dn * largest_ +
                                 2.0 * unit_ * fnseqs * largest_;
        // Rounding of x (seven steps on figures of at most about 2 S), of its division, and of y
        // and the bounds here.
        const double size = (fnseqs * fnseqs + 6.0 * fnseqs + 4.0) * largest_;
        margin_ = 2.0 * sum_error + 64.0 * unit_ * size;
        // S summed in the plain loop's order against the exact S.
        s_error_ = 2.0 * (0.51 * fnseqs * fnseqs * unit_ * fnseqs * fnseqs * largest_) +
                   fnseqs * sum_error;
    }

    // The plain loop's choice among the candidates: S and the column sums summed in its order,
    // each score by its expression, the least score (below the start of the search) and among
    // equal scores the first in its scan order (j, then i, ascending).
    bool exact_choice(double fnseqs, std::size_t count, int& mini, int& minj) {
        double total = 0.0;
        for (std::size_t a = 0; a < count; ++a) {
            const double* const row = d_.row(alive_[a]).data() + d_.col(0);
            for (std::size_t b = a + 1; b < count; ++b) total += row[alive_[b]];
        }
        const double fnseqs2 = fnseqs - 2.0;
        const double divisor = 2.0 * fnseqs2;
        double best = search_start;
        int best_i = 0, best_j = 0;
        for (const Candidate& k : candidates_) {
            const double dij = d_(k.j, k.i);
            const double d2r = exact_sum(k.i) + exact_sum(k.j) - 2.0 * dij;
            const double dr = total - dij - d2r;
            const double x = fnseqs2 * dij + d2r + 2.0 * dr;
            const double score = x / divisor;
            if (score < best || (score == best && best_j != 0 &&
                                 (k.j < best_j || (k.j == best_j && k.i < best_i)))) {
                best = score;
                best_i = k.i;
                best_j = k.j;
            }
        }
        if (best_j == 0) return false;
        mini = best_i;
        minj = best_j;
        return true;
    }

    void compact() {
        std::size_t total = 0;
        for (int r : alive_) {
            std::vector<Column>& entries = rows_[at(r)];
            std::size_t kept = 0;
            for (std::size_t e = head_[at(r)]; e < entries.size(); ++e)
                if (valid(r, entries[e])) entries[kept++] = entries[e];
            entries.resize(kept);
            entries.shrink_to_fit();
            head_[at(r)] = 0;
            total += kept;
        }
        entries_ = total;
        compacted_at_ = alive_.size();
    }

    static constexpr double unit_ = std::numeric_limits<double>::epsilon() / 2.0;
    static constexpr double long_unit_ = std::numeric_limits<long double>::epsilon() / 2.0;

    Block& d_;
    int n_;
    double largest_;
    std::vector<std::vector<Column>> rows_; // per row: its columns by increasing distance
    std::vector<std::size_t> head_;         // entries before it are no longer valid
    std::vector<int> stamp_;                // cycle whose join renewed the row, 0 for none
    std::vector<int> tkill_;
    std::vector<long double> sum_; // column sums kept up to date
    std::vector<double> approx_;   // sum_ of this cycle in double precision
    std::vector<double> exact_;    // the plain loop's column sums, when worked out
    std::vector<int> exact_cycle_; // cycle of exact_, 0 for none
    std::vector<int> alive_;
    std::vector<Candidate> candidates_;
    std::size_t kept_ = 0;
    std::size_t entries_ = 0;
    std::size_t compacted_at_ = 0;
    double best_y_ = 0.0;
    double margin_ = 0.0;
    double s_error_ = 0.0;
    double updates_ = 0.0;
    int cycle_ = 0;
};

// The size of the largest distance of the block, or infinity when one is not a finite number.
double largest_distance(Block& d, int n) {
    double largest = 0.0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double v = d(i, j);
            if (!std::isfinite(v)) return std::numeric_limits<double>::infinity();
            if (i != j) largest = std::max(largest, std::fabs(v));
        }
    return largest;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The join loop
// ---------------------------------------------------------------------------------------------

NjTree nj_tree(DistanceTable& dist, int first_seq, int n) {
    // Small blocks join faster in the plain loop than the pruned search can order its rows; from
    // a few hundred positions the pruned search wins (a tenth of the time at a thousand), and its
    // ordered rows (half a table of column numbers) are freed before the alignment needs memory.
    if (n < pruned_search_from) return plain_nj_tree(dist, first_seq, n);
    return nj_tree_pruned(dist, first_seq, n);
}

namespace {

// The join loop over the pruned search with column numbers of type Column.
template <typename Column> NjTree pruned_joins(Block& d, int n, double largest) {
    NjTree tree;
    tree.n = n;
    start_join(tree, d);
    auto& rows = tree.standard_tree;
    std::vector<double> av(at(n) + 1, 0.0);
    std::vector<int> tkill(at(n) + 1, 0);
    // The description row of the cluster each position stands for: the cycle in which it last
    // survived a join (the latest row with a 1 in its column), 0 for none.
    std::vector<int> cluster_row(at(n) + 1, 0);

    PrunedJoin<Column> search(d, n, largest);
    std::vector<double> old_i(at(n) + 1, 0.0), old_j(at(n) + 1, 0.0);

    double fnseqs = static_cast<double>(n);
    for (int c = 1; c <= n - 3; ++c) {
        int mini = 0, minj = 0;
        if (!search.search(c, fnseqs, mini, minj)) break;
        const double fnseqs2 = fnseqs - 2.0;

        double dmin = d(mini, minj);
        const double dio = (search.exact_sum(mini) - dmin) / fnseqs2;
        const double djo = (search.exact_sum(minj) - dmin) / fnseqs2;
        double bi = (dmin + dio - djo) * 0.5;
        double bj = dmin - bi;
        bi -= av[at(mini)];
        bj -= av[at(minj)];
        bi = round_branch(bi);
        bj = round_branch(bj);

        tree.cycles.push_back(NjCycle{mini, minj, bi, bj, av[at(mini)] > 0.0, av[at(minj)] > 0.0});
        tree.left_branch[at(c)] = bi;
        tree.right_branch[at(c)] = bj;

        TreeMarks& row_c = rows[at(c)];
        for (int member : {mini, minj}) {
            if (av[at(member)] > 0.0) {
                const int r = cluster_row[at(member)];
                if (r > 0) {
                    const TreeMarks& from = rows[at(r)];
                    for (int k = 1; k <= n; ++k)
                        if (from[at(k)] == 1) row_c[at(k)] = 1;
                }
            } else {
                row_c[at(member)] = 1;
            }
        }
        cluster_row[at(mini)] = c;

        if (dmin <= 0.0) dmin = min_join_distance;
        av[at(mini)] = 0.5 * dmin;
        fnseqs -= 1.0;
        tkill[at(minj)] = 1;

        for (int j : search.alive()) {
            old_i[at(j)] = d(mini, j);
            old_j[at(j)] = d(minj, j);
        }
        for (int j : search.alive()) {
            if (j == mini || j == minj) continue;
            const double merged = (d(mini, j) + d(minj, j)) * 0.5;
            d(mini, j) = merged;
            d(j, mini) = merged;
        }
        for (int j = 1; j <= n; ++j) {
            d(minj, j) = 0.0;
            d(j, minj) = 0.0;
        }
        search.joined(c, mini, minj, old_i, old_j);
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
    TreeMarks& row_top = rows[at(top)];
    for (int k = 0; k < 3; ++k) {
        tree.last_is_node[at(k)] = av[at(l[k])] > 0.0;
        b[k] = round_branch(b[k] - av[at(l[k])]);
        tree.left_branch[at(top + k)] = b[k];
        tree.last_positions[at(k)] = l[k];
        tree.last_branches[at(k)] = b[k];
        if (av[at(l[k])] > 0.0) {
            const int r = cluster_row[at(l[k])];
            if (r > 0) {
                const TreeMarks& from = rows[at(r)];
                for (int s = 1; s <= n; ++s)
                    if (from[at(s)] == 1) row_top[at(s)] = static_cast<std::int8_t>(k + 1);
            }
        } else {
            row_top[at(l[k])] = static_cast<std::int8_t>(k + 1);
        }
    }
    return tree;
}

} // namespace

NjTree nj_tree_pruned(DistanceTable& dist, int first_seq, int n) {
    Block d(dist, first_seq);
    // Beyond 1e100 a sum of squares of the figures below could leave the range of a double.
    const double largest = n >= 4 ? largest_distance(d, n) : 0.0;
    if (n < 4 || !(largest <= 1e100)) return plain_nj_tree(dist, first_seq, n);
    if (n <= std::numeric_limits<std::uint16_t>::max())
        return pruned_joins<std::uint16_t>(d, n, largest);
    return pruned_joins<int>(d, n, largest);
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
