#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A few helper threads doing work for the game thread. A job runs on one of them and returns its
// hand-over, which runs on the thread that calls handOver() (the game thread), so that what the
// job made reaches the game's own state there and only there. Threads start with the first job.
class WorkerPool {
public:
    using Job = std::function<std::function<void()>()>;

    explicit WorkerPool(unsigned threads);
    // Waits for the job each thread is doing; jobs not begun and hand-overs not taken are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Job job);
    // Runs the hand-overs of the jobs finished so far, in the order they finished; with `wait`,
    // first waits until every job submitted has finished. Returns how many ran.
    std::size_t handOver(bool wait = false);
    // Waits at most maxMs for the jobs submitted to finish; returns whether any is still being done.
    bool waitFor(int maxMs);
    // Jobs submitted whose hand-over has not run yet.
    std::size_t unfinished() const;

private:
    void work();

    unsigned threadCount_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> queue_;
    std::vector<std::function<void()>> done_;
    std::size_t unfinished_ = 0;  // submitted, hand-over not run
    std::size_t running_ = 0;     // queued or being done
    bool stopping_ = false;
};

// The art helpers: two threads (one on a machine of two cores) shared by the art made ahead of the
// game thread (rasters, masks, parsed and measured documents, library pictures decoded).
WorkerPool& artHelpers();

}  // namespace platform
