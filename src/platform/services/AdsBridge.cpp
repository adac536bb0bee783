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
    std::shared_ptr<BannerView> createBannerView() override { return nullptr; }
    std::shared_ptr<InterstitialAd> createInterstitial() override { return nullptr; }
    std::shared_ptr<RewardedVideoAd> createRewardedVideo() override { return nullptr; }
};

struct BridgeSlot {
    std::shared_ptr<AdsBridge> bridge;
};
}  // namespace

AdsBridge& AdsBridge::current() {
    auto& slot = Context::current().single<BridgeSlot>();
    if (!slot.bridge) {
        if (*settings::kAdsBase) slot.bridge = std::make_shared<DesktopAdsBridge>(settings::kAdsBase);
        else slot.bridge = std::make_shared<NoAdsBridge>();
    }
    return *slot.bridge;
}

void AdsBridge::install(std::shared_ptr<AdsBridge> bridge) { Context::current().single<BridgeSlot>().bridge = std::move(bridge); }

}  // namespace platform
