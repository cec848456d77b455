// The dynamic programming of the profile-profile alignment.
//
// Contents: DpProfile::resize, the path operations, ptracepath, the six gap cost functions,
// the forward and reverse halves, the single-column case, pdiff.
#include "multiple/profile_dp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "multiple/row_blocks.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// No work space of its own for a forked half.
struct NoState {};
NoState no_state() {
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Profiles and path
// ---------------------------------------------------------------------------------------------

void DpProfile::resize(int length) {
    prf_length = length;
    cells.assign(sz(length) + 2, {});
    open.assign(sz(length) + 2, 0);
    ext.assign(sz(length) + 2, 0);
}

void ProfilePath::clear() {
    displ.assign(1, 0);
    last_print = 0;
}

void ProfilePath::padd(int k) {
    if (last_print < 0) {
        // The insertion goes ahead of the pending deletion, which stays last so that a
        // following pdel can still merge into it.
        displ.back() = k;
        displ.push_back(last_print);
    } else {
        displ.push_back(k);
        last_print = k;
    }
}

void ProfilePath::pdel(int k) {
    if (last_print < 0) {
        displ.back() -= k;
        last_print = displ.back();
    } else {
        displ.push_back(-k);
        last_print = -k;
    }
}

void ProfilePath::palign() {
    displ.push_back(0);
    last_print = 0;
}

int ptracepath(const ProfilePath& path, std::vector<char>& aln_path1, std::vector<char>& aln_path2,
               int debug, Reporter* reporter) {
    aln_path1.clear();
    aln_path2.clear();
    const bool show = debug > 1 && reporter != nullptr;
    for (int i = 1; i < path.print_ptr(); ++i) {
        const int entry = path.displ[sz(i)];
        if (show) reporter->print("%d ", entry);
        if (entry == 0) {
            aln_path1.push_back(2);
            aln_path2.push_back(2);
        } else if (entry > 0) {
            aln_path1.insert(aln_path1.end(), sz(entry), 1);
            aln_path2.insert(aln_path2.end(), sz(entry), 2);
        } else {
            aln_path1.insert(aln_path1.end(), sz(-entry), 2);
            aln_path2.insert(aln_path2.end(), sz(-entry), 1);
        }
    }
    if (show) reporter->print("\n");
    return static_cast<int>(aln_path1.size());
}

// ---------------------------------------------------------------------------------------------
// Gap costs
// ---------------------------------------------------------------------------------------------

ProfileDp::ProfileDp(const DpProfile& profile1, const DpProfile& profile2, int debug,
                     Reporter* reporter, unsigned workers, SimdLevel level)
    : p1_(profile1), p2_(profile2), prf_length1_(profile1.prf_length),
      prf_length2_(profile2.prf_length), debug_(debug), reporter_(reporter),
      workers_(std::clamp(workers, 1u, step_threads_limit)),
      spare_threads_(std::make_shared<std::atomic<int>>(static_cast<int>(workers_) - 1)) {
    const std::size_t n = sz(prf_length2_) + 2;
    size_rows();

    charge1_.assign(sz(prf_length1_) + 2, -1);
    charge1_[0] = 0;
    charge1_[sz(prf_length1_)] = 0;
    charge2_.assign(n, -1);
    charge2_[0] = 0;
    charge2_[sz(prf_length2_)] = 0;

    // The non-zero cells of profile 2's columns, and the way the scores are summed.
    nonzero_.assign(n, 0);
    int most = 0;
    int crowded = 0; // columns with more non-zero cells than the sparse form keeps
    for (int j = 1; j <= prf_length2_; ++j) {
        int count = 0;
        for (int v : p2_.cells[sz(j)]) count += v != 0;
        nonzero_[sz(j)] = count;
        most = std::max(most, count);
        crowded += count > sparse_cells;
    }
    if (most <= 1) {
        kind_ = ScoreKind::single_cell;
        stride_ = 1;
    } else if (crowded * 8 <= prf_length2_) {
        kind_ = ScoreKind::sparse;
        stride_ = sparse_cells;
    } else {
        kind_ = ScoreKind::dense;
    }
    if (kind_ != ScoreKind::dense) fill_slots();
    if (lanes_hold_values()) kernels_ = profile_row_kernels(level);
    if (kernels_ != nullptr) no_extensions_.assign(n, 0);
    // The column scores are sums modulo 2^32, which a kernel forms for any values.
    static_assert(profile_score_cells >= 24 && profile_score_cells <= 32);
    if (const ProfileRowKernels* k = profile_row_kernels(level); k != nullptr)
        column_scores_ = k->column_scores;
    if (column_scores_ != nullptr && kind_ == ScoreKind::dense) {
        dense_cells_.assign(n * profile_score_cells, 0);
        for (int j = 1; j <= prf_length2_; ++j)
            for (std::size_t r = 0; r < profile_score_cells; ++r)
                dense_cells_[r * n + sz(j)] = p2_.cells[sz(j)][r];
    }
    if (column_scores_ != nullptr && kind_ == ScoreKind::sparse) {
        for (std::size_t k = 0; k < sparse_cells; ++k) {
            by_slot_cell_[k].assign(n, 0);
            by_slot_value_[k].assign(n, 0);
        }
        for (int j = 1; j <= prf_length2_; ++j) {
            if (nonzero_[sz(j)] > sparse_cells) {
                crowded_.push_back(j);
                continue;
            }
            for (std::size_t k = 0; k < sparse_cells; ++k) {
                by_slot_cell_[k][sz(j)] = slot_cell_[sz(j) * sparse_cells + k];
                by_slot_value_[k][sz(j)] = slot_value_[sz(j) * sparse_cells + k];
            }
        }
    }
}

void ProfileDp::fill_slots() {
    const std::size_t n = sz(prf_length2_) + 2;
    slot_cell_.assign(n * sz(stride_), 0);
    slot_value_.assign(n * sz(stride_), 0);
    for (int j = 1; j <= prf_length2_; ++j) {
        if (nonzero_[sz(j)] > stride_) continue;
        std::size_t slot = sz(j) * sz(stride_);
        const auto& cells = p2_.cells[sz(j)];
        for (int r = 0; r < profile_score_cells; ++r) {
            if (cells[sz(r)] == 0) continue;
            slot_cell_[slot] = r;
            slot_value_[slot] = cells[sz(r)];
            ++slot;
        }
    }
    if (kind_ == ScoreKind::single_cell && whole_cell_scores()) kind_ = ScoreKind::one_sequence;
}

bool ProfileDp::lanes_hold_values() const {
    double open1 = 0, open2 = 0, ext1 = 0, ext2 = 0;
    // The largest opening and extension of a profile; false when one is negative.
    auto largest = [](const DpProfile& p, double& open, double& ext) {
        for (std::size_t r = 0; r < p.open.size(); ++r) {
            if (p.open[r] < 0 || p.ext[r] < 0) return false;
            open = std::max(open, static_cast<double>(p.open[r]));
            ext = std::max(ext, static_cast<double>(p.ext[r]));
        }
        return true;
    };
    if (!largest(p1_, open1, ext1) || !largest(p2_, open2, ext2)) return false;
    // The largest column score: |sum of a[r] x b[r]| / 10 <= (sum of |a[r]|) x (largest |b[r]|)
    // / 10, or the largest |a[r]| for one sequence (sums of 28 magnitudes of ints, in 64 bits).
    auto magnitude = [](int v) { return v < 0 ? -std::int64_t{v} : std::int64_t{v}; };
    std::int64_t most2 = 0;
    for (int j = 1; j <= prf_length2_; ++j)
        for (int v : p2_.cells[sz(j)]) most2 = std::max(most2, magnitude(v));
    std::int64_t most1 = 0, row_sum = 0;
    for (int i = 1; i <= prf_length1_; ++i) {
        std::int64_t sum = 0;
        for (int v : p1_.cells[sz(i)]) {
            sum += magnitude(v);
            most1 = std::max(most1, magnitude(v));
        }
        row_sum = std::max(row_sum, sum);
    }
    const double score = kind_ == ScoreKind::one_sequence
                             ? static_cast<double>(most1)
                             : static_cast<double>(row_sum) * static_cast<double>(most2) / 10 + 1;
    // A path has at most prf_length1 + prf_length2 steps, each a score or a gap cell (an
    // opening of each profile and an extension, plus an opening given back); the kernels add up
    // to every extension of profile 2 and an opening.
    const double steps = static_cast<double>(prf_length1_) + prf_length2_ + 4;
    const double step = score + 2 * (open1 + open2) + ext1 + ext2;
    const double most = steps * step + (prf_length2_ + 2) * ext2 + 2 * (open1 + open2);
    return most < static_cast<double>(std::numeric_limits<int>::max() / 4);
}

bool ProfileDp::whole_cell_scores() const {
    // A single sequence's column holds one cell of 10 (its whole weight); every column must.
    for (int j = 1; j <= prf_length2_; ++j)
        if (nonzero_[sz(j)] != 1 || slot_value_[sz(j)] != 10) return false;
    // x 10 / 10 gives the cell back only where x 10 stays in the int range.
    constexpr int bound = std::numeric_limits<int>::max() / 10;
    for (int i = 1; i <= prf_length1_; ++i)
        for (int v : p1_.cells[sz(i)])
            if (v > bound || v < -bound) return false;
    return true;
}

ProfileDp::ProfileDp(const ProfileDp& parent, ForkTag)
    : p1_(parent.p1_), p2_(parent.p2_), prf_length1_(parent.prf_length1_),
      prf_length2_(parent.prf_length2_), debug_(parent.debug_), reporter_(nullptr),
      charge1_(parent.charge1_), charge2_(parent.charge2_), kind_(parent.kind_),
      stride_(parent.stride_), nonzero_(parent.nonzero_), slot_cell_(parent.slot_cell_),
      slot_value_(parent.slot_value_), kernels_(parent.kernels_),
      no_extensions_(parent.no_extensions_), column_scores_(parent.column_scores_),
      by_slot_cell_(parent.by_slot_cell_), by_slot_value_(parent.by_slot_value_),
      crowded_(parent.crowded_), dense_cells_(parent.dense_cells_), workers_(parent.workers_),
      spare_threads_(parent.spare_threads_) {
    size_rows();
}

void ProfileDp::size_rows() {
    const std::size_t n = sz(prf_length2_) + 2;
    HH.assign(n, 0);
    DD.assign(n, 0);
    RR.assign(n, 0);
    SS.assign(n, 0);
    gS.assign(n, 0);
    row_scores_.assign(n, 0);
    reverse_scores_.assign(n, 0);
}

bool ProfileDp::take_thread() {
    int n = spare_threads_->load();
    while (n > 0)
        if (spare_threads_->compare_exchange_weak(n, n - 1)) return true;
    return false;
}

void ProfileDp::give_thread() {
    spare_threads_->fetch_add(1);
}

int ProfileDp::open_penalty1(int i, int j) const {
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.open[sz(j)] + p1_.open[sz(i)];
}

int ProfileDp::ext_penalty1(int i, int j) const {
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.ext[sz(j)];
}

int ProfileDp::gap_penalty1(int i, int j, int k) const {
    if (k <= 0 || i == 0 || i == prf_length1_) return 0;
    const int g = p2_.open[sz(j)] + p1_.open[sz(i)];
    // The extension of the last column of j..j + k - 1 below prf_length2, none when j is not.
    const int last = std::min(j + k - 1, prf_length2_ - 1);
    const int h = last >= j ? p2_.ext[sz(last)] : 0;
    return g + h * k;
}

int ProfileDp::open_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.open[sz(i)] + p2_.open[sz(j)];
}

