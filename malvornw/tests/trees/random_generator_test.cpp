// The bootstrap generator must reproduce its sequence exactly: values worked out independently
// from the generator's definition.
#include "trees/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace malvorn {
namespace {

TEST(RandomGenerator, ReproducesKnownSequences) {
    struct Case {
        std::uint32_t seed, range;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {111, 1000, {681, 743, 669, 369, 86, 305, 82, 179, 182, 290}},
        {7, 237, {193, 187, 31, 161, 155, 196, 51, 70, 184, 153}},
    };
    for (const Case& c : cases) {
        // A fresh generator for each case keeps the state left by one seed out of the next
        // sequence.
        RandomGenerator g;
        g.addrandinit(c.seed);
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(g.addrand(c.range));
        EXPECT_EQ(got, c.expected) << "seed " << c.seed;
    }
}

TEST(RandomGenerator, MultIsProductModuloHundredMillion) {
    // The full product is 1082152022374638, far beyond 32 bits, so a plain 32-bit multiplication
    // would wrap before the remainder is taken. Its last eight digits are 22374638.
    EXPECT_EQ(mult(12345678u, 87654321u), 22374638u);
    // 31 x 99999999 = 3099999969, which leaves 99999969.
    EXPECT_EQ(mult(31u, 99999999u), 99999969u);
    EXPECT_EQ(mult(0u, 99999999u), 0u);
}

TEST(RandomGenerator, RestartingGivesTheSameNumbers) {
    RandomGenerator g;
    g.addrandinit(111);
    std::uint32_t first = g.addrand(500);
    // This extra draw moves the state further on, so the repeated value has to come from seeding
    // again.
    g.addrand(500);
    g.addrandinit(111);
    EXPECT_EQ(g.addrand(500), first);
}

} // namespace
} // namespace malvorn
