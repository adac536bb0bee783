#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace platform {

WorkerPool::WorkerPool(unsigned threads) : threadCount_(std::max(1u, threads)) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::submit(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        ++unfinished_;
        ++running_;
        if (threads_.size() < threadCount_ && threads_.size() < queue_.size() + running_)
            threads_.emplace_back([this] { work(); });
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::function<void()> handOver = job();
        lock.lock();
        done_.push_back(handOver ? std::move(handOver) : [] {});
        --running_;
        finished_.notify_all();
    }
}

std::size_t WorkerPool::handOver(bool wait) {
    std::vector<std::function<void()>> ready;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait) finished_.wait(lock, [this] { return running_ == 0; });
        ready.swap(done_);
        unfinished_ -= ready.size();
    }
    for (auto& fn : ready) fn();
    return ready.size();
}

bool WorkerPool::waitFor(int maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !finished_.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMs)), [this] { return running_ == 0; });
}

WorkerPool& artHelpers() {
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 2u));
    return pool;
}

std::size_t WorkerPool::unfinished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unfinished_;
}

}  // namespace platform
