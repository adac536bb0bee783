// The facade against the stand-in: the registration and list requests byte for byte and in order,
// the two gates on the virtual clock, the entry points, the key and activation listeners, and
// answers of every bad shape leaving the lists in force.
#include "PromoFixture.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/View.h"
#include "promotion/construct/Banner.h"
#include "promotion/InterstitialAds.h"
#include "promotion/StorageInstalledGames.h"

using namespace promo_test;
using promotion::QuillFen;

namespace {

// Gives the text after "?r=" with the parameters in their required order, since the tests compare
// whole strings. A missing id or registry is sent as the word null: reg(false, "null", "null", -1)
// ends in "&install=false&udid=null&instantiate=true&installed_games=null&age=-1".
std::string reg(bool install, const std::string& udid, const std::string& installed, int age) {
    return std::string("getAuth/index&key=") + kKey + "&install=" + (install ? "true" : "false") + "&udid=" + udid +
           "&instantiate=true&installed_games=" + installed + "&age=" + std::to_string(age);
}

class Facade : public PromoFixture {
protected:
    // Starts a run and waits for the first registration's answer.
    std::unique_ptr<PromoRun> started(RunOptions options = {}, int bannerVersion = 2, int bannerAlign = 0) {
        auto r = run(options);
        r->start(bannerVersion, bannerAlign);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(r->settle());
        return r;
    }
    // A registration after the 6 s gate, with the stand-in answering `body` (status 200).
    void registerAgain(PromoRun& r, const std::string& body) {
        // The wait must pass the 6 s gate, and the answer must be in place before the network
        // change is raised, because that change is what sends the registration.
        r.seconds(6.1);
        standIn().answer("promo/getAuth/index", body);
        platform::NetworkMonitor::current().raise();
        ASSERT_TRUE(r.settle());
    }
};

TEST_F(Facade, FirstRegistrationInstallsLaterOnesDoNotAndCarryTheRegistry) {
    {
        // The block ends the first run before the second begins; only what was stored on the
        // device carries over.
        auto r = run({.age = 7});
        r->start();
        ASSERT_TRUE(r->settle());
        auto log = standIn().log("promo/getAuth/index");
        ASSERT_EQ(log.size(), 1u);
        // Byte for byte, as the service has always received it.
        EXPECT_EQ(log[0]["target"], std::string("/promo/index.php?r=") + reg(true, kAdId, "null", 7));
        EXPECT_EQ(QuillFen::state().master_id, 4711);
        EXPECT_TRUE(QuillFen::moreGamesEnable());
        // The id is kept in the store, where it outlasts the run.
        EXPECT_EQ(platform::KeyValueStore::open("QuillFen_data").get("UDID"), platform::Json(kAdId));
        // The registry is made after the address, from the game key given to init.
        ASSERT_TRUE(QuillFen::state().installedGames);
        EXPECT_EQ(QuillFen::state().installedGames->istalledGames(), kKey);
        EXPECT_NE(QuillFen::testEventText().find("[QuillFen] "), std::string::npos);
    }
    // Without this the second run's exact list of requests would also hold the first run's.
    standIn().clearLog();
    {
        auto r = run({.age = 7});
        r->start();
        ASSERT_TRUE(r->settle());
        EXPECT_EQ(requests("promo/getAuth/*"), std::vector<std::string>({reg(false, kAdId, "null", 7)}))
            << "the registry does not exist yet when the address is built";
        // Once the gate has reopened, the same run registers again, and now the registry exists,
        // so its one entry, the game's own key, is sent in place of null.
        r->seconds(6.1);
        platform::NetworkMonitor::current().raise();
        ASSERT_TRUE(r->settle());
        EXPECT_EQ(requests("promo/getAuth/*").back(), reg(false, kAdId, kKey, 7));
    }
}

TEST_F(Facade, WithoutInterestBasedAdvertisingNothingIdentifiesTheDevice) {
    // Two runs on the same storage show that install is still true only once, although no id is
    // ever available to remember.
    for (int runNo = 1; runNo <= 2; ++runNo) {
        standIn().clearLog();
        auto r = run({.limitTracking = true, .age = 7});
        r->start();
        ASSERT_TRUE(r->settle());
        QuillFen::showMoreGamesApp(*r->host);
        ASSERT_TRUE(r->settle());
        // The age of 7 given to the run is withheld too and goes out as -1.
        EXPECT_EQ(requests("promo/getAuth/*"), std::vector<std::string>({reg(runNo == 1, "null", "null", -1)}));
        // An impression is still reported, but with the word null for the device.
        EXPECT_EQ(requests("promo/sendData/*"),
                  std::vector<std::string>({"sendData/moreappsImpression&id_campaigns=" +
                                            QuillFen::state().moreGamesAppList + "&master_id=4711&device_id=null"}));
        EXPECT_FALSE(QuillFen::state().installedGames);
        EXPECT_EQ(platform::KeyValueStore::open("QuillFen_data").get("UDID"), platform::Json(nullptr));
        EXPECT_EQ(QuillFen::age(), -1);
    }
    // Checked on disk as well, because a registry file left behind would be read by a later run.
    EXPECT_FALSE(platform::fileExists(storage.root(platform::StorageDir::App) / promotion::StorageInstalledGames::FILE));
}

TEST_F(Facade, RegistrationGateSendsOnePerSixSecondsAndTakesOneAnswer) {
    auto r = run();
    r->start();
    // getAuthLoaded is the gate: -1 while a registration is under way, 1 once it is answered, and
    // 0 when six seconds have passed and another may be sent.
    EXPECT_EQ(QuillFen::state().getAuthLoaded, -1);
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(QuillFen::state().getAuthLoaded, 1);
    // The changes come 1 s and 5 s after the answer, both inside the gate.
    r->seconds(1);
    platform::NetworkMonitor::current().raise();
    r->seconds(4);
    platform::NetworkMonitor::current().raise();
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(standIn().log("promo/getAuth/index").size(), 1u) << "two changes within 6 s send nothing";

    // After the gate reopens, a change registers again and its answer replaces the lists.
    r->seconds(1.1);
    // 1 + 4 + 1.1 = 6.1 s have passed, so the gate is open again without any request.
    EXPECT_EQ(QuillFen::state().getAuthLoaded, 0);
    standIn().answer("promo/getAuth/index",
                     R"({"success":true,"master_id":99,"banners":{"total":1,"games":[{"game_id":5,"campaign_id":6}]},
                        "moreapps":{"total":1,"games":[{"campaign_id":7,"id_game":8}]}})");
    // The first change closes the gate at once, so the second sends nothing even though no answer
    // has come yet.
    platform::NetworkMonitor::current().raise();
    platform::NetworkMonitor::current().raise();
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(standIn().log("promo/getAuth/index").size(), 2u);
    EXPECT_EQ(QuillFen::state().master_id, 99);
    // An entry is its campaign id and game id joined by an underscore; entries are separated by
    // commas.
    EXPECT_EQ(QuillFen::state().moreGamesAppList, "7_8");
    EXPECT_EQ(QuillFen::state().dataNextLoaded["games"].size(), 1u);
}