int ProfileDp::ext_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.ext[sz(i)];
}

int ProfileDp::gap_penalty2(int i, int j, int k) const {
    if (k <= 0 || j == 0 || j == prf_length2_) return 0;
    const int g = p1_.open[sz(i)] + p2_.open[sz(j)];
    const int last = std::min(i + k - 1, prf_length1_ - 1);
    const int h = last >= i ? p1_.ext[sz(last)] : 0;
    return g + h * k;
}

// ---------------------------------------------------------------------------------------------
// Column scores of one row
// ---------------------------------------------------------------------------------------------

// The sums are taken in unsigned arithmetic: a sum of integers modulo 2^32 is the same in any
// order, so leaving out the zero products and reordering the rest gives prfscore's value.
void ProfileDp::row_scores(int i, int B, int N, int* __restrict out) const {
    const int* __restrict a = p1_.cells[sz(i)].data();
    auto dense = [a](const std::array<int, profile_score_cells>& b) {
        unsigned sum = 0;
        for (int r = 0; r < profile_score_cells; ++r)
            sum += static_cast<unsigned>(a[r]) * static_cast<unsigned>(b[sz(r)]);
        return static_cast<int>(sum) / 10;
    };
    if (column_scores_ != nullptr) {
        ColumnScorePass pass;
        pass.a = a;
        pass.cells = profile_score_cells;
        pass.N = N;
        pass.out = out;
        if (kind_ == ScoreKind::dense) {
            pass.dense = dense_cells_.data() + B;
            pass.stride = prf_length2_ + 2;
        } else if (kind_ == ScoreKind::sparse) {
            pass.slots = sparse_cells;
            for (std::size_t k = 0; k < sparse_cells; ++k) {
                pass.cell[k] = by_slot_cell_[k].data() + B;
                pass.value[k] = by_slot_value_[k].data() + B;
            }
        } else {
            pass.whole = kind_ == ScoreKind::one_sequence;
            pass.cell[0] = slot_cell_.data() + B;
            pass.value[0] = slot_value_.data() + B;
        }
        column_scores_(pass);
        for (auto r = std::lower_bound(crowded_.begin(), crowded_.end(), B + 1);
             r != crowded_.end() && *r <= B + N; ++r)
            out[*r - B] = dense(p2_.cells[sz(*r)]);
        return;
    }
    if (kind_ == ScoreKind::one_sequence) {
        const int* __restrict cell = slot_cell_.data() + B;
        for (int j = 1; j <= N; ++j) out[j] = a[cell[j]];
        return;
    }
    if (kind_ == ScoreKind::single_cell) {
        const int* __restrict cell = slot_cell_.data() + B;
        const int* __restrict value = slot_value_.data() + B;
        for (int j = 1; j <= N; ++j) {
            const unsigned p = static_cast<unsigned>(a[cell[j]]) * static_cast<unsigned>(value[j]);
            out[j] = static_cast<int>(p) / 10;
        }
        return;
    }
    if (kind_ == ScoreKind::dense) {
        for (int j = 1; j <= N; ++j) out[j] = dense(p2_.cells[sz(B + j)]);
        return;
    }
    const int* __restrict nonzero = nonzero_.data() + B;
    const int* __restrict cell = slot_cell_.data() + sz(B) * sparse_cells;
    const int* __restrict value = slot_value_.data() + sz(B) * sparse_cells;
    for (int j = 1; j <= N; ++j) {
        if (nonzero[j] > sparse_cells) {
            out[j] = dense(p2_.cells[sz(B + j)]);
            continue;
        }
        const int* c = cell + sz(j) * sparse_cells;
        const int* v = value + sz(j) * sparse_cells;
        unsigned sum = static_cast<unsigned>(a[c[0]]) * static_cast<unsigned>(v[0]);
        sum += static_cast<unsigned>(a[c[1]]) * static_cast<unsigned>(v[1]);
        sum += static_cast<unsigned>(a[c[2]]) * static_cast<unsigned>(v[2]);
        sum += static_cast<unsigned>(a[c[3]]) * static_cast<unsigned>(v[3]);
        out[j] = static_cast<int>(sum) / 10;
    }
}

