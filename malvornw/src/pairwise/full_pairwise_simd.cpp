// Choosing the instruction set of the full pairwise kernels.
//
// Contents: simd_level_name, supported_simd_level, full_pair_simd_level, full_pair_kernels.
#include "pairwise/full_pairwise_simd.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace malvorn {

// Defined in the kernel files, each built for its instruction set.
extern const FullPairKernels full_pair_kernels_sse41;
extern const FullPairKernels full_pair_kernels_avx2;

const char* simd_level_name(SimdLevel level) {
    switch (level) {
    case SimdLevel::avx2:
        return "avx2";
    case SimdLevel::sse41:
        return "sse41";
    case SimdLevel::scalar:
        break;
    }
    return "scalar";
}

SimdLevel supported_simd_level() {
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return SimdLevel::avx2;
        if (__builtin_cpu_supports("sse4.1")) return SimdLevel::sse41;
        return SimdLevel::scalar;
    }();
    return level;
}

SimdLevel full_pair_simd_level() {
    const SimdLevel supported = supported_simd_level();
    const char* asked = std::getenv("MALVORNW_SIMD");
    if (asked == nullptr) return supported;
    for (SimdLevel level : {SimdLevel::scalar, SimdLevel::sse41, SimdLevel::avx2})
        if (std::strcmp(asked, simd_level_name(level)) == 0)
            return static_cast<int>(level) < static_cast<int>(supported) ? level : supported;
    return supported;
}

const FullPairKernels* full_pair_kernels(SimdLevel level) {
    switch (level) {
    case SimdLevel::avx2:
        return &full_pair_kernels_avx2;
    case SimdLevel::sse41:
        return &full_pair_kernels_sse41;
    case SimdLevel::scalar:
        break;
    }
    return nullptr;
}

} // namespace malvorn
