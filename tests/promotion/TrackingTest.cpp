// The reports of what the player saw and chose: each call's request as the stand-in received it, its
// events, and whether the store opened after the event.
#include "PromoFixture.h"
#include "platform/core/Log.h"
#include "platform/services/GrownUpGate.h"
#include "promotion/GameInfo.h"
#include "promotion/InterstitialAds.h"

using namespace promo_test;
using promotion::QuillFen;

namespace {

class Tracking : public PromoFixture {
protected:
    Tracking() {
        r = run();
        r->start();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(r->settle());
        standIn().clearLog();
        r->events.clear();
    }
    std::string store(const std::string& name) { return standIn().origin() + "/promo/store/" + name + ".html"; }
    // Settles, reads, then clears, so each call returns just the requests since the last one. A
    // test that needs the raw log has to settle and read it itself, without calling this first.
    std::vector<std::string> sent() {
        EXPECT_TRUE(r->settle());
        auto out = requests("promo/sendData/*");
        standIn().clearLog();
        return out;
    }
    std::unique_ptr<PromoRun> r;
};

// The tail shared by the GET reports for more games and banners; the interstitial ones order their
// parameters differently and are spelled out.
const std::string kIds = std::string("&master_id=4711&device_id=") + kAdId;

TEST_F(Tracking, MoreGamesClickTellsTheHostFirstThenOpensTheStoreAndReports) {
    promotion::GameInfo game;
    game.campaign_id = 103;
    game.id_game = 13;
    game.market_url = store("ocean-pals");
    QuillFen::moreAppSendClick(game);
    EXPECT_TRUE(r->events.empty()) << "nothing before the grown-up gate is passed";
    EXPECT_TRUE(sent().empty());
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::MOREAPPS_CLICKED}));
    EXPECT_EQ(r->opensAtEvent, std::vector<std::size_t>({0}));
    EXPECT_EQ(r->opener->opened, std::vector<std::string>({store("ocean-pals")}));
    EXPECT_EQ(sent(), std::vector<std::string>({"sendData/moreappsClick&id_campaign=103&game_id=13" + kIds}));

    // A store address of another scheme is refused by the opener: nothing opened, nothing reported.
    game.market_url = "file:///etc/passwd";
    QuillFen::moreAppSendClick(game);
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(r->opener->refused, std::vector<std::string>({"file:///etc/passwd"}));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Tracking, EveryOpeningOfTheMoreGamesScreenReportsTheSameList) {
    for (int i = 0; i < 3; ++i) {
        QuillFen::showMoreGamesApp(*r->host);
        QuillFen::hide();
    }
    std::string list = QuillFen::state().moreGamesAppList;
    // Entries are campaign and game joined by an underscore, so campaign 103 with game 13 reads
    // 103_13. Three such entries and two commas make the 20 characters compared.
    EXPECT_EQ(list.substr(0, 20), "101_11,102_12,103_13");
    std::string line = "sendData/moreappsImpression&id_campaigns=" + list + kIds;
    EXPECT_EQ(sent(), std::vector<std::string>(3, line));
    // The list travels percent-encoded, so its commas cannot start a parameter of their own.
    QuillFen::showMoreGamesApp(*r->host);
    ASSERT_TRUE(r->settle());
    // Read from the raw target, since the encoding is not visible in the lines compared above.
    auto target = standIn().log("promo/sendData/moreappsImpression")[0]["target"].get<std::string>();
    EXPECT_NE(target.find("id_campaigns=101_11%2C102_12%2C"), std::string::npos) << target;
}

