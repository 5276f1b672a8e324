// Threads started once and kept for the whole run: a job of numbered tasks
// is handed to them, and whoever waits for it takes its remaining tasks too,
// so no thread is started per batch and no core idles while one waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vexal::konv {

// The cores this process may run on (taskset counts them), at least one.
unsigned UsableCores();

class WorkerPool {
  public:
    // Tasks 0 to count-1 of one job, each run once, on any thread.
    struct Job {
        std::function<void(std::size_t)> task;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0}, done{0};
        unsigned users = 0;  // workers holding it, under the pool's lock
    };

    // `threads` workers beside the caller (none: every task runs in Wait).
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts `job`, which must stay alive until Wait has returned for it.
    void Start(Job& job);
    // Runs what no worker has taken of `job`, then waits for the rest.
    void Wait(Job& job);

  private:
    // Takes and runs one task of `job`; false when none is left.
    bool RunOne(Job& job);
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job*> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vexal::konv
