#include "platform/storage/BackgroundWriter.h"

#include <algorithm>
#include <utility>

#include "platform/storage/Files.h"

namespace platform {

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::write(std::filesystem::path path, std::string bytes, std::uint64_t tag) {
    // The folder is made here; one gone by the time of the write (its storage removed meanwhile) is
    // not made again behind the remover's back.
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    {
        std::lock_guard lock(mutex_);
        auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; });
        if (same != queue_.end()) {
            // Its outcome is reported under the newer tag.
            same->bytes = std::move(bytes);
            same->tag = tag;
        } else {
            queue_.push_back({std::move(path), std::move(bytes), tag});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::vector<BackgroundWriter::Outcome> BackgroundWriter::finished() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

void BackgroundWriter::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

bool BackgroundWriter::busy() {
    std::lock_guard lock(mutex_);
    return writing_ || !queue_.empty();
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Stopping still writes what is queued: it is what the app meant to keep.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        std::error_code ec;
        bool ok = (!job.path.has_parent_path() || std::filesystem::is_directory(job.path.parent_path(), ec)) &&
                  writeFile(job.path, job.bytes);
        lock.lock();
        writing_ = false;
        done_.push_back({std::move(job.path), job.tag, ok});
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace platform
