#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "promotion/PicLoader.h"

namespace promotion {

// The house interstitial: a full-screen advertisement for one of the maker's games, described by an
// interstitial set (the games with their creatives per screen ratio, and a frame template). The set
// is kept in "quillfen/interstitialAds/data.jst"; the advertisement is laid out on the 1280 x 960
// design area and slides in over a snapshot of the game, whose own objects stay hidden meanwhile.
class InterstitialAds {
public:
    static constexpr int DEFAULT_MC_WIDTH = 1280;
    static constexpr int DEFAULT_MC_HEIGHT = 960;
    static constexpr const char* kCacheDir = "quillfen/interstitialAds";
    // The creative takes a press only this long after the advertisement has slid in, and only a
    // press released on it: a tap meant for the game as the advertisement came, or a drag that ends
    // on it, is no choice.
    static constexpr double kSettleMs = 500;

    // `click` is given the game and what to do once the press is over (the advertisement closes).
    using Click = std::function<void(const platform::Json* game, std::function<void()> done)>;
    InterstitialAds(const std::string& key, Click click);
    ~InterstitialAds();
    InterstitialAds(const InterstitialAds&) = delete;
    InterstitialAds& operator=(const InterstitialAds&) = delete;

    void newGamesListFromServer(const platform::Json& set, bool redraw = true);
    // Shows the advertisement on the host's stage after the delay.
    void show(platform::DisplayObjectContainer& host, int delayMs);
    // Closes it; true when it was on screen.
    bool hide();

    platform::Json DATA;  // the current set, null when none
    PicLoader& PIC() { return *_pic; }
    int screenRatio() const { return _screenRatio; }
    int ratioClass() const { return _screenRatio > 123 ? 177 : 150; }

    // 100 for 4:3, 120 for 16:10, 125 for 5:3, 133 for 16:9: the screen's shape against the design area.
    static int computeScreenRatio(double stageW, double stageH, double fullW, double fullH);
    // The position in `creatives` whose ratio is nearest to `ratio` (ties to the later one; 0 when none).
    static std::size_t nearestCreative(const platform::Json& creatives, int ratio);
    // The position in `urls` whose name ratio (the three characters before the last four) is nearest.
    static std::size_t findNearestRatioJpg(const platform::Json& urls, int ratio);

    // What a test or the host looks at.
    const std::shared_ptr<platform::Sprite>& advertisement() const { return _ad; }
    const std::shared_ptr<platform::Bitmap>& creative() const { return _creative; }
    const std::shared_ptr<platform::Bitmap>& framePicture() const { return _frame; }
    const std::shared_ptr<platform::Sprite>& closeHolder() const { return _closeHolder; }
    const std::shared_ptr<platform::Sprite>& creativeHolder() const { return _creativeHolder; }
    const std::vector<platform::DisplayObjectPtr>& decorations() const { return _decorations; }
    bool redrawed() const { return _redrawed; }
    bool onScreen() const { return _ad->parent() != nullptr; }
    double backdropAlpha() const { return _bgAlpha; }

private:
    std::optional<std::filesystem::path> cacheFile() const;
    void readCache();
    void redraw();
    void applyTemplate(const platform::Json& game, const platform::Json& t);
    void addDecoration(const platform::Json& element, double frameX, double frameY, double W, double H);
    // A decoration that would cover one placed before it, or the close button, moves off them where
    // the frame leaves room: nothing a template adds hides another part or the way out.
    static platform::Rectangle decorationBox(const platform::Json& element, const platform::DisplayObject& obj,
                                             bool picture);
    void keepOffOthers(platform::DisplayObject& obj, platform::Rectangle box, const platform::Rectangle& frame);
    void open();
    void appear();
    void frame();
    // Where the slide in comes to rest from y: its first step closer than 3 units to the top.
    static double restOfSlideIn(double y);
    // The advertisement at the slide's place, moved from `_slideFrom` by whole pixels of the window:
    // its smoothed and filtered pictures, made at the first frame in view, are moved as they are,
    // not made again for every fraction of a pixel, and at rest it stands exactly where the ease
    // ends.
    void placeOnSlide();
    void drawBackdrop();
    void close();
    void creativePressed();

    std::string _key;
    Click _click;
    bool _externalWrite = false;
    std::unique_ptr<PicLoader> _pic;
    int _screenRatio = 100;

    std::shared_ptr<platform::Sprite> _ad, _creativeHolder, _closeHolder, _backdrop;
    std::shared_ptr<platform::Bitmap> _creative, _frame, _close, _snapshot;
    std::vector<platform::DisplayObjectPtr> _decorations;
    std::vector<platform::Rectangle> _taken;  // the close button's and the decorations' boxes so far
    platform::Json _game;  // the first game of the set at the last layout
    bool _redrawed = false, _pending = false, _closing = false;
    std::optional<double> _settledAt;  // when the advertisement came to rest, while it shows
    bool _pressSettled = false;        // the creative's press came once it had settled
    bool _laidOut = false;  // a layout of some set exists (it may be stale)
    std::uint32_t _bgColor = 0;
    double _bgAlpha = 0, _bgTarget = 0;
    double _slideY = 0;     // where the ease has the advertisement
    double _slideFrom = 0;  // where it rests (sliding in) or started from (leaving)
    bool _leaving = false;  // the slide out has begun
    int _delayMs = 0;
    std::vector<std::weak_ptr<platform::DisplayObject>> _hiddenBefore;
    std::weak_ptr<platform::DisplayObjectContainer> _stage;
    platform::ListenerId _creativeDown = 0, _creativeClick = 0, _closeDown = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace promotion
