#include "ads/AdMobAsV3.h"

#include <cmath>
#include <sstream>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/net/Query.h"
#include "platform/services/DeviceInformation.h"
#include "platform/tween/Tween.h"
#include "privacy/BootUp.h"

namespace ads {

namespace {

// Held once per platform Context rather than per controller, so controllers made in the same
// Context share one display count, one limit and one flag.
struct ClassState {
    int interstialShowedUp = 0;
    int interstialShowedUpMax = 8;
    bool isInit = false;
};
ClassState& classState() { return platform::Context::current().single<ClassState>(); }

void say(const std::string& message) { platform::log("[AdMob] " + message); }

// Splits the comma-separated setting and drops empty parts, so "a,,b" gives a and b. Blanks around
// an id are kept as part of it.
std::vector<std::string> testDevices() {
    std::vector<std::string> out;
    std::stringstream in(settings::kAdmobTestDevices);
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) out.push_back(id);
    return out;
}

// Display-list changes on the overlay, the backing and the cover never stop the controller.
void removeFromParent(const platform::DisplayObjectPtr& obj) {
    // A null pointer or an object without a parent is passed over, so callers can remove the same
    // object twice without checking first.
    if (obj && obj->parent()) obj->parent()->removeChild(obj.get());
}

std::shared_ptr<platform::Shape> filledRect(double x, double y, double w, double h, std::uint32_t rgb) {
    auto s = std::make_shared<platform::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

}  // namespace

bool AdMobAsV3::isInit() { return classState().isInit; }
// Returned by reference, as is the limit below, so a caller can reset the count or change the
// limit for every controller in this Context.
int& AdMobAsV3::interstialShowedUp() { return classState().interstialShowedUp; }
int& AdMobAsV3::interstialShowedUpMax() { return classState().interstialShowedUpMax; }

// Wraps a delayed callback with a weak reference to alive_. The raw self pointer is used only if
// that token can still be locked, so a timeout or tween that ends after the controller is
// destroyed does nothing.
std::function<void()> AdMobAsV3::guarded(std::function<void(AdMobAsV3&)> fn) {
    return [alive = std::weak_ptr<bool>(alive_), self = this, fn = std::move(fn)] {
        if (alive.lock()) fn(*self);
    };
}

// The same protection as guarded, for event listeners, which also need the event. Listeners on the
// ad objects, the timer, the app and the overlay all go through it.
std::function<void(platform::Event&)> AdMobAsV3::on(std::function<void(AdMobAsV3&, platform::Event&)> fn) {
    return [alive = std::weak_ptr<bool>(alive_), self = this, fn = std::move(fn)](platform::Event& e) {
        if (alive.lock()) fn(*self, e);
    };
}

// ---- construction and initialisation ----

AdMobAsV3::AdMobAsV3(platform::Stage* stage, std::string androidBannerId, std::string androidInterstitialId,
                     std::string iosBannerId, std::string iosInterstitialId, int stageWidth, int stageHeight,
                     bool, bool testEnabled, bool preloadInterstital, std::string ios_app_id,
                     std::string androidRewardId, std::string iosRewardId)
    : stage_(stage), bridge_(platform::AdsBridge::current()) {
    // A given stage decides the size; the width and height arguments count only when stage is
    // null.
    _stageWidth = stage ? stage->stageWidth() : stageWidth;
    _stageHeight = stage ? stage->stageHeight() : stageHeight;
    // Set before the support and consent checks below, so it tells that a controller was
    // constructed, not that ads can be requested yet.
    classState().isInit = true;

    bool ios = platform::Context::current().app().device.manufacturer.find("iOS") != std::string::npos;
    // Test mode replaces all three ids with the bridge's test units, whatever ids were passed in.
    // Otherwise each id comes from the set for the detected platform.
    if (testEnabled) {
        _bannerId = bridge_.testAdUnitId(platform::AdFormat::Banner, ios);
        _interstitialId = bridge_.testAdUnitId(platform::AdFormat::Interstitial, ios);
        _rewardId = bridge_.testAdUnitId(platform::AdFormat::Rewarded, ios);
    } else {
        _bannerId = ios ? iosBannerId : androidBannerId;
        _interstitialId = ios ? iosInterstitialId : androidInterstitialId;
        _rewardId = ios ? iosRewardId : androidRewardId;
    }
    _iosAppId = ios_app_id;
    _preloadInterstitial = preloadInterstital;
    platform::DeviceInformation::current().init(stage);
    adIsVisible = true;
    // An empty shape holds the place of the banner's backing until onReceiveAdBanner builds one of
    // the right size.
    _subBanner = std::make_shared<platform::Shape>();

    if (!bridge_.isSupported()) {
        say("AdMob is not supported on this platform.");
        return;
    }
    if (!privacy::BootUp::exists()) return;  // no gate: consent never settles, nothing is requested
    auto& gate = privacy::BootUp::instance();
    // Consent may have settled before this controller was made. In that case no further event need
    // come, so initialisation runs at once instead of waiting for one.
    if (gate.isInit()) {
        initAdmob();
    } else {
        consentListener_ = gate.addEventListener(privacy::BootUp::CONSENT_ACQUIRE,
                                                 on([](AdMobAsV3& a, platform::Event&) { a.initAdmob(); }));
    }
}

// The app and the consent gate can outlive the controller, so its listeners there are taken off by
// id; an id of 0 means none was added. Without a Context there is no app left to ask. Pending
// timeouts and tweens are not cancelled here, as their guarded wrappers turn them into no-ops.
AdMobAsV3::~AdMobAsV3() {
    if (!platform::Context::exists()) return;
    auto& app = platform::Context::current().app();
    for (auto id : {activateId_, deactivateId_, exitingId_})
        if (id) app.removeEventListener(id);
    if (consentListener_ && privacy::BootUp::exists()) privacy::BootUp::instance().removeEventListener(consentListener_);
    stopLoadingSteps();
}

void AdMobAsV3::initAdmob() {
    if (consentListener_ && privacy::BootUp::exists()) privacy::BootUp::instance().removeEventListener(consentListener_);
    consentListener_ = 0;
    // Later closes of the forms (the settings corner) may change the answers the requests follow.
    if (privacy::BootUp::exists())
        consentListener_ = privacy::BootUp::instance().addEventListener(
            privacy::BootUp::CONSENT_ACQUIRE, on([](AdMobAsV3& a, platform::Event&) { a.consentChanged(); }));
    say(std::string("consent acquired with IBA value : ") + (privacy::BootUp::instance().isIBA() ? "true" : "false"));
    say("Init AdMob...");
    bridge_.initialize(_iosAppId);

    if (bridge_.supportsInterstitial()) {
        interstitial = bridge_.createInterstitial();
        if (interstitial) {
            interstitial->setAdUnitId(_interstitialId);
            interstitial->addEventListener(platform::AdEvent::LOADED, on([](AdMobAsV3& a, platform::Event&) { a.onInterstitialLoaded(); }));
            interstitial->addEventListener(platform::AdEvent::ERROR, on([](AdMobAsV3& a, platform::Event& e) {
                auto* err = dynamic_cast<platform::AdErrorEvent*>(&e);
                a.onFailedReceiveAd(err ? err->code : platform::AdError::INTERNAL);
            }));
            interstitial->addEventListener(platform::AdEvent::OPENED, on([](AdMobAsV3& a, platform::Event&) { a.onScreenPresented(); }));
            interstitial->addEventListener(platform::AdEvent::CLOSED, on([](AdMobAsV3& a, platform::Event&) { a.onScreenDismissed(); }));
            interstitial->addEventListener(platform::AdEvent::LEFT_APPLICATION,
                                           on([](AdMobAsV3& a, platform::Event&) { a.onLeaveApplication(); }));
        }
        if (_preloadInterstitial) {
            say("preloading interstitial");
            loadInterstitialAd(false, 0, true);
        }
    }

    if (!_rewardId.empty() && bridge_.supportsRewardedVideo()) {
        rewardedVideoAd = bridge_.createRewardedVideo();
        if (rewardedVideoAd) {
            auto& r = *rewardedVideoAd;
            r.addEventListener(platform::AdEvent::LOADED, on([](AdMobAsV3&, platform::Event&) { say("Reward Received"); }));
            r.addEventListener(platform::AdEvent::ERROR, on([](AdMobAsV3& a, platform::Event& e) {
                auto* err = dynamic_cast<platform::AdErrorEvent*>(&e);
                say("ERROR receiving Reward Ad, error code: '" + std::to_string(err ? err->code : 0) + "'");
                a.dispatchEvent(FAILED_LOAD);
            }));
            r.addEventListener(platform::AdEvent::OPENED, on([](AdMobAsV3& a, platform::Event&) {
                say("Reward Opened");
                a._rewardReceived = false;
                a.dispatchEvent(REWARDED_OPENED);
            }));
            r.addEventListener(platform::AdEvent::VIDEO_STARTED, on([](AdMobAsV3& a, platform::Event&) {
                say("Reward video started.");
                a._rewardReceived = false;
                a.dispatchEvent(REWARDED_STARTED);
            }));
            r.addEventListener(platform::AdEvent::REWARD, on([](AdMobAsV3& a, platform::Event& e) {
                auto* rw = dynamic_cast<platform::AdRewardEvent*>(&e);
                say("Reward amount " + (rw ? platform::numberText(rw->amount) : std::string("0")) + " won for type " +
                    (rw ? rw->rewardType : std::string()));
                a._rewardReceived = true;
                a.dispatchEvent(REWARDED_REWARDED);
            }));
            r.addEventListener(platform::AdEvent::CLOSED, on([](AdMobAsV3& a, platform::Event&) {
                say("Rewarded video closed.");
                a.dispatchEvent(REWARDED_CLOSED);
                a.showAds = true;
                say("Preloading next reward");
                a.loadReward();
            }));
            r.addEventListener(platform::AdEvent::LEFT_APPLICATION, on([](AdMobAsV3& a, platform::Event&) {
                say("Leave Application.");
                a.dispatchEvent(LEAVE_APPLICATION);
                say("preloading next reward");
                a.loadReward();
            }));
            loadReward();
        }
    }

    if (!_bannerId.empty()) {
        adView = bridge_.createBannerView();
        if (adView) {
            adView->setAdUnitId(_bannerId);
            adView->addEventListener(platform::AdEvent::LOADED, on([](AdMobAsV3& a, platform::Event&) { a.onReceiveAdBanner(); }));
            adView->addEventListener(platform::AdEvent::ERROR, on([](AdMobAsV3&, platform::Event& e) {
                auto* err = dynamic_cast<platform::AdErrorEvent*>(&e);
                say("Error receiving banner ad, error code: " + std::to_string(err ? err->code : 0));
            }));
            adView->addEventListener(platform::AdEvent::OPENED, on([](AdMobAsV3&, platform::Event&) { say("Banner Opened"); }));
            adView->addEventListener(platform::AdEvent::CLOSED, on([](AdMobAsV3&, platform::Event&) { say("Banner Closed."); }));
            adView->addEventListener(platform::AdEvent::LEFT_APPLICATION, on([](AdMobAsV3& a, platform::Event&) {
                say("Banner Leave Application.");
                a.dispatchEvent(LEAVE_APPLICATION);
                try {
                    if (a.adView) a.adView->hide();
                } catch (const std::exception&) {
                }
            }));
        }
    }

    auto& app = platform::Context::current().app();
    activateId_ = app.addEventListener(platform::Event::ACTIVATE, on([](AdMobAsV3& a, platform::Event&) { a.onActivate(); }));
    deactivateId_ = app.addEventListener(platform::Event::DEACTIVATE, on([](AdMobAsV3& a, platform::Event&) { a.onDeactivate(); }));
    exitingId_ = app.addEventListener(platform::Event::EXITING, on([](AdMobAsV3& a, platform::Event&) { a.onExiting(); }));
}

bool AdMobAsV3::isSupported() const { return bridge_.isSupported(); }

bool AdMobAsV3::isTablet() const { return platform::DeviceInformation::current().isTablet(); }

double AdMobAsV3::getScreenInche() const { return platform::DeviceInformation::current().screenInches(); }

platform::AdRequest AdMobAsV3::requestFromConsent() {
    platform::AdRequestBuilder builder;
    auto& gate = privacy::BootUp::instance();
    std::string rating = gate.getContentRating();
    if (!rating.empty() && rating != _contentRating) _contentRating = rating;
    builder.maxAdContentRating(_contentRating);
    // A child always gets the child-directed tag; the under-age tag comes on top of it where the
    // answers ask for it, never instead of it.
    builder.tagForChildDirectedTreatment(gate.isCoppa());
    builder.tagForUnderAgeOfConsent(gate.isCoppaEU());
    builder.nonPersonalizedAds(!gate.isIBA());
    for (auto& id : testDevices()) builder.addTestDevice(id);
    return builder.build();
}

platform::AdRequest AdMobAsV3::buildAdRequest() {
    auto request = requestFromConsent();
    say("Content Rating : " + request.maxAdContentRating);
    if (request.tagForChildDirectedTreatment) say("COPPA served");
    if (request.tagForUnderAgeOfConsent) say("COPPA EU served");
    if (!request.tagForChildDirectedTreatment && !request.tagForUnderAgeOfConsent) say("IBA served");
    if (request.nonPersonalizedAds) say("non-personalised ads asked for");
    _lastRequest = request;
    return request;
}

void AdMobAsV3::consentChanged() {
    if (!_lastRequest || requestFromConsent() == *_lastRequest) return;
    // What was asked for under the old answers is replaced at once, so it is never shown.
    say("consent answers changed: the ads asked for before are dropped");
    if (interstitial) loadInterstitialAd(false, 0, true);
    if (rewardedVideoAd) loadReward();
    if (adView && !_bannerPosition.empty()) refreshAd();
}

// ---- activation ----

void AdMobAsV3::onDeactivate() {
    say("onDeactivate AdMob");
    // Both flags matter. showAds stops new shows, while deactivateMode tells the interstitial
    // timer to lengthen its wait and the loading overlay to stop counting frames.
    showAds = false;
    deactivateMode = true;
}

void AdMobAsV3::onExiting() {
    say("onExiting AdMob");
    // Only showAds is cleared: deactivateMode stays as it was, so exiting alone does not lengthen
    // a running wait.
    showAds = false;
}

void AdMobAsV3::onActivate() {
    say("onActivate AdMob");
    // Starts the pause that showableNow and showRewardAd require after a return to the app.
    timerLastActivate = platform::getTimer();
    showAds = true;
    deactivateMode = false;
    // A timer still running at this moment is given up, and whoever waits on it gets FAILED_LOAD
    // and then TIMER_ENDED. Both listener kinds are removed so that it cannot answer a second
    // time.
    if (timer && timer->running()) {
        timer->stop();
        timer->removeEventListeners(platform::TimerEvent::TIMER);
        timer->removeEventListeners(platform::TimerEvent::TIMER_COMPLETE);
        dispatchEvent(FAILED_LOAD);
        dispatchEvent(TIMER_ENDED);
    }
}

// Turns a call made while showAds is false into a FAILED_LOAD answer, so a caller that waits for
// an event is not left hanging.
void AdMobAsV3::suspendedCall(const char* what) {
    say(std::string(what) + " while ads are suspended");
    dispatchEvent(FAILED_LOAD);
}

// There is one slot for both the interstitial wait and the delayed banner removal, so starting one
// drops the other without any event. Passing null just empties the slot.
void AdMobAsV3::takeTimerSlot(std::unique_ptr<platform::Timer> t) {
    if (timer) timer->stop();
    timer = std::move(t);
}

// ---- interstitials ----

void AdMobAsV3::loadInterstitialAd(bool autoDisplay, int maxDelaySecond, bool preload) {
    // Three modes follow: a preload requests and returns, a plain load also starts a timer that
    // shows the ad once it is ready, and autoDisplay requests and counts at once. If both flags
    // are set, autoDisplay wins.
    bool preloadMode = !autoDisplay && preload;
    if (!showAds) {
        // Nobody waits on a preload: it is dropped, and the close that follows preloads again.
        if (!preloadMode) suspendedCall("interstitial load");
        return;
    }
    if (!bridge_.supportsInterstitial()) {
        say("Interstitials Ad not supported");
        dispatchEvent(FAILED_LOAD);
        return;
    }
    // The limit is tested for loads of every mode, preloads included, but not in
    // showInterstitialAd. With the initial limit of 8, a load is refused once the count stands at
    // 8.
    if (interstialShowedUp() >= interstialShowedUpMax()) {
        say("reached Maximum Interstitial Limit");
        dispatchEvent(FAILED_LOAD);
        return;
    }
    // A load before initialisation has no interstitial object: it fails as a thrown request does.
    auto requestLoad = [this] {
        // Thrown before buildAdRequest runs, because that would reach for the privacy gate, which
        // need not exist before initialisation.
        if (!interstitial) throw platform::AdRequestError("no interstitial before initialisation");
        interstitial->load(buildAdRequest());
    };
    if (preloadMode) {
        try {
            requestLoad();
        } catch (const std::exception& e) {
            say(std::string("interstitial load failed: ") + e.what());
            dispatchEvent(FAILED_LOAD);
        }
        return;
    }
    if (!autoDisplay) {
        if (!isInterstitialReady()) {
            try {
                requestLoad();
            } catch (const std::exception& e) {
                say(std::string("interstitial load failed: ") + e.what());
                // Drops the timer of an earlier wait, which would otherwise go on ticking and
                // could answer after this failure.
                takeTimerSlot(nullptr);
                dispatchEvent(FAILED_LOAD);
                return;
            }
            // One check a second: a maxDelaySecond of 10 gives ten checks over about ten seconds.
            // Zero means no limit on the wait.
            takeTimerSlot(std::make_unique<platform::Timer>(1000, maxDelaySecond));
        } else {
            say("interstitial ready");
            // An ad that is already loaded needs no polling: a single tick after three seconds
            // shows it through the same handler.
            takeTimerSlot(std::make_unique<platform::Timer>(3000, 1));
        }
        timer->addEventListener(platform::TimerEvent::TIMER, on([](AdMobAsV3& a, platform::Event&) { a.timerHandlerEndShowInterstitial(); }));
        timer->addEventListener(platform::TimerEvent::TIMER_COMPLETE,
                                on([](AdMobAsV3& a, platform::Event&) { a.timerHandlerEndShowInterstitialStopped(); }));
        timer->start();
        return;
    }
    try {
        requestLoad();
        // Reached only if the request did not throw, so a failed request does not use up part of
        // the limit.
        interstialShowedUp() += 1;
    } catch (const std::exception& e) {
        say(std::string("interstitial load failed: ") + e.what());
        dispatchEvent(FAILED_LOAD);
    }
}

// While ads are suspended this answers false without asking the ad, even if one is loaded.
bool AdMobAsV3::isInterstitialReady() {
    if (!showAds) return false;
    if (interstitial && interstitial->isLoaded()) {
        say("pending interstitial ready!");
        return true;
    }
    say("pending interstitial not ready!");
    return false;
}

// Runs on each tick of the wait. A loaded ad is shown and the wait ends, a tick in the background
// adds one repeat, and otherwise the next tick tries again. For example, a wait of 5 repeats with
// 2 background ticks runs for 7.
void AdMobAsV3::timerHandlerEndShowInterstitial() {
    if (interstitial && interstitial->isLoaded() && showAds) {
        timer->stop();
        // The completion listener goes too: if the ad becomes ready on the last tick, listeners
        // must not also be told that the wait ran out.
        timer->removeEventListeners(platform::TimerEvent::TIMER);
        timer->removeEventListeners(platform::TimerEvent::TIMER_COMPLETE);
        showInterstitialAd();
        say("timer interstitial stopped");
    } else if (!showAds && deactivateMode) {
        say("timer is extended");
        // Time in the background does not use up the wait; an unlimited wait stays unlimited.
        if (timer->repeatCount() > 0) timer->setRepeatCount(timer->repeatCount() + 1);
    } else {
        say("timer interstitial not ready");
    }
}

void AdMobAsV3::timerHandlerEndShowInterstitialStopped() {
    // A tick extended on what was its last repeat: the timer goes on.
    if (timer && timer->currentCount() < timer->repeatCount()) {
        // With 5 repeats and the fifth tick in the background, the tick handler has raised the
        // limit to 6, so 5 < 6 holds here and the wait is resumed instead of reported as failed.
        timer->start();
        return;
    }
    dispatchEvent(FAILED_LOAD);
    dispatchEvent(TIMER_ENDED);
    say("Timer interstitial ended");
}

// The comparison is strict: exactly ACTIVATE_TIME_DELAY after the last activation is still too
// early.
bool AdMobAsV3::showableNow() const {
    return interstitial && interstitial->isLoaded() && showAds &&
           platform::getTimer() - timerLastActivate > ACTIVATE_TIME_DELAY;
}

// Call only after showableNow returned true, as the pointer is not tested here. The count rises
// after show, so a show that throws is not counted.
void AdMobAsV3::showNow() {
    interstitial->show();
    interstialShowedUp() += 1;
}

void AdMobAsV3::showInterstitialAd(bool displayLoadMc) {
    if (!showAds) {
        suspendedCall("interstitial show");
        return;
    }
    if (!bridge_.supportsInterstitial()) {
        say("Interstitials not supported");
        dispatchEvent(FAILED_LOAD);
        return;
    }
    say("pending interstitial showed!");
    // The banner goes before the interstitial is tried, on both paths below, and is not brought
    // back if the show then fails. The two refusals above return earlier and leave it in place.
    destroyAd();
    if (displayLoadMc) {
        // The answer comes later: the overlay's frame steps decide between showing the ad and
        // FAILED_LOAD.
        startLoadingOverlay();
        return;
    }
    if (showableNow()) {
        showNow();
    } else {
        say("interstitial not ready or loadinterstitial was set autodisplay to true");
        dispatchEvent(FAILED_LOAD);
    }
}

// ---- the loading overlay ----

void AdMobAsV3::startLoadingOverlay() {
    // A second request while an overlay steps replaces it: one overlay, one answer.
    if (loadingMc) {
        stopLoadingSteps();
        removeFromParent(loadingMc);
    }
    try {
        loadingMc = platform::Library::current().createAs<platform::MovieClip>("Loading");
    } catch (const std::exception& e) {
        say(std::string("no loading overlay: ") + e.what());
    }
    // An empty clip stands in when the asset is missing. It has no progress bar, so on the stage
    // its first frame step ends in the error branch of showLoadingCallBack and reports the failure
    // to listeners.
    if (!loadingMc) loadingMc = std::make_shared<platform::MovieClip>();
    loadingMc->setPosition(0, 0);
    auto b = loadingMc->getBounds(loadingMc.get());
    // A clip without extent is left unscaled, and one that already fits the stage is not touched.
    if (b.width > 0 && b.height > 0 && (b.width != _stageWidth || b.height != _stageHeight)) {
        loadingMc->setWidth(_stageWidth);
        loadingMc->setHeight(_stageHeight);
    }
    loadingMc->name = "loadingMessageAd";
    if (stage_) stage_->addChild(loadingMc);
    _frameLoaded = 0;
    _percentage = 0;
    loadingSteps_ = loadingMc->addEventListener(platform::Event::ENTER_FRAME,
                                                on([](AdMobAsV3& a, platform::Event&) { a.showLoadingCallBack(); }));
}

// Serves as the test for a live overlay, since the clip can be taken off the stage while loadingMc
// still points to it.
bool AdMobAsV3::overlayOnStage() const { return loadingMc && stage_ && loadingMc->parent() == stage_; }

// The listener id belongs to the clip now in loadingMc, so call this before that pointer is reset
// or replaced. Repeated calls do nothing.
void AdMobAsV3::stopLoadingSteps() {
    if (loadingMc && loadingSteps_) loadingMc->removeEventListener(loadingSteps_);
    loadingSteps_ = 0;
}

// Runs once per frame and fills the bar over three seconds' worth of frames. At 30 frames a second
// total is 90: frame 45 sets the bar to 0.5, frame 89 gives 98 after rounding down and returns,
// and frame 90 reaches 100 and tries the show. Frames in the background are not counted, so the
// bar halts there.
void AdMobAsV3::showLoadingCallBack() {
    if (!overlayOnStage()) {
        stopLoadingSteps();
        return;
    }
    try {
        double total = double(stage_->frameRate()) * 3;
        if (!deactivateMode) _frameLoaded += 1;
        _percentage = _frameLoaded / total;
        auto holder = loadingMc->child<platform::DisplayObjectContainer>("progress_bar");
        auto bar = holder ? holder->getChildByName("bar") : nullptr;
        if (!bar) throw std::runtime_error("the overlay has no progress_bar.bar");
        bar->setScaleX(_percentage);
        if (std::floor(_percentage * 100) < 100) return;
        // Stopped before the show so that the next frame cannot try a second time.
        stopLoadingSteps();
        // This and a throwing show both land in the handler below, which reports the failure to
        // listeners and fades the overlay.
        if (!interstitial) throw std::logic_error("no interstitial yet");
        if (showableNow()) showNow();
        else loadingNotReady();
    } catch (const std::exception&) {
        say("showLoadingCallBack error");
        stopLoadingSteps();
        try {
            loadingNotReady();
        } catch (const std::exception&) {
            say("showLoadingCallBack error sublevel");
        }
    }
}

void AdMobAsV3::loadingNotReady() {
    say("interstitial not ready or loadinterstitial was set autodisplay to true");
    dispatchEvent(FAILED_LOAD);
    dispatchEvent(TIMER_ENDED);
    // Tested after the two events, because a listener may already have removed or replaced the
    // overlay.
    if (overlayOnStage()) fadeOverlayThenClose(loadingMc);
}

// Waits, fades the overlay out, then closes it. The clip is captured rather than read from
// loadingMc later, since a new request may have put another overlay there in the meantime.
void AdMobAsV3::fadeOverlayThenClose(std::shared_ptr<platform::MovieClip> overlay) {
    platform::setTimeout(guarded([overlay](AdMobAsV3& a) {
                             platform::TweenVars v;
                             v.alpha = 0;
                             v.ease = platform::ease::linear;
                             v.onComplete = a.guarded([overlay](AdMobAsV3& b) { b.closeMcLoading(overlay); });
                             platform::Tween::to(overlay, _transitionDelay, v);
                         }),
                         _transitionStartDelay);
}

void AdMobAsV3::closeMcLoading(std::shared_ptr<platform::MovieClip> overlay) {
    say("closeMcLoading called");
    fadeOutCoverLater();
    // If a newer overlay has taken the place, only the old clip is removed below; the new one
    // keeps its pointer and its frame steps.
    if (overlay == loadingMc) {
        stopLoadingSteps();
        loadingMc.reset();
    }
    removeFromParent(overlay);
}

// Reads the cover when the timeout fires, not when this is called, so it fades whichever cover is
// on the stage by then. With none there, it ends quietly.
void AdMobAsV3::fadeOutCoverLater() {
    platform::setTimeout(guarded([](AdMobAsV3& a) {
                             auto cover = a._transitionRec;
                             if (!cover || !cover->parent()) {
                                 say("transitionRec doesnt exist");
                                 return;
                             }
                             platform::TweenVars v;
                             v.alpha = 0;
                             v.ease = platform::ease::linear;
                             v.onComplete = a.guarded([cover](AdMobAsV3& b) {
                                 removeFromParent(cover);
                                 // An ad opened during the fade may have set a new cover, which
                                 // must keep its reference.
                                 if (b._transitionRec == cover) b._transitionRec.reset();
                             });
                             platform::Tween::to(cover, _transitionDelay, v);
                         }),
                         _transitionStartDelay);
}

// ---- interstitial events ----

void AdMobAsV3::onInterstitialLoaded() { say("Interstitial Received"); }

void AdMobAsV3::onFailedReceiveAd(int code) {
    say("ERROR receiving Interstitial Ad, error code: '" + std::to_string(code) + "'");
    dispatchEvent(FAILED_LOAD);
    // A load error ends a visible overlay at once, without the fade. Its steps stop too, so that
    // the same request does not report FAILED_LOAD again when the bar fills.
    if (overlayOnStage()) {
        stopLoadingSteps();
        removeFromParent(loadingMc);
        loadingMc.reset();
    }
}

void AdMobAsV3::onScreenPresented() {
    say("Interstitial Opened");
    dispatchEvent(SCREEN_PRESENTED);
    say("Adding black transition scene");
    // The old cover leaves the stage before the pointer is overwritten; afterwards nothing here
    // could reach it for removal.
    removeFromParent(_transitionRec);
    if (stage_) {
        _transitionRec = filledRect(0, 0, stage_->stageWidth(), stage_->stageHeight(), 0x000000);
        _transitionRec->name = "transitionRec";
        stage_->addChild(_transitionRec);
    }
    // The overlay itself stays on the stage until the ad closes; only its text fields and movie
    // clips are hidden, while children of other types stay visible.
    if (overlayOnStage()) {
        for (auto& c : loadingMc->children())
            if (dynamic_cast<platform::TextField*>(c.get()) || dynamic_cast<platform::MovieClip*>(c.get())) c->setVisible(false);
    }
}

void AdMobAsV3::onScreenDismissed() {
    say("Interstitial Closed.");
    dispatchEvent(SCREEN_DISMISSED);
    if (_preloadInterstitial) {
        showAds = true;  // the app may not have been told of its return yet
        say("preloading next interstitial");
        loadInterstitialAd(false, 0, true);
    }
    // Either way the cover is faded: with an overlay, closeMcLoading starts that once the
    // overlay's own fade is done; without one it starts from here.
    if (overlayOnStage()) {
        fadeOverlayThenClose(loadingMc);
    } else {
        fadeOutCoverLater();
    }
}

void AdMobAsV3::onLeaveApplication() {
    say("Leave Application.");
    dispatchEvent(LEAVE_APPLICATION);
    if (_preloadInterstitial) {
        say("preloading next interstitial");
        // If the app has already been deactivated, showAds is false and this preload is dropped
        // without an event. The one made on dismissal then fills the gap.
        loadInterstitialAd(false, 0, true);
    }
}

// ---- banner ----

void AdMobAsV3::addBackingShapes() {
    if (!stage_) return;
    if (_subBanner) stage_->addChild(_subBanner);
    if (_secondBanner) stage_->addChild(_secondBanner);
}

void AdMobAsV3::removeBackingShapes() {
    removeFromParent(_subBanner);
    removeFromParent(_secondBanner);
}

// Returns false both without a banner view and when the view throws, so the callers can take the
// backing shapes off again.
bool AdMobAsV3::showOrHideBanner(bool visible) {
    if (!adView) return false;
    try {
        if (visible) adView->show();
        else adView->hide();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void AdMobAsV3::setVisibility(bool visibility) {
    say("Toggle visibility.");
    if (visibility) addBackingShapes();
    else removeBackingShapes();
    // The requested value stays in adIsVisible even if the banner cannot be changed, whereas
    // toggleAdVisibility puts the old value back.
    adIsVisible = visibility;
    if (!showOrHideBanner(visibility)) {
        say("cant change visibility - do you have an ad loaded?");
        removeBackingShapes();
    }
}

void AdMobAsV3::toggleAdVisibility() {
    adIsVisible = !adIsVisible;
    say("Toggle visibility.");
    if (adIsVisible) addBackingShapes();
    else removeBackingShapes();
    if (!showOrHideBanner(adIsVisible)) {
        say("cant change visibility - do you have an ad loaded?");
        adIsVisible = !adIsVisible;
        removeBackingShapes();
    }
}

void AdMobAsV3::destroyAd() {
    say("Destroying ad.**");
    if (adView) {
        // A throwing destroy is ignored so that the view is still released and the shapes are
        // removed.
        try {
            adView->destroy();
        } catch (const std::exception&) {
        }
        adView.reset();  // no new banner view is made in this run
    }
    _bannerPosition.clear();
    removeBackingShapes();
    // Sent on every call, even when there was no banner to destroy, which includes each
    // interstitial show that gets past its first checks.
    dispatchEvent(DESTROY_BANNER);
    say("->ad destroyed");
}

void AdMobAsV3::showAd(platform::BannerPosition position) {
    // Returns without an event while ads are suspended, unlike the interstitial and reward calls,
    // which answer with FAILED_LOAD.
    if (!showAds) return;
    if (_bannerId.empty()) {
        say("[WARNING] no banner Id set in constructor!");
        return;
    }
    if (!adView) {
        say("[WARNING] no banner view: not initialised, or destroyed");
        return;
    }
    try {
        adView->load(buildAdRequest());
    } catch (const std::exception& e) {
        say(std::string("banner load failed: ") + e.what());
        return;
    }
    bool top = position == platform::BannerPosition::Top;
    adView->setPosition(position);
    say(top ? "->display ad top..." : "->display ad bottom center...");
    // onReceiveAdBanner reads this to choose the edge for the backing shapes. Any position other
    // than Top is treated as bottom.
    _bannerPosition = top ? "top" : "bottom";
    showOrHideBanner(true);
}

void AdMobAsV3::onReceiveAdBanner() {
    say("Banner Received");
    if (!adView) return;
    int w = adView->pixelWidth(), h = adView->pixelHeight();
    say("Banner Dimensions: " + std::to_string(w) + " x " + std::to_string(h));
    // The shapes are replaced below, so the old ones must leave the stage while they can still be
    // reached.
    removeBackingShapes();
    int screenHeight = platform::Context::current().app().device.screenHeight;
    // Factor from screen pixels to stage units. An unknown screen height of 0 falls back to the
    // stage height, which gives a factor of 1.
    double m = _stageHeight / (screenHeight > 0 ? screenHeight : _stageHeight);
    double backing = h * m + SUB_BANNER_SPACE * m, strip = _additionalHeight * m;
    bool top = _bannerPosition == "top";
    // The strip lies on the inner side of the backing. With a stage height of 768, a backing of 60
    // and a strip of 10, a bottom banner puts them at 708 and 698, a top banner at 0 and 60.
    double backingY = top ? 0 : _stageHeight - backing;
    double stripY = top ? backing : _stageHeight - backing - strip;
    _subBanner = filledRect(0, backingY, _stageWidth, backing, _subBannerColor);
    _secondBanner = filledRect(0, stripY, _stageWidth, strip, _additionalColor);
    addBackingShapes();
}

// Loads again into the existing view and keeps its position; when the ad arrives,
// onReceiveAdBanner rebuilds the shapes. Suspension is not checked here.
void AdMobAsV3::refreshAd() {
    say("Refreshing banner ad.");
    if (!adView) return;
    try {
        adView->load(buildAdRequest());
    } catch (const std::exception& e) {
        say(std::string("banner load failed: ") + e.what());
    }
}

void AdMobAsV3::timerHandlerEndDestroyBannerStart(int delayMs) {
    // From 1000 ms up, a one-shot timer destroys the banner later, taking the slot from any
    // pending interstitial wait. With 999 or less it is destroyed at once and no TIMER_ENDED is
    // sent.
    if (delayMs > 999) {
        say("start, timerHandlerEndDestroyBannerStart function");
        takeTimerSlot(std::make_unique<platform::Timer>(delayMs, 1));
        timer->addEventListener(platform::TimerEvent::TIMER, on([](AdMobAsV3& a, platform::Event&) { a.timerHandlerEndDestroyBanner(); }));
        timer->start();
        return;
    }
    destroyAd();
    say("failed starting timerHandlerEndDestroyBannerStart function because the delay is below 1 second");
}

void AdMobAsV3::timerHandlerEndDestroyBanner() {
    say("end, timerHandlerEndDestroyBanner function");
    // Sent before destroyAd, so listeners hear TIMER_ENDED first and DESTROY_BANNER second.
    dispatchEvent(TIMER_ENDED);
    destroyAd();
}

// ---- rewarded video ----

void AdMobAsV3::loadReward() {
    if (!rewardedVideoAd) return;
    try {
        rewardedVideoAd->load(_rewardId, buildAdRequest());
    } catch (const std::exception& e) {
        say(std::string("reward load failed: ") + e.what());
        dispatchEvent(FAILED_LOAD);
    }
}

void AdMobAsV3::showRewardAd() {
    if (!showAds) {
        suspendedCall("reward show");
        return;
    }
    if (!bridge_.supportsRewardedVideo()) {
        say("Reward Ad not supported");
        dispatchEvent(FAILED_LOAD);
        return;
    }
    // Uses its own pause after activation, separate from that of interstitials, and does not add
    // to the interstitial count. A missing object, an unloaded video and a pause not yet over all
    // give the same FAILED_LOAD.
    if (rewardedVideoAd && rewardedVideoAd->isLoaded() &&
        platform::getTimer() - timerLastActivate > ACTIVATE_TIME_DELAY_REWARD) {
        say("Show Reward Ad");
        rewardedVideoAd->show();
        return;
    }
    dispatchEvent(FAILED_LOAD);
    say("The rewarded video is not yet preloaded!");
}

}  // namespace ads
