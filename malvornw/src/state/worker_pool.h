// Spreading independent items (pairs of sequences, bootstrap trials) over worker threads, each
// with its own work space, with results written to distinct slots so that the caller can
// report them in order.
//
// Contents: pair_batch_size, InterruptsHeldBack, WorkerPool, compute_in_parallel, InOrderBatches
// (in_order_batches).
//
// How many workers to use is decided once, by worker_count (state/worker_count.h); the loops
// take that number as a parameter.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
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
// Interrupts
// ---------------------------------------------------------------------------------------------

// Holds SIGINT, SIGTERM and SIGHUP back on the calling thread for its lifetime; threads started
// meanwhile inherit that and keep them held back for good. The workers are started so: an
// interrupt is then taken by the program's main thread, the one that opens and finishes the
// output files, whose handler removes the unfinished outputs (state/output_file.h). A signal
// arriving meanwhile is taken when the mask is given back.
class InterruptsHeldBack {
  public:
    InterruptsHeldBack() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    InterruptsHeldBack(const InterruptsHeldBack&) = delete;
    InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;
    ~InterruptsHeldBack() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

  private:
    sigset_t saved_;
};

// ---------------------------------------------------------------------------------------------
// The pool of workers
// ---------------------------------------------------------------------------------------------

// Threads started once and parked between parallel loops, so that a loop costs a wake-up instead
// of starting and ending threads (a step of the progressive stage runs several loops on a few
// hundred rows each). A loop is a Region: the thread that starts it works on it, and idle pool
// threads join in, at most region.limit threads in all. A thread that starts a region inside an
// item of another (concurrent groups, then the rows of one step, then the recursion's halves)
// works on its own region too; a region waits only for the threads that joined it, each busy with
// its items, so nested regions cannot deadlock, and the threads at work never number more than
// the pool's threads and the one that started the outermost region. While it waits, the starter
// works on the regions started inside the items of its own (which it waits for anyway). The
// process's pool is one function-local static (shared). The pool grows to the
// largest limit minus one asked for (the worker count, state/worker_count.h), started with
// interrupts held back; when the system refuses more threads, the pool keeps those it has.
class WorkerPool {
  public:
    // One parallel loop: `work(context)` runs on each participating thread and takes items from
    // `next` until `count`; it must catch its own failures.
    struct Region {
        std::size_t count = 0;
        unsigned limit = 1; // threads that may work on it, including the one that started it
        std::atomic<std::size_t> next{0};
        void (*work)(void* context) = nullptr;
        void* context = nullptr;
        unsigned joined = 1;      // threads that took part (guarded by the pool's lock)
        unsigned active = 0;      // threads still working on it besides its starter (guarded by the
                                  // pool's lock, as are the two below)
        Region* parent = nullptr; // the region in whose item it was started, or null
        bool waiting = false;     // its starter waits for its helpers
        std::condition_variable helpers_left;
    };

    // The process's pool: made at the first parallel loop of more than one thread, ended at the
    // program's exit (after main returns or exit is called), when its parked threads are woken
    // and joined. No region runs then: each is finished before the thread that started it goes
    // on, so the threads touch nothing freed.
    static WorkerPool& shared();

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Runs region.work on the calling thread and on up to region.limit - 1 idle pool threads;
    // returns when every thread that joined has left it.
    void run(Region& region);

    // Pool threads started so far.
    unsigned size();

  private:
    void grow(unsigned wanted); // with the lock held
    // With the lock held: a region that a thread may join; with `within`, one started inside
    // (an item of) that region or of its inner regions.
    Region* open_region(const Region* within);
    // Works on `region` as a helper; `hold` holds the lock before and after.
    void work_on(Region& region, std::unique_lock<std::mutex>& hold);
    void serve();

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    std::vector<Region*> open_; // regions that idle threads may join, oldest first
    unsigned idle_ = 0;
    unsigned ceiling_ = 0; // when not 0, the system refused a thread beyond this many
    bool stopping_ = false;
};

// ---------------------------------------------------------------------------------------------
// The parallel loop
// ---------------------------------------------------------------------------------------------

