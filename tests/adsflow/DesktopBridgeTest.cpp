// The desktop ads bridge against the stand-in's ad routes over real HTTP: what a request carries,
// the served interstitial, banner and rewarded video in the native layer, and every kind of bad
// answer ending in a load error with its code.
#include <gtest/gtest.h>
#include <StandIn.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Query.h"
#include "platform/services/DesktopAdsBridge.h"
#include "platform/storage/TempStorage.h"

using platform::AdError;
using platform::AdEvent;

namespace {

// Every test gets its own context, stage, opener and bridge, while one HTTP server serves the
// whole suite. Ads made through the bridge are passed through watched(), which turns their events
// into the events list, errorCode and reward that the tests read.
class DesktopBridge : public ::testing::Test {
protected:
    // Runs before the first fixture object is built, which the bridge member relies on: its
    // initialiser reads the server's origin.
    static void SetUpTestSuite() { standIn_ = new standin::StandIn(); }
    static void TearDownTestSuite() {
        delete standIn_;
        standIn_ = nullptr;
    }
    DesktopBridge() {
        // The server is shared, so what an earlier test left on it has to go; the first test, for
        // one, expects exactly one logged interstitial request.
        standIn().reset();
        ctx.set<platform::Stage>(stage);
        platform::AddressOpener::install(opener);
    }
    standin::StandIn& standIn() { return *standIn_; }

