// Full dynamic-programming pairwise distances: the best local alignment with affine gaps, in
// linear space, and its percent identity.
//
// Contents: gap costs, the forward and reverse passes, path recovery (diff with add and del),
// identity (tracepath), one pair (align), the run's values (full_pair_params), and the pair
// loop (pairalign), sequential or spread over the workers.
#include "pairwise/full_pairwise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "state/distributed_batches.h"
#include "state/residue_codes.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

int code(char c) {
    return static_cast<unsigned char>(c);
}

int residue_count(const std::vector<char>& seq, int len) {
    int count = 0;
    for (int i = 1; i <= len; ++i)
        if (!is_gap_code(code(seq[at(i)]))) ++count;
    return count;
}

// Gap costs are held below these bounds so that no sum the passes and the path recovery form
// (a few gap openings, a gap as long as a sequence, the residue scores) leaves the int range:
// an opening cost of a sixteenth of it, and an extension cost that over the two lengths stays
// within a quarter. Costs that large already forbid every gap a pair could pay for, so
// only absurd penalties (or "inf") are cut.
constexpr double max_open_cost = std::numeric_limits<int>::max() / 16;

double max_extension_cost(int n, int m) {
    return (std::numeric_limits<int>::max() / 4) / (static_cast<double>(n) + m + 1.0);
}

