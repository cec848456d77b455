// The pool of parked workers behind compute_in_parallel: every item once, a work space per
// worker, at most the loop's thread count at work, nested loops, failures raised on the calling
// thread, interrupts left to the calling thread; batches emitted in order while the next computes.
#include "state/worker_pool.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace malvorn {
namespace {

// A worker's work space: the thread that made it, which must be the only one using it.
struct OwnedState {
    std::thread::id owner = std::this_thread::get_id();
};

// What a loop saw: how often each item ran, the threads that ran items, the states made, and
// items whose state belonged to another thread.
struct Tally {
    explicit Tally(std::size_t count) : runs(count) {}
    std::vector<std::atomic<int>> runs;
    std::atomic<int> states{0};
    std::atomic<int> foreign_states{0};
    std::mutex lock;
    std::set<std::thread::id> threads;

    void loop(unsigned threads_asked) {
        compute_in_parallel(
            runs.size(), threads_asked,
            [&] {
                ++states;
                return OwnedState{};
            },
            [&](OwnedState& state, std::size_t k) {
                if (state.owner != std::this_thread::get_id()) ++foreign_states;
                // Some work, so that the idle pool threads have the time to join in.
                volatile std::size_t spin = 0;
                for (std::size_t i = 0; i < 2000; ++i) spin = spin + i;
                ++runs[k];
                const std::lock_guard<std::mutex> hold(lock);
                threads.insert(std::this_thread::get_id());
            });
    }
    bool each_once() const {
        for (const auto& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
};

struct RegionCase {
    const char* name;
    std::size_t count;
    unsigned threads;
};

TEST(WorkerPool, EveryItemOnceOnAtMostTheThreadsAsked) {
    const RegionCase cases[] = {
        {"no items", 0, 4},
        {"one item", 1, 4},
        {"fewer items than threads", 3, 8},
        {"many items", 5000, 8},
        {"fewer threads than the pool holds", 5000, 2},
        {"one thread", 200, 1},
        {"zero threads counts as one", 50, 0},
        {"two items, two threads", 2, 2},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tally tally(c.count);
        tally.loop(c.threads);
        EXPECT_TRUE(tally.each_once());
        const std::size_t most = std::max(1u, c.threads);
        EXPECT_LE(tally.threads.size(), std::min(most, std::max<std::size_t>(c.count, 1)));
        // One work space per thread that took items, used by that thread alone.
        EXPECT_EQ(static_cast<std::size_t>(tally.states.load()), tally.threads.size());
        EXPECT_EQ(tally.foreign_states.load(), 0);
        if (c.threads <= 1 && c.count > 0) {
            ASSERT_EQ(tally.threads.size(), 1u);
            EXPECT_EQ(*tally.threads.begin(), std::this_thread::get_id());
        }
    }
}

TEST(WorkerPool, ManyShortLoopsInARowKeepThePoolAtTheLargestCount) {
    const unsigned before = WorkerPool::shared().size();
    for (int round = 0; round < 2000; ++round) {
        Tally tally(3);
        tally.loop(4);
        ASSERT_TRUE(tally.each_once()) << "round " << round;
    }
    // Four threads asked at most: three pool threads and the caller.
    EXPECT_LE(WorkerPool::shared().size(), std::max(before, 3u));
}

// Loops started inside the items of other loops, `depth` deep: every innermost item once, and
// never more threads inside items at a time than the pool's threads and the caller.
TEST(WorkerPool, NestedLoopsRunEveryItemWithoutExtraThreads) {
    struct NestCase {
        const char* name;
        std::vector<std::size_t> counts;
        std::vector<unsigned> threads;
    };
    const NestCase cases[] = {
        {"two deep", {8, 16}, {4, 3}},
        {"three deep", {4, 6, 5}, {3, 4, 2}},
        {"two-item forks three deep", {2, 2, 2}, {2, 2, 2}},
        {"narrow loops inside a wide one", {8, 60}, {8, 2}},
    };
    for (const NestCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t leaves = 1;
        for (std::size_t n : c.counts) leaves *= n;
        std::vector<std::atomic<int>> runs(leaves);
        std::atomic<int> inside{0};
        std::atomic<int> most_inside{0};
        std::atomic<int> too_wide{0}; // loops worked on by more threads than they asked for
        auto level = [&](auto& self, std::size_t depth, std::size_t base) -> void {
            std::mutex lock;
            std::set<std::thread::id> threads;
            compute_in_parallel(
                c.counts[depth], c.threads[depth], [] { return 0; },
                [&](int&, std::size_t k) {
                    {
                        const std::lock_guard<std::mutex> hold(lock);
                        threads.insert(std::this_thread::get_id());
                    }
                    const std::size_t at = base * c.counts[depth] + k;
                    if (depth + 1 < c.counts.size()) {
                        self(self, depth + 1, at);
                        return;
                    }
                    const int now = ++inside;
                    int seen = most_inside.load();
                    while (now > seen && !most_inside.compare_exchange_weak(seen, now)) {
                    }
                    volatile std::size_t spin = 0;
                    for (std::size_t i = 0; i < 20000; ++i) spin = spin + i;
                    ++runs[at];
                    --inside;
                });
            if (threads.size() > c.threads[depth]) ++too_wide;
        };
        level(level, 0, 0);
        for (std::size_t i = 0; i < leaves; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i;
        EXPECT_EQ(too_wide.load(), 0);
        EXPECT_LE(static_cast<unsigned>(most_inside.load()), WorkerPool::shared().size() + 1);
    }
}

struct FailureCase {
    const char* name;
    std::size_t count;
    unsigned threads;
    std::size_t failing; // the item that fails
    bool in_state;       // the failure comes from make_state instead
    bool nested;         // the failing loop runs inside an item of an outer loop
};

TEST(WorkerPool, AFailureIsRaisedOnTheCallingThreadAndThePoolGoesOn) {
    const FailureCase cases[] = {
        {"one item of many", 2000, 4, 37, false, false},
        {"the last item", 10, 3, 9, false, false},
        {"the work space", 100, 4, 0, true, false},
        {"an item of a nested loop", 50, 3, 20, false, true},
        {"one thread", 20, 1, 5, false, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::atomic<int>> runs(c.count);
        auto failing_loop = [&] {
            compute_in_parallel(
                c.count, c.threads,
                [&] {
                    if (c.in_state) throw std::runtime_error("no work space");
                    return 0;
                },
                [&](int&, std::size_t k) {
                    ++runs[k];
                    if (k == c.failing) throw std::runtime_error("item failed");
                });
        };
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id raised_on;
        std::string message;
        try {
            if (c.nested)
                compute_in_parallel(
                    4, 4, [] { return 0; },
                    [&](int&, std::size_t k) {
                        if (k == 2) failing_loop();
                    });
            else
                failing_loop();
        } catch (const std::runtime_error& e) {
            raised_on = std::this_thread::get_id();
            message = e.what();
        }
        EXPECT_EQ(raised_on, caller);
        EXPECT_EQ(message, c.in_state ? "no work space" : "item failed");
        for (std::size_t k = 0; k < c.count; ++k) ASSERT_LE(runs[k].load(), 1) << "item " << k;
        if (!c.in_state) {
            EXPECT_EQ(runs[c.failing].load(), 1);
        }

        // The next loop runs whole.
        Tally after(300);
        after.loop(4);
        EXPECT_TRUE(after.each_once());
    }
}

TEST(WorkerPool, WorkersLeaveInterruptsToTheCallingThread) {
    auto held = [] {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        return sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
               sigismember(&mask, SIGHUP) == 1;
    };
    ASSERT_FALSE(held());
    // Two items that each wait until both have started: two threads run them at once, one of
    // them a pool thread.
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> started{0};
    std::atomic<int> others{0};
    std::atomic<int> others_held{0};
    compute_in_parallel(
        2, 2, [] { return 0; },
        [&](int&, std::size_t) {
            ++started;
            while (started.load() < 2) std::this_thread::yield();
            if (std::this_thread::get_id() == caller) return;
            ++others;
            others_held += held();
        });
    EXPECT_EQ(others.load(), 1);
    EXPECT_EQ(others_held.load(), 1);
    EXPECT_FALSE(held());
}

} // namespace
} // namespace malvorn

namespace malvorn {
namespace {

// Items emitted in their order, each once, one emission at a time, each after its own
// computation, for counts around whole batches (the last batch's emission comes from finish).
TEST(InOrderBatches, EveryItemEmittedOnceInOrderOneAtATime) {
    const unsigned threads = 4;
    const std::size_t batch = pair_batch_size(threads);
    const std::size_t counts[] = {0, 1, batch - 1, batch, batch + 1, 3 * batch, 3 * batch + 17};
    for (const std::size_t count : counts) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> computed(count);
        std::vector<std::size_t> emitted;
        std::atomic<int> emitting{0};
        bool overlapped = false, early = false, wrong = false;
        auto batches = in_order_batches<std::size_t, std::size_t>(
            threads, [] { return 0; },
            [&](int&, const std::size_t& item) {
                volatile std::size_t spin = 0;
                for (std::size_t i = 0; i < 500; ++i) spin = spin + i;
                ++computed[item];
                return item * 3 + 1;
            },
            [&](const std::size_t& item, const std::size_t& result) {
                if (emitting.fetch_add(1) != 0) overlapped = true;
                if (computed[item].load() != 1) early = true;
                if (result != item * 3 + 1) wrong = true;
                emitted.push_back(item);
                emitting.fetch_sub(1);
            });
        for (std::size_t k = 0; k < count; ++k) batches.add(k);
        batches.finish();
        EXPECT_FALSE(overlapped);
        EXPECT_FALSE(early);
        EXPECT_FALSE(wrong);
        ASSERT_EQ(emitted.size(), count);
        for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(emitted[k], k);
    }
}

} // namespace
} // namespace malvorn
