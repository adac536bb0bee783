// The ad controller on the fake bridge: consent first, the loading overlay and black cover, the
// 7-second guard, the limit of eight, requests shaped by the consent answers, the wait timer, the
// banner backing and the rewarded video.
#include "AdsFixture.h"

#include "platform/display/TextField.h"

using ads::AdMobAsV3;
using ads_test::AdsFixture;
using ads_test::Kind;
using Strings = std::vector<std::string>;

namespace {

class AdMobTest : public AdsFixture {};

TEST_F(AdMobTest, AnUnsupportedBridgeIsNeverTouched) {
    bridge->supported = false;
    auto& a = make();
    settleConsent();
    // Longer than the 7-second guard, so the guard cannot be the reason why no ad appears.
    seconds(8);
    EXPECT_FALSE(a.isSupported());
    EXPECT_TRUE(log.hasLine("[AdMob] AdMob is not supported on this platform."));
    EXPECT_EQ(bridge->initializations, 0);
    EXPECT_TRUE(bridge->interstitialAds.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(AdMobTest, WhileConsentIsOpenTheOverlayRunsItsThreeSecondsThenFailsAndConsentStartsThePreload) {
    auto& a = make();
    a.showInterstitialAd(true);
    ASSERT_TRUE(overlay());
    EXPECT_EQ(stage->getChildIndex(overlay().get()), stage->numChildren() - 1) << "on top of the stage";
    seconds(2.9);
    EXPECT_EQ(events, Strings{AdMobAsV3::DESTROY_BANNER}) << "the banner goes at once, the failure waits for the overlay";
    seconds(0.2);
    EXPECT_EQ(events, (Strings{AdMobAsV3::DESTROY_BANNER, AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    EXPECT_TRUE(log.hasLine("[AdMob] showLoadingCallBack error"));
    seconds(1.1);
    EXPECT_FALSE(overlay()) << "faded after 0.9 s and removed";
    EXPECT_EQ(bridge->initializations, 0);
    EXPECT_TRUE(bridge->requests.empty());

    settleConsent();
    EXPECT_EQ(bridge->initializations, 1);
    ASSERT_TRUE(interstitial());
    EXPECT_EQ(interstitial()->unitId, "interstitial-unit");
    EXPECT_EQ(interstitial()->loads, 1) << "one interstitial preloaded";
}

TEST_F(AdMobTest, AShownInterstitialGetsTheBlackCoverAndAllLeavesTheScreenAfterItCloses) {
    auto& a = ready();
    // ready() has already let 7.5 s pass, so neither a missing ad nor the guard can stop this
    // show.
    ASSERT_TRUE(interstitial()->loaded);
    a.showInterstitialAd(true);
    seconds(3.1);
    EXPECT_EQ(interstitial()->shows, 1);
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 1);
    ASSERT_TRUE(a._transitionRec);
    EXPECT_EQ(a._transitionRec->parent(), stage.get());
    // A higher child index is drawn later, so the cover hides the overlay.
    EXPECT_GT(stage->getChildIndex(a._transitionRec.get()), stage->getChildIndex(overlay().get())) << "cover above overlay";
    EXPECT_FALSE(std::static_pointer_cast<platform::DisplayObjectContainer>(overlay())->getChildByName("progress_bar")->visible());
    EXPECT_EQ(count(AdMobAsV3::SCREEN_PRESENTED), 1);

    interstitial()->close();
    EXPECT_EQ(count(AdMobAsV3::SCREEN_DISMISSED), 1);
    // The same ad object is loaded again: once by the preload in ready() and once on the close.
    EXPECT_EQ(interstitial()->loads, 2) << "the next one preloads at once";
    // The two steps of 1.05 s separate the removals: the overlay goes in the first, the cover in
    // the second.
    seconds(1.05);
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(a._transitionRec);
    seconds(1.05);
    EXPECT_FALSE(a._transitionRec) << "cover faded and removed about two seconds after the close";
    EXPECT_EQ(stage->numChildren(), 1) << "only the main timeline is left";
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 0);
}

TEST_F(AdMobTest, NoInterstitialWithinSevenSecondsOfTheStartOrOfAReturnToTheForeground) {
    auto& a = make();
    settleConsent();
    seconds(3);
    a.showInterstitialAd(false);  // 3 s after the start
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 1);
    a.showInterstitialAd(true);   // 3 s of overlay: still within 7 s
    // 3 + 3.1 = 6.1 s after the start, so the show at the end of the overlay is refused too.
    seconds(3.1);
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 2);
    EXPECT_EQ(interstitial()->shows, 0);

    // Brings the run to 8.1 s. The guard of the start is over, so the next refusal can only come
    // from the return to the foreground.
    seconds(2);
    ctx.app().deactivate();
    ctx.app().activate();
    a.showInterstitialAd(false);
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 3) << "just back in the foreground";
    seconds(7.1);
    a.showInterstitialAd(false);
    EXPECT_EQ(interstitial()->shows, 1);
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 3);
}

