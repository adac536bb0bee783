#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AdsBridge.h"

namespace platform {

// What an answer of the ad server describes.
struct AdAnswer {
    std::string picture;     // the picture's address
    std::string click;       // where a click leads; empty when nowhere
    double countdown = 0;    // seconds before the ad can be closed, 0 .. kMaxCountdown
    double rewardAmount = 1;
    std::string rewardType;

    static constexpr double kMaxCountdown = 30;
};

// Reads an answer of the ad server, whatever its text: std::nullopt unless it is a JSON object with
// a text "picture". A missing or unusable field takes its default (`defaultCountdown` for the
// count-down, which is held to 0 .. kMaxCountdown).
std::optional<AdAnswer> readAdAnswer(std::string_view text, double defaultCountdown);

// Real advertising on a desktop. Every load asks the ad server for one creative over HTTP:
//   GET BASE{interstitial|banner|rewarded}?unit=U&max_ad_content_rating=R
//       &tag_for_under_age_of_consent=B&tag_for_child_directed_treatment=B&non_personalized_ads=B
//       &test_devices=ID,ID
// answered by a JSON object {"picture": address, "click": address, "countdown": seconds,
// "reward_amount": number, "reward_type": text}; the picture is fetched and decoded off the main
// thread before the ad counts as loaded. What is shown lives in the stage's native layer, above
// everything the game draws: the full-window "interstitial" (its "close" button appears after the
// count-down), the "banner" strip and the "rewarded" video (a moving picture with a count-down, then
// the reward and "close"). While the interstitial or the video shows it takes every device key, as
// its own window would on a phone: back is its close button once that shows. A click on an ad shows
// the grown-up gate; once a grown-up passed it, the ad's click address opens and left application is
// raised. A press on a full-window ad during its count-down goes nowhere.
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