// ---------------------------------------------------------------------------------------------
// The two halves: best scores from the top-left corner down to row mid (HH, DD) and from the
// bottom-right corner up to row mid (RR, SS, gS)
// ---------------------------------------------------------------------------------------------

// The cost functions are unfolded here: in a cell (i, j) both openings are O1[i] + O2[j], the
// extension along profile 2 is E2[j] and along profile 1 E1[i], each charged unless i (for the
// gap in profile 2's direction) or j (profile 1's) is an end record, as the masks say.

void ProfileDp::forward_half(int A, int B, int mid, int N, int go1, KeptRows& kept) {
    HH[0] = 0;
    int t = -open_penalty1(A, B + 1);
    int tl = -ext_penalty1(A, B + 1);
    for (int j = 1; j <= N; ++j) {
        t = t + tl;
        HH[sz(j)] = t;
        DD[sz(j)] = t - open_penalty2(A + 1, B + j);
    }

    ProfileRowPass pass;
    pass.N = N;
    pass.h = HH.data();
    pass.d = DD.data();
    pass.sc = row_scores_.data();
    pass.o2 = p2_.open.data() + B;
    pass.e2 = p2_.ext.data() + B;
    pass.m2 = charge2_.data() + B;
    if (kernels_ != nullptr) {
        forward_sum_.resize(sz(N) + 1);
        forward_fall_.resize(sz(N) + 1);
        int sum = 0;
        for (int j = 1; j <= N; ++j) {
            forward_fall_[sz(j)] = sum - pass.o2[j];
            sum += pass.e2[j];
            forward_sum_[sz(j)] = sum;
        }
    }
    t = go1 ? -open_penalty2(A + 1, B) : 0;
    tl = -ext_penalty2(A + 1, B);
    for (int i = 1; i <= mid; ++i) {
        const int row = A + i;
        row_scores(row, B, N, row_scores_.data());
        t = t + tl;
        pass.o1_along = pass.o1_across = p1_.open[sz(row)];
        pass.e1_across = p1_.ext[sz(row)];
        pass.m1 = charge1_[sz(row)];
        pass.boundary = t;
        pass.f_start = t - open_penalty1(row, B + 1);
        if (kernels_ != nullptr) {
            // An end row charges no gap along profile 2: no extensions to sum.
            const bool charged = pass.m1 != 0;
            pass.sum = charged ? forward_sum_.data() : no_extensions_.data();
            pass.fall = charged ? forward_fall_.data() : no_extensions_.data();
            kernels_->forward_row(pass);
        } else {
            scalar_forward_row(pass);
        }
        for (KeptRow& k : kept.forward)
            if (k.row == i) {
                k.a.assign(HH.begin(), HH.begin() + N + 1);
                k.b.assign(DD.begin(), DD.begin() + N + 1);
            }
    }
}

