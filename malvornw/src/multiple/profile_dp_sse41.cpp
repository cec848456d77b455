// The profile aligner's row kernels on 4 int lanes (SSE4.1). This file alone is built for
// SSE4.1; the program calls it only on processors that run it.
#include <immintrin.h>

#include <climits>

#include "multiple/profile_dp_kernels.h"

namespace malvorn {

namespace {

struct Sse41 {
    using R = __m128i;
    static constexpr int W = 4;
    static R load(const int* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(int* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R set1(int v) { return _mm_set1_epi32(v); }
    static R add(R a, R b) { return _mm_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm_sub_epi32(a, b); }
    static R max(R a, R b) { return _mm_max_epi32(a, b); }
    static R band(R a, R b) { return _mm_and_si128(a, b); }
    // Lanes prev[3], cur[0..2].
    static R shift_in1(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 12); }
    // Lanes cur[1..3], next[0].
    static R shift_out1(R cur, R next) { return _mm_alignr_epi8(next, cur, 4); }
    // Lane j: the highest of lanes 0..j.
    static R prefix_max(R v) {
        const R low = _mm_set1_epi32(INT_MIN);
        v = max(v, _mm_alignr_epi8(v, low, 12));
        return max(v, _mm_alignr_epi8(v, low, 8));
    }
    // Lane j: the highest of lanes j..3.
    static R suffix_max(R v) {
        const R low = _mm_set1_epi32(INT_MIN);
        v = max(v, _mm_alignr_epi8(low, v, 4));
        return max(v, _mm_alignr_epi8(low, v, 8));
    }
    static R last(R v) { return _mm_shuffle_epi32(v, 0xFF); }
    static R first(R v) { return _mm_shuffle_epi32(v, 0x00); }
    static int last_lane(R v) { return _mm_extract_epi32(v, 3); }
    static int first_lane(R v) { return _mm_cvtsi128_si32(v); }
};

} // namespace

extern const ProfileRowKernels profile_row_kernels_sse41;
const ProfileRowKernels profile_row_kernels_sse41 = {
    profile_kernels_detail::forward_row<Sse41>,
    profile_kernels_detail::reverse_row<Sse41>,
    nullptr,
};

} // namespace malvorn
