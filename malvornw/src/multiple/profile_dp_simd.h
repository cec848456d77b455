// Vector kernels of the profile aligner: one row of the forward half or of the reverse half,
// several columns at once, with the instruction set chosen when the program runs.
//
// Contents: ProfileRowPass, scalar_forward_cells, scalar_reverse_cells, scalar_forward_row,
// scalar_reverse_row, ColumnScorePass, ProfileRowKernels, profile_row_kernels.
//
// The kernels give every cell exactly the value of the one-cell-at-a-time loops (the scalar
// functions below, which the kernels also use for the columns left over after their last whole
// vector): the integer sums and maxima are the same, only grouped otherwise. They need gap
// openings that are not negative and values well inside the int range; ProfileDp checks both
// for its profiles and keeps the scalar rows otherwise.
//
// This header holds only declarations and plain structs: the kernel files are built for other
// instruction sets, and no inline code may be shared between them and the rest of the program.
#pragma once

#include "pairwise/full_pairwise_simd.h"

namespace malvorn {

// One row of a half over columns 0..N of the rows h, d (and s). Columns are relative to the
// segment: entry j of o2, e2, m2 is profile 2's opening, extension and charge mask of the record
// the row's column j stands for.
//
// Forward row (h = HH, d = DD, columns left to right): h[0] becomes `boundary`, the gap along
// profile 2 starts as `f_start`; a cell (j) charges (o2[j] + o1_along) & m1 and e2[j] & m1 for
// the gap along profile 2 and (o2[j] + o1_across) & m2[j], e1_across & m2[j] for the gap along
// profile 1, and adds sc[j] to the cell above-left.
//
// Reverse row (h = RR, d = SS, s = gS, columns right to left): h[N] becomes `boundary`, the
// opening the gap along profile 2 was charged with starts as `f_start`; column j charges
// (o2[j + 1] + o1_along) & m1, e2[j + 1] & m1 along profile 2 and (o1_across + o2[j]) & m2[j],
// e1_across & m2[j] along profile 1, adds sc[j + 1] to the cell below-right, and (but on the
// pass's first row) gives back the opening of the row below, (o1_below + o2[j]) & m2[j], and
// stores the opening it charged in s[j].
//
// The kernels also read the running sums of the extensions along profile 2 (zero arrays where
// m1 is 0): forward, sum[j] = e2[1] + ... + e2[j] and fall[j] = sum[j - 1] - o2[j] for
// j = 1..N; reverse, sum[j] = e2[j + 1] + ... + e2[N] for j = 0..N and fall[j] = sum[j] +
// o2[j + 1] for j = 0..N - 1. The scalar rows do not read them.
struct ProfileRowPass {
    int N = 0;
    int* h = nullptr;
    int* d = nullptr;
    int* s = nullptr;        // reverse only
    const int* sc = nullptr; // column scores of the row, entries 1..N
    const int* o2 = nullptr;
    const int* e2 = nullptr;
    const int* m2 = nullptr;
    const int* sum = nullptr;
    const int* fall = nullptr;
    int o1_along = 0, m1 = 0;
    int o1_across = 0, e1_across = 0;
    int o1_below = 0;   // reverse only
    bool first = false; // reverse only: the pass's first row
    int boundary = 0, f_start = 0;
};

// The one-cell loops from a column on: forward over columns from..N with h, f the values of
// column from - 1 and sd the value h[from - 1] held before the row; reverse over columns
// from..0 with h, f of column from + 1, t the opening charged there and sd the old h[from + 1].
void scalar_forward_cells(const ProfileRowPass& p, int from, int h, int f, int sd);
void scalar_reverse_cells(const ProfileRowPass& p, int from, int h, int f, int t, int sd);
// A whole row, one cell at a time.
void scalar_forward_row(const ProfileRowPass& p);
void scalar_reverse_row(const ProfileRowPass& p);

// The column scores of one profile-1 record (its `cells` score cells in a, 24 to 32 of them)
// against columns 1..N of profile 2: out[j] = (sum of the products) / 10, the products and sum
// taken modulo 2^32 and the division truncating toward zero. The products are those of every
// cell r, a[r] x dense[r x stride + j], when `dense` is set; else those of up to four cells
// per column, a[cell[k][j]] x value[k][j] for k < slots; with `whole` (one cell of 10 a column,
// slots 1) out[j] = a[cell[0][j]] itself.
struct ColumnScorePass {
    const int* a = nullptr;
    int cells = 0;
    int N = 0;
    int slots = 1;
    bool whole = false;
    const int* cell[4] = {};
    const int* value[4] = {};
    const int* dense = nullptr;
    int stride = 0;
    int* out = nullptr;
};

struct ProfileRowKernels {
    void (*forward_row)(const ProfileRowPass& p);
    void (*reverse_row)(const ProfileRowPass& p);
    // Null where the instruction set has no lane permutes to look the cells up with.
    void (*column_scores)(const ColumnScorePass& p);
};

// The kernels of a level; null for SimdLevel::scalar.
const ProfileRowKernels* profile_row_kernels(SimdLevel level);

} // namespace malvorn
