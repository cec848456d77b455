// The full pairwise kernels on 4 int lanes and on 8 lanes of 16 bits (SSE4.1). This file alone
// is built for SSE4.1; the program calls it only on processors that run it.
#include <immintrin.h>

#include <cstdint>

#include "pairwise/full_pairwise_kernels.h"

namespace malvorn {

namespace {

struct Sse41 {
    using R = __m128i;
    using T = int;
    static constexpr int W = 4;
    static constexpr int H = 4; // with 4 lanes the half of the scan is the whole vector
    // Far below every value a pass forms, and W gh below it still an int.
    static constexpr int far_below = -(1 << 30);
    static R load(const int* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(int* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    // Scores of int or 16-bit rows, widened.
    static R load_scores(const int* p) { return load(p); }
    static R load_scores(const std::int16_t* p) {
        return _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static R set1(int v) { return _mm_set1_epi32(v); }
    static R add(R a, R b) { return _mm_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm_sub_epi32(a, b); }
    static R max(R a, R b) { return _mm_max_epi32(a, b); }
    // Lanes prev[3], cur[0..2]: one lane in from prev; and k lanes in.
    static R shift_in1(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 12); }
    template <int k> static R in_half_shift(R prev, R cur) {
        return _mm_alignr_epi8(cur, prev, 16 - 4 * k);
    }
    static R from_low_half(R, R cur) { return cur; } // not used with 4 lanes
    static R last(R v) { return _mm_shuffle_epi32(v, 0xFF); }
    static R steps(int gh) { return _mm_mullo_epi32(set1(gh), _mm_setr_epi32(0, 1, 2, 3)); }
    static R half_steps(int gh) { return _mm_set1_epi32(gh); } // not used with 4 lanes
    static bool any_greater(R a, R b) {
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, b))) != 0;
    }
};

// 8 lanes of 16 bits, sums and differences saturating.
struct Sse41Narrow {
    using R = __m128i;
    using T = std::int16_t;
    static constexpr int W = 8;
    static constexpr int H = 8;
    // The bottom of the range: a difference from it stays there.
    static constexpr int far_below = INT16_MIN;
    static R load(const T* p) { return _mm_loadu_si128(reinterpret_cast<const R*>(p)); }
    static void store(T* p, R v) { _mm_storeu_si128(reinterpret_cast<R*>(p), v); }
    static R load_scores(const T* p) { return load(p); }
    static R set1(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static R add(R a, R b) { return _mm_adds_epi16(a, b); }
    static R sub(R a, R b) { return _mm_subs_epi16(a, b); }
    static R max(R a, R b) { return _mm_max_epi16(a, b); }
    // Lanes prev[7], cur[0..6]; and k lanes in.
    static R shift_in1(R prev, R cur) { return _mm_alignr_epi8(cur, prev, 14); }
    template <int k> static R in_half_shift(R prev, R cur) {
        return _mm_alignr_epi8(cur, prev, 16 - 2 * k);
    }
    static R from_low_half(R, R cur) { return cur; } // not used with 8 lanes
    static R last(R v) { return _mm_shuffle_epi8(v, _mm_set1_epi16(0x0F0E)); }
    static R steps(int gh) {
        return _mm_mullo_epi16(set1(gh), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static R half_steps(int gh) { return set1(gh); } // not used with 8 lanes
    static bool any_greater(R a, R b) { return _mm_movemask_epi8(_mm_cmpgt_epi16(a, b)) != 0; }
};

} // namespace

extern const FullPairKernels full_pair_kernels_sse41;
const FullPairKernels full_pair_kernels_sse41 = {
    kernels_detail::global_rows<Sse41>,         kernels_detail::local_forward<Sse41>,
    kernels_detail::local_reverse<Sse41>,       kernels_detail::global_rows<Sse41Narrow>,
    kernels_detail::local_forward<Sse41Narrow>, kernels_detail::local_reverse<Sse41Narrow>,
};

} // namespace malvorn
