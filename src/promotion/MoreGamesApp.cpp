#include "promotion/MoreGamesApp.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"
#include "promotion/PicLoader.h"
#include "promotion/QuillFen.h"
#include "promotion/View.h"
#include "promotion/utils/JsonFields.h"

namespace promotion {

namespace {
// Empty pieces are dropped, so "1_2,,3_4," gives "1_2" and "3_4". The loop ends because the last
// piece moves start to text.size() + 1.
std::vector<std::string> splitKeys(const std::string& text) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) keys.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return keys;
}
// "12_345" -> "12/345/": the folder of a game's files; empty for a key that is not two numbers.
std::string gameFolder(const std::string& key) {
    auto sep = key.find('_');
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 11 &&
               std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    };
    // Both halves must be 1 to 11 characters of digits or minus signs, so a key from the cache or
    // the service cannot bring a slash or a dot into the path. "1_2_3" fails, because the split is
    // at the first underscore and the second half still holds one.
    if (sep == std::string::npos || !digits(std::string_view(key).substr(0, sep)) ||
        !digits(std::string_view(key).substr(sep + 1)))
        return {};
    return key.substr(0, sep) + "/" + key.substr(sep + 1) + "/";
}
}  // namespace

MoreGamesApp::MoreGamesApp(const std::string& key, std::function<void(const GameInfo&)> click)
    : _key(key), _click(std::move(click)), _runtime(&platform::Runtime::current()) {
    _view = std::make_unique<View>(*this);
    // The probe must come before readCachedList, since cachePath picks the Documents or the App
    // folder by its result. The choice then holds for the object's life, so reads and writes meet
    // in the same folder.
    auto probe = platform::storagePath(platform::StorageDir::Documents, std::string(kCacheDir) + "/support.tss");
    _externalWrite = probe && platform::probeWritable(*probe);
    readCachedList();
    _tick = _runtime->addFrameHook([this] { tick(); });
}

MoreGamesApp::~MoreGamesApp() {
    for (auto& [k, r] : _loading) r->abort();
    // The runtime may already be gone at shutdown, so its pointer is checked before it is used to
    // remove the hook.
    if (platform::Runtime::alive(_runtime)) _runtime->removeFrameHook(_tick);
}

std::optional<std::filesystem::path> MoreGamesApp::cachePath(const std::string& relative) const {
    auto dir = _externalWrite ? platform::StorageDir::Documents : platform::StorageDir::App;
    return platform::storagePath(dir, std::string(kCacheDir) + "/" + relative);
}

void MoreGamesApp::readCachedList() {
    auto path = cachePath("list_" + _key + ".jsn");
    auto text = path ? platform::readTextRecord(*path) : std::nullopt;
    if (!text || text->empty()) return;
    for (const auto& key : splitKeys(*text)) {
        std::string folder = gameFolder(key);
        if (folder.empty() || _games.count(key)) continue;
        auto infoPath = cachePath(folder + "info.jsn");
        auto infoText = infoPath && platform::fileExists(*infoPath) ? platform::readTextRecord(*infoPath) : std::nullopt;
        if (!infoText) continue;
        auto info = GameInfo::fromJson(platform::parseOutsideJson(*infoText));
        // An info file that names another game is refused; its entry would otherwise sit under a
        // key that differs from its own key(), and writeInfo would save it to a different folder.
        if (!info || info->key() != key) continue;
        _games[key] = *info;
        _shown.push_back(key);
        if (info->icon_loaded) loadIconFromDisk(key);
        else queueIcon(key);
    }
    // A restored game is enough to enable the screen, before the service has answered.
    QuillFen::state().moreGamesEnable = !_shown.empty();
    redraw();
}

// Joins the keys with commas for splitKeys to read back. An empty list is written as empty text,
// which readCachedList treats as no list.
void MoreGamesApp::writeList(const std::vector<std::string>& keys) const {
    std::string text;
    for (const auto& k : keys) text += (text.empty() ? "" : ",") + k;
    auto path = cachePath("list_" + _key + ".jsn");
    if (!path || !platform::writeTextRecord(*path, text)) platform::log("[MoreGamesApp] list file not written");
}

void MoreGamesApp::writeInfo(const GameInfo& info) const {
    // Written on the writing thread: a list's icons arrive a frame apart, and each flush to the disk
    // would hold its frame.
    auto path = cachePath(gameFolder(info.key()) + "info.jsn");
    auto failed = [key = info.key()](bool ok) {
        if (!ok) platform::log("[MoreGamesApp] info file not written: " + key);
    };
    if (!path || !platform::writeTextRecordSoon(*path, info.toJson().dump(), failed)) failed(false);
}

