#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"

namespace platform {

// The options of one ad request.
struct AdRequest {
    std::string maxAdContentRating;  // "G", "PG", "T" or "MA"
    bool tagForUnderAgeOfConsent = false;
    bool tagForChildDirectedTreatment = false;
    // No ads chosen by the player's interests: asked for whenever consent did not allow them.
    bool nonPersonalizedAds = false;
    std::vector<std::string> testDevices;

    bool operator==(const AdRequest&) const = default;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& maxAdContentRating(std::string rating) {
        request_.maxAdContentRating = std::move(rating);
        return *this;
    }
    AdRequestBuilder& tagForUnderAgeOfConsent(bool tag) {
        request_.tagForUnderAgeOfConsent = tag;
        return *this;
    }
    AdRequestBuilder& tagForChildDirectedTreatment(bool tag) {
        request_.tagForChildDirectedTreatment = tag;
        return *this;
    }
    AdRequestBuilder& nonPersonalizedAds(bool value) {
        request_.nonPersonalizedAds = value;
        return *this;
    }
    AdRequestBuilder& addTestDevice(std::string id) {
        request_.testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

// What the ad objects dispatch. Loaded, opened, closed, left application and video started are plain
// events of these types; an error is an AdErrorEvent and a reward an AdRewardEvent.
struct AdEvent {
    static constexpr const char* LOADED = "adLoaded";
    static constexpr const char* ERROR = "adError";
    static constexpr const char* OPENED = "adOpened";
    static constexpr const char* CLOSED = "adClosed";
    static constexpr const char* LEFT_APPLICATION = "adLeftApplication";
    static constexpr const char* VIDEO_STARTED = "adVideoStarted";
    static constexpr const char* REWARD = "adReward";
};

// Error codes of a failed load.
struct AdError {
    static constexpr int INTERNAL = 0;       // the answer could not be used (malformed, undecodable picture)
    static constexpr int INVALID_REQUEST = 1;
    static constexpr int NETWORK = 2;        // no connection, time-out, connection closed
    static constexpr int NO_FILL = 3;        // the server had no ad (an error status)
};

class AdErrorEvent : public Event {
public:
    AdErrorEvent(int code) : Event(AdEvent::ERROR), code(code) {}
    int code;
};

class AdRewardEvent : public Event {
public:
    AdRewardEvent(double amount, std::string type) : Event(AdEvent::REWARD), amount(amount), rewardType(std::move(type)) {}
    double amount;
    std::string rewardType;
};

// A request the bridge cannot even start (thrown by load()).
class AdRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AdFormat { Banner, Interstitial, Rewarded };
enum class BannerPosition { Top, Bottom };

// A banner view of the bridge's smart size: the full width of the screen, its height chosen by the
// screen's height. Every operation but load() throws std::logic_error once the view is destroyed.
class BannerView : public EventDispatcher {
public:
    virtual void setAdUnitId(const std::string& id) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    // Centred horizontally, at the top or the bottom of the screen.
    virtual void setPosition(BannerPosition position) = 0;
    // The loaded banner's size in screen pixels (0 before one loaded).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

class InterstitialAd : public EventDispatcher {
public:
    virtual void setAdUnitId(const std::string& id) = 0;
    // Replaces the ad loaded or on its way, if any: only the latest request's ad can be shown.
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad (opened follows); nothing happens when none is loaded.
    virtual void show() = 0;
};

class RewardedVideoAd : public EventDispatcher {
public:
    virtual void load(const std::string& adUnitId, const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// The bridge to the ad service. Every event arrives on the main thread, never inside the call that
// caused it.
class AdsBridge {
public:
    virtual ~AdsBridge() = default;
    virtual bool isSupported() const = 0;
    virtual void initialize(const std::string& iosAppId) = 0;
    virtual bool supportsInterstitial() const = 0;
    virtual bool supportsRewardedVideo() const = 0;
    // The ad service's test unit of a format, for builds that must never show paid ads.
    virtual std::string testAdUnitId(AdFormat format, bool ios) const = 0;
    virtual std::shared_ptr<BannerView> createBannerView() = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial() = 0;
    virtual std::shared_ptr<RewardedVideoAd> createRewardedVideo() = 0;

    // The bridge of the current application context: unless another was installed, the desktop one
    // on the ad server of the build (settings::kAdsBase), or none that is supported without one.
    static AdsBridge& current();
    static void install(std::shared_ptr<AdsBridge> bridge);
};

}  // namespace platform
