// The full pairwise kernels on 8 int lanes (AVX2). This file alone is built for AVX2; the
// program calls it only on processors that run it.
#include <immintrin.h>

#include "pairwise/full_pairwise_kernels.h"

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
    // Lanes prev[7], cur[0..6]: one lane in from prev.
    static R shift_in1(R prev, R cur) {
        return _mm256_alignr_epi8(cur, _mm256_permute2x128_si256(prev, cur, 0x21), 12);
    }
    // Within each half of 4 lanes: lanes prev[3], cur[0..2] | prev[7], cur[4..6], and two in.
    static R in_half_shift1(R prev, R cur) { return _mm256_alignr_epi8(cur, prev, 12); }
    static R in_half_shift2(R prev, R cur) { return _mm256_alignr_epi8(cur, prev, 8); }
    // Lanes cur[0] x 4, cur[3] x 4: the low half's last lane to the high half.
    static R from_low_half(R cur) {
        return _mm256_permutevar8x32_epi32(cur, _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 3, 3));
    }
    static R last(R v) { return _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7)); }
    static R steps(int gh) {
        return _mm256_setr_epi32(0, gh, 2 * gh, 3 * gh, 4 * gh, 5 * gh, 6 * gh, 7 * gh);
    }
    // The fall from lane 3 to lanes 4..7; the low lanes take lane 0 at least as far down as
    // their own scan already has it.
    static R half_steps(int gh) {
        return _mm256_setr_epi32(4 * gh, 4 * gh, 4 * gh, 4 * gh, gh, 2 * gh, 3 * gh, 4 * gh);
    }
    static bool any_greater(R a, R b) {
        return _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(a, b))) != 0;
    }
};

} // namespace

extern const FullPairKernels full_pair_kernels_avx2;
const FullPairKernels full_pair_kernels_avx2 = {
    kernels_detail::global_rows<Avx2>,
    kernels_detail::local_forward<Avx2>,
    kernels_detail::local_reverse<Avx2>,
};

} // namespace malvorn