void MoreGamesApp::newGamesListFromServer(const platform::Json& list) {
    // The facade's own test of a list: one that it would refuse never replaces the kept one.
    if (!isGameList(list, "campaign_id", "id_game")) return;
    const platform::Json& games = list.at("games");
    std::size_t count = usedGames(list);

    bool changed = false;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        auto info = GameInfo::fromJson(games[i]);
        if (!info || gameFolder(info->key()).empty()) continue;
        std::string key = info->key();
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        auto it = _games.find(key);
        if (it == _games.end()) {
            info->icon_loaded = true;
            _games[key] = *info;
            // Also a game whose info file could not be read at the start: that file is mended once
            // its icon proves to be on disk (a downloaded icon writes it anyway).
            loadIconFromDisk(key, true);
            changed = true;
        } else if (GameInfo::isNewVersion(info->icon_last_update, it->second.icon_last_update) ||
                   info->featured != it->second.featured) {
            if (auto l = _loading.find(key); l != _loading.end()) {
                l->second->abort();
                _loading.erase(l);
            }
            info->icon_loaded = false;
            forgetIcon(key);
            it->second = *info;
            queueIcon(key);
            changed = true;
        }
    }
    for (const auto& [key, info] : _games)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) changed = true;
    if (changed) writeList(keys);
    for (const auto& key : keys)
        if (std::find(_shown.begin(), _shown.end(), key) == _shown.end()) _shown.push_back(key);
    redraw();
}

// The pointer leads into _games, whose entries are not erased here, but a newer list can overwrite
// what it points to.
const GameInfo* MoreGamesApp::getGameInfo(int rowIndex) const {
    if (rowIndex < 0 || rowIndex >= int(_shown.size())) return nullptr;
    return find(_shown[std::size_t(rowIndex)]);
}

const GameInfo* MoreGamesApp::find(const std::string& key) const {
    auto it = _games.find(key);
    return it == _games.end() ? nullptr : &it->second;
}

void MoreGamesApp::show(platform::DisplayObjectContainer& host) { _view->show(host); }

bool MoreGamesApp::hide() {
    // Read before close, which would change the answer.
    bool open = _view->isOpen();
    if (open) QuillFen::DISPACHER().dispatchEvent(QuillFen::MOREAPPS_DISMISSED);
    _view->close();
    return open;
}

bool MoreGamesApp::isFrontmost() const { return _view->isFrontmost(); }

