// The full pairwise kernels on 4 int lanes (SSE4.1). This file alone is built for SSE4.1; the
// program calls it only on processors that run it.
#include <immintrin.h>

#include "pairwise/full_pairwise_kernels.h"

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
    // Lanes prev[3], cur[0..2] (one lane in from prev) and prev[2..3], cur[0..1]; with 4 lanes
    // the half of the scan is the whole vector.
    static R shift_in1(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 12); }
    static R in_half_shift1(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 12); }
    static R in_half_shift2(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 8); }
    static R from_low_half(R cur) { return cur; } // not used with 4 lanes
    static R last(R v) { return _mm_shuffle_epi32(v, 0xFF); }
    static R steps(int gh) { return _mm_setr_epi32(0, gh, 2 * gh, 3 * gh); }
    static R half_steps(int gh) { return _mm_set1_epi32(gh); } // not used with 4 lanes
    static bool any_greater(R a, R b) {
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, b))) != 0;
    }
};

} // namespace

extern const FullPairKernels full_pair_kernels_sse41;
const FullPairKernels full_pair_kernels_sse41 = {
    kernels_detail::global_rows<Sse41>,
    kernels_detail::local_forward<Sse41>,
    kernels_detail::local_reverse<Sse41>,
};

} // namespace malvorn
