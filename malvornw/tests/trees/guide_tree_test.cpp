// The guide tree file: two sequences with half the distance and a line feed, more sequences
// through neighbour-joining, a range inside the store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "aligned_store.h"
#include "trees/guide_tree.h"

namespace malvorn {
namespace {

using test::AlignedStore;

OutputFile opened(const std::string& name) {
    OutputFile file;
    file.open(name);
    return file;
}

std::string guide_tree_text(AlignedStore& t, int first, int n) {
    char name[] = "/tmp/malvorn_dndXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return "";
    close(fd);
    guide_tree(t.store, opened(name), first, n);
    std::ifstream in(name);
    std::stringstream all;
    all << in.rdbuf();
    std::remove(name);
    return all.str();
}

TEST(GuideTree, TwoSequencesHalfTheDistanceInSinglePrecision) {
    AlignedStore t({{"first", "A"}, {"second", "A"}});
    t.store.tmat()[1][2] = t.store.tmat()[2][1] = 0.3;
    EXPECT_EQ(guide_tree_text(t, 1, 2), "(first:0.15000,second:0.15000);\n");
    // 1.5e-05 rounds up in double precision, down in single.
    t.store.tmat()[1][2] = t.store.tmat()[2][1] = 3e-05;
    EXPECT_EQ(guide_tree_text(t, 1, 2), "(first:0.00001,second:0.00001);\n");
}

TEST(GuideTree, FourSequencesOfARangeInsideTheStore) {
    AlignedStore t({{"x", "A"}, {"A", "A"}, {"B", "A"}, {"C", "A"}, {"D", "A"}});
    auto& tmat = t.store.tmat();
    const double upper[] = {0.2, 0.5, 0.6, 0.5, 0.6, 0.5};
    int k = 0;
    for (int i = 2; i <= 5; ++i)
        for (int j = i + 1; j <= 5; ++j)
            tmat[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                tmat[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = upper[k++];
    EXPECT_EQ(guide_tree_text(t, 2, 4), "(\n"
                                        "(\n"
                                        "A:0.10000,\n"
                                        "B:0.10000)\n"
                                        ":0.20000,\n"
                                        "C:0.20000,\n"
                                        "D:0.30000);\n");
}

TEST(GuideTree, AFullDiskIsReported) {
    if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
    AlignedStore two({{"first", "A"}, {"second", "A"}});
    EXPECT_TRUE(guide_tree(two.store, opened("/dev/null"), 1, 2));
    EXPECT_FALSE(guide_tree(two.store, opened("/dev/full"), 1, 2));
    AlignedStore four({{"A", "A"}, {"B", "A"}, {"C", "A"}, {"D", "A"}});
    EXPECT_FALSE(guide_tree(four.store, opened("/dev/full"), 1, 4));
    EXPECT_EQ(four.reporter.text, "");
}

} // namespace
} // namespace malvorn
