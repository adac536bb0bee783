#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/services/AdsBridge.h"

namespace ads {

// The game's one ad controller: interstitials between scenes behind a three-second loading overlay
// and a black cover, an optional banner with a backing drawn behind it, and an optional rewarded
// video. It touches the ad service only once consent is settled, shapes every request from the
// consent answers (a child's requests are child-directed, a "no" to interest-based ads asks for
// non-personalised ones) and drops what it asked for when the answers change, keeps interstitials
// out of the first 7 s after the app comes to the foreground, caps them at eight a run, and tells
// the game through plain events when it may go on.
//
// Every request a caller may wait on gets an answer: a show or a non-preload load made while ads
// are suspended (the app in the background or exiting) reports FAILED_LOAD instead of nothing, so
// a scene change waiting for the first of SCREEN_DISMISSED and FAILED_LOAD always goes on.
class AdMobAsV3 : public platform::EventDispatcher {
public:
    static constexpr const char* SCREEN_PRESENTED = "SCREEN_PRESENTED";
    static constexpr const char* SCREEN_DISMISSED = "SCREEN_DISMISSED";
    static constexpr const char* FAILED_LOAD = "FAILED_LOAD";
    static constexpr const char* TIMER_ENDED = "TIMER_ENDED";
    static constexpr const char* LEAVE_APPLICATION = "LEAVE_APPLICATION";
    static constexpr const char* DESTROY_BANNER = "DESTROY_BANNER";
    static constexpr const char* REWARDED_OPENED = "REWARDED_OPENED";
    static constexpr const char* REWARDED_STARTED = "REWARDED_STARTED";
    static constexpr const char* REWARDED_REWARDED = "REWARDED_REWARDED";
    static constexpr const char* REWARDED_CLOSED = "REWARDED_CLOSED";

    static constexpr double ACTIVATE_TIME_DELAY = 7000;
    static constexpr double ACTIVATE_TIME_DELAY_REWARD = 2000;
    // Banner backing, in screen pixels.
    static constexpr double SUB_BANNER_SPACE = 16;
    static constexpr double _additionalHeight = 8;
    static constexpr std::uint32_t _subBannerColor = 0x000000;
    static constexpr std::uint32_t _additionalColor = 0xF4DE28;
    static constexpr double _transitionStartDelay = 900;  // ms
    static constexpr double _transitionDelay = 0.1;       // s

    // stageWidth, stageHeight and isChildDirected have no effect: the size is read from the stage,
    // and child-directed treatment follows the consent answers.
    AdMobAsV3(platform::Stage* stage, std::string androidBannerId = "", std::string androidInterstitialId = "",
              std::string iosBannerId = "", std::string iosInterstitialId = "", int stageWidth = 700,
              int stageHeight = 500, bool isChildDirected = false, bool testEnabled = false,
              bool preloadInterstital = true, std::string ios_app_id = "", std::string androidRewardId = "",
              std::string iosRewardId = "");
    ~AdMobAsV3() override;
    AdMobAsV3(const AdMobAsV3&) = delete;
    AdMobAsV3& operator=(const AdMobAsV3&) = delete;

    // Class-wide, per application context.
    static bool isInit();
    static int& interstialShowedUp();
    static int& interstialShowedUpMax();

    bool isSupported() const;
    void showInterstitialAd(bool displayLoadMc = false);
    void loadInterstitialAd(bool autoDisplay = true, int maxDelaySecond = 0, bool preload = false);
    bool isInterstitialReady();
    void setVisibility(bool visibility);
    void destroyAd();
    void setPreloadInterstitial(bool value) { _preloadInterstitial = value; }
    bool isTablet() const;
    double getScreenInche() const;
    // The wait timer's tick and its end.
    void timerHandlerEndShowInterstitial();
    void timerHandlerEndShowInterstitialStopped();

    // Banner and rewarded video.
    void showAdTop() { showAd(platform::BannerPosition::Top); }
    void showAdBottom() { showAd(platform::BannerPosition::Bottom); }
    void refreshAd();
    void toggleAdVisibility();
    void timerHandlerEndDestroyBannerStart(int destroyAdDelayMilliSecond = 0);
    void timerHandlerEndDestroyBanner();
    void showRewardAd();
    bool didReceiveReward() const { return _rewardReceived; }

    // State that callers and tests read.
    bool showAds = true;
    bool deactivateMode = false;
    double timerLastActivate = 0;
    bool adIsVisible = true;
    std::string _bannerPosition;
    // Until the consent answers give a rating, the strictest one: the player may be a child.
    std::string _contentRating = "G";
    std::shared_ptr<platform::BannerView> adView;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    std::shared_ptr<platform::RewardedVideoAd> rewardedVideoAd;
    std::shared_ptr<platform::MovieClip> loadingMc;
    std::shared_ptr<platform::Shape> _subBanner, _secondBanner, _transitionRec;
    std::unique_ptr<platform::Timer> timer;
    const std::string& bannerId() const { return _bannerId; }
    const std::string& interstitialId() const { return _interstitialId; }
    const std::string& rewardId() const { return _rewardId; }

private:
    void initAdmob();
    // The request the consent answers ask for now (an answered rating is adopted for good).
    platform::AdRequest requestFromConsent();
    // The same, logged and remembered as the last one made.
    platform::AdRequest buildAdRequest();
    // A close of the consent forms after initialisation.
    void consentChanged();
    void onActivate();
    void onDeactivate();
    void onExiting();
    // Answers a call made while ads are suspended.
    void suspendedCall(const char* what);

    void startLoadingOverlay();
    void showLoadingCallBack();
    void stopLoadingSteps();
    void loadingNotReady();
    bool overlayOnStage() const;
    void fadeOverlayThenClose(std::shared_ptr<platform::MovieClip> overlay);
    void closeMcLoading(std::shared_ptr<platform::MovieClip> overlay);
    void fadeOutCoverLater();
    bool showableNow() const;
    void showNow();

    void onInterstitialLoaded();
    void onFailedReceiveAd(int code);
    void onScreenPresented();
    void onScreenDismissed();
    void onLeaveApplication();

    void showAd(platform::BannerPosition position);
    void onReceiveAdBanner();
    void addBackingShapes();
    void removeBackingShapes();
    bool showOrHideBanner(bool visible);
    void loadReward();
    void takeTimerSlot(std::unique_ptr<platform::Timer> t);

    // A callback that does nothing once this controller is gone.
    std::function<void()> guarded(std::function<void(AdMobAsV3&)> fn);
    std::function<void(platform::Event&)> on(std::function<void(AdMobAsV3&, platform::Event&)> fn);

    platform::Stage* stage_;
    platform::AdsBridge& bridge_;
    std::string _bannerId, _interstitialId, _rewardId, _iosAppId;
    bool _preloadInterstitial = true;
    double _stageWidth, _stageHeight;
    double _frameLoaded = 0, _percentage = 0;
    bool _rewardReceived = false;
    std::optional<platform::AdRequest> _lastRequest;
    platform::ListenerId loadingSteps_ = 0, consentListener_ = 0;
    platform::ListenerId activateId_ = 0, deactivateId_ = 0, exitingId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ads