void MoreGamesApp::loadIconFromDisk(const std::string& key, bool writeInfoOnSuccess) {
    auto unavailable = [this, key] {
        auto it = _games.find(key);
        if (it == _games.end()) return;
        it->second.icon_loaded = false;
        queueIcon(key);
    };
    auto path = cachePath(gameFolder(key) + "ico.ibm");
    auto size = path ? platform::fileSize(*path) : std::nullopt;
    auto bytes = size && *size > 0 ? platform::readFile(*path) : std::nullopt;
    if (!bytes || !isWholePictureFile(*bytes)) {
        unavailable();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    _reading.insert(key);
    platform::decodeAsync(std::move(*bytes), [this, alive, key, unavailable, writeInfoOnSuccess](platform::DecodeResult r) {
        if (alive.expired()) return;
        _reading.erase(key);
        auto it = _games.find(key);
        if (it == _games.end()) return;
        if (!r) {
            unavailable();
            return;
        }
        if (!it->second.icon_loaded) return;  // replaced by a newer entry meanwhile
        keepIcon(key, r.bitmap);
        if (writeInfoOnSuccess) writeInfo(it->second);
        redraw();
    }, ICON_SIDE);
}

void MoreGamesApp::queueIcon(const std::string& key) {
    auto it = _games.find(key);
    if (it == _games.end() || it->second.icon_loaded) return;
    if (std::find(_queue.begin(), _queue.end(), key) != _queue.end()) return;
    _queue.push_back(key);
    // The timer grows with the queue, so downloads do not start together: the first key waits 2 *
    // 30 / 2 = 30 frames, the second 45, the third 60.
    it->second.icon_load_timer = int(1 + _queue.size()) * ICON_DELAY / 2;
}

void MoreGamesApp::tick() {
    for (std::size_t i = _queue.size(); i-- > 0;) {
        auto it = _games.find(_queue[i]);
        if (it == _games.end() || it->second.icon_loaded) {
            _queue.erase(_queue.begin() + std::ptrdiff_t(i));
            continue;
        }
        GameInfo& info = it->second;
        if (_decoding.count(_queue[i]) || --info.icon_load_timer > 0) continue;
        if (info.icon_load_try >= ICON_MAX_TRY) {
            // Given up for this run: a broken icon must not spend a family's mobile data on and on.
            if (auto l = _loading.find(_queue[i]); l != _loading.end()) {
                l->second->abort();
                _loading.erase(l);
            }
            _queue.erase(_queue.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++info.icon_load_try;
        info.icon_load_timer = info.icon_load_try * ICON_DELAY;
        download(_queue[i]);
    }
}

void MoreGamesApp::download(const std::string& key) {
    auto& slot = _loading[key];
    // An attempt that falls due while the last one is still on its way lets it go on: starting
    // over would fetch the icon again and, on a network slower than the schedule, never finish.
    if (slot && slot->pending()) return;
    std::weak_ptr<int> alive = _alive;
    slot = platform::HttpClient::get(_games[key].icon_url, platform::HttpKind::Picture);
    std::weak_ptr<platform::HttpRequest> request = slot;
    slot->then([this, alive, key, request](platform::HttpEvent& ev) {
        if (alive.expired()) return;
        _decoding.insert(key);
        platform::decodeAsync(ev.request->takeBytes(), [this, alive, key, request](platform::DecodeResult r) {
            if (alive.expired()) return;
            _decoding.erase(key);
            auto l = _loading.find(key);
            if (l == _loading.end() || l->second != request.lock()) return;  // superseded by a later attempt
            // The answer goes with its request either way: one that is no picture is not kept until
            // the next attempt (a thousand of them would hold gigabytes).
            _loading.erase(l);
            if (r) iconArrived(key, r.bitmap);
        }, ICON_SIDE);
    });
}

void MoreGamesApp::iconArrived(const std::string& key, platform::BitmapDataPtr bmp) {
    std::erase(_queue, key);
    auto it = _games.find(key);
    if (it == _games.end() || it->second.icon_loaded) return;
    GameInfo& info = it->second;
    info.icon_loaded = true;
    writeInfo(info);
    keepIcon(key, bmp);
    redraw();
    // Atomic replacement: a full storage leaves no icon file, and the next run fetches it again.
    // Encoded and written on the writing thread, from a copy of its own.
    auto path = cachePath(gameFolder(key) + "ico.ibm");
    auto failed = [key](bool ok) {
        if (!ok) platform::log("[MoreGamesApp] icon file not written: " + key);
    };
    if (!path) return failed(false);
    platform::writeFileSoon(*path, [icon = bmp->clone()] { return platform::encodePng(*icon); }, failed);
}

std::size_t MoreGamesApp::answerBytesHeld() const {
    std::size_t n = 0;
    for (const auto& [key, request] : _loading) n += request->bytes().size();
    return n;
}

void MoreGamesApp::keepIcon(const std::string& key, platform::BitmapDataPtr bmp) {
    forgetIcon(key);
    auto it = _games.find(key);
    if (it == _games.end() || !bmp) return;
    it->second.icon_bmp = bmp;
    _held.push_back({key, std::size_t(bmp->stride()) * std::size_t(bmp->height())});
    _heldAt[key] = std::prev(_held.end());
    _heldBytes += _held.back().bytes;
    while (_heldBytes > ICON_BUDGET && _held.front().key != key) forgetIcon(_held.front().key);
}

void MoreGamesApp::forgetIcon(const std::string& key) {
    auto at = _heldAt.find(key);
    if (at == _heldAt.end()) return;
    // `key` may be the one in the entry erased here: it is used up first.
    if (auto it = _games.find(key); it != _games.end()) it->second.icon_bmp.reset();
    _heldBytes -= at->second->bytes;
    auto entry = at->second;
    _heldAt.erase(at);
    _held.erase(entry);
}

platform::BitmapDataPtr MoreGamesApp::iconForRow(const std::string& key) {
    auto it = _games.find(key);
    if (it == _games.end() || !it->second.icon_loaded) return nullptr;
    if (auto at = _heldAt.find(key); at != _heldAt.end()) {
        _held.splice(_held.end(), _held, at->second);
        return it->second.icon_bmp;
    }
    if (!_reading.count(key)) loadIconFromDisk(key);
    return nullptr;
}

void MoreGamesApp::redraw() { _view->redraw(_shown); }

}  // namespace promotion