TEST_F(Facade, ListGateWaitsOneAndAHalfSecondsAndAListReceivedBlocksTheRun) {
    // A registration without a usable more-games list leaves the list to its own request.
    standIn().answer("promo/getAuth/index", R"({"success":true,"master_id":1,"moreapps":"none"})");
    auto r = run();
    r->start();
    ASSERT_TRUE(r->settle());
    // One second is inside the list gate of 1.5 s, so the call may neither ask for a list nor show
    // anything.
    r->seconds(1.0);
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    EXPECT_TRUE(standIn().log("promo/campaign/viewMoreapps").empty()) << "within 1.5 s of start";
    EXPECT_TRUE(standIn().log("promo/sendData/*").empty()) << "nothing is shown without a list";

    // 1.0 + 0.6 = 1.6 s, just past the gate.
    r->seconds(0.6);
    // Two calls in a row, and only one request may result: the first call closes the gate before
    // its answer arrives.
    QuillFen::showMoreGamesApp(*r->host);
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(requests("promo/campaign/*"),
              std::vector<std::string>({std::string("campaign/viewMoreapps&key=") + kKey + "&installed_games=" + kKey +
                                        "&age=0"}));
    EXPECT_EQ(QuillFen::state().moreGameListloaded, 1);
    // The first 13 characters are exactly two entries of six and the comma between them.
    EXPECT_EQ(QuillFen::state().moreGamesAppList.substr(0, 13), "101_11,102_12");
    EXPECT_FALSE(QuillFen::moreGamesEnable()) << "a list answer never enables the screen";
    // The received list blocks further requests for good, not just for another gate's length.
    r->seconds(10);
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(standIn().log("promo/campaign/viewMoreapps").size(), 1u);
}