void ProfileDp::reverse_half(int A, int B, int M, int mid, int N, int go2, KeptRows& kept) {
    RR[sz(N)] = 0;
    int tl = 0;
    for (int j = N - 1; j >= 0; --j) {
        tl = tl - ext_penalty1(A + M, B + j + 1);
        RR[sz(j)] = -open_penalty1(A + M, B + j + 1) + tl;
        SS[sz(j)] = RR[sz(j)] - open_penalty2(A + M, B + j);
        gS[sz(j)] = open_penalty2(A + M, B + j);
    }

    ProfileRowPass pass;
    pass.N = N;
    pass.h = RR.data();
    pass.d = SS.data();
    pass.s = gS.data();
    pass.sc = reverse_scores_.data();
    pass.o2 = p2_.open.data() + B;
    pass.e2 = p2_.ext.data() + B;
    pass.m2 = charge2_.data() + B;
    if (kernels_ != nullptr) {
        reverse_sum_.resize(sz(N) + 1);
        reverse_fall_.resize(sz(N) + 1);
        int sum = 0;
        reverse_sum_[sz(N)] = 0;
        for (int j = N - 1; j >= 0; --j) {
            sum += pass.e2[j + 1];
            reverse_sum_[sz(j)] = sum;
            reverse_fall_[sz(j)] = sum + pass.o2[j + 1];
        }
    }
    tl = 0;
    for (int i = M - 1; i >= mid; --i) {
        // Row A + i takes the gaps along profile 2, row A + i + 1 those along profile 1 and
        // the column scores; the row below that gives the openings the previous row charged.
        const int up = A + i;
        const int down = A + i + 1;
        row_scores(down, B, N, reverse_scores_.data());
        const int g = go2 ? -open_penalty2(down, B + N) : 0;
        tl = tl - ext_penalty2(down, B + N);
        pass.o1_along = p1_.open[sz(up)];
        pass.m1 = charge1_[sz(up)];
        pass.o1_across = p1_.open[sz(down)];
        pass.e1_across = p1_.ext[sz(down)];
        pass.first = i == M - 1;
        pass.o1_below = pass.first ? 0 : p1_.open[sz(down + 1)];
        pass.boundary = g + tl;
        pass.f_start = open_penalty1(up, B + N);
        if (kernels_ != nullptr) {
            const bool charged = pass.m1 != 0;
            pass.sum = charged ? reverse_sum_.data() : no_extensions_.data();
            pass.fall = charged ? reverse_fall_.data() : no_extensions_.data();
            kernels_->reverse_row(pass);
        } else {
            scalar_reverse_row(pass);
        }
        for (KeptRow& k : kept.reverse)
            if (k.row == i) {
                k.a.assign(RR.begin(), RR.begin() + N + 1);
                k.b.assign(SS.begin(), SS.begin() + N + 1);
                k.c.assign(gS.begin(), gS.begin() + N + 1);
            }
    }
    SS[sz(N)] = RR[sz(N)];
    gS[sz(N)] = go2 ? open_penalty2(A + mid + 1, B + N) : 0;
}