// A single-precision cost truncated toward zero, within -limit..limit (NaN counts as too high).
int bounded_cost(float value, double limit) {
    const double v = static_cast<double>(value);
    if (!(v < limit)) return static_cast<int>(limit);
    if (v < -limit) return -static_cast<int>(limit);
    return static_cast<int>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Gap costs
// ---------------------------------------------------------------------------------------------

GapCosts pairwise_gap_costs(bool dnaflag, float pw_go_penalty, float pw_ge_penalty,
                            const PairwiseMatrix& matrix, int n, int m) {
    GapCosts costs;
    const double max_gh = max_extension_cost(n, m);
    if (dnaflag) {
        costs.g =
            bounded_cost(2 * pw_go_penalty * static_cast<float>(matrix.int_scale) * matrix.gscale,
                         max_open_cost);
        costs.gh = bounded_cost(
            static_cast<float>(matrix.int_scale) * pw_ge_penalty * matrix.ghscale, max_gh);
        return costs;
    }
    const double L = std::log(static_cast<double>(std::min(n, m)));
    const float sum = static_cast<float>(static_cast<double>(pw_go_penalty) + L);
    if (matrix.mat_avscore > 0)
        costs.g = bounded_cost(static_cast<float>(2 * matrix.mat_avscore) * sum * matrix.gscale,
                               max_open_cost);
    else
        costs.g = bounded_cost(2 * sum * static_cast<float>(matrix.int_scale), max_open_cost);
    costs.gh = bounded_cost(static_cast<float>(matrix.int_scale) * pw_ge_penalty, max_gh);
    return costs;
}

// ---------------------------------------------------------------------------------------------
// Passes and path recovery
// ---------------------------------------------------------------------------------------------

// The rows the kernels use hold max_len + 1 entries and the lanes they run past the last column
// (up to 16 with the 16-bit kernels).
constexpr int row_spare = 17;

// The top of the 16-bit kernels' range.
constexpr int narrow_top = std::numeric_limits<std::int16_t>::max();

FullPairAligner::FullPairAligner(const WorkingMatrix& matrix, int max_len, SimdLevel level,
                                 bool narrow)
    : matrix_(matrix), HH_(at(max_len) + row_spare, 0), DD_(at(max_len) + row_spare, 0),
      RR_(at(max_len) + 2, 0), SS_(at(max_len) + 2, 0), displ_(2 * at(max_len) + 3, 0),
      kernels_(full_pair_kernels(level)) {
    if (kernels_ == nullptr) return;
    for (const auto& row : matrix_)
        for (int v : row) max_abs_score_ = std::max(max_abs_score_, std::abs(v));
    stride_ = max_len + row_spare;
    slot_.assign(matrix_.size(), 0);
    RRr_.assign(at(max_len) + row_spare, 0);
    SSr_.assign(at(max_len) + row_spare, 0);
    spare_.assign(at(max_len) + row_spare, 0);
    rows_.assign(at(max_len) + 1, nullptr);
    // A matrix whose scores leave the 16-bit range never fits the narrow kernels; its score
    // rows are ints. Other score rows are 16-bit for the int lanes too.
    short_scores_ = max_abs_score_ < narrow_top;
    narrow_ = narrow && short_scores_;
    if (short_scores_) nrows_.assign(at(max_len) + 1, nullptr);
    if (!narrow_) return;
    for (auto* row : {&nHH_, &nDD_, &nspare_, &nRRr_, &nSSr_})
        row->assign(at(max_len) + row_spare, 0);
}

bool FullPairAligner::kernels_fit(int n, int m) const {
    if (kernels_ == nullptr || g_ < 0 || gh_ < 0) return false;
    // The lowest value: two gap openings and gaps over both sequences, one more opening, a few
    // extensions of a chunk and a residue score below that; the highest: the residue scores of
    // the shorter sequence.
    const double reach = 3.0 * g_ + (static_cast<double>(n) + m + 10.0) * gh_ +
                         static_cast<double>(max_abs_score_) * (std::min(n, m) + 1.0) + 2.0;
    return reach < std::numeric_limits<int>::max() / 2.0;
}

bool FullPairAligner::narrow_low_fits(int n, int m) const {
    // The lowest value a pass forms lies above three gap openings, a gap along both sequences
    // and the lanes of a chunk, and a residue score below that; the sums of a chunk's scan
    // reach no further than 16 extensions. Twice the largest score and two more keep a margin.
    const double reach =
        3.0 * g_ + (static_cast<double>(n) + m + 36.0) * gh_ + 2.0 * max_abs_score_ + 2.0;
    return narrow_ && reach <= narrow_top;
}

void FullPairAligner::build_profiles(const char* s1, const char* s2, int n, int m) {
    // One score row for each residue code s1 holds (slot_ gives its place), so that the rows
    // take no more room than the pair needs: a nucleic acid pair has a handful.
    bool present[std::tuple_size_v<WorkingMatrix>] = {};
    for (int r = 1; r <= n; ++r) present[at(code(s1[r]))] = true;
    std::size_t slots = 0;
    for (std::size_t k = 0; k < matrix_.size(); ++k)
        if (present[k]) slot_[k] = static_cast<int>(slots++);
    auto fill = [&](auto& fprof, auto& rprof) {
        using T = typename std::decay_t<decltype(fprof)>::value_type;
        if (fprof.size() < slots * at(stride_)) {
            fprof.resize(slots * at(stride_), 0);
            rprof.resize(slots * at(stride_), 0);
        }
        const unsigned char* const b = reinterpret_cast<const unsigned char*>(s2);
        for (std::size_t k = 0; k < matrix_.size(); ++k) {
            if (!present[k]) continue;
            const int* const scores = matrix_[k].data();
            T* const f = fprof.data() + at(slot_[k]) * at(stride_);
            T* const r = rprof.data() + at(slot_[k]) * at(stride_);
            for (int c = 1; c <= m; ++c) {
                // 16 bits only with every score of the matrix inside the range.
                f[c] = static_cast<T>(scores[b[c]]);
                r[m + 1 - c] = static_cast<T>(scores[b[c]]);
            }
        }
    };
    if (short_scores_)
        fill(nfprof_, nrprof_);
    else
        fill(fprof_, rprof_);
}

const int* FullPairAligner::forward_scores(int residue) const {
    return fprof_.data() + at(slot_[at(residue)]) * at(stride_);
}

const int* FullPairAligner::reverse_scores(int residue) const {
    return rprof_.data() + at(slot_[at(residue)]) * at(stride_);
}

const std::int16_t* FullPairAligner::narrow_forward_scores(int residue) const {
    return nfprof_.data() + at(slot_[at(residue)]) * at(stride_);
}

const std::int16_t* FullPairAligner::narrow_reverse_scores(int residue) const {
    return nrprof_.data() + at(slot_[at(residue)]) * at(stride_);
}

void FullPairAligner::set_row(int i, int residue, bool reverse, int offset) {
    if (short_scores_)
        nrows_[at(i)] =
            (reverse ? narrow_reverse_scores(residue) : narrow_forward_scores(residue)) + offset;
    else
        rows_[at(i)] = (reverse ? reverse_scores(residue) : forward_scores(residue)) + offset;
}

RowPass FullPairAligner::kernel_pass(int* HH, int* DD, int N, int R) {
    RowPass pass;
    pass.HH = HH;
    pass.spare = spare_.data();
    pass.DD = DD;
    pass.N = N;
    if (short_scores_)
        pass.short_rows = nrows_.data();
    else
        pass.rows = rows_.data();
    pass.R = R;
    pass.g = g_;
    pass.gh = gh_;
    return pass;
}

NarrowRowPass FullPairAligner::narrow_kernel_pass(std::int16_t* HH, std::int16_t* DD, int N,
                                                  int R) {
    NarrowRowPass pass;
    pass.HH = HH;
    pass.spare = nspare_.data();
    pass.DD = DD;
    pass.N = N;
    pass.rows = nrows_.data();
    pass.R = R;
    pass.g = g_;
    pass.gh = gh_;
    return pass;
}

bool FullPairAligner::narrow_forward(const char* s1, int n, int m) {
    if (!narrow_low_fits(n, m)) return false;
    std::int16_t* const HH = nHH_.data();
    std::int16_t* const DD = nDD_.data();
    for (int c = 0; c <= m; ++c) {
        HH[c] = 0;
        DD[c] = static_cast<std::int16_t>(-g_);
    }
    for (int r = 1; r <= n; ++r) nrows_[at(r - 1)] = narrow_forward_scores(code(s1[r]));
    NarrowRowPass pass = narrow_kernel_pass(HH, DD, m, n);
    pass.f_gap = g_;
    int best = 0, row = -1, col = -1;
    kernels_->narrow_local_forward(pass, best, row, col);
    // A sum past the top leaves its cell at the top; below it every cell is exact, and the
    // best score bounds what the later steps form.
    if (best + max_abs_score_ >= narrow_top) return false;
    if (row >= 0) {
        maxscore_ = best;
        se1_ = row + 1;
        se2_ = col;
    }
    return true;
}

void FullPairAligner::start_pair(const char* s1, const char* s2, GapCosts costs) {
    seq1_ = s1;
    seq2_ = s2;
    vector_pair_ = false;
    narrow_pair_ = false;
    g_ = costs.g;
    gh_ = costs.gh;
    print_ptr_ = 1;
    last_print_ = 0;
}

// The passes below keep the best score, its cell and the cell values they read twice in
// locals: the rows are plain int arrays, so a value held in a member would have to be read back
// from memory after every store into a row. Only where the values live changes: the integer
// sums and comparisons are the recurrences' own, in the same order.

void FullPairAligner::forward_pass(const char* s1, const char* s2, int n, int m) {
    const int g = g_, gh = gh_;
    const int open = g + gh; // cost of a gap's first position
    for (int c = 0; c <= m; ++c) {
        HH_[at(c)] = 0;
        DD_[at(c)] = -g;
    }
    maxscore_ = 0;
    se1_ = se2_ = 0;
    if (m <= 0) return; // no cells
    int* const HH = HH_.data();
    int* const DD = DD_.data();

    // The kernels start from the same first row.
    vector_pair_ = s1 == seq1_ && s2 == seq2_ && kernels_fit(n, m);
    narrow_pair_ = false;
    if (vector_pair_) {
        m_ = m;
        build_profiles(s1, s2, n, m);
        narrow_pair_ = narrow_forward(s1, n, m);
        if (narrow_pair_) return;
        for (int r = 1; r <= n; ++r) set_row(r - 1, code(s1[r]), false, 0);
        RowPass pass = kernel_pass(HH, DD, m, n);
        pass.f_gap = g;
        int best = 0, row = -1, col = -1;
        kernels_->local_forward(pass, best, row, col);
        if (row >= 0) {
            maxscore_ = best;
            se1_ = row + 1;
            se2_ = col;
        }
        return;
    }
    const unsigned char* const b = reinterpret_cast<const unsigned char*>(s2);

    // One row's running values: p the cell above-left, h the cell to the left, f the best score
    // ending in a gap of the first sequence, best / col the row's first highest cell so far.
    struct Row {
        const int* scores;
        int p, h, f, best, col;
    };
    // Cell c of a row: reads the row above from HH / DD, leaves the row's own value there.
    auto cell = [&](Row& row, int c) {
        row.f -= gh;
        if (row.h - open > row.f) row.f = row.h - open; // h is still the cell to the left
        const int above = HH[c];
        int e = DD[c] - gh;
        if (above - open > e) e = above - open;
        DD[c] = e;
        int h = row.p + row.scores[b[c]];
        if (row.f > h) h = row.f;
        if (e > h) h = e;
        if (h < 0) h = 0;
        row.p = above;
        HH[c] = h;
        row.h = h;
        if (h > row.best) {
            row.best = h;
            row.col = c;
        }
    };
    auto start_row = [&](int r, int best) {
        return Row{matrix_[at(code(s1[r]))].data(), 0, 0, -g, best, 0};
    };

    int maxscore = 0, se1 = 0, se2 = 0;
    // Taking the row's first highest cell and then the next row's, each only when strictly
    // higher than the best before it, gives the first highest cell in row order, as a scan
    // cell by cell does.
    auto take = [&](const Row& row, int r) {
        if (row.col != 0 && row.best > maxscore) {
            maxscore = row.best;
            se1 = r;
            se2 = row.col;
        }
    };
    int r = 1;
    // Two rows at a time, the second one cell behind the first: cell (r + 1, c - 1) needs only
    // cells of row r up to c - 1, so the two rows' chains of dependent steps run side by side.
    // Every cell gets the same values as row after row.
    for (; r + 1 <= n; r += 2) {
        Row upper = start_row(r, maxscore);
        Row lower = start_row(r + 1, maxscore);
        cell(upper, 1);
        for (int c = 2; c <= m; ++c) {
            cell(upper, c);
            cell(lower, c - 1);
        }
        cell(lower, m);
        take(upper, r);
        take(lower, r + 1);
    }
    if (r == n) {
        Row last = start_row(r, maxscore);
        for (int c = 1; c <= m; ++c) cell(last, c);
        take(last, r);
    }
    maxscore_ = maxscore;
    se1_ = se1;
    se2_ = se2;
}

void FullPairAligner::reverse_pass(const char* s1, const char* s2) {
    const int g = g_, gh = gh_;
    const int open = g + gh;
    const int maxscore = maxscore_;
    int cost = 0;
    int sb1 = 1, sb2 = 1;
    int* const HH = HH_.data();
    int* const DD = DD_.data();
    const unsigned char* const b = reinterpret_cast<const unsigned char*>(s2);
    if (vector_pair_) {
        // The same scan with the columns counted from se2 down: column k is position se2 + 1 - k.
        const int se1 = se1_, se2 = se2_;
        sb1_ = sb2_ = 1;
        if (se1 < 1 || se2 < 1) return;
        int row = -1, col = -1;
        if (narrow_pair_) {
            std::int16_t* const nHH = nHH_.data();
            std::int16_t* const nDD = nDD_.data();
            nHH[0] = 0;
            for (int k = 1; k <= se2; ++k) nHH[k] = nDD[k] = -1;
            for (int i = 0; i < se1; ++i)
                nrows_[at(i)] = narrow_reverse_scores(code(s1[se1 - i])) + (m_ - se2);
            NarrowRowPass pass = narrow_kernel_pass(nHH, nDD, se2, se1);
            pass.t0 = -1;
            kernels_->narrow_local_reverse(pass, maxscore, row, col);
            if (row >= 0) {
                sb1_ = se1 - row;
                sb2_ = se2 + 1 - col;
            }
            return;
        }
        HH[0] = 0; // the cell above-left of the end cell
        for (int k = 1; k <= se2; ++k) HH[k] = DD[k] = -1;
        for (int i = 0; i < se1; ++i) set_row(i, code(s1[se1 - i]), true, m_ - se2);
        RowPass pass = kernel_pass(HH, DD, se2, se1);
        pass.t0 = -1;
        kernels_->local_reverse(pass, maxscore, row, col);
        if (row >= 0) {
            sb1_ = se1 - row;
            sb2_ = se2 + 1 - col;
        }
        return;
    }
    for (int c = se2_; c >= 1; --c) HH[c] = DD[c] = -1;
    for (int r = se1_; r >= 1; --r) {
        const int* const row = matrix_[at(code(s1[r]))].data();
        int h = -1, f = -1;
        int p = r == se1_ ? 0 : -1;
        for (int c = se2_; c >= 1; --c) {
            f -= gh;
            if (h - open > f) f = h - open;
            const int above = HH[c];
            int e = DD[c] - gh;
            if (above - open > e) e = above - open;
            DD[c] = e;
            h = p + row[b[c]];
            if (f > h) h = f;
            if (e > h) h = e;
            p = above;
            HH[c] = h;
            if (h > cost) {
                cost = h;
                sb1 = r;
                sb2 = c;
                if (cost >= maxscore) break;
            }
        }
        if (cost >= maxscore) break;
    }
    sb1_ = sb1;
    sb2_ = sb2;
}

int FullPairAligner::calc_score(int i, int j, int A, int B) const {
    return matrix_[at(code(seq1_[A + i]))][at(code(seq2_[B + j]))];
}

void FullPairAligner::add(int k) {
    if (last_print_ < 0) {
        displ_[at(print_ptr_ - 1)] = k;
        displ_[at(print_ptr_)] = last_print_;
    } else {
        last_print_ = displ_[at(print_ptr_)] = k;
    }
    ++print_ptr_;
}

void FullPairAligner::del(int k) {
    if (last_print_ < 0) {
        last_print_ = displ_[at(print_ptr_ - 1)] -= k;
    } else {
        last_print_ = displ_[at(print_ptr_)] = -k;
        ++print_ptr_;
    }
}

// The two halves of diff's split: HH / DD the scores of the first M / 2 residues of seq1
// against every prefix of the second segment, RR / SS the remaining residues against every
// suffix.
void FullPairAligner::halves(int A, int B, int M, int N, int tb, int te) {
    const int g = g_, gh = gh_;
    const int mid = M / 2;
    int* HH = HH_.data();
    int* DD = DD_.data();
    int* RR = RR_.data();
    int* SS = SS_.data();

    // Forward half: scores of the first mid residues of seq1 against every prefix.
    HH[0] = 0;
    int t = -tb;
    for (int c = 1; c <= N; ++c) {
        t -= gh;
        HH[c] = t;
        DD[c] = t - g;
    }
    t = -tb;
    const int open = g + gh;
    // calc_score(r, c, A, B) is row[b[c]] with the row of residue A + r of seq1.
    const unsigned char* const b = reinterpret_cast<const unsigned char*>(seq2_ + B);
    for (int r = 1; r <= mid; ++r) {
        const int* const row = matrix_[at(code(seq1_[A + r]))].data();
        int s = HH[0];
        t -= gh;
        int h = t;
        HH[0] = h;
        int f = t - g;
        for (int c = 1; c <= N; ++c) {
            f = std::max(f - gh, h - open);
            const int above = HH[c];
            const int e = std::max(DD[c] - gh, above - open);
            h = s + row[b[c]];
            if (f > h) h = f;
            if (e > h) h = e;
            s = above;
            HH[c] = h;
            DD[c] = e;
        }
    }

    // Reverse half: scores of the remaining residues against every suffix.
    DD[0] = HH[0];
    RR[N] = 0;
    t = -te;
    for (int c = N - 1; c >= 0; --c) {
        t -= gh;
        RR[c] = t;
        SS[c] = t - g;
    }
    t = -te;
    // calc_score(r + 1, c + 1, A, B) is row[b[c + 1]] with the row of residue A + r + 1.
    for (int r = M - 1; r >= mid; --r) {
        const int* const row = matrix_[at(code(seq1_[A + r + 1]))].data();
        int s = RR[N];
        t -= gh;
        int h = t;
        RR[N] = h;
        int f = t - g;
        for (int c = N - 1; c >= 0; --c) {
            f = std::max(f - gh, h - open);
            const int below = RR[c];
            const int e = std::max(SS[c] - gh, below - open);
            h = s + row[b[c + 1]];
            if (f > h) h = f;
            if (e > h) h = e;
            s = below;
            RR[c] = h;
            SS[c] = e;
        }
    }
    SS[N] = RR[N];
}

// halves on the kernels, with the same starting rows.
void FullPairAligner::vector_halves(int A, int B, int M, int N, int tb, int te) {
    const int g = g_, gh = gh_;
    const int mid = M / 2;
    int* const HH = HH_.data();
    int* const DD = DD_.data();
    HH[0] = 0;
    int t = -tb;
    for (int c = 1; c <= N; ++c) {
        t -= gh;
        HH[c] = t;
        DD[c] = t - g;
    }
    for (int r = 1; r <= mid; ++r) set_row(r - 1, code(seq1_[A + r]), false, B);
    RowPass pass = kernel_pass(HH, DD, N, mid);
    pass.t0 = -tb - gh;
    pass.t_step = -gh;
    pass.f_gap = g;
    kernels_->global_rows(pass);

    // The reverse half with the columns counted from N down: RRr[k] is RR[N - k], and column k
    // scores position B + N + 1 - k, entry m + 1 - (B + N + 1 - k) of the reverse score rows.
    DD[0] = HH[0];
    int* const RRr = RRr_.data();
    int* const SSr = SSr_.data();
    RRr[0] = 0;
    t = -te;
    for (int k = 1; k <= N; ++k) {
        t -= gh;
        RRr[k] = t;
        SSr[k] = t - g;
    }
    for (int r = M - 1; r >= mid; --r) set_row(M - 1 - r, code(seq1_[A + r + 1]), true, m_ - B - N);
    pass = kernel_pass(RRr, SSr, N, M - mid);
    pass.t0 = -te - gh;
    pass.t_step = -gh;
    pass.f_gap = g;
    kernels_->global_rows(pass);
    int* const RR = RR_.data();
    int* const SS = SS_.data();
    for (int c = 0; c <= N; ++c) {
        RR[c] = RRr[N - c];
        SS[c] = SSr[N - c];
    }
    SS[N] = RR[N];
}

// halves on the 16-bit kernels, the rows then widened into HH / DD and RR / SS.
void FullPairAligner::narrow_halves(int A, int B, int M, int N, int tb, int te) {
    const int g = g_, gh = gh_;
    const int mid = M / 2;
    std::int16_t* const nHH = nHH_.data();
    std::int16_t* const nDD = nDD_.data();
    nHH[0] = 0;
    int t = -tb;
    for (int c = 1; c <= N; ++c) {
        t -= gh;
        nHH[c] = static_cast<std::int16_t>(t);
        nDD[c] = static_cast<std::int16_t>(t - g);
    }
    for (int r = 1; r <= mid; ++r)
        nrows_[at(r - 1)] = narrow_forward_scores(code(seq1_[A + r])) + B;
    NarrowRowPass pass = narrow_kernel_pass(nHH, nDD, N, mid);
    pass.t0 = -tb - gh;
    pass.t_step = -gh;
    pass.f_gap = g;
    kernels_->narrow_global_rows(pass);

    std::int16_t* const nRRr = nRRr_.data();
    std::int16_t* const nSSr = nSSr_.data();
    nRRr[0] = 0;
    t = -te;
    for (int k = 1; k <= N; ++k) {
        t -= gh;
        nRRr[k] = static_cast<std::int16_t>(t);
        nSSr[k] = static_cast<std::int16_t>(t - g);
    }
    for (int r = M - 1; r >= mid; --r)
        nrows_[at(M - 1 - r)] = narrow_reverse_scores(code(seq1_[A + r + 1])) + (m_ - B - N);
    pass = narrow_kernel_pass(nRRr, nSSr, N, M - mid);
    pass.t0 = -te - gh;
    pass.t_step = -gh;
    pass.f_gap = g;
    kernels_->narrow_global_rows(pass);

    int* const HH = HH_.data();
    int* const DD = DD_.data();
    int* const RR = RR_.data();
    int* const SS = SS_.data();
    for (int c = 0; c <= N; ++c) {
        HH[c] = nHH[c];
        DD[c] = nDD[c];
        RR[c] = nRRr[N - c];
        SS[c] = nSSr[N - c];
    }
    DD[0] = HH[0];
    SS[N] = RR[N];
}

int FullPairAligner::diff(int A, int B, int M, int N, int tb, int te) {
    const int g = g_, gh = gh_;
    auto tbgap = [&](int k) { return k <= 0 ? 0 : tb + gh * k; };
    auto tegap = [&](int k) { return k <= 0 ? 0 : te + gh * k; };

    if (N <= 0) {
        if (M > 0) del(M);
        return -tbgap(M);
    }
    if (M <= 0) {
        add(N);
        return -tbgap(N);
    }
    if (M == 1) {
        int best = std::max(-(tb + gh) - tegap(N), -(te + gh) - tbgap(N));
        int bj = 0;
        for (int j = 1; j <= N; ++j) {
            const int h = calc_score(1, j, A, B) - tegap(N - j) - tbgap(j - 1);
            if (h > best) {
                best = h;
                bj = j;
            }
        }
        if (bj == 0) {
            del(1);
            add(N);
        } else {
            if (bj > 1) add(bj - 1);
            displ_[at(print_ptr_++)] = last_print_ = 0;
            if (bj < N) add(N - bj);
        }
        return best;
    }

    const int mid = M / 2;
    if (narrow_pair_)
        narrow_halves(A, B, M, N, tb, te);
    else if (vector_pair_)
        vector_halves(A, B, M, N, tb, te);
    else
        halves(A, B, M, N, tb, te);
    const int* const HH = HH_.data();
    const int* const DD = DD_.data();
    const int* const RR = RR_.data();
    const int* const SS = SS_.data();

    // Split point.
    int best = HH[0] + RR[0];
    int bj = 0;
    int type = 1;
    for (int c = 0; c <= N; ++c) {
        const int h = HH[c] + RR[c];
        if (h > best || (h == best && HH[c] != DD[c] && RR[c] == SS[c])) {
            best = h;
            bj = c;
        }
    }
    for (int c = N; c >= 0; --c) {
        const int h = DD[c] + SS[c] + g;
        if (h > best) {
            best = h;
            bj = c;
            type = 2;
        }
    }

    if (type == 1) {
        diff(A, B, mid, bj, tb, g);
        diff(A + mid, B + bj, M - mid, N - bj, g, te);
    } else {
        diff(A, B, mid - 1, bj, tb, 0);
        del(2);
        diff(A + mid + 1, B + bj, M - mid - 1, N - bj, 0, te);
    }
    return best;
}

float FullPairAligner::tracepath(int p1, int p2) const {
    int identities = 0;
    for (int i = 1; i < print_ptr_; ++i) {
        const int entry = displ_[at(i)];
        if (entry == 0) {
            const int r1 = code(seq1_[p1]);
            if (!is_gap_code(r1) && r1 == code(seq2_[p2])) ++identities;
            ++p1;
            ++p2;
        } else if (entry > 0) {
            p2 += entry;
        } else {
            p1 -= entry;
        }
    }
    return 100.0f * static_cast<float>(identities);
}

// ---------------------------------------------------------------------------------------------
// One pair
// ---------------------------------------------------------------------------------------------

FullPairResult FullPairAligner::align(const std::vector<char>& seq1, int n,
                                      const std::vector<char>& seq2, int m, GapCosts costs) {
    FullPairResult result;
    result.len1 = residue_count(seq1, n);
    result.len2 = residue_count(seq2, m);
    start_pair(seq1.data(), seq2.data(), costs);
    forward_pass(seq1_, seq2_, n, m);
    reverse_pass(seq1_, seq2_);
    print_ptr_ = 1;
    last_print_ = 0;
    maxscore_ = diff(sb1_ - 1, sb2_ - 1, se1_ - sb1_ + 1, se2_ - sb2_ + 1, 0, 0);
    float mm_score = tracepath(sb1_, sb2_);
    if (result.len1 == 0 || result.len2 == 0)
        mm_score = 0.0f;
    else
        mm_score /= static_cast<float>(std::min(result.len1, result.len2));
    result.mm_score = mm_score;
    result.maxscore = maxscore_;
    result.se1 = se1_;
    result.se2 = se2_;
    result.sb1 = sb1_;
    result.sb2 = sb2_;
    return result;
}

double full_pair_distance(float mm_score) {
    return (100.0 - static_cast<double>(mm_score)) / 100.0;
}

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

namespace {

// What the stage needs to know about one pair to report it and store its distance.
struct FullPairOutcome {
    bool aligned = false; // false: a sequence is empty, the distance is 1.0 without a report
    GapCosts costs;
    FullPairResult result;
    std::vector<int> path; // entries 0..print_ptr - 1 of the path, kept only for the debug report
};

// An outcome sent between the processes of a job.
void pack(Packer& packer, const FullPairOutcome& outcome) {
    packer.put(outcome.aligned);
    packer.put(outcome.costs);
    packer.put(outcome.result);
    packer.put_vector(outcome.path);
}
void unpack(Unpacker& unpacker, FullPairOutcome& outcome) {
    outcome.aligned = unpacker.get<bool>();
    outcome.costs = unpacker.get<GapCosts>();
    outcome.result = unpacker.get<FullPairResult>();
    outcome.path = unpacker.get_vector<int>();
}

// Aligns store sequences i and j (from 1) in the aligner's work space. Pure in the pair.
FullPairOutcome align_full_pair(FullPairAligner& aligner, const SequenceStore& store,
                                const FullPairParams& params, int i, int j) {
    FullPairOutcome outcome;
    const int n = store.seqlen_array[at(i)];
    const int m = store.seqlen_array[at(j)];
    if (n == 0 || m == 0) return outcome;
    outcome.aligned = true;
    outcome.costs = pairwise_gap_costs(params.dnaflag, params.pw_go_penalty, params.pw_ge_penalty,
                                       params.chosen, n, m);
    outcome.result =
        aligner.align(store.seq_array[at(i)], n, store.seq_array[at(j)], m, outcome.costs);
    return outcome;
}

// Stores the distance of pair (i, j) and prints its report; `path` holds at least `path_end`
// entries (the path is printed from entry 1 with debug > 1).
void report_full_pair(Reporter& reporter, DistanceTable& tmat, int debug, int i, int j,
                      const FullPairOutcome& outcome, const std::vector<int>& path, int path_end) {
    if (!outcome.aligned) {
        tmat[at(i)][at(j)] = 1.0;
        tmat[at(j)][at(i)] = 1.0;
        return;
    }
    const FullPairResult& r = outcome.result;
    if (debug > 1) reporter.print("go %d ge %d\n", outcome.costs.g, outcome.costs.gh);
    const double distance = full_pair_distance(r.mm_score);
    tmat[at(i)][at(j)] = distance;
    tmat[at(j)][at(i)] = distance;
    if (debug > 1) {
        for (int k = 1; k < path_end; ++k) reporter.print("%d ", path[at(k)]);
        const int shorter = std::min(r.len1, r.len2);
        // A pair without residues has no per-residue score.
        const int comp = shorter > 0 ? r.maxscore / (100 * shorter) : 0;
        reporter.print("Sequences (%d:%d) Aligned. Score: %d CompScore:  %d\n", i, j,
                       static_cast<int>(r.mm_score), comp);
    } else {
        reporter.info("Sequences (%d:%d) Aligned. Score:  %d", i, j, static_cast<int>(r.mm_score));
    }
}

struct PairNumbers {
    int i, j;
};

} // namespace

FullPairParams full_pair_params(const Settings& settings) {
    FullPairParams params;
    params.dnaflag = settings.dnaflag;
    params.pw_go_penalty = settings.pw_go_penalty;
    params.pw_ge_penalty = settings.pw_ge_penalty;
    params.debug = settings.debug;
    return params;
}

int pairalign(const SequenceStore& store, const FullPairParams& params, DistanceTable& tmat,
              Reporter& reporter, int istart, int iend, int jstart, int jend, unsigned threads,
              Progress& progress) {
    const int nseqs = store.nseqs;
    const int debug = params.debug;
    const WorkingMatrix& matrix = params.matrix;

    int longest = 0;
    for (int i = 1; i <= nseqs; ++i) longest = std::max(longest, store.seqlen_array[at(i)]);
    // The kernels' instruction set, chosen once for every worker.
    const SimdLevel level = full_pair_simd_level();
    const bool narrow = full_pair_narrow_lanes();

    long pairs = 0;
    for (int si = std::max(istart, 0); si < nseqs && si < iend; ++si)
        pairs += std::max(0, std::min(nseqs, jend) - std::max(si + 1, jstart + 1));
    const ProgressStage stage(progress, "Pairwise alignments", pairs);

    if (threads <= 1 && !stage_open()) {
        // The reference: one pair after the other in one work space.
        FullPairAligner aligner(matrix, longest, level, narrow);
        for (int si = std::max(istart, 0); si < nseqs && si < iend; ++si) {
            for (int sj = std::max(si + 1, jstart + 1); sj < nseqs && sj < jend; ++sj) {
                const FullPairOutcome outcome =
                    align_full_pair(aligner, store, params, si + 1, sj + 1);
                report_full_pair(reporter, tmat, debug, si + 1, sj + 1, outcome, aligner.path(),
                                 aligner.print_ptr());
                progress.advance();
            }
        }
        return 1;
    }

    // Batches of pairs in the reference order: the pairs of a batch are aligned at once, each
    // worker in its own work space, then reported and stored one after the other in that order.
    // In a job of several processes the batches are spread over them as well.
    auto batches = distributed_batches<PairNumbers, FullPairOutcome>(
        threads, [&]() { return FullPairAligner(matrix, longest, level, narrow); },
        [&](FullPairAligner& aligner, const PairNumbers& p) {
            FullPairOutcome outcome = align_full_pair(aligner, store, params, p.i, p.j);
            if (debug > 1 && outcome.aligned)
                outcome.path.assign(aligner.path().begin(),
                                    aligner.path().begin() + aligner.print_ptr());
            return outcome;
        },
        [&](const PairNumbers& p, const FullPairOutcome& outcome) {
            report_full_pair(reporter, tmat, debug, p.i, p.j, outcome, outcome.path,
                             static_cast<int>(outcome.path.size()));
            progress.advance();
        });
    for (int si = std::max(istart, 0); si < nseqs && si < iend; ++si)
        for (int sj = std::max(si + 1, jstart + 1); sj < nseqs && sj < jend; ++sj)
            batches.add({si + 1, sj + 1});
    batches.finish();
    return 1;
}

} // namespace malvorn
