// The pieces of the spread stages that do not need a job: the split of items into shares and
// the messages' packing (distances must arrive bit for bit, a short message must be refused).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/distributed.h"

namespace malvorn {
namespace {

// Checks the arithmetic and the byte packing that spreading work over processes relies on, all
// inside one process. The shares are walked rank by rank, each having to start where the previous
// one ended. Packed values carry no names, so an Unpacker has to read them in the order and with
// the types the Packer wrote. A message that is too short for its own counts must end in an
// exception.
TEST(ItemShare, SharesFollowEachOtherAndCoverEveryItemOnce) {
    struct Case {
        std::size_t count;
        int ranks;
    };
    for (const Case c : {Case{0, 1}, Case{1, 4}, Case{3, 4}, Case{7, 2}, Case{100, 3}, Case{190, 4},
                         Case{499500, 7}}) {
        SCOPED_TRACE(std::to_string(c.count) + " items over " + std::to_string(c.ranks));
        std::size_t next = 0;
        // Starting values that the first share replaces: no share can be larger than count or
        // smaller than 0.
        std::size_t smallest = c.count, largest = 0;
        for (int r = 0; r < c.ranks; ++r) {
            const ItemShare s = item_share(c.count, r, c.ranks);
            EXPECT_EQ(s.first, next);
            EXPECT_LE(s.first, s.end);
            smallest = std::min(smallest, s.end - s.first);
            largest = std::max(largest, s.end - s.first);
            next = s.end;
        }
        EXPECT_EQ(next, c.count);
        // Shares may differ by one item at most: 7 items over 2 ranks split into 4 and 3, and 1
        // item over 4 ranks leaves three shares empty.
        EXPECT_LE(largest - smallest, 1u);
    }
}

// Compares doubles by their bytes, because == treats 0.0 and -0.0 as equal and a NaN as unequal to
// itself.
std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(Packing, ValuesVectorsAndTextsComeBackBitForBit) {
    const std::vector<double> distances = {
        0.0, -0.0, 1.0 / 3.0, 1e-310, std::numeric_limits<double>::quiet_NaN(), -1.25};
    // The length is given explicitly because the text has a zero character in its middle, where
    // construction from the bare literal would stop.
    const std::string text = std::string("Sequences (1:2) Aligned.\0 Score: 7", 35);
    Packer p;
    p.put(42);
    p.put_vector(distances);
    p.put_string(text);
    p.put_vector(std::vector<int>{});
    p.put(true);

    Unpacker u(p.bytes);
    EXPECT_EQ(u.get<int>(), 42);
    const std::vector<double> back = u.get_vector<double>();
    ASSERT_EQ(back.size(), distances.size());
    for (std::size_t k = 0; k < back.size(); ++k) EXPECT_EQ(bits(back[k]), bits(distances[k]));
    EXPECT_EQ(u.get_string(), text);
    EXPECT_TRUE(u.get_vector<int>().empty());
    EXPECT_TRUE(u.get<bool>());
    EXPECT_TRUE(u.done());
}

TEST(Packing, AShortOrCorruptMessageIsRefused) {
    Packer p;
    p.put_vector(std::vector<int>{1, 2, 3});
    // The count in front still says three, but the last int lacks one byte.
    std::vector<char> cut(p.bytes.begin(), p.bytes.end() - 1);
    Unpacker short_one(cut);
    EXPECT_THROW(short_one.get_vector<int>(), std::runtime_error);

    // A count far beyond the bytes left is refused before anything is allocated.
    Packer huge;
    // Writes a count with no elements behind it. Multiplied by the size of a double it would wrap
    // around, so a check has to avoid that product.
    huge.put(std::numeric_limits<std::size_t>::max());
    Unpacker corrupt(huge.bytes);
    EXPECT_THROW(corrupt.get_vector<double>(), std::runtime_error);
    Unpacker corrupt_text(huge.bytes);
    EXPECT_THROW(corrupt_text.get_string(), std::runtime_error);
}

TEST(Distributed, WithoutALauncherThereIsOneProcessAndNoStage) {
    EXPECT_EQ(distributed_ranks(), 1);
    EXPECT_EQ(distributed_rank(), 0);
    EXPECT_FALSE(stage_open());
    // The status passed in comes back unchanged.
    EXPECT_EQ(end_distributed(3), 3);
}

} // namespace
} // namespace malvorn
