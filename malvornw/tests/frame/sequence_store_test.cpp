// Tests of the sequence store: allocation, growth that keeps what is loaded, release.
#include <gtest/gtest.h>

#include <string>

#include "numbered_name.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"

namespace malvorn {
namespace {

std::size_t u(int i) {
    return static_cast<std::size_t>(i);
}

// A store of n sequences named s1..sn, weights 10*i, distance i + j / 10 between i and j.
SequenceStore filled(int n) {
    SequenceStore st;
    st.alloc_aln(n);
    for (int i = 1; i <= n; ++i) {
        st.names[u(i)] = test::numbered("s", i);
        st.titles[u(i)] = "title " + std::to_string(i);
        st.seq_weight[u(i - 1)] = 10 * i;
        st.alloc_seq(i, i);
        st.seqlen_array[u(i)] = i;
        st.output_index[u(i)] = i;
        for (int j = 1; j <= n; ++j) st.tmat()[u(i)][u(j)] = i + j / 10.0;
    }
    st.nseqs = n;
    return st;
}

TEST(SequenceStore, AllocGivesEmptySlotsWithWeight100) {
    SequenceStore st;
    st.alloc_aln(3);
    ASSERT_EQ(st.names.size(), 4u);
    ASSERT_EQ(st.tmat().size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(st.seq_weight[u(i - 1)], 100) << i;
        EXPECT_TRUE(st.seq_array[u(i)].empty());
        EXPECT_EQ(st.tmat()[u(i)].size(), 4u);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(st.tmat()[u(i)][u(j)], 0.0);
    }
}

TEST(SequenceStore, GrowingFrom3To5KeepsTheLoadedSequences) {
    SequenceStore st = filled(3);
    st.realloc_aln(4, 2);
    ASSERT_GE(st.names.size(), 6u);
    ASSERT_GE(st.seq_weight.size(), 5u);
    ASSERT_GE(st.tmat().size(), 6u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(st.names[u(i)], test::numbered("s", i));
        EXPECT_EQ(st.titles[u(i)], "title " + std::to_string(i));
        EXPECT_EQ(st.seq_weight[u(i - 1)], 10 * i);
        EXPECT_EQ(st.seq_array[u(i)].size(), u(i) + 2);
        EXPECT_EQ(st.seqlen_array[u(i)], i);
        EXPECT_EQ(st.output_index[u(i)], i);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(st.tmat()[u(i)][u(j)], i + j / 10.0);
    }
    for (int i = 4; i <= 5; ++i) {
        EXPECT_EQ(st.seq_weight[u(i - 1)], 100) << i;
        EXPECT_TRUE(st.names[u(i)].empty());
        EXPECT_TRUE(st.seq_array[u(i)].empty());
        ASSERT_GE(st.tmat()[u(i)].size(), 6u);
        for (int j = 1; j <= 5; ++j) {
            EXPECT_EQ(st.tmat()[u(i)][u(j)], 0.0) << i << "," << j;
            EXPECT_EQ(st.tmat()[u(j)][u(i)], 0.0) << j << "," << i;
        }
    }
}

TEST(SequenceStore, GrowingFromAPositionReplacesTheSlotsFromThere) {
    // Reading a second profile behind profile 1 (sequences 1..2) replaces what was behind it.
    SequenceStore st = filled(4);
    st.realloc_aln(3, 3);
    EXPECT_EQ(st.names[2], "s2");
    EXPECT_EQ(st.seq_weight[1], 20);
    EXPECT_EQ(st.tmat()[1][2], 1.2);
    for (int i = 3; i <= 5; ++i) {
        EXPECT_TRUE(st.names[u(i)].empty()) << i;
        EXPECT_EQ(st.seq_weight[u(i - 1)], 100) << i;
        EXPECT_EQ(st.tmat()[1][u(i)], 0.0) << i;
        EXPECT_EQ(st.tmat()[u(i)][1], 0.0) << i;
    }
}

TEST(SequenceStore, SequenceStorageAndRelease) {
    SequenceStore st;
    st.alloc_aln(2);
    st.alloc_seq(1, 0);
    ASSERT_EQ(st.seq_array[1].size(), 2u); // length 0: position 0 and the end mark
    st.seq_array[1][1] = end_mark_char;
    st.alloc_seq(2, 3);
    st.seq_array[2][1] = 5;
    st.seq_array[2][3] = static_cast<char>(gap_pos2);
    st.realloc_seq(2, 6);
    ASSERT_EQ(st.seq_array[2].size(), 8u);
    EXPECT_EQ(st.seq_array[2][1], 5);
    EXPECT_EQ(st.seq_array[2][3], gap_pos2);
    st.free_seq(2);
    EXPECT_TRUE(st.seq_array[2].empty());
    st.free_aln(0); // a count of 0 leaves the store alone
    EXPECT_EQ(st.names.size(), 3u);
    st.free_aln(2);
    EXPECT_TRUE(st.names.empty());
    EXPECT_TRUE(st.tmat().empty());
}

// Holding similarities for sequences 1..n gives up those rows of the table; the first access to
// the table puts the similarities back exactly (widened from float), with 0 on the diagonal,
// and leaves every other entry as it was: row 0, column 0, the rows and columns after n.
TEST(SequenceStore, HeldSimilaritiesComeBackIntoTheTable) {
    SequenceStore st = filled(5);
    SimilarityTable& sims = st.hold_similarities(3);
    ASSERT_EQ(sims.size(), 3);
    // 100 - 100 x 0.3f in single precision is 70.0 exactly, in double 69.99999880...
    sims.set(2, 1, 100.0f - 100.0f * 0.3f);
    sims.set(3, 1, 37.5f);
    sims.set(3, 2, 0.1f);
    EXPECT_EQ(st.similarity(1, 2), 70.0);
    EXPECT_EQ(st.similarity(2, 1), 70.0);
    EXPECT_EQ(st.similarity(1, 3), 37.5);
    EXPECT_EQ(st.similarity(2, 3), static_cast<double>(0.1f));
    EXPECT_EQ(st.similarity(2, 2), 0.0);

    const DistanceTable& t = st.tmat();
    const double expected[4][4] = {
        {0.0, 0.0, 0.0, 0.0},
        {0.0, 0.0, 70.0, 37.5},
        {0.0, 70.0, 0.0, static_cast<double>(0.1f)},
        {0.0, 37.5, static_cast<double>(0.1f), 0.0},
    };
    for (int i = 0; i <= 5; ++i) {
        for (int j = 0; j <= 5; ++j) {
            // Inside the held block the similarities; outside it what filled() wrote (rows
            // and columns 1..5) or the zeros of slot 0.
            double want = (i == 0 || j == 0) ? 0.0 : i + j / 10.0;
            if (i >= 1 && i <= 3 && j >= 1 && j <= 3) want = expected[i][j];
            EXPECT_EQ(t[u(i)][u(j)], want) << i << "," << j;
        }
    }
    // Once back, the table is what similarity reads.
    st.tmat()[1][2] = 12.0;
    EXPECT_EQ(st.similarity(1, 2), 12.0);
}

// Growing the store while similarities are held keeps them as the table's values.
TEST(SequenceStore, GrowingWhileSimilaritiesAreHeldKeepsThem) {
    SequenceStore st = filled(3);
    st.hold_similarities(3).set(3, 2, 55.0f);
    st.realloc_aln(4, 2);
    ASSERT_EQ(st.tmat().size(), 7u); // slots 0..first + n
    EXPECT_EQ(st.tmat()[3][2], 55.0);
    EXPECT_EQ(st.tmat()[2][3], 55.0);
    EXPECT_EQ(st.tmat()[1][1], 0.0);
    EXPECT_EQ(st.tmat()[5][1], 0.0);
}

} // namespace
} // namespace malvorn