// ---------------------------------------------------------------------------------------------
// The recursion
// ---------------------------------------------------------------------------------------------

int ProfileDp::align_one_column(int A, int B, int N, int go1, int go2) {
    int best = go1 ? -gap_penalty2(A + 1, B, 1) - gap_penalty1(A + 1, B + 1, N)
                   : -gap_penalty1(A + 1, B + 1, N);
    int h = go2 ? -gap_penalty1(A, B + 1, N) - gap_penalty2(A + 1, B + N, 1)
                : -gap_penalty1(A, B + 1, N);
    if (h > best) best = h;
    int bj = 0;
    for (int j = 1; j <= N; ++j) {
        h = prfscore(A + 1, B + j) - gap_penalty1(A, B + 1, j - 1) -
            gap_penalty1(A + 1, B + j + 1, N - j);
        if (h > best) {
            best = h;
            bj = j;
        }
    }
    if (bj == 0) {
        steps_.push_back({PathStep::del, 1});
        steps_.push_back({PathStep::add, N});
    } else {
        if (bj > 1) steps_.push_back({PathStep::add, bj - 1});
        steps_.push_back({PathStep::align, 0});
        if (bj < N) steps_.push_back({PathStep::add, N - bj});
    }
    return best;
}

int ProfileDp::pdiff(int A, int B, int M, int N, int go1, int go2) {
    steps_.clear();
    const int score = pdiff_at(A, B, M, N, go1, go2, 0, nullptr, nullptr, 0);
    for (const PathStep& step : steps_) {
        if (step.kind == PathStep::add)
            path.padd(step.k);
        else if (step.kind == PathStep::del)
            path.pdel(step.k);
        else
            path.palign();
    }
    steps_.clear();
    return score;
}

