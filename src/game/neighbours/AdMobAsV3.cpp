/*
 * Counts interstitial requests and, when autoAnswer is set, dispatches its event before the call
 * returns.
 */
#include "game/neighbours/AdMobAsV3.h"

namespace game {

AdMobAsV3::AdMobAsV3(platform::Stage*, std::string, std::string, std::string, std::string, int, int, bool, bool) {}

void AdMobAsV3::showInterstitialAd(bool) {
    ++interstitialRequests;
    if (autoAnswer) dispatchEvent(*autoAnswer);
}

}  // namespace game
