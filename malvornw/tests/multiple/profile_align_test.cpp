// The profile runs' drivers: sequences added one by one in order of similarity behind a fixed
// alignment, two profiles aligned with equal weights and new distances, and with weights from
// their own trees and their similarity to the other profile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "multiple/profile_align.h"
#include "prfalign_store_fixture.h"

namespace malvorn {
namespace {

using testing::StoreFixture;

std::string write_tree(const std::string& file, const std::string& text) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + file;
    std::ofstream(path) << text;
    return path;
}

bool said(const StoreFixture& f, const std::string& text) {
    return f.reporter.text.find(text) != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// seqalign
// ---------------------------------------------------------------------------------------------

TEST(Seqalign, AddsTheMostSimilarFirstBehindTheFixedAlignment) {
    StoreFixture f;
    // istart 1: sequences 1 and 2 are the aligned set, 3 and 4 are added.
    f.load({"ACDEF-GHIK", "ACDEFLGHIK", "ACDFGHIK", "ACDEFGHIKW"}, {"a", "b", "c", "d"});
    // d is 0.1 + 0.1 + 0.1 + 0.1 = 0.4 from a and b (similarity 60); c is 0.7 (30).
    const std::string tree =
        write_tree("seqalign_order.dnd", "((a:0.1,b:0.1):0.1,(c:0.4,d:0.1):0.1);\n");
    ASSERT_EQ(seqalign(f.context, 1, tree), 4);

    const std::string out = f.reporter.text;
    const auto d = out.find("\nSequence:4     Score:");
    const auto c = out.find("\nSequence:3     Score:");
    ASSERT_NE(d, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(d, c) << "d is the more similar to the alignment";
    EXPECT_EQ(out.find("\nSequence:1     Score:"), std::string::npos);
    EXPECT_EQ(out.find("\nStart of Multiple Alignment"), 0u);
    EXPECT_NE(out.find("\nAlignment Score "), std::string::npos);

    const SequenceStore& st = f.store;
    EXPECT_EQ(std::vector<int>(st.output_index.begin() + 1, st.output_index.begin() + 5),
              (std::vector<int>{1, 2, 4, 3}));
    // The fixed alignment keeps its own gap; only whole gap columns can be added to it.
    std::string a = f.text(1);
    std::erase(a, '.');
    EXPECT_EQ(a, "ACDEF-GHIK");
    for (int s = 2; s <= 4; ++s) EXPECT_EQ(f.text(s).size(), f.text(1).size());
}

// The debug listing shows each aligned sequence's tree weight, then its share of 100 of the
// tree weights times the similarity to the new sequence.
TEST(Seqalign, DebugListsTreeWeightsThenTheNewWeights) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"}, {"a", "b", "c"});
    f.settings.debug = 2;
    // Raw weights (0.125 + 0.125 / 2) x 100 = 18, (0.375 + 0.0625) x 100 = 43 and 25, of 86:
    // tree weights 20, 50 and 29. Distances to c: a 0.5 (similarity 50), b 0.75 (25).
    const std::string tree =
        write_tree("seqalign_debug.dnd", "((a:0.125,b:0.375):0.125,c:0.25);\n");
    ASSERT_EQ(seqalign(f.context, 1, tree), 3);
    // Weights 20 x 50 = 1000 and 50 x 25 = 1250, of 2250: 44 and 55.
    EXPECT_TRUE(said(f, "sequence 1: 20\nsequence 2: 50\nnew weights\n"
                        "sequence 1: 44\nsequence 2: 55\n"))
        << f.reporter.text;
}

TEST(Seqalign, UnreadableTreeAlignsNothing) {
    StoreFixture f;
    f.load({"ACDEF", "ACDEF", "ACDF"});
    EXPECT_EQ(seqalign(f.context, 1, ::testing::TempDir() + "missing-seqalign-tree.dnd"), 0);
    EXPECT_EQ(f.text(3), "ACDF");
}

// ---------------------------------------------------------------------------------------------
// palign1
// ---------------------------------------------------------------------------------------------

TEST(Palign1, EqualWeightsThenDistancesOfTheNewAlignment) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDEFGHIK", "ACDFGHIK"});
    f.store.profile1_nseqs = 2;
    ASSERT_EQ(palign1(f.context), 3);

    EXPECT_EQ(f.reporter.text.find("\nStart of Initial Alignment"), 0u);
    EXPECT_TRUE(said(f, "\nSequences:3      Score:"));
    const SequenceStore& st = f.store;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(st.seq_weight[static_cast<std::size_t>(j)], 33);
    // With the identity matrix the missing E is the only gap.
    EXPECT_EQ(f.text(3), "ACD.FGHIK");
    EXPECT_EQ(f.text(1), "ACDEFGHIK");
    // 9 counted, 8 equal: (100 - 88.888...) / 100.
    EXPECT_DOUBLE_EQ(st.tmat()[1][2], 0.0);
    EXPECT_NEAR(st.tmat()[1][3], (100.0 - 800.0 / 9.0) / 100.0, 1e-6);
    EXPECT_EQ(st.tmat()[3][1], st.tmat()[1][3]);
    EXPECT_EQ(st.tmat()[2][3], st.tmat()[1][3]);
}

// More than 100 sequences: the equal weights must not fall to 0 (100 / 101 in integers), or
// both profiles would be empty and the residues would no longer decide the alignment.
TEST(Palign1, EqualWeightsStayPositiveBeyondHundredSequences) {
    StoreFixture f;
    std::vector<std::string> seqs(100, "ACDEFGHIK");
    seqs.push_back("ACDFGHIK");
    f.load(seqs);
    f.store.profile1_nseqs = 100;
    ASSERT_EQ(palign1(f.context), 101);
    const SequenceStore& st = f.store;
    for (int j = 0; j < 101; ++j) EXPECT_EQ(st.seq_weight[static_cast<std::size_t>(j)], 1);
    EXPECT_EQ(f.text(101), "ACD.FGHIK");
    EXPECT_EQ(f.text(1), "ACDEFGHIK");
}

// ---------------------------------------------------------------------------------------------
// palign2
// ---------------------------------------------------------------------------------------------

TEST(Palign2, WeightsFromTreesAndSimilarityToTheOtherProfile) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"}, {"a", "b", "c", "d"});
    SequenceStore& st = f.store;
    st.profile1_nseqs = 2;
    // Distances as palign1 leaves them (exact in binary): similarities 75, 50, 62.5, 37.5.
    f.set_similarity(1, 3, 0.25);
    f.set_similarity(1, 4, 0.5);
    f.set_similarity(2, 3, 0.375);
    f.set_similarity(2, 4, 0.625);
    for (int s = 1; s <= 4; ++s) st.output_index[static_cast<std::size_t>(s)] = 5 - s;
    f.settings.debug = 2;
    // Equal branches: each tree gives its two sequences 50.
    const std::string t1 = write_tree("palign2_1.dnd", "(a:0.1,b:0.1);\n");
    const std::string t2 = write_tree("palign2_2.dnd", "(c:0.1,d:0.1);\n");
    ASSERT_EQ(palign2(f.context, t1, t2), 4);

