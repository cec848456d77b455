// The row loops of the full pairwise kernels, written once over a vector type V of W lanes of
// type V::T (int, or std::int16_t with saturating sums) and built by each kernel file for its
// instruction set (included only by those files).
//
// Contents: rows_of, row_pass, NoTrack, ForwardTrack, ReverseTrack, the three entry points.
//
// Columns are taken W at a time in their own order. For a chunk of columns c0..c0 + W - 1:
//   e = max(DD - gh, above - open) and t = max(above-left + score, e) (and 0 in the forward
//   pass) are independent per column; the gap of the first kind f then follows
//   f[c] = max(f[c - 1] - gh, h[c - 1] - open) with h = max(t, f). As the opening cost is not
//   below the extension cost, h[c - 1] - open only beats f[c - 1] - gh where t gave h, so
//   f[c] = max(f[c - 1] - gh, t[c - 1] - open): a running maximum with a fall of gh per column,
//   taken over the lanes in log2 W shifted steps (within each half of V::H lanes, then from the
//   low half to the high one), with f of the chunk's first column carried from the chunk before.
//   Each value is then the one the one-cell loop forms, with no other sums than ones within the
//   bound the aligner checks (values within a half of the int range, a fall of at most W gh on
//   top). Lanes past N compute work values that no column up to N reads.
//
// On 16-bit lanes a sum that leaves the range stays at its end. Below the range that changes
// nothing: such a value only meets maxima and further falls on its way to a cell whose own value
// the aligner has bounded inside the range, so the cell keeps its value. Above it the aligner
// either knows beforehand that no sum gets there (the reverse pass and the path recovery, bounded
// by the best score) or sees it afterwards (the forward pass: a cell at the top of the range).
#pragma once

#include <cstdint>
#include <type_traits>

#include "pairwise/full_pairwise_simd.h"

namespace malvorn::kernels_detail {

// The rows of a pass over score rows of type S.
template <class V, bool Floor, class S, class Track>
void rows_of(const RowPassOf<typename V::T>& p, const S* const* score_rows, Track& track) {
    using R = typename V::R;
    using T = typename V::T;
    constexpr int W = V::W;
    T* const HH = p.HH;
    T* const DD = p.DD;
    const int N = p.N;
    const R vgh = V::set1(p.gh);
    const R vgh2 = V::set1(2 * p.gh);
    const R vgh4 = V::set1(4 * p.gh);
    const R vopen = V::set1(p.g + p.gh);
    const R vfar = V::set1(V::far_below);
    const R zero = V::set1(0);
    const R chunk_fall = V::set1(W * p.gh);
    const R lane_fall = V::steps(p.gh); // lane j: j gh
    const R half_fall = V::half_steps(p.gh);
    // Row i reads the row above from `from` and writes its own into `to`, so that the cells
    // above-left are one entry before those above, unchanged; the two rows swap every row.
    T* from = HH;
    T* to = p.spare;
    for (int i = 0; i < p.R; ++i) {
        const S* const scores = score_rows[i];
        const int t0 = p.t0 + i * p.t_step;
        // f of the chunk's first column, max(f - gh, h - open) from the boundary cell.
        const int f_first = t0 - p.f_gap - p.gh;
        const int f_opened = t0 - p.g - p.gh;
        R first_f = V::set1(f_first > f_opened ? f_first : f_opened);
        to[0] = static_cast<T>(t0);
        for (int c = 1; c <= N; c += W) {
            const R above = V::load(from + c);
            const R e = V::max(V::sub(V::load(DD + c), vgh), V::sub(above, vopen));
            V::store(DD + c, e);
            R t = V::max(V::add(V::load(from + c - 1), V::load_scores(scores + c)), e);
            if constexpr (Floor) t = V::max(t, zero);
            // u[j]: the best of t[k] - (j - k) gh over the chunk's lanes k <= j.
            R u = V::max(t, V::sub(V::template in_half_shift<1>(vfar, t), vgh));
            u = V::max(u, V::sub(V::template in_half_shift<2>(vfar, u), vgh2));
            if constexpr (V::H == 8)
                u = V::max(u, V::sub(V::template in_half_shift<4>(vfar, u), vgh4));
            if constexpr (W > V::H) u = V::max(u, V::sub(V::from_low_half(vfar, u), half_fall));
            // f[j] = max(first_f - j gh, u[j - 1] - open); the next chunk's first f follows
            // from the last lane, off the row's chain of dependent steps but for one maximum.
            const R f = V::max(V::sub(first_f, lane_fall), V::sub(V::shift_in1(vfar, u), vopen));
            const R h = V::max(t, f);
            V::store(to + c, h);
            if (!track.chunk(h, i, c, N)) return;
            first_f = V::max(V::sub(first_f, chunk_fall), V::sub(V::last(u), vopen));
        }
        T* const done = to;
        to = from;
        from = done;
    }
    // The last row back into HH.
    if (from != HH)
        for (int c = 0; c <= N; ++c) HH[c] = from[c];
}

template <class V, bool Floor, class Track>
void row_pass(const RowPassOf<typename V::T>& p, Track& track) {
    if constexpr (!std::is_same_v<typename V::T, std::int16_t>) {
        if (p.short_rows != nullptr) {
            rows_of<V, Floor>(p, p.short_rows, track);
            return;
        }
    }
    rows_of<V, Floor>(p, p.rows, track);
}

template <class V> struct NoTrack {
    bool chunk(typename V::R, int, int, int) { return true; }
};

// The first cell above the best so far, cell by cell in scan order.
template <class V> struct ForwardTrack {
    int best = 0, row = -1, col = -1;
    typename V::R vbest = V::set1(0);
    bool chunk(typename V::R h, int i, int c0, int N) {
        if (!V::any_greater(h, vbest)) return true;
        typename V::T lanes[V::W];
        V::store(lanes, h);
        const int count = N - c0 + 1 < V::W ? N - c0 + 1 : V::W;
        for (int j = 0; j < count; ++j) {
            if (lanes[j] > best) {
                best = lanes[j];
                row = i;
                col = c0 + j;
            }
        }
        vbest = V::set1(best);
        return true;
    }
};

// The running highest cell in scan order, until one reaches maxscore.
template <class V> struct ReverseTrack {
    int cost = 0, maxscore = 0, row = -1, col = -1;
    typename V::R vcost = V::set1(0);
    bool chunk(typename V::R h, int i, int c0, int N) {
        if (!V::any_greater(h, vcost)) return true;
        typename V::T lanes[V::W];
        V::store(lanes, h);
        const int count = N - c0 + 1 < V::W ? N - c0 + 1 : V::W;
        for (int j = 0; j < count; ++j) {
            if (lanes[j] > cost) {
                cost = lanes[j];
                row = i;
                col = c0 + j;
                if (cost >= maxscore) return false;
            }
        }
        vcost = V::set1(cost);
        return true;
    }
};

template <class V> void global_rows(const RowPassOf<typename V::T>& p) {
    NoTrack<V> track;
    row_pass<V, false>(p, track);
}

template <class V>
void local_forward(const RowPassOf<typename V::T>& p, int& best, int& row, int& col) {
    ForwardTrack<V> track;
    row_pass<V, true>(p, track);
    best = track.best;
    row = track.row;
    col = track.col;
}

template <class V>
void local_reverse(const RowPassOf<typename V::T>& p, int maxscore, int& row, int& col) {
    ReverseTrack<V> track;
    track.maxscore = maxscore;
    row_pass<V, false>(p, track);
    row = track.row;
    col = track.col;
}

} // namespace malvorn::kernels_detail
