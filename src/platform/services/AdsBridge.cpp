/*
 * Chooses the ad bridge that the current application context uses. The context is asked for its
 * bridge and given a factory that makes the desktop bridge when an ad server address is set, or
 * else one that supports nothing; install puts a different bridge into the context.
 */
#include "platform/services/AdsBridge.h"

#include "Settings.h"
#include "platform/core/Context.h"
#include "platform/services/DesktopAdsBridge.h"

namespace platform {

namespace {
// A build without an ad server: nothing is supported and nothing is ever made.
class NoAdsBridge : public AdsBridge {
public:
    bool isSupported() const override { return false; }
    void initialize(const std::string&) override {}
    bool supportsInterstitial() const override { return false; }
    bool supportsRewardedVideo() const override { return false; }
    std::string testAdUnitId(AdFormat, bool) const override { return ""; }
    // The create calls return null here, so callers check for support or for null before they use
    // an ad object.
    std::shared_ptr<BannerView> createBannerView() override { return nullptr; }
    std::shared_ptr<InterstitialAd> createInterstitial() override { return nullptr; }
    std::shared_ptr<RewardedVideoAd> createRewardedVideo() override { return nullptr; }
};

}  // namespace

AdsBridge& AdsBridge::current() {
    return Context::current().service<AdsBridge>([]() -> std::shared_ptr<AdsBridge> {
        // This tests the first character of the setting, so an empty address counts as no server.
        if (*settings::kAdsBase) return std::make_shared<DesktopAdsBridge>(settings::kAdsBase);
        return std::make_shared<NoAdsBridge>();
    });
}

void AdsBridge::install(std::shared_ptr<AdsBridge> bridge) {
    Context::current().installService(std::move(bridge));
}

}  // namespace platform
