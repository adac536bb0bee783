#pragma once
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/media/ImageCodec.h"

namespace platform {
class HttpRequest;
}

namespace promotion {

// Whether cache bytes hold a whole PNG or JPEG file: a file cut short (a copy or a writer that died
// half way) still decodes, with its missing rows grey, so only a file that ends with its format's end
// marker is taken as a picture.
bool isWholePictureFile(const platform::Bytes& bytes);

// The cached picture loader of the house interstitial: memory, then the disk cache
// "quillfen/interstitialAds/images", then the network with five attempts on a growing schedule. Every
// bitmap that asked for a picture gets it at the size it asked for. Five built-in pictures come from
// the library, so the service's data may name them instead of an address.
//
// The memory keeps the most recently used pictures up to a budget, the least recently used out
// first; a picture out of it that a bitmap still shows is found again without a read.
class PicLoader {
public:
    // One interstitial's pictures at their largest: the advertisement, its frame and close button.
    static constexpr std::size_t kMemoryBudget = std::size_t(8) << 20;
    static constexpr int LOADER_DELAY = 60;  // frames, 2 x 30
    static constexpr int LOADER_MAX_TRY = 5;
    static constexpr const char* kCacheDir = "quillfen/interstitialAds/images";
    static constexpr const char* kBuiltInNames[] = {"frame_default_150", "frame_default_177", "close_default_150",
                                                    "close_default_177", "ads_default"};

    struct QueueEntry {
        std::string picUrl;
        bool loaded = false;
        int loadTimer = 0;
        int loadTry = 0;
    };

    using BitmapPtr = std::shared_ptr<platform::Bitmap>;

    explicit PicLoader(bool externalWrite, std::size_t memoryBudget = kMemoryBudget);
    ~PicLoader();
    PicLoader(const PicLoader&) = delete;
    PicLoader& operator=(const PicLoader&) = delete;

    // Puts the named picture into the bitmap, now or when it arrives, at bw x bh (-1 keeps that axis
    // at the picture's own size). An empty name does nothing.
    void replaceBmd(const BitmapPtr& bitmap, double bw, double bh, const std::string& picUrl);

    // Decodes built-in pictures on the art helpers and holds them for `holdMs`, so that a
    // replaceBmd of them meanwhile decodes nothing (it then keeps them in the memory as always);
    // one asked for before it is handed over is decoded at once. Held no longer, so that pictures
    // a set never asked for (none came: offline) are not kept.
    static constexpr double kHoldPreparedMs = 10000;
    void prepareBuiltIns(const std::vector<std::string>& names, double holdMs = kHoldPreparedMs);

    // The cache file name of an address: ":" -> "@", "/" -> "#", "." -> "$".
    static std::string convertUrl2File(std::string_view url);

    bool hasPicture(const std::string& name) const;
    // Bytes of the pictures the memory keeps (at most the budget).
    std::size_t memoryBytes() const { return _picBytes; }
    const std::vector<QueueEntry>& queue() const { return _objNeed; }

private:
    struct Loading {
        std::shared_ptr<platform::HttpRequest> request;
    };
    struct Size {
        double w, h;
    };
    using WeakBitmap = std::weak_ptr<platform::Bitmap>;

    platform::BitmapDataPtr fromMemory(const std::string& name);
    void remember(const std::string& name, const platform::BitmapDataPtr& data);
    static bool isBuiltIn(const std::string& name);
    platform::BitmapDataPtr builtIn(const std::string& name) const;
    void tryLoadFromDisk(const std::string& name);
    void startURL(const std::string& name);
    void ef();
    void startLoadPic(QueueEntry& entry);
    void picArrived(const std::string& name, platform::BitmapDataPtr data);
    void writeCache(const std::string& name, const platform::BitmapData& data) const;
    void dispatchLoadEvent(const std::string& name, const platform::BitmapDataPtr& data);
    static void applySize(platform::Bitmap& bitmap, double bw, double bh);

    struct Remembered {
        platform::BitmapDataPtr kept;  // null once out of the budget
        std::weak_ptr<platform::BitmapData> seen;
        std::list<std::string>::iterator use;
    };
    std::vector<platform::BitmapDataPtr> _prepared;  // built-ins decoded ahead, until asked for or held long enough
    std::map<std::string, Remembered> _picData;
    std::list<std::string> _picUse;  // names of the kept pictures, least recently used first
    std::size_t _picBytes = 0, _picBudget;
    std::map<std::string, std::vector<WeakBitmap>> _bmpListener;
    std::map<WeakBitmap, Size, std::owner_less<WeakBitmap>> _bmpSize;
    std::vector<QueueEntry> _objNeed;
    std::map<std::string, Loading> _loadingURLnow;  // by address: the request of its queue entry
    std::vector<std::string> _loadingDISKnow;        // names whose cache file is being decoded
    std::set<std::string> _decoding;                 // names whose download is being decoded: no new attempt
    bool _externalWrite;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);  // background decodes check it
    platform::Runtime* _runtime;
    platform::Runtime::HookId _tick = 0;
};

}  // namespace promotion
