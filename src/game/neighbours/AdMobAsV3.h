#pragma once
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/display/Stage.h"

namespace game {

// The least ad controller that answers the main timeline until the advertising subsystem lands:
// ads are unsupported, so the game runs every interstitial hook's step at once. Tests switch support
// on and decide how each interstitial request is answered.
class AdMobAsV3 : public platform::EventDispatcher {
public:
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";
    static constexpr const char* FAILED_LOAD = "FAILED_LOAD";

    AdMobAsV3(platform::Stage* stage, std::string androidBannerId, std::string androidInterstitialId,
              std::string iosBannerId, std::string iosInterstitialId, int stageWidth, int stageHeight,
              bool isChildDirected, bool testEnabled);

    bool isSupported() const { return supported; }
    void showInterstitialAd(bool displayLoadMc = false);
    void setVisibility(bool visibility) { adIsVisible = visibility; }
    void destroyAd() {}

    // Scripting for tests.
    bool supported = false;
    // The event that answers a request at once; none leaves the request pending until answer().
    std::optional<std::string> autoAnswer = std::string(SCREEN_DISMISSED);
    int interstitialRequests = 0;
    bool adIsVisible = true;
    void answer(const std::string& event) { dispatchEvent(event); }
};

}  // namespace game
