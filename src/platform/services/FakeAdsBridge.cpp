#include "platform/services/FakeAdsBridge.h"

#include "platform/core/Runtime.h"

namespace platform {

namespace {
// Runs fn on the next frame, or after delayMs, while the object lives.
void later(const std::weak_ptr<FakeAdBase>& weak, double delayMs, std::function<void(FakeAdBase&)> fn) {
    auto run = [weak, fn = std::move(fn)] {
        if (auto self = weak.lock()) fn(*self);
    };
    if (delayMs > 0) Runtime::current().setTimeout(run, delayMs);
    else Runtime::current().post(run);
}
}  // namespace

void FakeAdBase::startLoad(const AdRequest& request) {
    auto bridge = bridge_.lock();
    FakeAdOutcome outcome = bridge ? bridge->outcome(format_) : FakeAdOutcome{};
    if (bridge) bridge->requests.emplace_back(format_, request);
    ++loads;
    loaded = false;  // a new load replaces the ad before it
    if (outcome.kind == FakeAdOutcome::Kind::Throw) throw AdRequestError("the fake refuses this load");
    if (outcome.kind == FakeAdOutcome::Kind::Hold) return;
    bool fill = outcome.kind == FakeAdOutcome::Kind::Fill;
    int code = outcome.errorCode;
    later(weak_from_this(), outcome.delayMs, [fill, code](FakeAdBase& ad) { ad.answer(fill, code); });
}

void FakeAdBase::answer(bool fill, int errorCode) {
    // Set before the event, so a listener may call show() straight from LOADED.
    loaded = fill;
    if (fill) {
        events().dispatchEvent(AdEvent::LOADED);
    } else {
        AdErrorEvent e(errorCode);
        events().dispatchEvent(e);
    }
}

// Only the pointer is kept until the next frame, so type must outlive the call, as a string
// constant does.
void FakeAdBase::raiseLater(const char* type) {
    later(weak_from_this(), 0, [type](FakeAdBase& ad) { ad.events().dispatchEvent(type); });
}

void FakeBannerView::show() {
    if (destroyed) throw std::logic_error("banner destroyed");
    visible = true;
}

void FakeBannerView::hide() {
    if (destroyed) throw std::logic_error("banner destroyed");
    visible = false;
}

void FakeInterstitialAd::show() {
    if (!loaded) return;
    // One load pays for one show; another needs a new load.
    loaded = false;
    showing = true;
    ++shows;
    raiseLater(AdEvent::OPENED);
}

void FakeInterstitialAd::close() {
    showing = false;
    dispatchEvent(AdEvent::CLOSED);
}

void FakeRewardedVideoAd::show() {
    if (!loaded) return;
    loaded = false;
    ++shows;
    raiseLater(AdEvent::OPENED);
    raiseLater(AdEvent::VIDEO_STARTED);
}

FakeAdOutcome& FakeAdsBridge::outcome(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return bannerOutcome;
    case AdFormat::Interstitial: return interstitialOutcome;
    case AdFormat::Rewarded: break;
    }
    return rewardedOutcome;
}

const AdRequest* FakeAdsBridge::lastRequest(AdFormat format) const {
    // Searches from the newest request back; null when the format was never requested.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->first == format) return &it->second;
    return nullptr;
}

std::string FakeAdsBridge::testAdUnitId(AdFormat format, bool ios) const {
    // Indexed by the enum's value, so the order here must follow AdFormat.
    const char* names[] = {"banner", "interstitial", "rewarded"};
    return std::string("fake-test-") + (ios ? "ios-" : "android-") + names[static_cast<int>(format)];
}

std::shared_ptr<BannerView> FakeAdsBridge::createBannerView() {
    banners.push_back(std::make_shared<FakeBannerView>(weak_from_this()));
    return banners.back();
}

std::shared_ptr<InterstitialAd> FakeAdsBridge::createInterstitial() {
    interstitialAds.push_back(std::make_shared<FakeInterstitialAd>(weak_from_this()));
    return interstitialAds.back();
}

std::shared_ptr<RewardedVideoAd> FakeAdsBridge::createRewardedVideo() {
    rewardedAds.push_back(std::make_shared<FakeRewardedVideoAd>(weak_from_this()));
    return rewardedAds.back();
}

}  // namespace platform
