// The row loops of the profile aligner's kernels, written once over a vector type V of W int
// lanes and built by each kernel file for its instruction set (included only by those files).
//
// Contents: forward_row, reverse_row, column_scores.
//
// Forward row, a chunk of columns j..j + W - 1 at a time. The gap along profile 1,
// e = max(DD - x', HH - g' - x'), and t = max(above-left + score, e) are independent per column.
// The gap along profile 2 follows f[j] = max(f[j - 1] - x_j, h[j - 1] - g_j - x_j) with
// h = max(t, f); as no opening g is negative, h[j - 1] - g_j only beats f[j - 1] where t gave h,
// so f[j] = max(f[j - 1] - x_j, t[j - 1] - g_j - x_j) (at column 1 h[0] is the boundary itself).
// With X_j = x_1 + ... + x_j that is phi_j = f[j] + X_j = max(phi_{j - 1}, t[j - 1] - g_j +
// X_{j - 1}): a running maximum, taken over the lanes in log2 W shifted steps and carried from
// chunk to chunk in one lane.
//
// Reverse row, the same read from the right: with G_j the opening column j charges along
// profile 2, phi_j = f[j] + G_j = max(phi_{j + 1}, h[j + 1]) - x_j, and as above h[j + 1] may be
// t[j + 1]; with Y_j = x_j + ... + x_{N - 1}, psi_j = phi_j + Y_j = max(psi_{j + 1}, t[j + 1] +
// Y_{j + 1}), a running maximum from the high lanes down.
//
// The columns after the last whole chunk go through the one-cell loop, which takes the state of
// the column before. No value other than the sums with X or Y is formed, and ProfileDp checks
// that those stay inside the int range.
#pragma once

#include "multiple/profile_dp_simd.h"