TEST_F(Facade, AListFromRegistrationBlocksListRequestsForTheRun) {
    auto r = started();
    // A list that came with the registration counts as loaded, so showing the screen needs no
    // request of its own.
    EXPECT_EQ(QuillFen::state().moreGameListloaded, 1);
    r->seconds(5);
    QuillFen::showMoreGamesApp(*r->host);
    // A refused registration must not reopen the way for list requests. Both shows, before and
    // after it, use the first list and report an impression each.
    registerAgain(*r, R"({"success":false})");
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    EXPECT_TRUE(standIn().log("promo/campaign/viewMoreapps").empty());
    EXPECT_EQ(standIn().log("promo/sendData/moreappsImpression").size(), 2u);
}

TEST_F(Facade, EmptyMoreGamesListClosesTheOpenScreen) {
    auto r = started();
    QuillFen::showMoreGamesApp(*r->host);
    r->seconds(0.5);
    // Clears what opening the screen reported, so the dismissal must be the only event left.
    r->events.clear();
    registerAgain(*r, R"({"success":true,"master_id":4711,"moreapps":{"total":0,"games":[]}})");
    EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::MOREAPPS_DISMISSED}));
    EXPECT_FALSE(QuillFen::moreGamesEnable());
    r->events.clear();
    QuillFen::showMoreGamesApp(*r->host);
    // hide() returns false when there was nothing to close, which shows that the call before it
    // opened nothing.
    EXPECT_FALSE(QuillFen::state().moreGames->hide()) << "the screen stays closed";
    EXPECT_TRUE(r->events.empty());
}

TEST_F(Facade, BannerVersionAndAlignAreReplacedOnlyByNonZeroValues) {
    // Each run starts with version 1 and alignment -1. A 0 or a missing field leaves these as they
    // are, 3 and 1 replace them, and the text "x", being no number, keeps -1.
    struct Case {
        const char* fields;
        int version, align;
    } cases[] = {
        {R"("banner_version":0,"banner_align":0)", 1, -1},
        {R"("banner_version":3,"banner_align":1)", 3, 1},
        {R"("banner_version":"1","banner_align":"x")", 1, -1},
        {R"("banner_align":0)", 1, -1},
    };
    for (const auto& c : cases) {
        // Set before start(), which sends the registration at once.
        standIn().answer("promo/getAuth/index", std::string(R"({"success":true,"master_id":2,)") + c.fields + "}");
        auto r = run();
        r->start(1, -1);
        ASSERT_TRUE(r->settle());
        EXPECT_EQ(QuillFen::state().bannerVersion, c.version) << c.fields;
        EXPECT_EQ(QuillFen::state().bannerAlign, c.align) << c.fields;
    }
}

// What each version builds, not only the number kept: 1 the three thumbnails, any other the carousel.
TEST_F(Facade, EachBannerVersionBuildsItsBanner) {
    struct Case {
        const char* version;
        bool thumbnails;
    } cases[] = {{"1", true}, {"2", false}, {"3", false}, {"-1", false}};
    std::string games;
    for (int i = 0; i < 3; ++i)
        games += std::string(i ? "," : "") + R"({"game_id":)" + std::to_string(10 + i) + R"(,"campaign_id":)" +
                 std::to_string(200 + i) + R"(,"icon":"icon-sunny-farm.png","market_url":"https://store.example/","name":"G"})";
    for (const auto& c : cases) {
        standIn().answer("promo/getAuth/index", std::string(R"({"success":true,"master_id":2,"banner_version":)") +
                                                    c.version + R"(,"banners":{"total":3,"games":[)" + games + "]}}");
        auto r = run();
        r->start(c.thumbnails ? 2 : 1, 0);  // the answer's version, not the one the game started with
        ASSERT_TRUE(r->settle());
        QuillFen::show("horizontal", 0, 0, 780, 300, *r->host, 20, 20, 742, 264, 0);
        r->seconds(0.5);
        auto& b = promotion::BannerDisplay::current();
        ASSERT_TRUE(b.root) << c.version;
        EXPECT_EQ(b.carousel != nullptr, !c.thumbnails) << c.version;
        EXPECT_EQ(b.thumbs && b.thumbs->parent() == b.root.get() && b.thumbs->numChildren() == 3, c.thumbnails)
            << c.version;
    }
}

