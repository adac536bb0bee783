#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"

namespace promotion {

class MoreGamesApp;
class InterstitialAds;
class StorageInstalledGames;
class GameInfo;
class Frame1;

// Where and how large the banner is, as the last `show` asked for it.
struct BannerParams {
    std::string type;  // "horizontal" or "vertical"
    double x = 0, y = 0, width = 0, height = 0;
    double cont_x = 0, cont_y = 0, cont_width = 0, cont_height = 0;
    double thumb_size = 0;
};

// What a banner icon keeps of its game when it is made, for its click report.
struct BannerIconInfo {
    std::string game_id;      // as the service gave it
    int campaign_id = 0;
    std::string market_url;
    std::optional<std::string> udid;  // the device identifier at the icon's creation
    int master_id = 0;
};

// The facade's state, one per application context. The surfaces read and write the fields their
// own work needs (the more-games module sets `moreGamesEnable`, the banner builders use the lists
// and icons); everything else goes through QuillFen's operations.
struct QuillFenState {
    std::weak_ptr<platform::DisplayObjectContainer> STAGE;
    bool inited = false;
    std::string key;                    // the game key of `init`
    std::optional<BannerParams> params; // while a banner is requested
    int age = -1;
    std::optional<std::string> udid;
    int master_id = 0;
    platform::Json banner_id;           // the whole accepted registration answer (null before)
    int getAuthLoaded = 0;
    int moreGameListloaded = -1;
    bool moreGamesEnable = false;
    std::string moreGamesAppList;
    int bannerVersion = 2;
    int bannerAlign = 0;
    platform::Json dataLoaded;          // banner list on screen (null when none)
    platform::Json dataNextLoaded;      // banner list the next `show` uses (null when none)
    std::vector<std::shared_ptr<Frame1>> icons, iconsNext;
    std::vector<std::string> bannerAlreadySendedImpressions;
    bool appDeactivatedNow = false;
    std::string testEventText;

    std::shared_ptr<MoreGamesApp> moreGames;
    std::shared_ptr<InterstitialAds> interstitial;
    std::shared_ptr<StorageInstalledGames> installedGames;
    std::weak_ptr<platform::DisplayObjectContainer> bannerHost;
};

// The client of the maker's cross-promotion service: registers the device once consent is settled
// and again after network changes (at most once per 6 s), takes the lists of the maker's other games,
// opens the three surfaces and reports what the player saw and chose. A static facade; its state
// lives in the application context, so each test starts from a fresh one.
class QuillFen {
public:
    static constexpr const char* MOREAPPS_CLICKED = "moreAppsClicked";
    static constexpr const char* MOREAPPS_DISMISSED = "moreAppsDismissed";
    static constexpr const char* BANNER_CLICKED = "bannerClicked";
    static constexpr const char* INTERSTITIAL_CLICKED = "interstitialClicked";
    static constexpr const char* INTERSTITIAL_DISPLAYED = "interstitialDisplayed";
    static constexpr const char* INTERSTITIAL_DISMISSED = "interstitialDismissed";

    static constexpr double AUTH_GATE_MS = 6000;
    static constexpr double LIST_GATE_MS = 1500;
    // Key and activation listeners run ahead of the host's.
    static constexpr int LISTENER_PRIORITY = 100;

    static QuillFenState& state();
    static platform::EventDispatcher& DISPACHER();

    // Host side.
    static void init(platform::DisplayObjectContainer& stage, const std::string& key, int bannerVersion = 2,
                     int bannerAlign = 0);
    static void initByEvent();
    static void initWithData(const std::string& key, int bannerVersion = 2, int bannerAlign = 0);
    static void showMoreGamesApp(platform::DisplayObjectContainer& host);
    static void showInterstitialAds(platform::DisplayObjectContainer& host, int delayMilSec = 100);
    // Builds the banner in `host` 100 ms later, from the list waiting or, when none is, from the list
    // shown last; true when there is one of them, so the host can give the banner its place.
    static bool show(const std::string& type, double x, double y, double width, double height,
                     platform::DisplayObjectContainer& host, double container_x, double container_y,
                     double container_width, double container_height, double thumb_size = 0);
    static bool hide();
    static void iconLoadedUpdBanner(Frame1& icon);

    // Host-readable fields.
    static std::shared_ptr<platform::DisplayObjectContainer> STAGE() { return state().STAGE.lock(); }
    static int age() { return state().age; }
    static bool moreGamesEnable() { return state().moreGamesEnable; }
    static const std::string& testEventText() { return state().testEventText; }

    // Tracking: the surfaces call these. A click shows the grown-up gate; only once it is passed does
    // the host hear of the click, the store page open and, when it opened, the click report go out.
    static void moreAppSendClick(const GameInfo& game);
    static void moreAppSendImpressions();
    // `done` runs once the press is over: at once without a store address, else once the gate is
    // passed and the address tried (never for a gate closed or failed).
    static void interstitialClick(const platform::Json* game, std::function<void()> done = {});
    static void interstitialSendImpressions();
    static void impressionBannerV1();
    static void impressionBannerV2(std::size_t position);
    static void bannerIconClick(const BannerIconInfo& icon);

    // The diagnostic line: testEventText := "[QuillFen] " + text.
    static void log(const std::string& text);

    // Fetches the banner list that the next `show` displays (`show` calls it after each build).
    static void getCampaign();

    // Reads an answer of the service as its request would on arrival: the route names it
    // ("getAuth/index", "campaign/viewMoreapps", "campaign/view", "sendData/interstitialImpression",
    // "sendData/packageRemove"), the text is the answer's whole body. An answer the surfaces cannot
    // take may throw, as on arrival, where it is dropped with its reason. False for any other route.
    static bool takeAnswer(const std::string& route, const std::string& text);
};

}  // namespace promotion
