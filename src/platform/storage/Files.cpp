#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Utf8.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// The error number is a parameter because calls made between the failure and the report, such as
// close(), may overwrite errno.
void fail(const std::string& what, const fs::path& path, int err) {
    log("[Storage] " + what + " \"" + path.string() + "\": " + std::strerror(err));
}

// write() may accept only part of the data, so the loop advances by what was taken: if 60 of 100
// bytes go out, the next round offers 40. A call interrupted by a signal is repeated. After false,
// errno still holds the cause.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creates the missing parent folders of `path`; the error, if that failed.
std::error_code makeParents(const fs::path& path) {
    std::error_code ec;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
    return ec;
}

// Syncing the folder makes the rename itself durable. It is best effort: the new file is already
// in place by then, so a failure here is not reported.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The atomic replacement of writeFile; "" when it worked, else the line to log. Logs nothing itself,
// so that a helper thread can run it.
std::string replaceFile(const fs::path& path, std::span<const std::uint8_t> bytes, FileAccess access) {
    if (path.empty() || !path.has_filename()) return "[Storage] refused to write an empty path";
    if (auto ec = makeParents(path))
        return "[Storage] cannot create folder \"" + path.parent_path().string() + "\": " + ec.message();
    // One temporary name per process and call: two processes of the maker's games may replace the
    // same shared file at once, and each rename is still whole.
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path.parent_path() /
                   ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
    // The temporary file is made with the final rights, so the content is never readable wider.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, access == FileAccess::Private ? 0600 : 0644);
    if (fd < 0) return "[Storage] cannot write \"" + path.string() + "\": " + std::strerror(errno);
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return "[Storage] cannot write \"" + path.string() + "\": " + std::strerror(err);
    }
    syncFolder(path.parent_path());
    return "";
}

// The helper thread of writeFileSoon, with the paths it still has to write.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void push(fs::path path, Bytes bytes, std::function<Bytes()> make, std::function<void(std::string)> report) {
        std::lock_guard lock(mutex_);
        // Only the latest content counts: a write of the same path still waiting takes the new bytes
        // in its place, and whoever asked for either hears how it went.
        auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; });
        if (same != queue_.end()) {
            same->bytes = std::move(bytes);
            same->make = std::move(make);
            same->report = [first = std::move(same->report), then = std::move(report)](std::string failure) {
                first(failure);
                then(std::move(failure));
            };
            return;
        }
        ++pending_[path];
        queue_.push_back({std::move(path), std::move(bytes), std::move(make), std::move(report)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_all();
    }
    // Waits while `path` (empty: any path) has writes to be done.
    void settle(const fs::path& path) {
        std::unique_lock lock(mutex_);
        if (pending_.empty()) return;
        done_.wait(lock, [&] { return path.empty() ? pending_.empty() : !pending_.count(path); });
    }

private:
    struct Job {
        fs::path path;
        Bytes bytes;
        std::function<Bytes()> make;  // the bytes, made here when given
        std::function<void(std::string)> report;
    };
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            if (job.make) job.bytes = job.make();
            std::string failure = job.bytes.empty() && job.make
                                      ? "[Storage] nothing to write to \"" + job.path.string() + "\""
                                      : replaceFile(job.path, job.bytes, FileAccess::Readable);
            job.report(std::move(failure));
            fs::path path = std::move(job.path);
            job = {};
            lock.lock();
            if (--pending_[path] <= 0) pending_.erase(path);
            done_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::map<fs::path, int> pending_;
    std::thread thread_;
    bool stop_ = false;
};

Writer& writer() {
    static Writer w;
    return w;
}

void settle(const fs::path& path) { writer().settle(path); }

}  // namespace

bool writeFile(const fs::path& path, std::span<const std::uint8_t> bytes, FileAccess access) {
    settle(path);
    std::string failure = replaceFile(path, bytes, access);
    if (!failure.empty()) log(failure);
    return failure.empty();
}

namespace {
void pushWrite(const fs::path& path, Bytes bytes, std::function<Bytes()> make, std::function<void(bool)> done) {
    // The result comes back through a slot that a frame hook reads, as for a picture's decode: the
    // hook logs and calls back on the game thread, and goes away unrun with the runtime.
    struct Slot {
        std::mutex mutex;
        std::optional<std::string> failure;
    };
    auto slot = std::make_shared<Slot>();
    Runtime* rt = &Runtime::current();
    auto hook = std::make_shared<Runtime::HookId>(0);
    *hook = rt->addFrameHook([slot, hook, rt, done = std::move(done)] {
        std::optional<std::string> failure;
        {
            std::lock_guard lock(slot->mutex);
            failure.swap(slot->failure);
        }
        if (!failure) return;
        auto keep = done;  // removing the hook destroys this lambda
        rt->removeFrameHook(*hook);
        if (!failure->empty()) log(*failure);
        if (keep) keep(failure->empty());
    });
    writer().push(path, std::move(bytes), std::move(make), [slot](std::string failure) {
        std::lock_guard lock(slot->mutex);
        slot->failure = std::move(failure);
    });
}
}  // namespace

void writeFileSoon(const fs::path& path, Bytes bytes, std::function<void(bool)> done) {
    pushWrite(path, std::move(bytes), nullptr, std::move(done));
}

void writeFileSoon(const fs::path& path, std::function<Bytes()> make, std::function<void(bool)> done) {
    pushWrite(path, {}, std::move(make), std::move(done));
}

void settleWrites() { writer().settle({}); }