TEST_F(Facade, BackNeverDoesItsDefaultOnceStartedAndClosesTheScreenFirst) {
    auto r = run();
    auto& app = r->ctx.app();
    int hostKeys = 0;
    // The host listens with priority 10, yet the facade still gets a key first when it has a
    // screen to close.
    app.addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event&) { ++hostKeys; }, false, 10);
    r->start();
    ASSERT_TRUE(r->settle());

    // With the screen closed the key reaches the host, but its default, quitting the app, is held
    // back.
    app.keyDown(platform::Key::Back);
    EXPECT_FALSE(app.quitRequested()) << "the screen is closed";
    EXPECT_EQ(hostKeys, 1);

    QuillFen::showMoreGamesApp(*r->host);
    r->seconds(0.5);
    for (auto key : {platform::Key::Back, platform::Key::Menu}) {
        // The screen is opened again for each key, since the key before closed it. The events are
        // cleared after opening so that only the dismissal is compared.
        QuillFen::showMoreGamesApp(*r->host);
        r->events.clear();
        app.keyDown(key);
        EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::MOREAPPS_DISMISSED}));
        EXPECT_EQ(hostKeys, 1) << "the key that closed the screen goes no further";
    }
    // With nothing left to close, the key passes on to the host again.
    app.keyDown(platform::Key::Back);
    EXPECT_EQ(hostKeys, 2);
    EXPECT_FALSE(app.quitRequested());

    // Leaving and returning to the app set and clear the flag that stops the carousel's turning.
    app.deactivate();
    EXPECT_TRUE(QuillFen::state().appDeactivatedNow);
    app.activate();
    EXPECT_FALSE(QuillFen::state().appDeactivatedNow);
}

TEST_F(Facade, BeforeStartUpTheEntryPointsDoNothing) {
    auto r = run();
    // start() is not called in this test. Even with a key given, no entry point may send a request
    // or raise an event.
    QuillFen::init(*r->host, kKey);
    QuillFen::showInterstitialAds(*r->host);
    QuillFen::showMoreGamesApp(*r->host);
    QuillFen::show("horizontal", 0, 0, 780, 300, *r->host, 0, 0, 780, 300);
    r->seconds(1);
    EXPECT_FALSE(QuillFen::hide());
    ASSERT_TRUE(r->settle());
    EXPECT_TRUE(standIn().log("promo/*").empty());
    EXPECT_TRUE(r->events.empty());
    // The back key keeps its default until the facade has started.
    r->ctx.app().keyDown(platform::Key::Back);
    // The listener that holds back the default is therefore not in place yet.
    EXPECT_TRUE(r->ctx.app().quitRequested());
}

TEST_F(Facade, BannerShowsTheListFetchedBeforeTheCall) {
    standIn().answer("promo/getAuth/index", R"({"success":true,"master_id":3})");
    auto r = started();
    // This registration answer has no banners, so no next list is waiting for the first show.
    EXPECT_TRUE(QuillFen::state().dataNextLoaded.is_null());
    QuillFen::show("horizontal", 0, 0, 780, 300, *r->host, 0, 0, 780, 300, 120);
    // Enough for the show's 100 ms delay, after which it asks for a list.
    r->seconds(0.2);
    ASSERT_TRUE(r->settle());
    EXPECT_TRUE(QuillFen::state().dataLoaded.is_null()) << "nothing waited for the first show";
    EXPECT_EQ(requests("promo/campaign/*"),
              std::vector<std::string>({std::string("campaign/view&key=") + kKey + "&installed_games=" + kKey + "&age=0"}));
    // The answer fills the next list and its icons and leaves the current one empty: a show uses
    // what was waiting when it was called, not what it fetches.
    ASSERT_EQ(QuillFen::state().iconsNext.size(), 4u);

    QuillFen::show("horizontal", 0, 0, 780, 300, *r->host, 0, 0, 780, 300, 120);
    EXPECT_TRUE(QuillFen::state().dataLoaded.is_null()) << "100 ms later";
    // After the delay the waiting list becomes the current one, its four icons with it.
    r->seconds(0.2);
    EXPECT_EQ(QuillFen::state().dataLoaded["games"].size(), 4u);
    EXPECT_EQ(QuillFen::state().icons.size(), 4u);
    EXPECT_EQ(QuillFen::state().params->thumb_size, 120);
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(QuillFen::state().iconsNext.size(), 4u) << "the next list is fetched at once";

    // The result is false although the call clears the current list and its icons, so it does not
    // tell whether a banner was taken away.
    EXPECT_FALSE(QuillFen::hide());
    EXPECT_TRUE(QuillFen::state().dataLoaded.is_null());
    EXPECT_TRUE(QuillFen::state().icons.empty());
}

