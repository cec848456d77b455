// Vector kernels of the full pairwise method: the rows of the forward pass, the reverse pass and
// the two halves of the path recovery, each several cells at once, with the instruction set
// chosen when the program runs.
//
// Contents: SimdLevel, simd_level_name, supported_simd_level, full_pair_simd_level,
// full_pair_narrow_lanes, RowPassOf, RowPass, NarrowRowPass, FullPairKernels, full_pair_kernels.
//
// The kernels give every cell exactly the value of the one-cell-at-a-time loops of
// full_pairwise.cpp (the integer sums and maxima are the same, only taken several at a time), so
// the best cells, their ties and the paths are those loops' own. They need a gap opening and an
// extension cost that are not negative and values that stay well inside the int range; the
// aligner checks a bound per pair and keeps the plain loops otherwise.
//
// Each level has two sets: one on int lanes, and one on twice as many 16-bit lanes whose sums
// saturate. The aligner takes the narrow set for a pair only where every value stays inside the
// 16-bit range (see FullPairAligner), so that there too every value is the one-cell loops' own.
//
// This header holds only declarations and plain structs: the kernel files are built for other
// instruction sets, and no inline code may be shared between them and the rest of the program.
#pragma once

#include <cstdint>

namespace malvorn {

// The instruction sets the kernels are built for, from the plain loops up.
enum class SimdLevel { scalar = 0, sse41 = 1, avx2 = 2 };

// "scalar", "sse41" or "avx2".
const char* simd_level_name(SimdLevel level);

// The highest level this processor runs.
SimdLevel supported_simd_level();

// The level the full pairwise stage uses: the highest the processor runs, lowered to the one
// MALVORNW_SIMD names ("scalar", "sse41", "avx2", or "sse41-32", "avx2-32" for that level on
// int lanes only) when it is set to one of them. A level above what the processor runs gives the
// highest it runs; other values are ignored.
SimdLevel full_pair_simd_level();

// Whether the full pairwise stage may use the 16-bit lanes: false only when MALVORNW_SIMD is
// "sse41-32" or "avx2-32".
bool full_pair_narrow_lanes();

// Rows of the dynamic programming over columns 1..N of HH / DD (entry 0 is the boundary column).
// Row i (from 0) reads its residue scores from rows[i][1..N] and starts with a boundary cell of
// value t0 + i * t_step and a gap of the first kind of value (that) - f_gap; the cell above-left
// of column 1 is the value HH[0] held before the row. The last row ends in HH (unless the reverse
// pass stops within a row). HH, DD, spare and every rows[i] must hold N + 16 entries (the cells
// past N are work space). T is the lane type: int, or std::int16_t for the narrow kernels. The
// int kernels read 16-bit score rows instead when short_rows is set (rows then unused).
template <class T> struct RowPassOf {
    T* HH = nullptr;
    T* spare = nullptr; // N + 16 entries of work space
    T* DD = nullptr;
    int N = 0;
    const T* const* rows = nullptr;
    const std::int16_t* const* short_rows = nullptr;
    int R = 0;
    int t0 = 0, t_step = 0, f_gap = 0;
    int g = 0, gh = 0;
};
using RowPass = RowPassOf<int>;
using NarrowRowPass = RowPassOf<std::int16_t>;

struct FullPairKernels {
    // The rows of a global alignment (the halves of the path recovery).
    void (*global_rows)(const RowPass& pass);
    // The rows of the forward pass: scores floored at 0; the first highest cell above 0 in row
    // order. best is 0 and row / col -1 when no cell is above 0 (row from 0, col from 1).
    void (*local_forward)(const RowPass& pass, int& best, int& row, int& col);
    // The rows of the reverse pass: the running highest cell in scan order, stopping at the
    // first cell that reaches maxscore. row / col -1 when no cell is above 0.
    void (*local_reverse)(const RowPass& pass, int maxscore, int& row, int& col);
    // The same on 16-bit lanes with saturating sums: a sum beyond the range stays at its end.
    void (*narrow_global_rows)(const NarrowRowPass& pass);
    void (*narrow_local_forward)(const NarrowRowPass& pass, int& best, int& row, int& col);
    void (*narrow_local_reverse)(const NarrowRowPass& pass, int maxscore, int& row, int& col);
};

// The kernels of a level; null for SimdLevel::scalar.
const FullPairKernels* full_pair_kernels(SimdLevel level);

} // namespace malvorn