TEST_F(Tracking, InterstitialImpressionAtTheRequestTakesTheNewSetForTheNextShowing) {
    auto& ads = *QuillFen::state().interstitial;
    ASSERT_EQ(ads.DATA["games"][0]["campaign_id"], 301);
    QuillFen::showInterstitialAds(*r->host);
    EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::INTERSTITIAL_DISPLAYED})) << "before it is on screen";
    // The report names campaign 301, the set in use at the call. Its answer brings campaign 302,
    // which takes the place of the set once the run has settled, so the check of DATA has to
    // follow sent().
    EXPECT_EQ(sent(), std::vector<std::string>({std::string("sendData/interstitialImpression&id_campaign=301&master_id=4711"
                                                            "&interstitial_creative_id=31&game_id=13&key=") +
                                                kKey + "&device_id=" + kAdId + "&age=0"}));
    EXPECT_EQ(ads.DATA["games"][0]["campaign_id"], 302) << "the answer's set";

    // Answers other than a set with "ok" change nothing.
    for (const char* body : {R"({"result":"no","interstitials":{"games":[{"campaign_id":9}]}})", "[]", "garbage"}) {
        // Three ways to be unusable: a set whose result is not "ok", JSON of the wrong shape, and
        // text that is not JSON.
        standIn().answer("promo/sendData/interstitialImpression", body);
        QuillFen::showInterstitialAds(*r->host);
        ASSERT_TRUE(r->settle());
        EXPECT_EQ(ads.DATA["games"][0]["campaign_id"], 302) << body;
    }
}

TEST_F(Tracking, InterstitialClickIsTheHostsToKnowEvenWithoutAGame) {
    auto game = QuillFen::state().interstitial->DATA["games"][0];
    QuillFen::interstitialClick(&game);
    EXPECT_TRUE(r->events.empty());
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::INTERSTITIAL_CLICKED}));
    EXPECT_EQ(r->opensAtEvent, std::vector<std::size_t>({0}));
    EXPECT_EQ(r->opener->opened, std::vector<std::string>({store("ocean-pals")}));
    EXPECT_EQ(sent(), std::vector<std::string>({std::string("sendData/interstitialClick&id_campaign=301&master_id=4711"
                                                            "&interstitial_creative_id=31&game_id=13&key=") +
                                                kKey + "&device_id=" + kAdId}));
    QuillFen::interstitialClick(nullptr);
    EXPECT_FALSE(platform::GrownUpGate::showing()) << "nothing to open, nothing to guard";
    EXPECT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->opener->opened.size(), 1u);
    EXPECT_TRUE(sent().empty());
}

// A "no" to interest-based ads given in the settings corner holds from the next request on, not
// from the next registration: nothing that identifies the player goes out any more.
TEST_F(Tracking, ANoGivenDuringTheRunStopsTheIdentifiersAtOnce) {
    privacy::PrivacyPolicy::INS().setGlobalValue("int_iba", privacy::Value(0));
    privacy::PrivacyPolicy::INS().allFormsClosedFun();
    ASSERT_FALSE(privacy::BootUp::instance().isIBA());
    auto& s = QuillFen::state();
    s.dataLoaded = s.dataNextLoaded;
    QuillFen::impressionBannerV1();
    QuillFen::moreAppSendImpressions();
    QuillFen::showInterstitialAds(*r->host);
    QuillFen::getCampaign();
    ASSERT_TRUE(r->settle());
    auto sentNow = requests();
    for (const char* route : {"sendData/impression&", "sendData/moreappsImpression&", "sendData/interstitialImpression&",
                              "campaign/view&"})
        EXPECT_EQ(std::count_if(sentNow.begin(), sentNow.end(),
                                [&](const std::string& line) { return line.rfind(route, 0) == 0; }),
                  1)
            << route;
    for (const auto& line : sentNow) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(kAdId), std::string::npos);
        EXPECT_EQ(line.find("age=0"), std::string::npos) << "the age goes as -1";
    }
}

using TrackingWithoutSet = PromoFixture;

