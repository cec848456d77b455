// Spreading independent items (pairs of sequences, bootstrap trials) over worker threads, each
// with its own work space, with results written to distinct slots so that the caller can
// report them in order.
//
// Contents: pair_batch_size, compute_in_parallel.
//
// How many workers to use is decided once, by worker_count (state/worker_count.h); the loops
// take that number as a parameter.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Batches
// ---------------------------------------------------------------------------------------------

// Items computed between two reports: enough per worker that the wait for the slowest item of a
// batch is small against the batch, few enough that the results held stay small.
inline std::size_t pair_batch_size(unsigned threads) {
    return static_cast<std::size_t>(threads) * 256;
}

// ---------------------------------------------------------------------------------------------
// The parallel loop
// ---------------------------------------------------------------------------------------------

// Calls compute(state, k) once for every k in 0..count - 1, spread over up to `threads` workers
// (the calling thread is one of them; 0 counts as 1). Every worker makes its own work space with
// make_state() and uses it for the items it takes; items are taken from a shared counter, so which
// worker computes an item is left to chance and compute must depend only on k (it writes its result
// to a slot of its own, e.g. results[k]). Returns when every item is done. A failure inside a
// worker (running out of memory) stops the others after their current item and is raised again
// on the calling thread. When the system refuses further threads, those there are do the work.
// Prints nothing. Cost: the items' cost divided over the workers.
template <class MakeState, class Compute>
void compute_in_parallel(std::size_t count, unsigned threads, MakeState make_state,
                         Compute compute) {
    if (count == 0) return;
    threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    std::atomic<std::size_t> next{0};
    std::mutex failure_lock;
    std::exception_ptr failure;
    auto worker = [&]() {
        try {
            auto state = make_state();
            for (std::size_t k = next++; k < count; k = next++) compute(state, k);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned w = 1; w < threads; ++w) {
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace malvorn
