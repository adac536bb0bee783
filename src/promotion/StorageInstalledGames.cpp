#include "promotion/StorageInstalledGames.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"

namespace promotion {

namespace {
using platform::StorageDir;

// The file places in merge order; the shared ones only with external writing.
std::vector<StorageDir> places(bool externalWrite) {
    if (externalWrite) return {StorageDir::App, StorageDir::Documents, StorageDir::User};
    return {StorageDir::App};
}
}  // namespace

StorageInstalledGames::StorageInstalledGames(const std::string& gameKey) {
    auto probe = platform::storagePath(StorageDir::Documents, PROBE);
    externalWrite_ = probe && platform::probeWritable(*probe);
    load();
    if (std::find(keys_.begin(), keys_.end(), gameKey) != keys_.end()) return;
    keys_.push_back(gameKey);
    save();
}

void StorageInstalledGames::load() {
    keys_.clear();
    for (StorageDir dir : places(externalWrite_)) {
        auto path = platform::storagePath(dir, FILE);
        if (!path) continue;
        // A missing file reads as the empty text; a torn one gives nothing.
        if (auto text = platform::readTextRecord(*path)) merge(*text);
    }
    auto stored = platform::KeyValueStore::open(STORE).get(STORE_ENTRY);
    if (stored && stored->is_string()) merge(stored->get<std::string>());
}

// Parts are taken from the last to the first, so each source's keys enter in reverse order; parts
// shorter than 3 characters are not keys.
void StorageInstalledGames::merge(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->size() < 3 || std::find(keys_.begin(), keys_.end(), *it) != keys_.end()) continue;
        keys_.push_back(*it);
    }
}

void StorageInstalledGames::save() {
    std::string text = istalledGames();
    for (StorageDir dir : places(externalWrite_)) {
        auto path = platform::storagePath(dir, FILE);
        if (!path || !platform::writeTextRecord(*path, text, platform::FileAccess::Private))
            platform::log("[QuillFen] installed games: could not write " + (path ? path->string() : std::string(FILE)));
    }
    auto& store = platform::KeyValueStore::open(STORE);
    store.set(STORE_ENTRY, text);
    store.flush();
}

void StorageInstalledGames::installedGamesRemoveThis(const std::string& gameKey) {
    auto it = std::find(keys_.begin(), keys_.end(), gameKey);
    if (it == keys_.end()) return;
    keys_.erase(it);
    save();
}

std::string StorageInstalledGames::istalledGames() const {
    std::string text;
    for (const auto& k : keys_) {
        if (!text.empty()) text += ",";
        text += k;
    }
    return text;
}

}  // namespace promotion