TEST_F(AdMobTest, TheBackgroundFreezesTheBarAndACallWhileSuspendedStillGetsItsAnswer) {
    auto& a = ready();
    a.showInterstitialAd(true);
    // Looks the bar up anew on each call and dereferences it unchecked, so it may be called only
    // while the overlay is on the stage.
    auto bar = [&] {
        auto holder = std::static_pointer_cast<platform::DisplayObjectContainer>(overlay())->child<platform::DisplayObjectContainer>("progress_bar");
        return holder->getChildByName("bar")->scaleX();
    };
    frames(30);
    EXPECT_NEAR(bar(), 1.0 / 3, 1e-9);
    ctx.app().deactivate();
    frames(60);
    EXPECT_NEAR(bar(), 1.0 / 3, 1e-9) << "frozen in the background";
    EXPECT_TRUE(events == Strings{AdMobAsV3::DESTROY_BANNER});

    // Asked for again while suspended: answered at once, and the overlay in progress goes on.
    a.showInterstitialAd(true);
    a.loadInterstitialAd(false, 0, true);  // a preload nobody waits for stays silent
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 1);

    ctx.app().activate();
    // 30 + 59 = 89 of 90 frames; the 60 spent in the background add nothing.
    frames(59);
    EXPECT_NEAR(bar(), 89.0 / 90, 1e-9) << "continues from where it stopped";
    // The 90th frame ends the overlay and tries the show. Only 60 frames have passed since the
    // return, so the guard refuses it: the second FAILED_LOAD, with the single TIMER_ENDED.
    frames(1);
    EXPECT_EQ(interstitial()->shows, 0) << "back in the foreground less than 7 s ago";
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 2);
    EXPECT_EQ(count(AdMobAsV3::TIMER_ENDED), 1);
}

TEST_F(AdMobTest, AfterTheEighthShowTheNextPreloadAndEveryLaterShowReportFailedLoad) {
    auto& a = ready();
    for (int i = 1; i <= 8; ++i) {
        // Gives the bridge a frame to answer the load that the previous pass started with its
        // close.
        frames(1);
        ASSERT_TRUE(interstitial()->loaded) << "show " << i;
        a.showInterstitialAd();
        frames(1);
        interstitial()->close();
    }
    EXPECT_EQ(AdMobAsV3::interstialShowedUp(), 8);
    // One preload in ready() and one after each of the first seven closes make 8. The eighth close
    // asks for the ninth, which is refused and reports the first FAILED_LOAD.
    EXPECT_EQ(interstitial()->loads, 8) << "the ninth preload is refused";
    EXPECT_TRUE(log.hasLine("[AdMob] reached Maximum Interstitial Limit"));
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 1);
    // The show with the overlay and the direct one add one failure each: 1 + 2 = 3.
    a.showInterstitialAd(true);
    seconds(3.1);
    a.showInterstitialAd();
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 3);
    EXPECT_EQ(interstitial()->shows, 8);
}

TEST_F(AdMobTest, ALoadErrorUnderTheOverlayRemovesItAtOnceWithOneFailedLoad) {
    // Set before ready(), because the preload starts inside it. Hold leaves the load open until
    // the test calls answer().
    bridge->interstitialOutcome.kind = Kind::Hold;
    auto& a = ready();
    a.showInterstitialAd(true);
    seconds(1);
    interstitial()->answer(false, platform::AdError::NETWORK);
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(log.hasLine("[AdMob] ERROR receiving Interstitial Ad, error code: '2'"));
    // Runs past the moment when the overlay would have ended. A timer left running would report a
    // second failure and a TIMER_ENDED.
    seconds(4);
    EXPECT_EQ(count(AdMobAsV3::FAILED_LOAD), 1);
    EXPECT_EQ(count(AdMobAsV3::TIMER_ENDED), 0);
    EXPECT_EQ(interstitial()->loads, 1) << "not retried";
}

