// A small fixed random generator for the tests that build many cases, so that the cases are the
// same on every machine and every run.
//
// Contents: Lcg.
#pragma once

#include <cstdint>

namespace malvorn::test {

// A 64-bit linear congruential generator.
class Lcg {
  public:
    explicit Lcg(std::uint64_t seed) : x_(seed * 2862933555777941757ULL + 3037000493ULL) {}
    // 0..n - 1 (n > 0).
    int below(int n) {
        x_ = x_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((x_ >> 33) % static_cast<std::uint64_t>(n));
    }
    // lo..hi (lo <= hi).
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

  private:
    std::uint64_t x_;
};

} // namespace malvorn::test