// Calls compute(state, k) once for every k in 0..count - 1, spread over up to `threads` workers
// (the calling thread is one of them; 0 counts as 1), taken from the pool. Every worker that takes
// an item makes its own work space with make_state() and uses it for the items it takes; items
// are taken from a shared counter, so which worker computes an item is left to chance and compute
// must depend only on k (it writes its result to a slot of its own, e.g. results[k]). Returns when
// every item is done. A failure inside a worker (running out of memory) stops the others after
// their current item and is raised again on the calling thread. compute may itself call
// compute_in_parallel. Prints nothing. Cost: the items' cost divided over the workers.
template <class MakeState, class Compute>
void compute_in_parallel(std::size_t count, unsigned threads, MakeState make_state,
                         Compute compute) {
    if (count == 0) return;
    threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    if (threads == 1) {
        auto state = make_state();
        for (std::size_t k = 0; k < count; ++k) compute(state, k);
        return;
    }
    struct Loop {
        WorkerPool::Region region;
        MakeState& make_state;
        Compute& compute;
        std::mutex failure_lock;
        std::exception_ptr failure;
    } loop{{}, make_state, compute, {}, {}};
    loop.region.count = count;
    loop.region.limit = threads;
    loop.region.context = &loop;
    loop.region.work = [](void* context) {
        Loop& l = *static_cast<Loop*>(context);
        std::atomic<std::size_t>& next = l.region.next;
        const std::size_t n = l.region.count;
        try {
            std::size_t k = next++;
            if (k >= n) return;
            auto state = l.make_state();
            for (; k < n; k = next++) l.compute(state, k);
        } catch (...) {
            next = n;
            const std::lock_guard<std::mutex> hold(l.failure_lock);
            if (!l.failure) l.failure = std::current_exception();
        }
    };
    WorkerPool::shared().run(loop.region);
    if (loop.failure) std::rethrow_exception(loop.failure);
}

// ---------------------------------------------------------------------------------------------
// Items computed in batches, emitted in order
// ---------------------------------------------------------------------------------------------

// Items (pairs of sequences) given one after the other in a fixed order, computed a batch at a
// time over the workers and then emitted one after the other in that same order, so that
// whatever emit prints or stores comes out as with the plain loop. compute(state, item) must
// depend only on the item (state is a worker's own work space from make_state, as for
// compute_in_parallel) and returns a Result; emit(item, result) runs on one thread at a time,
// each batch after the one before: a batch is emitted while the next is computed (its emission
// is one more item of that loop, taken first), so the workers do not wait for the printing.
// emit must not touch what compute reads. Holds at most twice pair_batch_size(threads) items
// and results. Made by in_order_batches.
template <class Item, class Result, class MakeState, class Compute, class Emit>
class InOrderBatches {
  public:
    InOrderBatches(unsigned threads, MakeState make_state, Compute compute, Emit emit)
        : threads_(std::max(threads, 1u)), batch_(pair_batch_size(threads_)),
          make_state_(std::move(make_state)), compute_(std::move(compute)), emit_(std::move(emit)) {
        items_.reserve(batch_);
        emitted_items_.reserve(batch_);
    }

    // Adds the next item; computes the batch when it is full (emitting the one before).
    void add(const Item& item) {
        items_.push_back(item);
        if (items_.size() == batch_) flush();
    }

    // Computes the items left and emits every item not emitted yet.
    void finish() {
        flush();
        emit_computed();
    }

  private:
    // Computes the batch gathered while the batch before is emitted, then holds it for the next.
    void flush() {
        const std::size_t ahead = emitted_items_.empty() ? 0 : 1;
        if (items_.empty() && ahead == 0) return;
        results_.assign(items_.size(), Result{});
        compute_in_parallel(items_.size() + ahead, threads_, make_state_,
                            [&](auto& state, std::size_t k) {
                                if (k < ahead)
                                    emit_computed();
                                else
                                    results_[k - ahead] = compute_(state, items_[k - ahead]);
                            });
        emitted_items_.swap(items_);
        emitted_results_.swap(results_);
        items_.clear();
    }

    // Emits the batch computed last, in order.
    void emit_computed() {
        for (std::size_t k = 0; k < emitted_items_.size(); ++k)
            emit_(emitted_items_[k], emitted_results_[k]);
        emitted_items_.clear();
    }

    unsigned threads_;
    std::size_t batch_;
    MakeState make_state_;
    Compute compute_;
    Emit emit_;
    std::vector<Item> items_;
    std::vector<Result> results_;
    std::vector<Item> emitted_items_; // the batch computed last, emitted with the next
    std::vector<Result> emitted_results_;
};

// An InOrderBatches for `threads` workers (Item and Result named, the rest deduced).
template <class Item, class Result, class MakeState, class Compute, class Emit>
InOrderBatches<Item, Result, MakeState, Compute, Emit>
in_order_batches(unsigned threads, MakeState make_state, Compute compute, Emit emit) {
    return InOrderBatches<Item, Result, MakeState, Compute, Emit>(
        threads, std::move(make_state), std::move(compute), std::move(emit));
}

} // namespace malvorn