// One run in which the consent forms close again and again (the settings corner): every request
// follows the answers of the moment, and an ad loaded under earlier answers is dropped at once.
TEST_F(AdMobTest, RequestsFollowTheConsentAnswersOfTheMomentAndAChangeDropsTheLoadedAd) {
    log.lines.clear();
    auto& a = ready();
    struct Row {
        const char* who;
        const char* answers;  // null: nobody answered, the gate settled on its fallback
        const char* rating;
        bool childDirected, underAge, nonPersonalised;
    } rows[] = {
        {"no answer (service down)", nullptr, "G", true, false, true},
        {"7 in the EU, as the game's script answers",
         R"({"int_age": 7, "int_coppa": 1, "int_coppa_eu": 1, "int_iba": 0, "str_content_rating": "G"})", "G", true,
         true, true},
        {"7 outside the EU", R"({"int_age": 7, "int_coppa": 1, "int_coppa_eu": 0, "int_iba": 0})", "G", true, false,
         true},
        {"15, yes", R"({"int_age": 15, "int_coppa": 0, "int_coppa_eu": 1, "int_iba": 1})", "G", false, true, false},
        {"adult, yes", R"({"int_age": 30, "int_coppa_eu": 0, "int_iba": 1, "str_content_rating": "PG"})", "PG", false,
         false, false},
        {"adult, no (the adopted rating stays)", R"({"int_iba": 0, "str_content_rating": ""})", "PG", false, false,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.who);
        auto ad = interstitial();
        ASSERT_TRUE(ad);
        if (row.answers) {
            frames(2);
            ASSERT_TRUE(ad->isLoaded());
            int loads = ad->loads;
            log.lines.clear();
            consentAnswers(platform::Json::parse(row.answers));
            privacy::PrivacyPolicy::INS().allFormsClosedFun();
            EXPECT_EQ(ad->loads, loads + 1) << "asked again under the new answers";
            EXPECT_FALSE(ad->isLoaded()) << "the ad loaded under the old answers is gone";
        }
        const auto* r = bridge->lastRequest(platform::AdFormat::Interstitial);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->maxAdContentRating, row.rating);
        EXPECT_EQ(r->tagForChildDirectedTreatment, row.childDirected);
        EXPECT_EQ(r->tagForUnderAgeOfConsent, row.underAge);
        EXPECT_EQ(r->nonPersonalizedAds, row.nonPersonalised);
        EXPECT_EQ(r->testDevices.size(), 2u);
        EXPECT_TRUE(log.hasLine(std::string("[AdMob] Content Rating : ") + row.rating));
        EXPECT_EQ(log.hasLine("[AdMob] COPPA served"), row.childDirected);
        EXPECT_EQ(log.hasLine("[AdMob] COPPA EU served"), row.underAge);
    }

    // The forms closed with the answers unchanged: the loaded ad stays.
    frames(2);
    int loads = interstitial()->loads;
    privacy::PrivacyPolicy::INS().allFormsClosedFun();
    EXPECT_EQ(interstitial()->loads, loads);
    EXPECT_TRUE(interstitial()->isLoaded());
    EXPECT_EQ(a.interstitial, interstitial());
}

TEST_F(AdMobTest, AWaitOfFiveSecondsEndsAfterFiveTicksAndTimeInTheBackgroundDoesNotCount) {
    // The ad never answers, so only the wait itself can end the call.
    bridge->interstitialOutcome.kind = Kind::Hold;
    auto& a = ready();
    // The second argument is the wait in seconds; false as the third means that somebody waits for
    // the result.
    a.loadInterstitialAd(false, 5, false);
    seconds(4.9);
    EXPECT_TRUE(events.empty());
    seconds(0.2);
    EXPECT_EQ(events, (Strings{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED}));
    EXPECT_TRUE(log.hasLine("[AdMob] Timer interstitial ended"));

    events.clear();
    a.loadInterstitialAd(false, 5, false);
    // Halfway through the wait. The ten seconds in the background would finish it twice over if
    // they counted.
    seconds(2.5);
    ctx.app().deactivate();
    seconds(10);
    EXPECT_TRUE(events.empty()) << "each tick in the background added a repeat";
    EXPECT_TRUE(log.hasLine("[AdMob] timer is extended"));
    ctx.app().activate();
    // No frame runs between activate() and this check, so the events come from the return itself
    // and not from a later tick.
    EXPECT_EQ(events, (Strings{AdMobAsV3::FAILED_LOAD, AdMobAsV3::TIMER_ENDED})) << "the return ends the wait";
    // Enough time for any tick left over from the extended timer to report a second pair, which
    // must not happen.
    seconds(10);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AdMobTest, SetVisibilityWithoutABannerChangesNothingOnScreen) {
    // Made without a banner unit, so there is nothing to show or hide.
    auto& a = ready();
    int children = stage->numChildren();
    a.setVisibility(true);
    a.setVisibility(false);
    a.setVisibility(true);
    EXPECT_EQ(stage->numChildren(), children);
    EXPECT_TRUE(a.adIsVisible);
    EXPECT_TRUE(log.hasLine("[AdMob] cant change visibility - do you have an ad loaded?"));
    EXPECT_TRUE(events.empty());
}

