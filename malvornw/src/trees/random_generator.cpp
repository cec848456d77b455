// The bootstrap's random number generator.
#include "trees/random_generator.h"

namespace malvorn {

namespace {
constexpr std::uint32_t modulus = 100000000u;
constexpr std::uint32_t half = 10000u;
} // namespace

// The product of the two upper halves is a multiple of 10^8 and drops out, so it is not formed.
std::uint32_t mult(std::uint32_t p, std::uint32_t q) {
    const std::uint32_t p1 = p / half, p0 = p % half;
    const std::uint32_t q1 = q / half, q0 = q % half;
    return (((p0 * q1 + p1 * q0) % half) * half + p0 * q0) % modulus;
}

void RandomGenerator::addrandinit(std::uint32_t seed) {
    a[0] = seed;
    for (int k = 1; k < size; ++k) a[k] = (mult(31, a[k - 1]) + 1) % modulus;
    j = size - 1;
}

std::uint32_t RandomGenerator::addrand(std::uint32_t r) {
    j = (j + 1) % size;
    // After the step j is the oldest entry; (j + 54) % size is the newest.
    a[j] = (a[(j + 23) % size] + a[(j + 54) % size]) % modulus;
    // Only the upper four digits count: 12345678 with r = 50 gives 1234 * 50 / 10000 = 6.
    return ((a[j] / half) * r) / half;
}

} // namespace malvorn
