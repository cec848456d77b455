// The groups phase with several workers against the step-by-step loop (one worker): the same
// console text, rows, output order and max_aln_length on trees of every shape, with delayed
// sequences and debug output. Run under the sanitizers with the unit tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "multiple/concurrent_groups.h"
#include "multiple/malign.h"
#include "numbered_name.h"
#include "prfalign_store_fixture.h"

namespace malvorn {
namespace {

using testing::StoreFixture;

// Eight related sequences (pieces left out, letters changed) and two unrelated ones.
const std::vector<std::string> family{"ACDEFGHIKLMNPQRSTVWYACDEFGHIK",
                                      "ACDEFGHIKLMNPQRSTVWYACDEFGHIK",
                                      "ACDEFGHKLMNPQRSTVWYACDEFGHIK",
                                      "ACDEFGHIKLMQRSTVWYACDEFGHIK",
                                      "ACDWFGHIKLMNPQRSTVWYACDEFGHIK",
                                      "CDEFGHIKLMNPQRSTVWYACDEF",
                                      "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLM",
                                      "ACDEFGHIKLMNPQRSTVWYAGHIK",
                                      "WWWWYYYYPPPPGGGG",
                                      "MMMMNNNNQQQQ"};

struct TreeCase {
    const char* name;
    const char* tree;
    int debug;
    const char* expect; // a text the step-by-step run prints, so the case does what it says
};

class ConcurrentGroups : public ::testing::TestWithParam<TreeCase> {};

struct Outcome {
    int result = 0;
    std::string text;
    std::vector<std::vector<char>> rows;
    std::vector<int> lengths, output_index;
    int max_aln_length = 0;
};

Outcome run_malign(const TreeCase& c, unsigned workers) {
    StoreFixture f;
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= family.size(); ++i)
        names.push_back(test::numbered("s", static_cast<long long>(i)));
    f.load(family, names);
    f.settings.debug = c.debug;
    f.context.workers = workers;
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + c.name + "_" +
                             std::to_string(workers) + ".dnd";
    std::ofstream(path) << c.tree;
    Outcome o;
    o.result = malign(f.context, path);
    o.text = f.reporter.text;
    o.rows = f.store.seq_array;
    o.lengths = f.store.seqlen_array;
    o.output_index = f.store.output_index;
    o.max_aln_length = f.store.max_aln_length;
    return o;
}

TEST_P(ConcurrentGroups, GiveTheStepByStepOutcome) {
    const TreeCase& c = GetParam();
    const Outcome one = run_malign(c, 1);
    ASSERT_EQ(one.result, 10);
    EXPECT_NE(one.text.find(c.expect), std::string::npos) << one.text;
    for (unsigned workers : {2u, 3u, 8u}) {
        const Outcome more = run_malign(c, workers);
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(workers) + " workers");
        EXPECT_EQ(more.result, one.result);
        EXPECT_EQ(more.text, one.text);
        EXPECT_EQ(more.rows, one.rows);
        EXPECT_EQ(more.lengths, one.lengths);
        EXPECT_EQ(more.output_index, one.output_index);
        EXPECT_EQ(more.max_aln_length, one.max_aln_length);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ConcurrentGroups,
    ::testing::Values(
        // Balanced: four pairs at once, then two, then one.
        TreeCase{"balanced",
                 "((((s1:0.1,s2:0.1):0.1,(s3:0.1,s4:0.1):0.1):0.1,((s5:0.1,s6:0.1):0.1,(s7:0.1,"
                 "s8:0.1):0.1):0.1):0.1,(s9:0.9,s10:0.9):0.1);\n",
                 0, "Group 7: Sequences:   8"},
        // A caterpillar: every step waits for the one before.
        TreeCase{"caterpillar",
                 "(((((((((s1:0.1,s2:0.1):0.1,s3:0.1):0.1,s4:0.1):0.1,s5:0.1):0.1,s6:0.1):0.1,"
                 "s7:0.1):0.1,s8:0.1):0.1,s9:0.9):0.1,s10:0.9);\n",
                 0, "Group 7: Sequences:   8"},
        // The unrelated pair in the middle of the order: its group is delayed while later
        // groups run; the two are added one by one at the end.
        TreeCase{"delayed_in_the_middle",
                 "(((s1:0.1,s2:0.1):0.1,(s9:0.9,s10:0.9):0.1):0.1,((s3:0.1,s4:0.1):0.1,((s5:0.1,"
                 "s6:0.1):0.1,(s7:0.1,s8:0.1):0.1):0.1):0.1);\n",
                 0, "Delayed"},
        // Every message of the matrix choice, the profiles and the recursion, in set order.
        TreeCase{"debug",
                 "((((s1:0.1,s2:0.1):0.1,(s3:0.1,s4:0.1):0.1):0.1,((s5:0.1,s6:0.1):0.1,(s7:0.1,"
                 "s8:0.1):0.1):0.1):0.1,(s9:0.9,s10:0.9):0.1);\n",
                 5, "Type 1,1"}),
    [](const ::testing::TestParamInfo<TreeCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(ConcurrentGroups, OneWorkerMasksAndSeriesKeepTheLoop) {
    StoreFixture f;
    f.load({"ACDE", "ACDE"});
    EXPECT_FALSE(concurrent_groups_allowed(f.context, 1));
    EXPECT_TRUE(concurrent_groups_allowed(f.context, 2));
    f.masks.struct_penalties1 = struct_gap_mask;
    EXPECT_FALSE(concurrent_groups_allowed(f.context, 2));
    f.masks.struct_penalties1 = struct_none;
    f.settings.user_series = true;
    EXPECT_FALSE(concurrent_groups_allowed(f.context, 2));
}

} // namespace
} // namespace malvorn
