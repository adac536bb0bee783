#pragma once
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"

namespace game {

// The least promotion facade that answers the main timeline until the promotion subsystem lands:
// every call does nothing but note itself (tests read the notes), and the dispatcher carries the six
// events the game listens to.
class QuillFen {
public:
    static constexpr const char* MOREAPPS_CLICKED = "moreAppsClicked";
    static constexpr const char* MOREAPPS_DISMISSED = "moreAppsDismissed";
    static constexpr const char* BANNER_CLICKED = "bannerClicked";
    static constexpr const char* INTERSTITIAL_CLICKED = "interstitialClicked";
    static constexpr const char* INTERSTITIAL_DISPLAYED = "interstitialDisplayed";
    static constexpr const char* INTERSTITIAL_DISMISSED = "interstitialDismissed";

    static void init(platform::DisplayObjectContainer& container, const std::string& gameKey);
    static void initByEvent();
    static void showMoreGamesApp(platform::DisplayObjectContainer& container);
    static void showInterstitialAds(platform::DisplayObjectContainer& container);
    // Asks for a promotion banner inside host; the stand-in keeps the request for tests to read.
    static void show(const std::string& type, double x, double y, double width, double height,
                     platform::DisplayObjectContainer& host, double container_x, double container_y,
                     double container_width, double container_height, double thumb_size = 0);
    static platform::EventDispatcher& DISPACHER();

    // Names of the calls made in this application context, in order.
    static const std::vector<std::string>& calls();
    struct BannerRequest {
        std::string type;
        double x, y, width, height;
        const platform::DisplayObjectContainer* host;
        double container_x, container_y, container_width, container_height, thumb_size;
    };
    // The last banner asked for by show.
    static const BannerRequest& lastBanner();
};

}  // namespace game
