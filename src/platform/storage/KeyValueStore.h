#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"

namespace platform {

// A persisted key-value store by name: named entries holding typed values (null, boolean, integer,
// number, text, arrays, objects), kept across runs.
//
//   platform::KeyValueStore& store = platform::KeyValueStore::open("quillEU");
//   if (auto v = store.get("level")) { ... }      // std::nullopt: never written
//   store.set("UDID", nullptr);                    // a stored null, distinct from "never written"
//   store.flush();                                 // write out now (false: failed, and logged)
//
// One store object per name and application context, loaded from its file at the first open in that
// context; a fresh context reads the file again, as a new run of the app would. The file is
// App/kv/<name>.json in the app's storage directory, replaced atomically at every write-out, so a
// crash leaves the old or the new content, never a torn file. Changes are written out by flush(), by
// themselves at the start of the next frame, and when the context ends; so a value handed to the
// store is on disk within one frame even where its caller never flushes. A file that cannot be read,
// or whose "format" is not this store's, is moved aside to <name>.json.unreadable.1 (earlier copies
// move up to .2 and .3; the oldest beyond goes), and the store starts empty.
//
// Values keep their type: an integer stays an integer (it may come back as an unsigned integer, which
// compares equal), 3.0 stays a real, and NaN and the infinities survive (JSON has no form for them;
// the file wraps them), as do texts and object names that are not UTF-8, byte for byte. Entries keep
// the order in which they were first written; objects inside a value are nlohmann::json objects,
// whose keys are sorted. Values nest at most about 190 levels: a
// file nested deeper reads as unreadable (copying such values would overflow the stack), so a store
// holding one is not written out.
class KeyValueStore {
public:
    // The store of that name in the current application context.
    static KeyValueStore& open(const std::string& name);

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }

    // The value of an entry; std::nullopt when the entry was never written (or was removed).
    std::optional<Json> get(const std::string& key) const;
    // The value, or `fallback` when the entry was never written.
    Json getOr(const std::string& key, Json fallback) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, Json value);
    // Removes an entry; false when it did not exist.
    bool remove(const std::string& key);
    // Removes every entry.
    void clear();
    // Entry names in the order of first writing.
    std::vector<std::string> keys() const;
    std::size_t size() const { return entries_.size(); }
    bool dirty() const { return dirty_; }
    // Whether the last write-out failed (the automatic write-out then waits for the next change).
    bool writeFailed() const { return writeFailed_; }

    // Writes the store out now when it has unwritten changes (or `force`). False when writing failed;
    // the changes then stay pending and are tried again at the next write-out.
    bool flush(bool force = false);
    // Forgets unwritten changes and reads the file again.
    void reload();

    // The store's file text for a set of entries, and back (exposed for tests and fuzzing).
    static std::string encode(const std::vector<std::pair<std::string, Json>>& entries);
    static std::optional<std::vector<std::pair<std::string, Json>>> decode(std::string_view text);

    // Unreadable files kept beside the store, newest first.
    static constexpr int kSetAsideCopies = 3;
    // What the game writes stays far below these (the largest store holds a popup script of at most
    // 1 MiB, escaped, beside a handful of answers); a file beyond either is unreadable, so that
    // reading a store takes memory of a small multiple of its size, never hundreds of megabytes, and
    // little time (the ordered reader looks names up one by one: an object of a million names took
    // minutes).
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr std::size_t kMaxValues = 4096;

    // Use open(); the constructor is public only for the registry.
    KeyValueStore(std::string name, std::filesystem::path path);

private:
    std::string name_;
    std::filesystem::path path_;
    std::vector<std::pair<std::string, Json>> entries_;
    bool dirty_ = false;
    bool writeFailed_ = false;
};

// The stores of one application context (Context::single): opens them, writes out changed ones at the
// start of every frame and all of them when the context ends.
class KeyValueStores {
public:
    KeyValueStores();
    ~KeyValueStores();
    KeyValueStores(const KeyValueStores&) = delete;
    KeyValueStores& operator=(const KeyValueStores&) = delete;

    KeyValueStore& open(const std::string& name);
    // Writes out every store with changes; false when any write failed. Without `retryFailed`, a store
    // whose last write failed and that has not changed since is skipped (the per-frame write-out).
    bool flushAll(bool retryFailed = true);
    // Forgets an opened store, so that the next open reads its file again (unwritten changes are lost).
    void forget(const std::string& name);
    // Forgets every opened store, unwritten changes and all: for a start that is dropped unseen.
    void forgetAll() { stores_.clear(); }

    // The file name used for a store name: characters outside [A-Za-z0-9._-] are percent-encoded.
    static std::string fileNameFor(const std::string& name);

private:
    std::map<std::string, std::unique_ptr<KeyValueStore>> stores_;
    Runtime* runtime_ = nullptr;
    Runtime::HookId hook_ = 0;
};

}  // namespace platform