bool fileExists(const fs::path& path) {
    settle(path);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::uintmax_t> fileSize(const fs::path& path) {
    if (!fileExists(path)) return std::nullopt;
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return n;
}

namespace {
// Reads a regular file: whole, or refused above `maxBytes`; with `prefix`, its first `maxBytes` only.
std::optional<Bytes> readRegular(const fs::path& path, std::size_t maxBytes, bool prefix) {
    if (path.empty()) return std::nullopt;
    settle(path);
    // The type first, and an open that never waits: opening a named pipe (or a device) in place of a
    // file would block until someone writes to it, deaf to every signal.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) fail("cannot open", path, errno);
        return std::nullopt;
    }
    auto notRegular = [&] {
        log("[Storage] not read, not a regular file: \"" + path.string() + "\"");
        return std::nullopt;
    };
    if (!S_ISREG(st.st_mode)) return notRegular();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) fail("cannot open", path, errno);
        return std::nullopt;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // replaced between the two looks
        ::close(fd);
        return notRegular();
    }
    auto tooLarge = [&] {
        log("[Storage] not read, larger than " + std::to_string(maxBytes) + " bytes: \"" + path.string() + "\"");
        ::close(fd);
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes && !prefix) return tooLarge();
    Bytes out;
    out.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
    std::uint8_t buf[65536];
    while (true) {
        std::size_t want = prefix ? std::min(sizeof buf, maxBytes - out.size()) : sizeof buf;
        if (want == 0) break;
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();  // grew while read
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}
}  // namespace

std::optional<Bytes> readFile(const fs::path& path, std::size_t maxBytes) { return readRegular(path, maxBytes, false); }

bool writeFile(const fs::path& path, std::string_view bytes, FileAccess access) {
    return writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), access);
}

bool keepPrivate(const fs::path& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 077) == 0) return true;
    if (::chmod(path.c_str(), st.st_mode & 0700) != 0) {
        fail("cannot make private", path, errno);
        return false;
    }
    return true;
}

fs::path setAsidePath(const fs::path& path, int n) {
    fs::path p = path;
    p += ".unreadable." + std::to_string(n);
    return p;
}

std::optional<fs::path> setAside(const fs::path& path, int copies) {
    if (path.empty() || copies < 1) return std::nullopt;
    std::error_code ignored;
    fs::remove(setAsidePath(path, copies), ignored);
    for (int n = copies - 1; n >= 1; --n)
        if (fs::exists(setAsidePath(path, n), ignored)) fs::rename(setAsidePath(path, n), setAsidePath(path, n + 1), ignored);
    std::error_code ec;
    fs::rename(path, setAsidePath(path, 1), ec);
    if (ec) {
        log("[Storage] cannot set \"" + path.string() + "\" aside: " + ec.message());
        return std::nullopt;
    }
    syncFolder(path.parent_path());
    return setAsidePath(path, 1);
}

bool removeFile(const fs::path& path) {
    if (path.empty()) return false;
    settle(path);
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    fail("cannot remove", path, errno);
    return false;
}

bool probeWritable(const fs::path& path) {
    if (path.empty() || !path.has_filename() || makeParents(path)) return false;
    // Without waiting: a named pipe there would block the open until a reader came.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    return ::close(fd) == 0 && regular;
}

std::optional<Bytes> encodeTextRecord(std::string_view text) {
    if (text.size() > kTextRecordMaxBytes) return std::nullopt;
    std::size_t n = text.size();
    Bytes out;
    out.reserve(n + 2);
    // High byte first: a text of 300 bytes is preceded by 1 and 44, as 300 = 1 * 256 + 44.
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

std::optional<std::string> decodeTextRecord(std::span<const std::uint8_t> bytes) {
    // Must come before the subtraction below: sizes are unsigned, so taking 2 from a shorter input
    // would wrap to a huge number.
    if (bytes.size() < 2) return std::nullopt;
    std::size_t n = (static_cast<std::size_t>(bytes[0]) << 8) | bytes[1];
    // With a count of 300 the input must have at least 302 bytes.
    if (bytes.size() - 2 < n) return std::nullopt;
    return decodeUtf8(bytes.data() + 2, n);
}

std::optional<std::string> readTextRecord(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    settle(path);
    std::error_code ec;
    if (!fs::exists(path, ec) && !ec) return std::string();
    // The count says how much is read: bytes after the record are ignored, so they are never read.
    auto bytes = readRegular(path, 2 + kTextRecordMaxBytes, true);
    if (!bytes) return std::nullopt;
    return decodeTextRecord(*bytes);
}

namespace {
std::optional<Bytes> recordOrLog(const fs::path& path, std::string_view text) {
    auto record = encodeTextRecord(text);
    if (!record)
        log("[Storage] refused to write \"" + path.string() + "\": " + std::to_string(text.size()) +
            " bytes of text, a record holds at most " + std::to_string(kTextRecordMaxBytes));
    return record;
}
}  // namespace

bool writeTextRecord(const fs::path& path, std::string_view text, FileAccess access) {
    auto record = recordOrLog(path, text);
    return record && writeFile(path, *record, access);
}

bool writeTextRecordSoon(const fs::path& path, std::string_view text, std::function<void(bool)> done) {
    auto record = recordOrLog(path, text);
    if (!record) return false;
    writeFileSoon(path, std::move(*record), std::move(done));
    return true;
}

std::optional<Bytes> readResourceBytes(std::string_view relative) {
    auto path = resourcePath(relative);
    if (!path) return std::nullopt;
    auto bytes = readFile(*path);
    // readFile() is silent about a missing file, so the missing resource is named here.
    if (!bytes) log("[Storage] no resource \"" + std::string(relative) + "\"");
    return bytes;
}

std::optional<std::string> readResourceText(std::string_view relative) {
    auto bytes = readResourceBytes(relative);
    if (!bytes) return std::nullopt;
    return decodeUtf8(bytes->data(), bytes->size());
}

}  // namespace platform
