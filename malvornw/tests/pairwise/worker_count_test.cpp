// The worker count of the parallel loops: the processors of the affinity mask, cgroup CPU
// quotas (v2 and v1, the process's cgroup and its ancestors), and MALVORNW_THREADS.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "state/worker_count.h"

namespace malvorn {
namespace {

namespace fs = std::filesystem;

TEST(WorkerCount, AffinityMaskLimitsTheProcessors) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(affinity_processors(), static_cast<unsigned>(CPU_COUNT(&saved)));
    // Processor 0 must be one the process may use: otherwise the kernel refuses the mask and the
    // test stops there, with the old mask still in force.
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(0, &only);
    ASSERT_EQ(sched_setaffinity(0, sizeof only, &only), 0);
    // A non-fatal check, so the saved mask is put back even when the count is wrong; later tests
    // in this process would otherwise keep to one processor.
    EXPECT_EQ(affinity_processors(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

TEST(WorkerCount, QuotaFilesGiveWholeProcessorsRoundedUp) {
    struct Case {
        const char* text;
        unsigned expected;
    };
    // Quota over period, rounded up: 150000 / 100000 is 1.5 and gives 2, 50000 / 100000 gives 1.
    // The result 0 means no limit, which also covers a zero or negative quota, a missing period
    // and unreadable text.
    for (const Case& c :
         {Case{"max 100000\n", 0}, Case{"200000 100000\n", 2}, Case{"150000 100000", 2},
          Case{"50000 100000\n", 1}, Case{"100000 100000", 1}, Case{"0 100000", 0}, Case{"", 0},
          Case{"garbage", 0}, Case{"200000", 0}, Case{"-5 100000", 0}})
        EXPECT_EQ(cpu_max_limit(c.text), c.expected) << c.text;
    EXPECT_EQ(cfs_quota_limit("-1\n", "100000\n"), 0u);
    EXPECT_EQ(cfs_quota_limit("250000\n", "100000\n"), 3u);
    // A zero period counts as no limit instead of being divided by.
    EXPECT_EQ(cfs_quota_limit("250000", "0"), 0u);
}

class CgroupTree : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        root_ = fs::temp_directory_path() / ("worker_count_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void put(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // limit() reads it.
        std::ofstream(root_ / path) << text;
    }
    unsigned limit(const std::string& self) { return cgroup_processor_limit(self, root_.string()); }
    fs::path root_;
};

TEST_F(CgroupTree, TheTightestQuotaOfTheCgroupAndItsAncestors) {
    EXPECT_EQ(limit("0::/job/step\n"), 0u); // no files at all

    put("job/cpu.max", "300000 100000\n");
    put("job/step/cpu.max", "max 100000\n");
    EXPECT_EQ(limit("0::/job/step\n"), 3u); // the parent's quota holds for the child
    // 1.2 processors round up to 2, now tighter than the parent's 3.
    put("job/step/cpu.max", "120000 100000\n");
    EXPECT_EQ(limit("0::/job/step\n"), 2u);

    // Inside a cgroup namespace the path may not exist under the root: the root's file holds.
    put("cpu.max", "400000 100000\n");
    // The quota of 3 under job does not count here, since job is no ancestor of /elsewhere.
    EXPECT_EQ(limit("0::/elsewhere\n"), 4u);
}

TEST_F(CgroupTree, VersionOneQuotasUnderTheirController) {
    put("cpu,cpuacct/docker/x/cpu.cfs_quota_us", "200000\n");
    put("cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n");
    // Both lines carry the same path, so the controller list, not the line order, must select the
    // directory.
    EXPECT_EQ(limit("12:memory:/docker/x\n5:cpu,cpuacct:/docker/x\n"), 2u);
    EXPECT_EQ(limit("12:memory:/docker/x\n"), 0u); // no cpu controller listed

    put("cpu/batch/cpu.cfs_quota_us", "-1\n");
    put("cpu/batch/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(limit("3:cpu:/batch\n"), 0u);
}

TEST(WorkerCount, ExplicitCountsAndRefusedValues) {
    struct Case {
        const char* value;
        unsigned expected;
        bool refused;
    };
    // The fallback 6 is no accepted value in the table, so a result of 6 shows that the fallback
    // was used. Unset and empty take it silently; refused text takes it with a complaint.
    const Case cases[] = {
        {nullptr, 6, false}, {"", 6, false},
        {"1", 1, false},     {"8", 8, false},
        {"40", 40, false},   {"1024", 1024, false},
        {"1025", 6, true},   {"0", 6, true},
        {"-2", 6, true},     {"abc", 6, true},
        {"3x", 6, true},     {" 4", 6, true},
        {"4.0", 6, true},    {"99999999999999999999999", 6, true},
    };
    for (const Case& c : cases) {
        const WorkerChoice choice = choose_workers(c.value, 6);
        // A std::string cannot be built from a null pointer.
        const std::string what = c.value ? c.value : "(unset)";
        EXPECT_EQ(choice.workers, c.expected) << what;
        EXPECT_EQ(!choice.complaint.empty(), c.refused) << what;
    }
    EXPECT_EQ(choose_workers("abc", 6).complaint,
              "malvornw: MALVORNW_THREADS must be a whole number from 1 to 1024, not \"abc\"; "
              "using 6\n");
    // A fallback of 0 is raised to one worker.
    EXPECT_EQ(choose_workers(nullptr, 0).workers, 1u);
}

} // namespace
} // namespace malvorn