    // Runs frames until done() holds; false after 20 s of real time.
    template <class Done>
    bool until(Done done) {
        // The step given to waitFor runs one frame, so the bridge goes on working while the real
        // transfer is under way. Waiting without frames would leave the loads unfinished.
        return standin::waitFor([this] { ctx.runFrames(1); }, done);
    }
    // Records the outcome of an ad object's loads and what it raised.
    template <class Ad>
    std::shared_ptr<Ad> watched(std::shared_ptr<Ad> ad) {
        // The listeners capture the fixture and append in order of arrival, so events can be
        // compared as a sequence. The same code serves interstitials, banners and videos; a kind
        // that does not raise one of these types just leaves it out of the list.
        for (const char* type : {AdEvent::LOADED, AdEvent::OPENED, AdEvent::CLOSED, AdEvent::LEFT_APPLICATION,
                                 AdEvent::VIDEO_STARTED})
            ad->addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); });
        // Errors and rewards have listeners of their own because their data sits in derived event
        // classes; each cast holds only for the type it is registered under.
        ad->addEventListener(AdEvent::ERROR, [this](platform::Event& e) {
            errorCode = static_cast<platform::AdErrorEvent&>(e).code;
            events.push_back(e.type());
        });
        ad->addEventListener(AdEvent::REWARD, [this](platform::Event& e) {
            auto& r = static_cast<platform::AdRewardEvent&>(e);
            // Amount and type become one text, so 10 of type stars reads "10 stars".
            reward = platform::numberText(r.amount) + " " + r.rewardType;
            events.push_back(e.type());
        });
        return ad;
    }
    // Looks through everything since events was last cleared, so a test that repeats a step has to
    // clear the list first.
    bool raised(const char* type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
    // The under-age tag is left unset on purpose: the request is still expected to carry it, as
    // "false". The two test devices travel as one value, "AAAA,BBBB".
    platform::AdRequest childRequest() const {
        return platform::AdRequestBuilder()
            .maxAdContentRating("G")
            .tagForChildDirectedTreatment(true)
            .addTestDevice("AAAA")
            .addTestDevice("BBBB")
            .build();
    }
    // Presses and releases at the centre of the object's bounds in stage coordinates. The pointer
    // goes through the stage, so the object has to be on it and uncovered at that point for the
    // click to arrive.
    void clickAt(const platform::DisplayObject& o) {
        auto b = o.getBounds(stage.get());
        stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    platform::DisplayObjectContainer& layer() { return stage->nativeLayer(); }

    platform::Context ctx;
    platform::TempStorage storage;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::RecordingAddressOpener> opener = std::make_shared<platform::RecordingAddressOpener>();
    // Initialised before the constructor's body runs, so the server must exist by then.
    platform::DesktopAdsBridge bridge{standIn_->origin() + "/ads/"};
    std::vector<std::string> events;
    // -1 means that no error has been raised yet.
    int errorCode = -1;
    std::string reward;
    static standin::StandIn* standIn_;
};
standin::StandIn* DesktopBridge::standIn_ = nullptr;

TEST_F(DesktopBridge, AServedInterstitialShowsAboveTheGameClosesAfterItsCountdownAndOpensItsAddress) {
    auto game = std::make_shared<platform::Sprite>();
    stage->addChild(game);
    auto ad = watched(bridge.createInterstitial());
    ad->setAdUnitId("unit/one two");
    ad->load(childRequest());
    ASSERT_TRUE(until([&] { return !events.empty(); }));
    ASSERT_EQ(events, std::vector<std::string>{AdEvent::LOADED});
    EXPECT_TRUE(ad->isLoaded());

    auto log = standIn().log("ads/interstitial");
    ASSERT_EQ(log.size(), 1u);
    std::map<std::string, std::string> q;
    for (const auto& kv : log[0]["query"]) q[kv[0]] = kv[1];
    EXPECT_EQ(q, (std::map<std::string, std::string>{{"unit", "unit/one two"},
                                                      {"max_ad_content_rating", "G"},
                                                      {"tag_for_under_age_of_consent", "false"},
                                                      {"tag_for_child_directed_treatment", "true"},
                                                      {"non_personalized_ads", "false"},
                                                      {"test_devices", "AAAA,BBBB"}}));
    EXPECT_NE(std::string(log[0]["target"]).find("unit=unit%2Fone%20two&"), std::string::npos) << "encoded";

    ad->show();
    EXPECT_FALSE(raised(AdEvent::OPENED)) << "opened comes on a later frame";
    stage->addChild(std::make_shared<platform::Sprite>());  // the game adds above: the layer stays on top
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), &layer());
    auto view = layer().child<platform::DisplayObjectContainer>("interstitial");
    ASSERT_TRUE(view);
    auto close = view->getChildByName("close");
    ctx.runFrames(1);
    EXPECT_TRUE(raised(AdEvent::OPENED));
    EXPECT_FALSE(close->visible()) << "not during the count-down";
    EXPECT_TRUE(view->getChildByName("countdown")->visible());

    // During the count-down a press on the picture goes nowhere, not even once the count-down is over.
    auto creative = view->getChildByName("creative");
    clickAt(*creative);
    auto b = creative->getBounds(stage.get());
    stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    ctx.runFrames(90);
    EXPECT_TRUE(close->visible());
    stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_FALSE(platform::GrownUpGate::showing());
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_FALSE(raised(AdEvent::LEFT_APPLICATION));

    // After it, the picture leads to the advertiser past the grown-up gate.
    clickAt(*creative);
    EXPECT_TRUE(opener->opened.empty());
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], standIn().origin() + "/ads/landing/test-ad.html");
    EXPECT_TRUE(raised(AdEvent::LEFT_APPLICATION));

    clickAt(*close);
    EXPECT_TRUE(raised(AdEvent::CLOSED));
    EXPECT_EQ(layer().numChildren(), 0);
    EXPECT_FALSE(ad->isLoaded());
}