// A banner asked for again replaces the last one, and leaves an open more-games screen open: the
// overlay keeps its banner while its panels are gone, so the resume panel raised over the screen
// (a trip to the background) used to close it from the second panel of the run on.
TEST_F(Facade, ANewBannerReplacesTheLastWithoutClosingTheMoreGamesScreen) {
    auto r = started();
    auto overlay = std::make_shared<platform::Sprite>();
    r->stage->addChild(overlay);
    auto showBanner = [&] {
        QuillFen::show("horizontal", 0, 0, 780, 300, *overlay, 0, 0, 780, 300, 120);
        r->seconds(0.2);
        ASSERT_TRUE(r->settle());
    };
    showBanner();  // fetches the list the next show builds
    showBanner();
    ASSERT_FALSE(QuillFen::state().dataLoaded.is_null());

    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    auto& moreGames = QuillFen::state().moreGames->view();
    ASSERT_TRUE(moreGames.isOpen());
    r->events.clear();
    for (bool onStage : {false, true}) {
        SCOPED_TRACE(onStage ? "over the banner" : "the overlay back on the stage");
        if (!onStage) r->stage->removeChild(overlay.get());
        r->stage->addChild(overlay);
        auto before = overlay->getChildByName("quillfenBanner");
        showBanner();
        EXPECT_TRUE(moreGames.isOpen());
        EXPECT_TRUE(r->events.empty()) << "no moreAppsDismissed";
        EXPECT_EQ(overlay->numChildren(), 1);
        auto after = overlay->getChildByName("quillfenBanner");
        ASSERT_TRUE(after) << "the banner is built anew";
        EXPECT_NE(after, before);
    }
    EXPECT_FALSE(QuillFen::hide());
    EXPECT_FALSE(moreGames.isOpen()) << "hide still closes it";
    EXPECT_EQ(overlay->numChildren(), 0);
}

// ---- bad answers ----

struct BadAnswer {
    // Printed with a failure, to tell which row of the table it came from.
    const char* name;
    const char* mode;  // "answer": the body with status 200; else a stand-in fault mode
    // For the "status" mode this holds the status code as text; "close" and "malformed" leave it
    // empty.
    std::string body;
};

// A more-games list longer than any the service sends.
std::string oversizedRegistration() {
    // Every entry is valid and the total agrees with the array, so the length of 1001 is the only
    // ground for refusing it.
    std::string games;
    for (int i = 0; i < 1001; ++i) games += std::string(i ? "," : "") + R"({"campaign_id":1,"id_game":)" + std::to_string(i) + "}";
    return R"({"success":true,"master_id":4711,"moreapps":{"total":1001,"games":[)" + games + "]}}";
}

TEST_F(Facade, RejectedRegistrationAnswersLeaveEveryListInForce) {
    // The rows go from text that cannot be parsed, over JSON of the wrong shape and ids that are
    // no usable numbers, to failures of the transfer itself.
    const BadAnswer cases[] = {
        {"not JSON", "answer", "<html>oops"},
        {"an array", "answer", "[1,2,3]"},
        {"no success", "answer", R"({"master_id":4711,"moreapps":{"total":1,"games":[{"campaign_id":1,"id_game":2}]}})"},
        {"lists of the wrong shape", "answer",
         R"({"success":true,"master_id":4711,"banners":[1],"moreapps":{"total":"3","games":{"a":1}},"interstitials":7})"},
        {"entries without ids", "answer",
         R"({"success":true,"master_id":4711,"banners":{"total":1,"games":[{"game_id":"x","campaign_id":1}]},
             "moreapps":{"total":1,"games":["101_11"]}})"},
        {"ids out of range", "answer",
         R"({"success":true,"master_id":4711,"moreapps":{"total":1,"games":[{"campaign_id":1e30,"id_game":2}]}})"},
        {"oversized list", "answer", oversizedRegistration()},
        {"error status", "status", "500"},
        {"connection closed", "close", ""},
        {"torn body", "malformed", ""},
    };
    auto r = started();
    // A copy, taken to compare with the live state after each answer.
    auto before = QuillFen::state();
    // Twelve entries of six characters and eleven commas, 83 in all, make sure the run starts with
    // a full list.
    ASSERT_EQ(before.moreGamesAppList.size(), std::string("101_11").size() * 12 + 11);
    // Copied separately, because the copied state only points to the same interstitial and would
    // show its changes.
    auto interstitialSet = QuillFen::state().interstitial->DATA;
    for (const auto& c : cases) {
        // Each round waits for the gate, or the bad answer would never be asked for and the checks
        // would pass without it.
        r->seconds(6.1);
        if (std::string(c.mode) == "answer") standIn().answer("promo/getAuth/index", c.body);
        else standIn().fault("promo/getAuth/index", c.mode, c.body, 1);
        platform::NetworkMonitor::current().raise();
        ASSERT_TRUE(r->settle()) << c.name;
        const auto& now = QuillFen::state();
        EXPECT_EQ(now.moreGamesAppList, before.moreGamesAppList) << c.name;
        // The banner list and its prepared icons belong together, so both must survive.
        EXPECT_EQ(now.dataNextLoaded, before.dataNextLoaded) << c.name;
        EXPECT_EQ(now.iconsNext.size(), 4u) << c.name;
        EXPECT_TRUE(now.moreGamesEnable) << c.name;
        EXPECT_EQ(now.master_id, 4711) << c.name;
        EXPECT_EQ(QuillFen::state().interstitial->DATA, interstitialSet) << c.name;
    }
}

