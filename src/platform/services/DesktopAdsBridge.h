#pragma once
#include <string>

#include "platform/services/AdsBridge.h"

namespace platform {

// Real advertising on a desktop. Every load asks the ad server for one creative over HTTP:
//   GET BASE{interstitial|banner|rewarded}?unit=U&max_ad_content_rating=R
//       &tag_for_under_age_of_consent=B&tag_for_child_directed_treatment=B&test_devices=ID,ID
// answered by a JSON object {"picture": address, "click": address, "countdown": seconds,
// "reward_amount": number, "reward_type": text}; the picture is fetched and decoded off the main
// thread before the ad counts as loaded. What is shown lives in the stage's native layer, above
// everything the game draws: the full-window "interstitial" (its "close" button appears after the
// count-down), the "banner" strip and the "rewarded" video (a moving picture with a count-down, then
// the reward and "close"). While the interstitial or the video shows it takes every device key, as
// its own window would on a phone: back is its close button once that shows. A click on an ad opens
// its click address through the address opener and raises left application.
//
// Load errors: no connection, a time-out or a closed connection: AdError::NETWORK; an error status:
// AdError::NO_FILL (400: INVALID_REQUEST, 5xx: INTERNAL); an answer that is not such an object, too
// large, or whose picture does not decode: AdError::INTERNAL.
class DesktopAdsBridge : public AdsBridge {
public:
    // The server's base address, ending in "/" (settings::kAdsBase by default).
    explicit DesktopAdsBridge(std::string base);

    bool isSupported() const override { return true; }
    void initialize(const std::string& iosAppId) override;
    bool supportsInterstitial() const override { return true; }
    bool supportsRewardedVideo() const override { return true; }
    std::string testAdUnitId(AdFormat format, bool ios) const override;
    std::shared_ptr<BannerView> createBannerView() override;
    std::shared_ptr<InterstitialAd> createInterstitial() override;
    std::shared_ptr<RewardedVideoAd> createRewardedVideo() override;

private:
    std::string base_;
};

}  // namespace platform
