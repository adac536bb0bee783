#include "promotion/PicLoader.h"

#include <algorithm>
#include <cstring>

#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Files.h"

namespace promotion {

using platform::BitmapDataPtr;

bool isWholePictureFile(const platform::Bytes& b) {
    static const std::uint8_t pngSig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const std::uint8_t pngEnd[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // At least 16 bytes are needed so that the 8-byte signature and the 8-byte end chunk cannot
    // overlap. A shorter PNG falls through to the JPEG test and fails on its first byte.
    if (b.size() >= 16 && std::equal(pngSig, pngSig + 8, b.begin()))
        return std::equal(pngEnd, pngEnd + 8, b.end() - 8);
    // A JPEG starts with FF D8 and ends with FF D9; the size test comes first, so empty input
    // returns false before a byte is read.
    return b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[b.size() - 2] == 0xFF && b[b.size() - 1] == 0xD9;
}

namespace {
// Pictures with transparent pixels (frames, close buttons, decorations) would turn their see-through
// parts black as JPEG, so only opaque ones are cached as JPEG; the others as PNG.
bool opaque(const platform::BitmapData& d) {
    if (!d.transparent()) return true;
    const auto* base = reinterpret_cast<const std::uint8_t*>(d.data());
    for (int y = 0; y < d.height(); ++y) {
        // Rows are stepped by the stride, which may be wider than the pixels, and the top byte of
        // each 32-bit pixel is its alpha.
        const auto* row = reinterpret_cast<const std::uint32_t*>(base + std::size_t(y) * d.stride());
        for (int x = 0; x < d.width(); ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}
}  // namespace

PicLoader::PicLoader(bool externalWrite, std::size_t memoryBudget)
    : _picBudget(memoryBudget), _externalWrite(externalWrite), _runtime(&platform::Runtime::current()) {
    _tick = _runtime->addFrameHook([this] { ef(); });
}

PicLoader::~PicLoader() {
    // Entries may exist without a request, hence the test before the abort.
    for (auto& [url, l] : _loadingURLnow)
        if (l.request) l.request->abort();
    if (platform::Runtime::alive(_runtime)) _runtime->removeFrameHook(_tick);
}

bool PicLoader::hasPicture(const std::string& name) const {
    auto it = _picData.find(name);
    return it != _picData.end() && (it->second.kept || !it->second.seen.expired());
}

BitmapDataPtr PicLoader::fromMemory(const std::string& name) {
    auto it = _picData.find(name);
    if (it == _picData.end()) return nullptr;
    BitmapDataPtr data = it->second.kept ? it->second.kept : it->second.seen.lock();
    if (!data) {
        _picData.erase(it);
        return nullptr;
    }
    remember(name, data);
    return data;
}

void PicLoader::remember(const std::string& name, const BitmapDataPtr& data) {
    auto bytesOf = [](const platform::BitmapData& d) { return std::size_t(d.stride()) * std::size_t(d.height()); };
    if (auto it = _picData.find(name); it != _picData.end() && it->second.kept) {
        _picBytes -= bytesOf(*it->second.kept);
        _picUse.erase(it->second.use);
    }
    Remembered& r = _picData[name];
    r = {nullptr, data, _picUse.end()};
    std::size_t bytes = bytesOf(*data);
    if (bytes > _picBudget) return;  // shown, never kept
    while (_picBytes + bytes > _picBudget) {
        Remembered& old = _picData[_picUse.front()];
        _picBytes -= bytesOf(*old.kept);
        old.kept = nullptr;
        _picUse.pop_front();
    }
    r.kept = data;
    r.use = _picUse.insert(_picUse.end(), name);
    _picBytes += bytes;
}

bool PicLoader::isBuiltIn(const std::string& name) {
    return std::find(std::begin(kBuiltInNames), std::end(kBuiltInNames), name) != std::end(kBuiltInNames);
}

BitmapDataPtr PicLoader::builtIn(const std::string& name) const {
    if (!isBuiltIn(name)) return nullptr;
    auto& lib = platform::Library::current();
    if (!lib.hasBitmap(name)) {
        platform::log("\t!!!ERROR [PicLoader] built-in picture missing: " + name);
        return nullptr;
    }
    try {
        return lib.bitmap(name);
    } catch (const platform::LibraryError& e) {
        platform::log(std::string("\t!!!ERROR [PicLoader] ") + e.what());
        return nullptr;
    }
}

void PicLoader::prepareBuiltIns(const std::vector<std::string>& names, double holdMs) {
    std::vector<std::string> wanted;
    for (const std::string& name : names)
        if (isBuiltIn(name) && !hasPicture(name) && platform::Library::current().hasBitmap(name))
            wanted.push_back(name);
    if (wanted.empty()) return;
    // Held apart from the memory: builtIn() then finds them in use by the library, without a decode.
    std::weak_ptr<int> alive = _alive;
    platform::Library::current().prepareBitmaps(wanted, [this, alive](const std::string&, BitmapDataPtr data) {
        if (!alive.expired()) _prepared.push_back(std::move(data));
    });
    platform::setTimeout([this, alive] {
        if (!alive.expired()) _prepared.clear();
    }, holdMs);
}

// "ads/x.png" becomes "ads#x$png": without a slash the whole name stays one file in the cache
// folder. Reading and writing both go through here, so a changed mapping would leave existing
// cache files unfound.
std::string PicLoader::convertUrl2File(std::string_view url) {
    std::string out(url);
    for (char& c : out) {
        if (c == ':') c = '@';
        else if (c == '/') c = '#';
        else if (c == '.') c = '$';
    }
    return out;
}

void PicLoader::applySize(platform::Bitmap& bitmap, double bw, double bh) {
    if (bw != -1) bitmap.setWidth(bw);
    if (bh != -1) bitmap.setHeight(bh);
}

void PicLoader::replaceBmd(const BitmapPtr& bitmap, double bw, double bh, const std::string& picUrl) {
    if (picUrl.empty() || !bitmap) return;
    BitmapDataPtr known = fromMemory(picUrl);
    if (!known && (known = builtIn(picUrl))) remember(picUrl, known);
    if (known) {
        bitmap->setBitmapData(known);
        applySize(*bitmap, bw, bh);
        return;
    }
    _bmpSize[bitmap] = {bw, bh};
    auto& waiting = _bmpListener[picUrl];
    bool listed = std::any_of(waiting.begin(), waiting.end(), [&](const WeakBitmap& w) { return w.lock() == bitmap; });
    if (!listed) waiting.push_back(bitmap);
    tryLoadFromDisk(picUrl);
}

void PicLoader::tryLoadFromDisk(const std::string& name) {
    // One read per name at a time; a later request waits for the same decode or download.
    if (std::find(_loadingDISKnow.begin(), _loadingDISKnow.end(), name) != _loadingDISKnow.end()) return;
    auto dir = _externalWrite ? platform::StorageDir::Documents : platform::StorageDir::App;
    auto path = platform::storagePath(dir, std::string(kCacheDir) + "/" + convertUrl2File(name));
    auto size = path ? platform::fileSize(*path) : std::nullopt;
    std::optional<platform::Bytes> bytes;
    if (size && *size > 0) bytes = platform::readFile(*path);
    if (!bytes || !isWholePictureFile(*bytes)) {
        startURL(name);
        return;
    }
    _loadingDISKnow.push_back(name);
    std::weak_ptr<int> alive = _alive;
    platform::decodeAsync(std::move(*bytes), [this, alive, name](platform::DecodeResult r) {
        if (alive.expired()) return;
        _loadingDISKnow.erase(std::find(_loadingDISKnow.begin(), _loadingDISKnow.end(), name));
        if (!r) {
            startURL(name);
            return;
        }
        remember(name, r.bitmap);
        dispatchLoadEvent(name, r.bitmap);
    });
}

void PicLoader::startURL(const std::string& name) {
    bool queued = std::any_of(_objNeed.begin(), _objNeed.end(), [&](const QueueEntry& e) { return e.picUrl == name; });
    // A timer of 0 drops below zero at the next pass of ef, so the first attempt starts without a
    // wait.
    if (!queued) _objNeed.push_back({name, false, 0, 0});
}

// Goes through the queue from the back, so an erased entry does not disturb the indexes still to
// come.
void PicLoader::ef() {
    for (std::size_t i = _objNeed.size(); i-- > 0;) {
        QueueEntry& e = _objNeed[i];
        if (e.loaded) {
            _objNeed.erase(_objNeed.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (_decoding.count(e.picUrl) || --e.loadTimer > 0) continue;
        // Tries 1 to 5 start a transfer and are followed by waits of 60, 120, 180, 240 and 300
        // frames. When the last wait ends, the sixth count aborts the transfer and drops the
        // entry. Its bitmaps stay in _bmpListener, so a later request for the same name can still
        // serve them.
        if (++e.loadTry > LOADER_MAX_TRY) {
            if (auto l = _loadingURLnow.find(e.picUrl); l != _loadingURLnow.end()) {
                if (l->second.request) l->second.request->abort();
                _loadingURLnow.erase(l);
            }
            _objNeed.erase(_objNeed.begin() + std::ptrdiff_t(i));
            continue;
        }
        e.loadTimer = e.loadTry * LOADER_DELAY;
        startLoadPic(e);
    }
}

void PicLoader::startLoadPic(QueueEntry& entry) {
    // A new attempt restarts the entry's transfer instead of waiting for the previous one.
    Loading& loading = _loadingURLnow[entry.picUrl];
    if (loading.request) loading.request->abort();
    std::string name = entry.picUrl;
    std::weak_ptr<int> alive = _alive;
    loading.request = platform::HttpClient::get(name, platform::HttpKind::Picture);
    std::weak_ptr<platform::HttpRequest> request = loading.request;
    auto failed = [] { platform::log("\t!!!ERROR [PicLoader] NO_INTERNET_CONNECTION\t  OR  \tWRONG_URL"); };
    loading.request->then(
        [this, alive, name, request, failed](platform::HttpEvent& ev) {
            if (alive.expired()) return;
            _decoding.insert(name);
            platform::decodeAsync(ev.request->takeBytes(), [this, alive, name, request, failed](platform::DecodeResult r) {
                if (alive.expired()) return;
                _decoding.erase(name);
                auto l = _loadingURLnow.find(name);
                if (l == _loadingURLnow.end() || l->second.request != request.lock()) return;  // superseded
                if (!r) {
                    l->second.request.reset();  // the next attempt makes its own
                    failed();
                    return;
                }
                _loadingURLnow.erase(l);
                picArrived(name, r.bitmap);
            });
        },
        [failed](platform::HttpErrorEvent&) { failed(); });
}

void PicLoader::picArrived(const std::string& name, BitmapDataPtr data) {
    remember(name, data);
    writeCache(name, *data);
    dispatchLoadEvent(name, data);
    for (auto& e : _objNeed)
        if (e.picUrl == name) e.loaded = true;
}

void PicLoader::writeCache(const std::string& name, const platform::BitmapData& data) const {
    // Written by atomic replacement, so a full or unwritable storage leaves no file at all: the
    // picture is shown for this run and fetched again on the next.
    auto dir = _externalWrite ? platform::StorageDir::Documents : platform::StorageDir::App;
    // Encoded and written on the writing thread, from a copy of its own, so that the frame that
    // shows the picture does not wait for the encoder and the disk.
    auto path = platform::storagePath(dir, std::string(kCacheDir) + "/" + convertUrl2File(name));
    auto failed = [name](bool ok) {
        if (!ok) platform::log("\t!!!ERROR [PicLoader] cache file not written: " + name);
    };
    if (!path) return failed(false);
    platform::writeFileSoon(*path, [picture = data.clone(), jpeg = opaque(data)] {
        return jpeg ? platform::encodeJpeg(*picture) : platform::encodePng(*picture);
    }, failed);
}

void PicLoader::dispatchLoadEvent(const std::string& name, const BitmapDataPtr& data) {
    auto it = _bmpListener.find(name);
    if (it == _bmpListener.end()) return;
    // The waiting list is taken out of the map before the bitmaps are touched, so a request made
    // meanwhile would start a new list instead of changing this one.
    auto waiting = std::move(it->second);
    _bmpListener.erase(it);
    for (std::size_t i = waiting.size(); i-- > 0;) {
        auto bitmap = waiting[i].lock();
        if (!bitmap) continue;
        bitmap->setBitmapData(data);
        // The size is applied after the picture is set, then forgotten, so it serves one arrival.
        if (auto s = _bmpSize.find(waiting[i]); s != _bmpSize.end()) {
            applySize(*bitmap, s->second.w, s->second.h);
            _bmpSize.erase(s);
        }
    }
}

}  // namespace promotion
