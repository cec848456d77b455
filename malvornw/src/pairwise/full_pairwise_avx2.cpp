// The full pairwise kernels on 8 int lanes and on 16 lanes of 16 bits (AVX2). This file alone is
// built for AVX2; the program calls it only on processors that run it.
#include <immintrin.h>

#include <cstdint>

#include "pairwise/full_pairwise_kernels.h"

namespace malvorn {

namespace {

struct Avx2 {
    using R = __m256i;
    using T = int;
    static constexpr int W = 8;
    static constexpr int H = 4; // lanes in each half
    // Far below every value a pass forms, and W gh below it still an int.
    static constexpr int far_below = -(1 << 30);
    static R load(const int* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static void store(int* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    // Scores of int or 16-bit rows, widened.
    static R load_scores(const int* p) { return load(p); }
    static R load_scores(const std::int16_t* p) {
        return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static R set1(int v) { return _mm256_set1_epi32(v); }
    static R add(R a, R b) { return _mm256_add_epi32(a, b); }
    static R sub(R a, R b) { return _mm256_sub_epi32(a, b); }
    static R max(R a, R b) { return _mm256_max_epi32(a, b); }
    // Lanes prev[7], cur[0..6]: one lane in from prev.
    static R shift_in1(R prev, R cur) {
        return _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 12);
    }
    // Within each half of 4 lanes, k lanes in: for k = 1 lanes prev[3], cur[0..2] | prev[7],
    // cur[4..6].
    template <int k> static R in_half_shift(R prev, R cur) {
        return _mm256_alignr_epi8(cur, prev, 16 - 4 * k);
    }
    // Lanes cur[0] x 4, cur[3] x 4: the low half's last lane to the high half.
    static R from_low_half(R, R cur) {
        return _mm256_permutevar8x32_epi32(cur, _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3));
    }
    static R last(R v) { return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7)); }
    static R steps(int gh) {
        return _mm256_mullo_epi32(set1(gh), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    // The fall from lane 3 to lanes 4..7; the low lanes take lane 0 at least as far down as
    // their own scan already has it.
    static R half_steps(int gh) {
        return _mm256_mullo_epi32(set1(gh), _mm256_setr_epi32(4, 4, 4, 4, 1, 2, 3, 4));
    }
    static bool any_greater(R a, R b) {
        return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(a, b))) != 0;
    }
};

// 16 lanes of 16 bits, sums and differences saturating.
struct Avx2Narrow {
    using R = __m256i;
    using T = std::int16_t;
    static constexpr int W = 16;
    static constexpr int H = 8;
    // The bottom of the range: a difference from it stays there.
    static constexpr int far_below = INT16_MIN;
    static R load(const T* p) { return _mm256_loadu_si256(reinterpret_cast<const R*>(p)); }
    static void store(T* p, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(p), v); }
    static R load_scores(const T* p) { return load(p); }
    static R set1(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static R add(R a, R b) { return _mm256_adds_epi16(a, b); }
    static R sub(R a, R b) { return _mm256_subs_epi16(a, b); }
    static R max(R a, R b) { return _mm256_max_epi16(a, b); }
    // Lanes prev[15], cur[0..14].
    static R shift_in1(R prev, R cur) {
        return _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 14);
    }
    // Within each half of 8 lanes, k lanes in from prev's half.
    template <int k> static R in_half_shift(R prev, R cur) {
        return _mm256_alignr_epi8(cur, prev, 16 - 2 * k);
    }
    // Every lane of v's halves its half's lane 7.
    static R each_half_last(R v) { return _mm256_shuffle_epi8(v, _mm256_set1_epi16(0x0F0E)); }
    // Lanes far x 8, cur[7] x 8: the low half's last lane to the high half.
    static R from_low_half(R far, R cur) {
        return each_half_last(_mm256_permute2x128_si256(far, cur, 0x20));
    }
    static R last(R v) { return each_half_last(_mm256_permute2x128_si256(v, v, 0x11)); }
    static R steps(int gh) {
        return _mm256_mullo_epi16(
            set1(gh), _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
    // The fall from lane 7 to lanes 8..15; the low lanes take the bottom of the range.
    static R half_steps(int gh) {
        return _mm256_mullo_epi16(
            set1(gh), _mm256_setr_epi16(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8));
    }
    static bool any_greater(R a, R b) {
        return _mm256_movemask_epi8(_mm256_cmpgt_epi16(a, b)) != 0;
    }
};

} // namespace

extern const FullPairKernels full_pair_kernels_avx2;
const FullPairKernels full_pair_kernels_avx2 = {
    kernels_detail::global_rows<Avx2>,         kernels_detail::local_forward<Avx2>,
    kernels_detail::local_reverse<Avx2>,       kernels_detail::global_rows<Avx2Narrow>,
    kernels_detail::local_forward<Avx2Narrow>, kernels_detail::local_reverse<Avx2Narrow>,
};

} // namespace malvorn
