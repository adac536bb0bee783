#pragma once
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/storage/StorageDirs.h"
#include "promotion/GameInfo.h"

namespace platform {
class DisplayObjectContainer;
class HttpRequest;
}  // namespace platform

namespace promotion {

class View;

// The more-games module: the list of the maker's other games, its icon loader and its disk cache
// "quillfenmoreApps", so that the screen opens with its icons while the device is offline.
class MoreGamesApp {
public:
    static constexpr const char* kCacheDir = "quillfenmoreApps";
    static constexpr int ICON_DELAY = 30;    // frames between attempts grow by this
    static constexpr int ICON_MAX_TRY = 5;   // attempts an icon gets in a run, as the picture loader's
    // The largest an icon is shown, in pixels: 104 x 83 stage units in its row, 312 x 234 pixels on a
    // 3840 x 2160 screen. Icons are kept (and written to disk) at most this size on a side, so that
    // one of 4096 x 4096 takes 400 KiB rather than 64 MiB and stays sharp on the largest screen.
    static constexpr int ICON_SIDE = 320;
    // The decoded icons held at once, the least recently drawn out first: 40 icons of the largest
    // size, the 11 rows' and the rows scrolled past, where a list of a thousand would hold 400 MiB.
    // An icon out of it is read again from its file when its row is drawn.
    static constexpr std::size_t ICON_BUDGET = std::size_t(16) << 20;

    MoreGamesApp(const std::string& key, std::function<void(const GameInfo&)> click);
    ~MoreGamesApp();
    MoreGamesApp(const MoreGamesApp&) = delete;
    MoreGamesApp& operator=(const MoreGamesApp&) = delete;

    // A more-games list of the service: {total, games: [...]}.
    void newGamesListFromServer(const platform::Json& list);
    // The entry of the key at a position of the shown list, or nullptr.
    const GameInfo* getGameInfo(int rowIndex) const;
    const GameInfo* find(const std::string& key) const;
    void show(platform::DisplayObjectContainer& host);
    // Closes the screen; true when it was open ("moreAppsDismissed" is dispatched first).
    bool hide();
    // The screen is open and nothing of the game stands above it.
    bool isFrontmost() const;
    void rowClicked(const GameInfo& info) { _click(info); }

    const std::vector<std::string>& shownList() const { return _shown; }
    View& view() { return *_view; }
    // The icon queue, as keys, in order.
    const std::vector<std::string>& iconQueue() const { return _queue; }
    // Bytes of icon answers the module still holds (answers go with their attempt).
    std::size_t answerBytesHeld() const;
    // The icon of a row being drawn, now the most recently used; null while it is still to come (an
    // icon out of the budget is read from its file, and the rows are drawn again when it is there).
    platform::BitmapDataPtr iconForRow(const std::string& key);
    // Bytes of the decoded icons held (at most the budget).
    std::size_t iconBytesHeld() const { return _heldBytes; }

private:
    std::optional<std::filesystem::path> cachePath(const std::string& relative) const;
    void readCachedList();
    void writeList(const std::vector<std::string>& keys) const;
    void writeInfo(const GameInfo& info) const;
    void loadIconFromDisk(const std::string& key, bool writeInfoOnSuccess = false);
    void queueIcon(const std::string& key);
    void tick();
    void download(const std::string& key);
    void iconArrived(const std::string& key, platform::BitmapDataPtr bmp);
    // Holds a game's decoded icon within the budget; forgetIcon lets one go.
    void keepIcon(const std::string& key, platform::BitmapDataPtr bmp);
    void forgetIcon(const std::string& key);
    void redraw();

    std::string _key;
    std::function<void(const GameInfo&)> _click;
    std::map<std::string, GameInfo> _games;
    std::vector<std::string> _shown;
    std::vector<std::string> _queue;
    std::map<std::string, std::shared_ptr<platform::HttpRequest>> _loading;
    std::set<std::string> _decoding;  // keys whose downloaded icon is being decoded: no new attempt
    std::set<std::string> _reading;   // keys whose icon file is being decoded
    struct HeldIcon {
        std::string key;
        std::size_t bytes;
    };
    std::list<HeldIcon> _held;  // least recently used first
    std::map<std::string, std::list<HeldIcon>::iterator> _heldAt;
    std::size_t _heldBytes = 0;
    bool _externalWrite = false;
    std::unique_ptr<View> _view;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    platform::Runtime* _runtime;
    platform::Runtime::HookId _tick = 0;
};

}  // namespace promotion