    // Best similarity to the other profile: a 75, b 62, c 75, d 50; times 50 gives 3750,
    // 3100, 3750, 2500 of 13100; shares of 100: 28, 23, 28, 19.
    EXPECT_EQ(std::vector<int>(st.seq_weight.begin(), st.seq_weight.begin() + 4),
              (std::vector<int>{28, 23, 28, 19}));
    EXPECT_TRUE(
        said(f, "new weights\nsequence 1: 28\nsequence 2: 23\nsequence 3: 28\nsequence 4: 19\n"));
    EXPECT_DOUBLE_EQ(st.tmat()[2][3], 62.5);
    EXPECT_DOUBLE_EQ(st.tmat()[3][2], 62.5);
    EXPECT_TRUE(said(f, "\nAligning..."));
    EXPECT_TRUE(said(f, "\nSequences:4      Score:"));
    EXPECT_EQ(std::vector<int>(st.output_index.begin() + 1, st.output_index.begin() + 5),
              (std::vector<int>{1, 2, 3, 4}));
}

TEST(Palign2, SingleSequenceProfilesNeedNoTree) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDFGHIK"});
    f.store.profile1_nseqs = 1;
    ASSERT_EQ(palign2(f.context, "", ""), 2);
    EXPECT_EQ(f.text(2), "ACD.FGHIK");
    EXPECT_FALSE(said(f, "ERROR"));
}

TEST(Palign2, UnreadableTreeAlignsNothing) {
    StoreFixture f;
    f.load({"ACDEF", "ACDEF", "ACDF", "ACDF"});
    f.store.profile1_nseqs = 2;
    const std::string t2 = write_tree("palign2_fail.dnd", "(s3:0.1,s4:0.1);\n");
    EXPECT_EQ(palign2(f.context, ::testing::TempDir() + "missing-palign2.dnd", t2), 0);
    EXPECT_FALSE(said(f, "Sequences:"));
    EXPECT_EQ(f.text(3), "ACDF");
}

} // namespace
} // namespace malvorn