// Each case breaks one step of a load: the request, the reading of the answer, or the fetching and
// decoding of the picture it names.
TEST_F(DesktopBridge, EveryBadAnswerEndsInALoadErrorWithItsCode) {
    struct Case {
        const char* what;
        const char* route;
        const char* mode;
        // Its meaning depends on the mode: a status code, a body, or a delay in milliseconds.
        std::string value;
        int code;
    } cases[] = {
        {"status 500", "ads/interstitial", "status", "500", AdError::INTERNAL},
        {"status 404", "ads/interstitial", "status", "404", AdError::NO_FILL},
        {"closed connection", "ads/interstitial", "close", "", AdError::NETWORK},
        {"not JSON", "ads/interstitial", "malformed", "<html>busy</html>", AdError::INTERNAL},
        {"no picture named", "ads/interstitial", "malformed", R"({"click": "http://127.0.0.1/"})", AdError::INTERNAL},
        {"cut answer", "ads/interstitial", "malformed", "", AdError::INTERNAL},
        {"oversized answer", "ads/interstitial", "malformed", std::string(2u << 20, ' '), AdError::INTERNAL},
        {"picture not decodable", "ads/images/*", "malformed", "GIF89a not a picture", AdError::INTERNAL},
        {"picture missing", "ads/images/*", "status", "404", AdError::NO_FILL},
        {"slow server", "ads/interstitial", "delay", "3000", AdError::NETWORK},
    };
    platform::HttpLimits limits;
    // Well under the slow server's 3000 ms delay, so that case ends in a time-out after half a
    // second.
    limits.totalTimeoutMs = 500;
    platform::HttpClient::current().setLimits(limits);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the previous case's fault away. The picture cases need this: the interstitial
        // route has to answer properly again before a picture is asked for.
        standIn().reset();
        // Only the oversized body is longer than 1000 characters (2u << 20 is 2097152). It is
        // served as an ordinary answer, not passed as the value of a fault.
        if (c.value.size() > 1000) standIn().answer("ads/interstitial", c.value);
        else standIn().fault(c.route, c.mode, c.value);
        // Otherwise the last case's error would end the wait below at once.
        events.clear();
        errorCode = -1;
        auto ad = watched(bridge.createInterstitial());
        ad->load(childRequest());
        ASSERT_TRUE(until([&] { return !events.empty(); }));
        // The whole list is compared, so a LOADED before the error or a second error fails too.
        EXPECT_EQ(events, std::vector<std::string>{AdEvent::ERROR});
        EXPECT_EQ(errorCode, c.code);
        EXPECT_FALSE(ad->isLoaded());
    }

    // Nobody listening at all.
    platform::DesktopAdsBridge down("http://127.0.0.1:9/ads/");
    events.clear();
    auto ad = watched(down.createInterstitial());
    ad->load(childRequest());
    ASSERT_TRUE(until([&] { return !events.empty(); }));
    EXPECT_EQ(errorCode, AdError::NETWORK);
}

TEST_F(DesktopBridge, TheBannerIsASmartStripAtTheTopOrTheBottom) {
    // A screen of another size than the 1280 by 768 stage, so that pixels and stage units cannot
    // be mixed up unnoticed.
    ctx.app().device.screenWidth = 1024;
    ctx.app().device.screenHeight = 600;
    auto banner = watched(bridge.createBannerView());
    banner->setAdUnitId("banner-unit");
    banner->load(childRequest());
    // Asked to show before the load has finished; the strip is there and visible once LOADED
    // arrives, without a second call.
    banner->show();
    ASSERT_TRUE(until([&] { return raised(AdEvent::LOADED); }));
    EXPECT_EQ(banner->pixelWidth(), 1024);
    EXPECT_EQ(banner->pixelHeight(), 50);
    auto view = layer().getChildByName("banner");
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->visible());
    // The height scales by 768 / 600 = 1.28, and 50 * 1.28 = 64, so the strip's top edge lies at
    // 704.
    EXPECT_DOUBLE_EQ(view->y(), 768 - 64) << "50 screen pixels are 64 stage units";
    // Moves the view already on the layer; no new load is needed.
    banner->setPosition(platform::BannerPosition::Top);
    EXPECT_DOUBLE_EQ(view->y(), 0);
    banner->hide();
    EXPECT_FALSE(view->visible());
    // Unlike hide(), this is final: the view leaves the layer and a later show() throws.
    banner->destroy();
    EXPECT_FALSE(layer().getChildByName("banner"));
    EXPECT_THROW(banner->show(), std::logic_error);
}

