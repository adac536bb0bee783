/*
 * Builds the surroundings of a controller and steps them by frames, so nothing depends on real
 * time. The constructor installs the fakes in the context before the consent gate joins the stage.
 * A test then calls make() and settles consent itself, or calls ready(), which does both and waits
 * out the guard. From then on it drives time with frames() or seconds(), steers the fakes through
 * the members, and reads the dispatched event types from `events` in their order.
 */
#pragma once
// The ad and rating controllers on a virtual clock: the asset library, a stage, the consent gate on a
// consent service that answers only when told (it then fails, and the gate settles on its fallback),
// a scripted ads bridge, device information and rating service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Settings.h"
#include "ads/AdMobAsV3.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/services/AdvertisingId.h"
#include "platform/services/DeviceInformation.h"
#include "platform/services/FakeAdsBridge.h"
#include "platform/services/RatingPrompt.h"
#include "platform/storage/TempStorage.h"
#include "privacy/BootUp.h"
#include "privacy/ConsentTransport.h"
#include "privacy/PrivacyPolicy.h"

namespace ads_test {

// Holds every consent request until fail() answers them all with a connection error.
class HeldConsent : public privacy::ConsentTransport {
    // Shared between the code that asked and the list below. An abort only marks the call, and
    // fail() passes over marked ones.
    struct Call : Pending {
        OnError onError;
        bool aborted = false;
        void abort() override { aborted = true; }
    };
    std::vector<std::shared_ptr<Call>> calls_;

public:
    // The success callback is dropped, so no request made through this transport can succeed.
    std::shared_ptr<Pending> get(const std::string&, OnText, OnError onError) override {
        auto c = std::make_shared<Call>();
        c->onError = std::move(onError);
        calls_.push_back(c);
        return c;
    }
    void fail() {
        // The list is emptied before the callbacks run, because an error may lead to a new request
        // at once. That request joins the fresh list and waits for the next fail() instead of
        // disturbing this loop.
        auto calls = std::move(calls_);
        calls_.clear();
        for (auto& c : calls)
            if (!c->aborted) c->onError("Couldn't connect to server");
    }
};

using Kind = platform::FakeAdOutcome::Kind;

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        ctx.set<platform::Stage>(stage);
        platform::Library::current().load(settings::kAssetsDir);
        auto* st = stage.get();
        // The plain pointer is enough because frames run only during a test, while the `stage`
        // member is alive.
        ctx.runtime().setTimelineAdvance([st] { platform::advanceTimelines(*st); });
        adId->supported = false;
        platform::AdvertisingIdService::install(adId);
        platform::AdsBridge::install(bridge);
        platform::DeviceInformation::install(device);
        platform::RatingPromptService::install(rating);
        privacy::PrivacyPolicy::INS().setTransport(consent);
        main->name = "main";
        stage->addChild(main);
        // Comes last: the transport is already in place, so whatever the gate asks for reaches the
        // held service.
        main->addChild(privacy::BootUp::init());
    }

    // The controller as the main timeline makes it, listened to for every event it dispatches.
    ads::AdMobAsV3& make(std::string bannerId = "", std::string rewardId = "") {
        // The new controller is built before the old one is released, so a test that makes several
        // resets `ad` first. Listeners are added after construction; an event sent by the
        // constructor itself would not be recorded.
        ad = std::make_unique<ads::AdMobAsV3>(stage.get(), bannerId, "interstitial-unit", "", "", 1280, 768, false,
                                              false, true, "", rewardId, "");
        using A = ads::AdMobAsV3;
        for (const char* type : {A::SCREEN_PRESENTED, A::SCREEN_DISMISSED, A::FAILED_LOAD, A::TIMER_ENDED,
                                 A::LEAVE_APPLICATION, A::DESTROY_BANNER, A::REWARDED_OPENED, A::REWARDED_STARTED,
                                 A::REWARDED_REWARDED, A::REWARDED_CLOSED})
            ad->addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); });
        return *ad;
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and
    // the calling test goes on.
    void settleConsent() {
        // One failure may not be enough, as the gate can ask again. Each round fails what is held
        // and runs a frame, and the limit of 20 keeps a gate that never settles from hanging the
        // test.
        for (int i = 0; i < 20 && !privacy::BootUp::instance().isInit(); ++i) {
            consent->fail();
            frames(1);
        }
        ASSERT_TRUE(privacy::BootUp::instance().isInit());
    }
    // Consent settled and the run older than the 7-second guard.
    ads::AdMobAsV3& ready(std::string bannerId = "", std::string rewardId = "") {
        make(bannerId, rewardId);
        settleConsent();
        seconds(7.5);
        // Drops what the start-up reported, so the tests count from zero.
        events.clear();
        return *ad;
    }

    void frames(int n) { ctx.runFrames(n); }
    // Adding 0.5 rounds to the nearest frame: at 30 frames a second 2.9 s gives 87, where plain
    // truncation could lose one to the binary fraction.
    void seconds(double s) { frames(static_cast<int>(s * ctx.runtime().frameRate() + 0.5)); }
    int count(const std::string& type) const { return int(std::count(events.begin(), events.end(), type)); }
    // The newest ad, or null when the bridge has made none.
    std::shared_ptr<platform::FakeInterstitialAd> interstitial() const {
        return bridge->interstitialAds.empty() ? nullptr : bridge->interstitialAds.back();
    }
    // Null while no overlay is on the stage, so tests also use it to check the removal.
    platform::DisplayObjectPtr overlay() const { return stage->getChildByName("loadingMessageAd"); }
    void consentAnswers(platform::Json vars) {
        for (auto& [name, value] : vars.items()) {
            // Stays a default value when the JSON is neither an integer nor a text.
            privacy::Value v;
            if (value.is_number_integer()) v = privacy::Value(value.get<int>());
            else if (value.is_string()) v = privacy::Value(value.get<std::string>());
            privacy::PrivacyPolicy::INS().setGlobalValue(name, v);
        }
    }

    // Declared first, so the context exists before the storage and the fakes are built and is
    // destroyed after the controller.
    platform::Context ctx;
    platform::TempStorage storage;
    platform::LogCapture log;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::MovieClip> main = std::make_shared<platform::MovieClip>();
    std::shared_ptr<platform::FakeAdvertisingId> adId = std::make_shared<platform::FakeAdvertisingId>();
    std::shared_ptr<HeldConsent> consent = std::make_shared<HeldConsent>();
    std::shared_ptr<platform::FakeAdsBridge> bridge = std::make_shared<platform::FakeAdsBridge>();
    std::shared_ptr<platform::FakeDeviceInformation> device = std::make_shared<platform::FakeDeviceInformation>();
    std::shared_ptr<platform::FakeRatingPrompt> rating = std::make_shared<platform::FakeRatingPrompt>();
    std::unique_ptr<ads::AdMobAsV3> ad;
    std::vector<std::string> events;
};

}  // namespace ads_test
