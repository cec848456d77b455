// Running recursive tree work on a stack deep enough for any tree the viewer accepts.
#include "deep_stack.h"

#include <exception>

#include <pthread.h>

namespace sylvot {

namespace {

// Hands a callable to a new thread with an enlarged stack and waits for it, with the job record on
// the caller's stack carrying any exception back. If no thread starts, the callable runs directly
// in the caller.
struct DeepWork {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
};

void* runDeepWork(void* arg) {
    auto* job = static_cast<DeepWork*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

} // namespace

void runOnDeepStack(const std::function<void()>& work) {
    DeepWork job;
    job.work = &work;
    pthread_attr_t attr;
    bool started = false;
    pthread_t thread;
    if (pthread_attr_init(&attr) == 0) {
        if (pthread_attr_setstacksize(&attr, deepStackBytes) == 0)
            started = pthread_create(&thread, &attr, runDeepWork, &job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        work();
        return;
    }
    // Joining first ensures that the thread has finished with job before error is read and job
    // goes out of scope.
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

} // namespace sylvot
