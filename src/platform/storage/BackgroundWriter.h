#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Replaces files (writeFile: atomic, flushed to the disk) on a thread of its own, so that no frame
// waits for the disk. Writes happen one at a time in the order queued; a write queued while an
// earlier one of the same file still waits takes its place, since only the latest content counts.
// The file's folder is made when the write is queued, and not again by the write.
//
//   writer.write(path, text, revision);       // from the main thread; returns at once
//   for (auto& o : writer.finished()) ...     // outcomes since the last call, oldest first
//   writer.finish();                          // waits for every queued write (the app quits)
class BackgroundWriter {
public:
    struct Outcome {
        std::filesystem::path path;
        std::uint64_t tag = 0;
        bool ok = false;
    };

    BackgroundWriter() = default;
    // Finishes the queued writes.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(std::filesystem::path path, std::string bytes, std::uint64_t tag = 0);
    std::vector<Outcome> finished();
    void finish();
    // Whether a write is queued or under way.
    bool busy();

private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
        std::uint64_t tag;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Outcome> done_;
    bool writing_ = false, stop_ = false;
    std::thread thread_;
};

}  // namespace platform
