#include "tools/azimora-konv/WorkerPool.hpp"

#include <sched.h>

#include <algorithm>

namespace vexal::konv {

unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0
                          ? CPU_COUNT(&set)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(cores, 1));
}

WorkerPool::WorkerPool(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        threads_.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void WorkerPool::Start(Job& job) {
    job.next = 0;
    job.done = 0;
    if (threads_.empty() || job.count == 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(&job);
    }
    wake_.notify_all();
}

bool WorkerPool::RunOne(Job& job) {
    const std::size_t i = job.next.fetch_add(1);
    if (i >= job.count) {
        return false;
    }
    job.task(i);
    if (job.done.fetch_add(1) + 1 == job.count) {
        // Under the lock, so that a waiter between its check and its sleep hears it.
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_.notify_all();
    }
    return true;
}

void WorkerPool::Wait(Job& job) {
    while (RunOne(job)) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // No worker may still hold the job once it is given back for reuse.
    finished_.wait(lock, [&] { return job.done == job.count && job.users == 0; });
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), &job), jobs_.end());
}

void WorkerPool::Work() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] {
                while (!jobs_.empty() && jobs_.front()->next >= jobs_.front()->count) {
                    jobs_.pop_front();  // every task taken; its waiter finishes it
                }
                return stop_ || !jobs_.empty();
            });
            if (stop_) {
                return;
            }
            job = jobs_.front();
            ++job->users;
        }
        while (RunOne(*job)) {
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--job->users == 0) {
            finished_.notify_all();
        }
    }
}

}  // namespace vexal::konv