TEST_F(DesktopBridge, TheRewardedVideoPlaysItsCountdownThenRewards) {
    auto video = watched(bridge.createRewardedVideo());
    // The unit id goes in with the load here, not through setAdUnitId() as for the other two
    // kinds.
    video->load("reward-unit", childRequest());
    ASSERT_TRUE(until([&] { return raised(AdEvent::LOADED); }));
    video->show();
    ctx.runFrames(1);
    EXPECT_TRUE(raised(AdEvent::OPENED));
    EXPECT_TRUE(raised(AdEvent::VIDEO_STARTED));
    auto view = layer().child<platform::DisplayObjectContainer>("rewarded");
    ASSERT_TRUE(view);
    // Taken before the next frames run, as the starting value for the movement check.
    double scale = view->getChildByName("creative")->scaleX();
    ctx.runFrames(20);
    EXPECT_NE(view->getChildByName("creative")->scaleX(), scale) << "the picture moves";
    EXPECT_FALSE(raised(AdEvent::REWARD));
    // Brings the total since show() to 161 frames: no reward after 21, the reward and the close
    // button by now.
    ctx.runFrames(140);
    EXPECT_EQ(reward, "10 stars");
    ASSERT_TRUE(view->getChildByName("close")->visible());
    clickAt(*view->getChildByName("close"));
    EXPECT_TRUE(raised(AdEvent::CLOSED));
    // Counted after closing, so a reward given again on close would be noticed.
    EXPECT_EQ(std::count(events.begin(), events.end(), AdEvent::REWARD), 1);
}

}  // namespace

namespace {

// A full-window ad takes every device key while it shows, as its own window would on a phone: the
// game hears none and back does not quit; back closes the ad once its close button shows.
TEST_F(DesktopBridge, AFullWindowAdTakesTheKeysAndBackClosesItOnceItMay) {
    auto& app = ctx.app();
    std::vector<platform::Key> heard;
    app.addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        heard.push_back(static_cast<platform::KeyboardEvent&>(e).key);
        e.preventDefault();  // the game's own back: no quitting
    });
    struct Row {
        const char* view;
        std::function<void()> show;
        // Counted from after the first frame. The video needs more than the interstitial because
        // its close button comes after a longer count-down.
        int framesUntilClose;
    };
    auto interstitial = watched(bridge.createInterstitial());
    auto video = watched(bridge.createRewardedVideo());
    interstitial->load(childRequest());
    video->load("reward-unit", childRequest());
    // Both are loaded up front; the video stays ready while the interstitial is shown and closed.
    ASSERT_TRUE(until([&] { return interstitial->isLoaded() && video->isLoaded(); }));
    for (const Row& row : {Row{"interstitial", [&] { interstitial->show(); }, 95},
                           Row{"rewarded", [&] { video->show(); }, 160}}) {
        SCOPED_TRACE(row.view);
        // The interstitial's CLOSED would otherwise satisfy the same check for the video.
        events.clear();
        row.show();
        ctx.runFrames(1);
        for (auto key : {platform::Key::Back, platform::Key::Menu, platform::Key::Search, platform::Key::Other})
            app.keyDown(key);
        EXPECT_TRUE(heard.empty()) << "no key reaches the game";
        // The game's listener has not run, so its preventDefault() cannot be what held back the
        // quit; the ad itself must have taken the key.
        EXPECT_FALSE(app.quitRequested());
        EXPECT_TRUE(layer().getChildByName(row.view)) << "back during the count-down does nothing";
        ctx.runFrames(row.framesUntilClose);
        app.keyDown(platform::Key::Back);
        EXPECT_TRUE(raised(AdEvent::CLOSED));
        EXPECT_FALSE(layer().getChildByName(row.view));
        EXPECT_TRUE(heard.empty()) << "the back that closed the ad is the ad's";
        app.keyDown(platform::Key::Back);
        EXPECT_EQ(heard, std::vector<platform::Key>{platform::Key::Back}) << "closed, the keys are the game's again";
        heard.clear();
    }
    EXPECT_FALSE(app.quitRequested());
}

}  // namespace
