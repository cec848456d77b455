// The bootstrap's random number generator: an additive generator of its own, so that a seed
// gives the same resampled columns on every machine and compiler.
//
// Contents: RandomGenerator (addrandinit, addrand), mult.
#pragma once

#include <array>
#include <cstdint>

namespace malvorn {

// (p * q) mod 100000000, computed from the four-digit halves of p and q so that no product
// overflows 32 bits.
std::uint32_t mult(std::uint32_t p, std::uint32_t q);

class RandomGenerator {
  public:
    // Starts the generator: a[0] = seed, a[k] = (mult(31, a[k - 1]) + 1) mod 10^8, j = 54.
    void addrandinit(std::uint32_t seed);

    // The next number from 0 to r - 1. All arithmetic is unsigned 32-bit.
    std::uint32_t addrand(std::uint32_t r);

  private:
    static constexpr int size = 55;
    std::array<std::uint32_t, size> a{};
    int j = 0;
};

} // namespace malvorn
