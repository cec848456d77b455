// Choosing the instruction set of the full pairwise kernels.
//
// Contents: simd_level_name, supported_simd_level, full_pair_simd_level, full_pair_narrow_lanes,
// full_pair_kernels.
#include "pairwise/full_pairwise_simd.h"

#include <cstddef>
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

namespace {

// The suffix of a MALVORNW_SIMD value that keeps the level's kernels on int lanes.
constexpr const char* wide_only_suffix = "-32";

// Whether `asked` is the level's name, alone or (wide_only) with the suffix.
bool names_level(const char* asked, SimdLevel level, bool wide_only) {
    const char* name = simd_level_name(level);
    const std::size_t length = std::strlen(name);
    if (std::strncmp(asked, name, length) != 0) return false;
    if (!wide_only) return asked[length] == '\0';
    return level != SimdLevel::scalar && std::strcmp(asked + length, wide_only_suffix) == 0;
}

} // namespace

SimdLevel full_pair_simd_level() {
    const SimdLevel supported = supported_simd_level();
    const char* asked = std::getenv("MALVORNW_SIMD");
    if (asked == nullptr) return supported;
    for (bool wide_only : {false, true})
        for (SimdLevel level : {SimdLevel::scalar, SimdLevel::sse41, SimdLevel::avx2})
            if (names_level(asked, level, wide_only))
                return static_cast<int>(level) < static_cast<int>(supported) ? level : supported;
    return supported;
}

bool full_pair_narrow_lanes() {
    const char* asked = std::getenv("MALVORNW_SIMD");
    if (asked == nullptr) return true;
    for (SimdLevel level : {SimdLevel::sse41, SimdLevel::avx2})
        if (names_level(asked, level, true)) return false;
    return true;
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
