// The profile aligner's row kernels on 8 int lanes (AVX2). This file alone is built for AVX2;
// the program calls it only on processors that run it.
#include <immintrin.h>

#include <climits>

#include "multiple/profile_dp_kernels.h"

namespace malvorn {

namespace {

struct Avx2 {
    using R = __m256i;
    static constexpr int W = 8;
    static R load(const int* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static void store(int* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    static R set1(int v) { return _mm256_set1_epi32(v); }
    static R add(R a, R b) { return _mm256_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm256_sub_epi32(a, b); }
    static R max(R a, R b) { return _mm256_max_epi32(a, b); }
    static R band(R a, R b) { return _mm256_and_si256(a, b); }
    // Lanes prev[7], cur[0..6].
    static R shift_in1(R prev, R cur) {
        return _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 12);
    }
    // Lanes cur[1..7], next[0].
    static R shift_out1(R cur, R next) {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(cur, next, 0x21), cur, 4);
    }
    // Lane j: the highest of lanes 0..j; within each half of 4 lanes, then the low half's
    // lane 3 over the high half (the low lanes meet lane 0, already in their maximum).
    static R prefix_max(R v) {
        const R low = _mm256_set1_epi32(INT_MIN);
        v = max(v, _mm256_alignr_epi8(v, low, 12));
        v = max(v, _mm256_alignr_epi8(v, low, 8));
        return max(v, _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3)));
    }
    // Lane j: the highest of lanes j..7; within each half, then the high half's lane 4 over the
    // low half (the high lanes meet lane 7, already in their maximum).
    static R suffix_max(R v) {
        const R low = _mm256_set1_epi32(INT_MIN);
        v = max(v, _mm256_alignr_epi8(low, v, 4));
        v = max(v, _mm256_alignr_epi8(low, v, 8));
        return max(v, _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(4, 4, 4, 4, 7, 7, 7, 7)));
    }
    static R last(R v) { return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7)); }
    static R first(R v) { return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(0)); }
    static int last_lane(R v) { return _mm256_extract_epi32(v, 7); }
    static int first_lane(R v) { return _mm_cvtsi128_si32(_mm256_castsi256_si128(v)); }
    static R mullo(R a, R b) { return _mm256_mullo_epi32(a, b); }
    // A record's cells in four registers: 0..7, 8..15, 16..23 and the last eight (cells 24 to
    // 32 of them), looked up by lane permutes.
    struct Table {
        R low, mid, high, last;
        R last_start;
    };
    static Table cell_table(const int* a, int cells) {
        return {load(a), load(a + 8), load(a + 16), load(a + cells - 8), set1(cells - 8)};
    }
    // Lane j: a[index[j]]; a permute reads the low 3 bits of each index, and the registers
    // further up take the lanes whose index reaches them.
    static R lookup(const Table& t, R index) {
        R r = _mm256_permutevar8x32_epi32(t.low, index);
        r = _mm256_blendv_epi8(r, _mm256_permutevar8x32_epi32(t.mid, index),
                               _mm256_cmpgt_epi32(index, set1(7)));
        r = _mm256_blendv_epi8(r, _mm256_permutevar8x32_epi32(t.high, index),
                               _mm256_cmpgt_epi32(index, set1(15)));
        const R from_last = sub(index, t.last_start);
        return _mm256_blendv_epi8(r, _mm256_permutevar8x32_epi32(t.last, from_last),
                                  _mm256_cmpgt_epi32(from_last, set1(-1)));
    }
    // x / 10 truncated toward zero, as the compiler divides: the high half of x times
    // 0x66666667 shifted right by 2, plus 1 where x is negative.
    static R div10(R x) {
        const R magic = set1(0x66666667);
        const R even = _mm256_srli_epi64(_mm256_mul_epi32(x, magic), 32);
        const R odd = _mm256_mul_epi32(_mm256_srli_epi64(x, 32), magic);
        const R high = _mm256_blend_epi32(even, odd, 0xAA);
        return sub(_mm256_srai_epi32(high, 2), _mm256_srai_epi32(x, 31));
    }
};

} // namespace

extern const ProfileRowKernels profile_row_kernels_avx2;
const ProfileRowKernels profile_row_kernels_avx2 = {
    profile_kernels_detail::forward_row<Avx2>,
    profile_kernels_detail::reverse_row<Avx2>,
    profile_kernels_detail::column_scores<Avx2>,
};

} // namespace malvorn