TEST_F(Facade, ShapesOfListsThatAreTakenAsTheyAreMeant) {
    // Numbers as texts, totals beyond the array, a negative total: taken, with total held to the array.
    standIn().answer("promo/getAuth/index",
                     R"({"success":1,"master_id":"12",
                         "banners":{"total":99,"games":[{"game_id":"5","campaign_id":6.0}]},
                         "moreapps":{"total":-4,"games":[{"campaign_id":"7","id_game":8}]}})");
    auto r = started();
    // A success of 1 counts as true and the text "12" as a number.
    EXPECT_EQ(QuillFen::state().master_id, 12);
    // The total of 99 is cut to the one entry present, so one icon is made and nothing past the
    // array is read.
    EXPECT_EQ(QuillFen::state().iconsNext.size(), 1u);
    // The list counts as received, which is separate from whether the screen may be shown.
    EXPECT_EQ(QuillFen::state().moreGameListloaded, 1);
    EXPECT_FALSE(QuillFen::moreGamesEnable()) << "a total of at most 0 disables the screen";
}

TEST_F(Facade, RejectedListAnswersLeaveTheListsInForce) {
    // From no text at all, over objects without a usable games array, to entries that lack a
    // campaign id or are no objects.
    const char* bodies[] = {"", "null", "{}", R"({"games":null})", R"({"total":2,"games":[{"game_id":1}]})",
                            R"({"total":1,"games":[[]]})"};
    // The good registration supplies the list of four that every bad body has to leave alone.
    auto r = started();
    auto banners = QuillFen::state().dataNextLoaded;
    for (const char* body : bodies) {
        // A new capture for each body, so the message found below cannot be left from the one
        // before.
        platform::LogCapture logged;
        standIn().answer("promo/campaign/view", body);
        // Called directly, so no gate or delay stands between the rounds.
        QuillFen::getCampaign();
        ASSERT_TRUE(r->settle());
        EXPECT_EQ(QuillFen::state().dataNextLoaded, banners) << body;
        EXPECT_EQ(QuillFen::state().iconsNext.size(), 4u) << body;
        EXPECT_TRUE(logged.contains("[QuillFen] QuillFen.getCampaign: ")) << body;
    }
}

TEST_F(Facade, ARejectedMoreGamesListKeepsThePreviousList) {
    standIn().answer("promo/getAuth/index", R"({"success":true,"master_id":1})");
    standIn().answer("promo/campaign/viewMoreapps", R"({"total":2,"games":[{"campaign_id":1}]})");
    auto r = started();
    // Past the 1.5 s list gate, so the show really sends its request.
    r->seconds(1.6);
    platform::LogCapture logged;
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    // The registration brought no list, so the one kept here is the empty one.
    EXPECT_TRUE(QuillFen::state().moreGamesAppList.empty());
    EXPECT_EQ(QuillFen::state().moreGameListloaded, 1) << "an answer was received";
    // The refused body itself is logged, so the cause can be read from the log.
    EXPECT_TRUE(logged.contains("QuillFen.getMoreApps: {\"total\":2"));
}

}  // namespace
