// The pool of parked workers: starting, parking, joining a region, ending at exit.
//
// Contents: WorkerPool::shared, ~WorkerPool, run, size, grow, open_region, serve.
#include "state/worker_pool.h"

#include <system_error>

namespace malvorn {

WorkerPool& WorkerPool::shared() {
    // Made at the first use, ended by the exit handlers (its destructor joins the threads).
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        // A pool thread that ends the program itself cannot wait for its own end.
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

unsigned WorkerPool::size() {
    const std::lock_guard<std::mutex> hold(lock_);
    return static_cast<unsigned>(threads_.size());
}

void WorkerPool::grow(unsigned wanted) {
    if (ceiling_ != 0) wanted = std::min(wanted, ceiling_);
    if (threads_.size() >= wanted) return;
    const InterruptsHeldBack held; // the workers leave interrupts to the main thread
    try {
        threads_.reserve(wanted);
        while (threads_.size() < wanted) threads_.emplace_back([this] { serve(); });
    } catch (const std::exception&) {
        // The system refuses more threads (or the memory for them): go on with those there are.
        ceiling_ = static_cast<unsigned>(std::max<std::size_t>(threads_.size(), 1));
    }
}

WorkerPool::Region* WorkerPool::open_region() {
    for (Region* r : open_)
        if (r->joined < r->limit && r->next.load(std::memory_order_relaxed) < r->count) return r;
    return nullptr;
}

void WorkerPool::run(Region& region) {
    unsigned wake = 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        grow(region.limit - 1);
        open_.push_back(&region);
        wake = std::min(region.limit - 1, idle_);
    }
    for (unsigned w = 0; w < wake; ++w) wake_.notify_one();
    region.work(region.context);
    std::unique_lock<std::mutex> hold(lock_);
    open_.erase(std::find(open_.begin(), open_.end(), &region));
    region.helpers_left.wait(hold, [&] { return region.active == 0; });
}

void WorkerPool::serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        Region* region = open_region();
        if (region == nullptr) {
            if (stopping_) return;
            ++idle_;
            wake_.wait(hold);
            --idle_;
            continue;
        }
        ++region->joined;
        ++region->active;
        hold.unlock();
        region->work(region->context);
        hold.lock();
        // Told while the lock is held: the region lives until its starter has seen this.
        if (--region->active == 0) region->helpers_left.notify_all();
    }
}

} // namespace malvorn