TEST_F(AdMobTest, TheBannerBackingLiesBehindTheBannerAtTheTopOrTheBottom) {
    ctx.app().device.screenHeight = 1536;  // m = 768 / 1536 = 0.5
    struct Row {
        bool top;
        // At m = 0.5 the 50-pixel banner is 25 stage units high, and the backing of 33 covers it.
        // At the bottom the backing starts at 768 - 33 = 735 with the 4-unit strip above it at
        // 731; at the top it starts at 0 and the strip follows at 33.
        double backingY, stripY;
    } rows[] = {{false, 735, 731}, {true, 0, 33}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.top ? "top" : "bottom");
        auto& a = ready("banner-unit");
        auto banner = bridge->banners.back();
        banner->height = 50;
        if (row.top) a.showAdTop();
        else a.showAdBottom();
        EXPECT_EQ(a._bannerPosition, row.top ? "top" : "bottom");
        frames(1);
        EXPECT_TRUE(banner->visible);
        ASSERT_TRUE(a._subBanner && a._secondBanner);
        auto b = a._subBanner->getBounds(stage.get()), s = a._secondBanner->getBounds(stage.get());
        EXPECT_DOUBLE_EQ(b.y, row.backingY);
        EXPECT_DOUBLE_EQ(b.height, 33);
        EXPECT_DOUBLE_EQ(b.width, 1280);
        EXPECT_DOUBLE_EQ(s.y, row.stripY);
        EXPECT_DOUBLE_EQ(s.height, 4);
        EXPECT_EQ(a._subBanner->parent(), stage.get());

        a.setVisibility(false);
        EXPECT_FALSE(banner->visible);
        // Hiding takes the backing off the stage but keeps the object, so `_subBanner` can still
        // be asked for its parent.
        EXPECT_FALSE(a._subBanner->parent());
        a.destroyAd();
        EXPECT_TRUE(banner->destroyed);
        EXPECT_EQ(count(AdMobAsV3::DESTROY_BANNER), 1);
        ad.reset();
    }
}

TEST_F(AdMobTest, TheBannersDelayedRemovalNeedsAtLeastOneSecond) {
    // The two delays lie on either side of the limit. 999 ms removes the banner within the call
    // and reports no TIMER_ENDED; 1000 ms starts a timer that removes it later and reports one.
    for (int delay : {999, 1000}) {
        SCOPED_TRACE(delay);
        auto& a = ready("banner-unit");
        auto banner = bridge->banners.back();
        a.timerHandlerEndDestroyBannerStart(delay);
        EXPECT_EQ(banner->destroyed, delay == 999);
        seconds(1.1);
        EXPECT_TRUE(banner->destroyed);
        EXPECT_EQ(count(AdMobAsV3::DESTROY_BANNER), 1);
        EXPECT_EQ(count(AdMobAsV3::TIMER_ENDED), delay == 999 ? 0 : 1);
        ad.reset();
    }
}

TEST_F(AdMobTest, TheRewardFlagFollowsTheVideoAndTheTwoSecondGuard) {
    auto& a = ready("", "reward-unit");
    ASSERT_EQ(bridge->rewardedAds.size(), 1u);
    auto video = bridge->rewardedAds[0];
    ASSERT_TRUE(video->loaded);
    // A short trip to the background restarts the two-second guard, which ready() had long
    // outlasted.
    ctx.app().deactivate();
    ctx.app().activate();
    a.showRewardAd();
    EXPECT_EQ(events, Strings{AdMobAsV3::FAILED_LOAD}) << "within 2 s of the return, loaded or not";
    seconds(2.1);
    events.clear();

    a.showRewardAd();
    // The opening events arrive with the next frame, not within showRewardAd().
    frames(1);
    EXPECT_EQ(events, (Strings{AdMobAsV3::REWARDED_OPENED, AdMobAsV3::REWARDED_STARTED}));
    video->reward(10, "stars");
    EXPECT_TRUE(a.didReceiveReward());
    EXPECT_TRUE(log.hasLine("[AdMob] Reward amount 10 won for type stars"));
    video->close();
    EXPECT_TRUE(a.didReceiveReward()) << "stays true after the close";
    EXPECT_EQ(video->loads, 2) << "the next one loads at once";

    // Lets the load started by the close finish before the next show.
    frames(1);
    a.showRewardAd();
    frames(1);
    // The flag still held the first video's reward until this one opened, so a caller has to read
    // it before showing another.
    EXPECT_FALSE(a.didReceiveReward()) << "cleared when the next video opens";
    // No reward() this time, so the flag has to stay false through the close.
    video->close();
    EXPECT_FALSE(a.didReceiveReward()) << "closed before its reward";
    EXPECT_EQ(count(AdMobAsV3::REWARDED_CLOSED), 2);
}

}  // namespace