int ProfileDp::pdiff_at(int A, int B, int M, int N, int go1, int go2, std::size_t depth,
                        const KeptRow* forward, const KeptRow* reverse, int reverse_from) {
    const bool show = debug_ > 2 && reporter_ != nullptr;
    if (show)
        reporter_->print("A %d B %d M %d N %d midi %d go1 %d go2 %d\n", A, B, M, N, M / 2, go1,
                         go2);

    if (N <= 0) {
        if (M > 0) steps_.push_back({PathStep::del, M});
        return -gap_penalty1(A, B, M);
    }
    if (M <= 0) {
        steps_.push_back({PathStep::add, N});
        return -gap_penalty2(A, B, N);
    }
    if (M == 1) return align_one_column(A, B, N, go1, go2);

    const int mid = M / 2;
    if (kept_.size() <= depth) kept_.resize(depth + 1);
    KeptRows& kept = kept_[depth];
    // Rows of this segment's halves that a sub-alignment of two or more rows can take over:
    // its own middle row, when it charges the same end opening as this segment.
    kept.forward[0].row = forward == nullptr && go1 && mid >= 2 ? mid / 2 : -1;
    kept.forward[1].row = forward == nullptr && go1 && mid - 1 >= 2 ? (mid - 1) / 2 : -1;
    kept.reverse[0].row = reverse == nullptr && go2 && M - mid >= 2 ? mid + (M - mid) / 2 : -1;
    kept.reverse[1].row =
        reverse == nullptr && go2 && M - mid - 1 >= 2 ? mid + 1 + (M - mid - 1) / 2 : -1;

    // Both halves to compute on a large segment: at the same time when a thread is left for
    // it. They write separate rows (HH, DD and the forward kept rows; RR, SS, gS and the reverse
    // kept rows) and read only the profiles.
    const bool halves_together =
        forward == nullptr && reverse == nullptr && may_split(M, N) && take_thread();
    if (halves_together) {
        try {
            compute_in_parallel(2, 2, no_state, [&](NoState&, std::size_t half) {
                if (half == 0)
                    forward_half(A, B, mid, N, go1, kept);
                else
                    reverse_half(A, B, M, mid, N, go2, kept);
            });
        } catch (...) {
            give_thread();
            throw;
        }
        give_thread();
    } else if (forward != nullptr) {
        std::copy(forward->a.begin(), forward->a.begin() + N + 1, HH.begin());
        std::copy(forward->b.begin() + 1, forward->b.begin() + N + 1, DD.begin() + 1);
    } else {
        forward_half(A, B, mid, N, go1, kept);
    }
    DD[0] = HH[0];
    if (halves_together) {
        // computed above
    } else if (reverse != nullptr) {
        const auto from = static_cast<std::ptrdiff_t>(reverse_from);
        std::copy(reverse->a.begin() + from, reverse->a.begin() + from + N + 1, RR.begin());
        std::copy(reverse->b.begin() + from, reverse->b.begin() + from + N, SS.begin());
        std::copy(reverse->c.begin() + from, reverse->c.begin() + from + N, gS.begin());
        SS[sz(N)] = RR[sz(N)];
        gS[sz(N)] = go2 ? open_penalty2(A + mid + 1, B + N) : 0;
    } else {
        reverse_half(A, B, M, mid, N, go2, kept);
    }

    // Split point: where the two halves meet with the best total, either through a cell of
    // row mid (type 1) or with a gap in profile 2 across rows mid and mid + 1 (type 2).
    int best = HH[0] + RR[0];
    int bj = 0;
    int type = 1;
    for (int j = 0; j <= N; ++j) {
        const int h = HH[sz(j)] + RR[sz(j)];
        if (h > best || (h == best && HH[sz(j)] != DD[sz(j)] && RR[sz(j)] == SS[sz(j)])) {
            best = h;
            bj = j;
        }
    }
    for (int j = N; j >= 0; --j) {
        const int h = DD[sz(j)] + SS[sz(j)] + gS[sz(j)];
        if (h > best) {
            best = h;
            bj = j;
            type = 2;
        }
    }

    const std::size_t t = type == 1 ? 0 : 1;
    auto kept_forward = [&]() -> const KeptRow* {
        const KeptRow& k = kept_[depth].forward[t];
        return k.row >= 0 ? &k : nullptr;
    };
    auto kept_reverse = [&]() -> const KeptRow* {
        const KeptRow& k = kept_[depth].reverse[t];
        return k.row >= 0 ? &k : nullptr;
    };
    // The first sub-alignment of a large split is computed at the same time as the second when a
    // thread is left for it, on a copy of this object; its path steps are put in front of the
    // second's afterwards.
    const int first_m = type == 1 ? mid : mid - 1;
    const KeptRow* first_forward = kept_forward();
    const KeptRow* second_reverse = kept_reverse();
    auto second = [&] {
        if (type == 1) {
            pdiff_at(A + mid, B + bj, M - mid, N - bj, 1, 1, depth + 1, nullptr, second_reverse,
                     bj);
        } else {
            steps_.push_back({PathStep::del, 2});
            pdiff_at(A + mid + 1, B + bj, M - mid - 1, N - bj, 0, 1, depth + 1, nullptr,
                     second_reverse, bj);
        }
    };
    if (may_split(first_m, bj) && may_split(M - first_m, N - bj) && take_thread()) {
        try {
            const std::size_t steps_before = steps_.size();
            ProfileDp fork(*this, ForkTag{});
            compute_in_parallel(2, 2, no_state, [&](NoState&, std::size_t part) {
                if (part == 0)
                    fork.pdiff_at(A, B, first_m, bj, 1, type == 1 ? 1 : 0, depth + 1, first_forward,
                                  nullptr, 0);
                else
                    second();
            });
            const auto first_at = static_cast<std::ptrdiff_t>(steps_before);
            steps_.insert(steps_.begin() + first_at, fork.steps_.begin(), fork.steps_.end());
        } catch (...) {
            give_thread();
            throw;
        }
        give_thread();
    } else if (type == 1) {
        if (show) reporter_->print("Type 1,1: midj %d\n", bj);
        pdiff_at(A, B, mid, bj, 1, 1, depth + 1, first_forward, nullptr, 0);
        if (show) reporter_->print("Type 1,2: midj %d\n", bj);
        second();
    } else {
        if (show) reporter_->print("Type 2,1: midj %d\n", bj);
        pdiff_at(A, B, mid - 1, bj, 1, 0, depth + 1, first_forward, nullptr, 0);
        if (show) reporter_->print("Type 2,2: midj %d\n", bj);
        second();
    }
    return best;
}

} // namespace malvorn
