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
    static platform::EventDispatcher& DISPACHER();

    // Names of the calls made in this application context, in order.
    static const std::vector<std::string>& calls();
};

}  // namespace game
