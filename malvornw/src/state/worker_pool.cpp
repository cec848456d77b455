// The pool of parked workers: starting, parking, joining a region, ending at exit.
//
// Contents: WorkerPool::shared, ~WorkerPool, run, size, grow, open_region, work_on, serve.
#include "state/worker_pool.h"

#include <system_error>

namespace malvorn {

namespace {

// The region the calling thread works on (null outside any): the enclosing region of the loops
// it starts.
thread_local WorkerPool::Region* current_region = nullptr;

} // namespace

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

WorkerPool::Region* WorkerPool::open_region(const Region* within) {
    for (Region* r : open_) {
        if (r->joined >= r->limit || r->next.load(std::memory_order_relaxed) >= r->count) continue;
        if (within == nullptr) return r;
        for (const Region* up = r->parent; up != nullptr; up = up->parent)
            if (up == within) return r;
    }
    return nullptr;
}

void WorkerPool::work_on(Region& region, std::unique_lock<std::mutex>& hold) {
    ++region.joined;
    ++region.active;
    hold.unlock();
    Region* const outer = current_region;
    current_region = &region;
    region.work(region.context);
    current_region = outer;
    hold.lock();
    // Told while the lock is held: the region lives until its starter has seen this.
    if (--region.active == 0) region.helpers_left.notify_all();
}

void WorkerPool::run(Region& region) {
    region.parent = current_region;
    unsigned wake = 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        grow(region.limit - 1);
        open_.push_back(&region);
        wake = std::min(region.limit - 1, idle_);
        // Threads waiting for the helpers of an enclosing region may take this one's items.
        for (Region* up = region.parent; up != nullptr; up = up->parent)
            if (up->waiting) up->helpers_left.notify_all();
    }
    for (unsigned w = 0; w < wake; ++w) wake_.notify_one();
    Region* const outer = current_region;
    current_region = &region;
    region.work(region.context);
    current_region = outer;
    std::unique_lock<std::mutex> hold(lock_);
    open_.erase(std::find(open_.begin(), open_.end(), &region));
    // While its helpers finish their items, this thread works on the loops they started inside
    // them (it waits for those anyway), so that waiting does not leave a processor idle.
    while (region.active != 0) {
        if (Region* inner = open_region(&region)) {
            work_on(*inner, hold);
            continue;
        }
        region.waiting = true;
        region.helpers_left.wait(hold);
        region.waiting = false;
    }
}

void WorkerPool::serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        Region* region = open_region(nullptr);
        if (region == nullptr) {
            if (stopping_) return;
            ++idle_;
            wake_.wait(hold);
            --idle_;
            continue;
        }
        work_on(*region, hold);
    }
}

} // namespace malvorn
