// The one-cell row loops of the profile aligner and the choice of its row kernels.
//
// Contents: scalar_forward_cells, scalar_reverse_cells, scalar_forward_row, scalar_reverse_row,
// profile_row_kernels.
#include "multiple/profile_dp_simd.h"

namespace malvorn {

// Defined in the kernel files, each built for its instruction set.
extern const ProfileRowKernels profile_row_kernels_sse41;
extern const ProfileRowKernels profile_row_kernels_avx2;

// Carries the row's state rightwards: on entry h and f are the new best score and the score ending
// in a gap along profile 2 at column from - 1, and sd is the previous row's h there. A vector
// kernel can therefore enter mid-row with its last lanes. Nothing runs when from exceeds N.
void scalar_forward_cells(const ProfileRowPass& p, int from, int h, int f, int sd) {
    int* __restrict hh = p.h;
    int* __restrict dd = p.d;
    const int* __restrict sc = p.sc;
    const int* __restrict o2 = p.o2;
    const int* __restrict e2 = p.e2;
    const int* __restrict m2 = p.m2;
    const int o1 = p.o1_along;
    const int m1 = p.m1;
    const int o1_across = p.o1_across;
    const int e1 = p.e1_across;
    for (int j = from; j <= p.N; ++j) {
        // m1 is -1 or 0, so an end row charges nothing. With h 100, f 60, opening 50 and extension
        // 5, f becomes max(55, 45) = 55; with m1 0 it becomes 100.
        int g = (o2[j] + o1) & m1;
        int x = e2[j] & m1;
        h = h - g - x;
        f = f - x;
        if (h > f) f = h;

        g = (o2[j] + o1_across) & m2[j];
        x = e1 & m2[j];
        // hh[j] still holds the previous row's score here, so this opens a gap along profile 1
        // while dd[j] extends one.
        h = hh[j] - g - x;
        int e = dd[j] - x;
        if (h > e) e = h;

        h = sd + sc[j];
        if (f > h) h = f;
        if (e > h) h = e;

        // Saved before the overwrite, as the next column's diagonal step needs the previous row's
        // score.
        sd = hh[j];
        hh[j] = h;
        dd[j] = e;
    }
}

// Runs right to left down to column 0. t is the opening already contained in f.
void scalar_reverse_cells(const ProfileRowPass& p, int from, int h, int f, int t, int sd) {
    int* __restrict rr = p.h;
    int* __restrict ss = p.d;
    int* __restrict gs = p.s;
    const int* __restrict sc = p.sc;
    const int* __restrict o2 = p.o2;
    const int* __restrict e2 = p.e2;
    const int* __restrict m2 = p.m2;
    const int o1 = p.o1_along;
    const int m1 = p.m1;
    const int o1_down = p.o1_across;
    const int e1_down = p.e1_across;
    const int o1_below = p.o1_below;
    if (p.first) {
        // The row next to the end: the gaps along profile 1 start here, nothing to give back.
        for (int j = from; j >= 0; --j) {
            int g = (o2[j + 1] + o1) & m1;
            int x = e2[j + 1] & m1;
            h = h - g - x;
            // A gap's opening belongs to its leftmost column, so extending left swaps the old
            // opening t for g: f -60, x 5, g 40, t 50 gives -55.
            f = f - x - g + t;
            if (h > f) f = h;
            t = g;

            g = (o1_down + o2[j]) & m2[j];
            x = e1_down & m2[j];
            h = rr[j] - g - x;
            int e = ss[j] - x;
            if (h > e) e = h;

            h = sd + sc[j + 1];
            if (f > h) h = f;
            if (e > h) h = e;

            sd = rr[j];
            rr[j] = h;
            ss[j] = e;
        }
        return;
    }
    for (int j = from; j >= 0; --j) {
        int g = (o2[j + 1] + o1) & m1;
        int x = e2[j + 1] & m1;
        h = h - g - x;
        f = f - x - g + t;
        if (h > f) f = h;
        t = g;

        g = (o1_down + o2[j]) & m2[j];
        x = e1_down & m2[j];
        h = rr[j] - g - x;
        // The same swap between rows: the opening charged in the row below is returned and this
        // row's g is charged instead.
        int e = ss[j] - x - g + ((o1_below + o2[j]) & m2[j]);
        // Written only here; a pass with first set leaves gs untouched.
        gs[j] = g;
        if (h > e) e = h;

        h = sd + sc[j + 1];
        if (f > h) h = f;
        if (e > h) h = e;

        sd = rr[j];
        rr[j] = h;
        ss[j] = e;
    }
}

void scalar_forward_row(const ProfileRowPass& p) {
    const int sd = p.h[0];
    p.h[0] = p.boundary;
    scalar_forward_cells(p, 1, p.boundary, p.f_start, sd);
}

void scalar_reverse_row(const ProfileRowPass& p) {
    const int sd = p.h[p.N];
    p.h[p.N] = p.boundary;
    // f_start cancels at the first column: f there is boundary - x - g, equal to the newly opened
    // gap.
    scalar_reverse_cells(p, p.N - 1, p.boundary, p.boundary - p.f_start, p.f_start, sd);
}

// Does not test the processor, so the caller must pass a level it supports; null selects the
// one-cell loops.
const ProfileRowKernels* profile_row_kernels(SimdLevel level) {
    switch (level) {
    case SimdLevel::avx2:
        return &profile_row_kernels_avx2;
    case SimdLevel::sse41:
        return &profile_row_kernels_sse41;
    case SimdLevel::scalar:
        break;
    }
    return nullptr;
}

} // namespace malvorn
