#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/services/AdsBridge.h"

namespace platform {

// How the fake answers the loads of one format.
struct FakeAdOutcome {
    enum class Kind {
        Fill,   // loaded after delayMs
        Fail,   // an error with errorCode after delayMs
        Throw,  // load() throws AdRequestError
        Hold,   // nothing until the ad's answer() is called
    };
    Kind kind = Kind::Fill;
    int errorCode = AdError::NO_FILL;
    double delayMs = 0;  // 0: on the next frame
};

class FakeAdsBridge;

// What the three fake ad objects share: answering a load as scripted, counting, and raising the
// events a person would cause on a real ad (close, leave the app).
class FakeAdBase : public std::enable_shared_from_this<FakeAdBase> {
public:
    virtual ~FakeAdBase() = default;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    std::string unitId;
    // Delivers a held load: filled, or failed with the code.
    void answer(bool fill, int errorCode = AdError::NO_FILL);

protected:
    FakeAdBase(std::weak_ptr<FakeAdsBridge> bridge, AdFormat format) : bridge_(std::move(bridge)), format_(format) {}
    virtual EventDispatcher& events() = 0;
    void startLoad(const AdRequest& request);
    // Raises an event on the next frame, as a real ad would.
    void raiseLater(const char* type);

private:
    std::weak_ptr<FakeAdsBridge> bridge_;
    AdFormat format_;
};

class FakeBannerView : public BannerView, public FakeAdBase {
public:
    explicit FakeBannerView(std::weak_ptr<FakeAdsBridge> bridge) : FakeAdBase(std::move(bridge), AdFormat::Banner) {}
    bool visible = false;
    bool destroyed = false;
    BannerPosition position = BannerPosition::Bottom;
    int width = 640, height = 50;

    void setAdUnitId(const std::string& id) override { unitId = id; }
    void load(const AdRequest& request) override { startLoad(request); }
    void show() override;
    void hide() override;
    void destroy() override { destroyed = true, visible = false; }
    void setPosition(BannerPosition p) override { position = p; }
    int pixelWidth() const override { return loaded ? width : 0; }
    int pixelHeight() const override { return loaded ? height : 0; }
    void leaveApplication() { dispatchEvent(AdEvent::LEFT_APPLICATION); }

protected:
    EventDispatcher& events() override { return *this; }
};

class FakeInterstitialAd : public InterstitialAd, public FakeAdBase {
public:
    explicit FakeInterstitialAd(std::weak_ptr<FakeAdsBridge> bridge) : FakeAdBase(std::move(bridge), AdFormat::Interstitial) {}
    bool showing = false;

    void setAdUnitId(const std::string& id) override { unitId = id; }
    void load(const AdRequest& request) override { startLoad(request); }
    bool isLoaded() const override { return loaded; }
    // Opened follows on the next frame.
    void show() override;
    // The person closes the shown ad, or leaves the app through it.
    void close();
    void leaveApplication() { dispatchEvent(AdEvent::LEFT_APPLICATION); }

protected:
    EventDispatcher& events() override { return *this; }
};

class FakeRewardedVideoAd : public RewardedVideoAd, public FakeAdBase {
public:
    explicit FakeRewardedVideoAd(std::weak_ptr<FakeAdsBridge> bridge) : FakeAdBase(std::move(bridge), AdFormat::Rewarded) {}

    void load(const std::string& adUnitId, const AdRequest& request) override {
        unitId = adUnitId;
        startLoad(request);
    }
    bool isLoaded() const override { return loaded; }
    // Opened and video started follow on the next frame.
    void show() override;
    void reward(double amount, const std::string& type) {
        AdRewardEvent e(amount, type);
        dispatchEvent(e);
    }
    void close() { dispatchEvent(AdEvent::CLOSED); }
    void leaveApplication() { dispatchEvent(AdEvent::LEFT_APPLICATION); }

protected:
    EventDispatcher& events() override { return *this; }
};

// The scriptable bridge for tests: supported or not, each format filled, failed, thrown or held,
// with a delay; every request and every ad object it made is kept.
class FakeAdsBridge : public AdsBridge, public std::enable_shared_from_this<FakeAdsBridge> {
public:
    bool supported = true;
    bool interstitials = true;
    bool rewardedVideo = true;
    FakeAdOutcome bannerOutcome, interstitialOutcome, rewardedOutcome;

    int initializations = 0;
    std::string iosAppId;
    std::vector<std::pair<AdFormat, AdRequest>> requests;
    std::vector<std::shared_ptr<FakeBannerView>> banners;
    std::vector<std::shared_ptr<FakeInterstitialAd>> interstitialAds;
    std::vector<std::shared_ptr<FakeRewardedVideoAd>> rewardedAds;

    FakeAdOutcome& outcome(AdFormat format);
    const AdRequest* lastRequest(AdFormat format) const;

    bool isSupported() const override { return supported; }
    void initialize(const std::string& appId) override {
        ++initializations;
        iosAppId = appId;
    }
    bool supportsInterstitial() const override { return interstitials; }
    bool supportsRewardedVideo() const override { return rewardedVideo; }
    std::string testAdUnitId(AdFormat format, bool ios) const override;
    std::shared_ptr<BannerView> createBannerView() override;
    std::shared_ptr<InterstitialAd> createInterstitial() override;
    std::shared_ptr<RewardedVideoAd> createRewardedVideo() override;
};

}  // namespace platform