namespace malvorn::profile_kernels_detail {

template <class V> void forward_row(const ProfileRowPass& p) {
    using R = typename V::R;
    constexpr int W = V::W;
    int* const hh = p.h;
    int* const dd = p.d;
    const int N = p.N;
    const int sd0 = hh[0];
    hh[0] = p.boundary;
    if (N < W) {
        scalar_forward_cells(p, 1, p.boundary, p.f_start, sd0);
        return;
    }
    const R o1x = V::set1(p.o1_across);
    const R e1x = V::set1(p.e1_across);
    const R o1m = V::set1(p.o1_along & p.m1);
    R prev_above = V::set1(sd0); // its last lane: the old h of the column before the chunk
    R prev_t = V::set1(p.boundary);
    R carry = V::set1(p.f_start); // phi of the column before the chunk, in every lane
    R f = carry;
    int j = 1;
    for (; j + W - 1 <= N; j += W) {
        const R above = V::load(hh + j);
        const R m2 = V::load(p.m2 + j);
        const R g2 = V::band(V::add(V::load(p.o2 + j), o1x), m2);
        const R x2 = V::band(e1x, m2);
        const R e = V::max(V::sub(V::load(dd + j), x2), V::sub(V::sub(above, g2), x2));
        const R t = V::max(V::add(V::shift_in1(prev_above, above), V::load(p.sc + j)), e);
        const R b = V::sub(V::add(V::shift_in1(prev_t, t), V::load(p.fall + j)), o1m);
        const R phi = V::max(V::prefix_max(b), carry);
        f = V::sub(phi, V::load(p.sum + j));
        V::store(hh + j, V::max(t, f));
        V::store(dd + j, e);
        carry = V::last(phi);
        prev_t = t;
        prev_above = above;
    }
    if (j <= N) scalar_forward_cells(p, j, hh[j - 1], V::last_lane(f), V::last_lane(prev_above));
}

template <class V> void reverse_row(const ProfileRowPass& p) {
    using R = typename V::R;
    constexpr int W = V::W;
    int* const rr = p.h;
    int* const ss = p.d;
    int* const gs = p.s;
    const int N = p.N;
    const int sd0 = rr[N];
    rr[N] = p.boundary;
    if (N < W) {
        scalar_reverse_cells(p, N - 1, p.boundary, p.boundary - p.f_start, p.f_start, sd0);
        return;
    }
    const R o1x = V::set1(p.o1_across);
    const R e1x = V::set1(p.e1_across);
    const R o1b = V::set1(p.o1_below);
    const R o1m = V::set1(p.o1_along & p.m1);
    R prev_old = V::set1(sd0); // its first lane: the old h of the column after the chunk
    R prev_t = V::set1(p.boundary);
    R carry = V::set1(p.boundary); // psi of the column after the chunk, in every lane
    R f = carry;
    int j = N - 1; // the chunk's highest column
    for (; j - W + 1 >= 0; j -= W) {
        const int c = j - W + 1;
        const R old = V::load(rr + c);
        const R m2 = V::load(p.m2 + c);
        const R o2 = V::load(p.o2 + c);
        const R g2 = V::band(V::add(o2, o1x), m2);
        const R x2 = V::band(e1x, m2);
        R e = V::sub(V::load(ss + c), x2);
        if (!p.first) {
            e = V::add(V::sub(e, g2), V::band(V::add(o1b, o2), m2));
            V::store(gs + c, g2);
        }
        e = V::max(e, V::sub(V::sub(old, g2), x2));
        const R t = V::max(V::add(V::shift_out1(old, prev_old), V::load(p.sc + c + 1)), e);
        const R b = V::add(V::shift_out1(t, prev_t), V::load(p.sum + c + 1));
        const R psi = V::max(V::suffix_max(b), carry);
        f = V::sub(V::sub(psi, V::load(p.fall + c)), o1m);
        V::store(rr + c, V::max(t, f));
        V::store(ss + c, e);
        carry = V::first(psi);
        prev_t = t;
        prev_old = old;
    }
    if (j >= 0) {
        const int t = (p.o2[j + 2] + p.o1_along) & p.m1; // the opening charged at column j + 1
        scalar_reverse_cells(p, j, rr[j + 1], V::first_lane(f), t, V::first_lane(prev_old));
    }
}

// A chunk of columns at a time, the record's cells looked up from registers; the columns after
// the last whole chunk one at a time, with the same sums.
template <class V> void column_scores(const ColumnScorePass& p) {
    using R = typename V::R;
    constexpr int W = V::W;
    const typename V::Table table = V::cell_table(p.a, p.cells);
    const int N = p.N;
    int* const out = p.out;
    int j = 1;
    if (p.dense != nullptr) {
        for (; j + W - 1 <= N; j += W) {
            R sum = V::set1(0);
            for (int r = 0; r < p.cells; ++r)
                sum = V::add(sum, V::mullo(V::set1(p.a[r]), V::load(p.dense + r * p.stride + j)));
            V::store(out + j, V::div10(sum));
        }
        for (; j <= N; ++j) {
            unsigned sum = 0;
            for (int r = 0; r < p.cells; ++r)
                sum += static_cast<unsigned>(p.a[r]) *
                       static_cast<unsigned>(p.dense[r * p.stride + j]);
            out[j] = static_cast<int>(sum) / 10;
        }
        return;
    }
    if (p.whole) {
        const int* const cell = p.cell[0];
        for (; j + W - 1 <= N; j += W) V::store(out + j, V::lookup(table, V::load(cell + j)));
        for (; j <= N; ++j) out[j] = p.a[cell[j]];
        return;
    }
    for (; j + W - 1 <= N; j += W) {
        R sum = V::mullo(V::lookup(table, V::load(p.cell[0] + j)), V::load(p.value[0] + j));
        for (int k = 1; k < p.slots; ++k)
            sum = V::add(
                sum, V::mullo(V::lookup(table, V::load(p.cell[k] + j)), V::load(p.value[k] + j)));
        V::store(out + j, V::div10(sum));
    }
    for (; j <= N; ++j) {
        unsigned sum = 0;
        for (int k = 0; k < p.slots; ++k)
            sum += static_cast<unsigned>(p.a[p.cell[k][j]]) * static_cast<unsigned>(p.value[k][j]);
        out[j] = static_cast<int>(sum) / 10;
    }
}

} // namespace malvorn::profile_kernels_detail