TEST_F(TrackingWithoutSet, TheInterstitialSendsAndDispatchesNothing) {
    // This answer has to be in place before the run registers, so the test uses the plain fixture:
    // Tracking's constructor would already have started a run with the normal set.
    standIn().answer("promo/getAuth/index", R"({"success":true,"master_id":1})");
    auto fresh = run();
    fresh->start();
    ASSERT_TRUE(fresh->settle());
    ASSERT_TRUE(QuillFen::state().interstitial->DATA.is_null());
    standIn().clearLog();
    QuillFen::showInterstitialAds(*fresh->host);
    ASSERT_TRUE(fresh->settle());
    EXPECT_TRUE(standIn().log("promo/sendData/*").empty());
    EXPECT_TRUE(fresh->events.empty());
}

TEST_F(Tracking, BannerImpressionsListFormOnceSingleFormOncePerGameAndBuild) {
    auto& s = QuillFen::state();
    s.dataLoaded = s.dataNextLoaded;
    // The total limits the list form: with 3, only the first three games are named although a
    // fourth is there, as the single form below shows.
    s.dataLoaded["total"] = 3;
    QuillFen::impressionBannerV1();
    EXPECT_EQ(sent(), std::vector<std::string>({"sendData/impression&id_campaigns=201_11,202_12,203_13" + kIds}));

    s.dataLoaded["total"] = 4;
    std::vector<std::string> once;
    for (int game = 0; game < 4; ++game)
        once.push_back("sendData/impression&id_campaign=" + std::to_string(201 + game) + kIds + "&game_id=" +
                       std::to_string(11 + game));
    for (int turn = 0; turn < 8; ++turn) {
        QuillFen::impressionBannerV2(turn % 4);
        // Settling after each turn keeps the requests in the order of the calls, which the
        // comparison with the expected lines relies on.
        ASSERT_TRUE(r->settle());
    }
    EXPECT_EQ(sent(), once) << "a carousel turning twice reports each game once";
    // The games already reported are remembered in this member; emptying it makes all four count
    // as new, so the same four lines are expected again.
    s.bannerAlreadySendedImpressions.clear();  // the carousel is built again
    for (int game = 0; game < 4; ++game) {
        QuillFen::impressionBannerV2(game);
        ASSERT_TRUE(r->settle());
    }
    QuillFen::impressionBannerV2(4);  // beyond the list: nothing
    EXPECT_EQ(sent(), once);
}

TEST_F(Tracking, BannerIconClickPostsTheIconsOwnCopiesThenOpensTheStore) {
    promotion::BannerIconInfo icon{"12", 202, store("little-bakery"), std::nullopt, 4711};
    QuillFen::bannerIconClick(icon);
    EXPECT_TRUE(r->events.empty());
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(r->events, std::vector<std::string>({QuillFen::BANNER_CLICKED}));
    EXPECT_EQ(r->opensAtEvent, std::vector<std::size_t>({0}));
    EXPECT_EQ(r->opener->opened, std::vector<std::string>({store("little-bakery")}));
    ASSERT_TRUE(r->settle());
    auto log = standIn().log("promo/sendData/click");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["body"], "id_game=12&device_id=null&creative_id=202&master_id=4711");
}

TEST_F(Tracking, AFailedReportChangesNothingAndTheStoreOpensAnyway) {
    standIn().fault("promo/sendData/*", "status", "503");
    platform::LogCapture logged;
    promotion::GameInfo game;
    game.campaign_id = 1;
    game.id_game = 2;
    game.market_url = store("sunny-farm");
    QuillFen::moreAppSendClick(game);
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    QuillFen::bannerIconClick({"2", 1, store("sunny-farm"), kAdId, 4711});
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    ASSERT_TRUE(r->settle());
    EXPECT_EQ(r->opener->opened.size(), 2u);
    EXPECT_TRUE(logged.contains("[QuillFen] sendData/moreappsClick failed (HTTP 503)"));
    EXPECT_TRUE(logged.contains("[QuillFen] sendData/click failed (HTTP 503)"));
    for (const auto& line : logged.lines) EXPECT_EQ(line.find(kAdId), std::string::npos) << line;
}

}  // namespace
