// The service stand-in itself: its routes, sample data, request log and fault modes.
#include <gtest/gtest.h>

#include <StandIn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "IoTestSupport.h"
#include "platform/core/Json.h"

using platform::Json;
namespace fs = std::filesystem;

namespace {

// Each of these tests starts from an empty log with no faults and no set answers: they assert
// exact log sizes and expect the sample data as it lies in the folder. service_ comes from the
// base fixture and is dereferenced unchecked, so s() may only be called once the base has set it.
// Tests that need their own arguments, data folder or stop() build a StandIn themselves, under
// StandInProgram.
class StandInTest : public iotest::StandInSuite {
protected:
    standin::StandIn& s() { return *service_; }
};


TEST_F(StandInTest, Health) {
    auto r = s().request("GET", "/__health");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok\n");
}

// The query decides which route consent.php stands for. A request with application_id asks for
// that app's script; one without it, even with no query at all, counts as a report and is answered
// "ok". The log names the route that was chosen, so the last assertions check the choice itself
// and not just the body.
TEST_F(StandInTest, ConsentScriptAndReportAreTwoRoutesOfOnePath) {
    auto script = s().request("GET", "/consent/consent.php?&application_id=com.marlowby.cosyrooms&os=LNX");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.body, iotest::standInData("consent/scripts/com.marlowby.cosyrooms.txt"));  // this app's own
    EXPECT_NE(script.body.find("popup_parents_flag"), std::string::npos) << "the settings entry popup exists";
    auto report = s().request("GET", "/consent/consent.php?int_callback=1&int_age=8&str_country=GB&int_agree=1");
    EXPECT_EQ(report.body, "ok\n");
    auto empty = s().request("GET", "/consent/consent.php");  // a report of an empty store has no "?"
    EXPECT_EQ(empty.body, "ok\n");
    auto log = s().log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["route"], "consent/script");
    EXPECT_EQ(log[1]["route"], "consent/report");
    // The log keeps the query as an ordered list of name and value pairs, not as an object. Index
    // 2 is str_country because int_callback and int_age come before it in the request.
    EXPECT_EQ(log[1]["query"][2], Json::array({"str_country", "GB"}));
    EXPECT_EQ(log[2]["route"], "consent/report");
}

TEST_F(StandInTest, PolicyPageIsLongEnoughAndHasABody) {
    auto r = s().request("GET", "/consent/privacy.mobile.html?application_id=com.marlowby.cosyrooms&os=LNX");
    EXPECT_EQ(r.status, 200);
    EXPECT_GE(r.body.size(), 3000u) << "shorter texts count as missing";
    EXPECT_NE(r.body.find("<body>"), std::string::npos);
    EXPECT_NE(r.body.find("</body>"), std::string::npos);
    EXPECT_NE(r.body.find("<br />"), std::string::npos);
    EXPECT_EQ(r.body.find("{{origin}}"), std::string::npos) << "templates are filled in";
    // The page names itself with the address of the running instance, so the placeholder was
    // replaced by the real origin and not just cut out.
    EXPECT_NE(r.body.find(s().origin() + "/consent/privacy.mobile.html"), std::string::npos);
}

TEST_F(StandInTest, NoticeBarAnswerIsJson) {
    auto j = Json::parse(s().request("GET", "/consent/cookie.privacy.php").body);
    EXPECT_EQ(j["ans"], false);
    // j is not const, so j[k] on an absent key inserts null instead of throwing. A missing field
    // therefore fails is_string() and is reported under its name.
    for (const char* k : {"text_msg", "learn_more_msg", "learn_more_link", "okay_button_msg"}) EXPECT_TRUE(j[k].is_string()) << k;
}

TEST_F(StandInTest, RegistrationAnswerHasEveryFieldTheClientReads) {
    auto r = s().request("GET", "/promo/index.php?r=getAuth/index&key=3f6c&install=true&udid=null&instantiate=true&installed_games=null&age=-1");
    ASSERT_EQ(r.status, 200);
    auto j = Json::parse(r.body);
    EXPECT_EQ(j["success"], true);
    EXPECT_TRUE(j["master_id"].is_number_integer());
    EXPECT_TRUE(j["image_h"].is_string());
    EXPECT_TRUE(j["image_v"].is_string());
    EXPECT_EQ(j["banners"]["total"], 4);
    EXPECT_EQ(j["moreapps"]["total"], 12);
    EXPECT_EQ(j["moreapps"]["games"].size(), 12u);
    // Types are checked and not only presence: ids and priorities have to be JSON integers, while
    // icon_last_update has to be a string. An answer edited in the sample data must keep both.
    for (const auto& g : j["moreapps"]["games"]) {
        for (const char* k : {"campaign_id", "id_game", "priority", "featured"}) EXPECT_TRUE(g[k].is_number_integer()) << k;
        for (const char* k : {"title", "icon_url", "icon_last_update", "market_url"}) EXPECT_TRUE(g[k].is_string()) << k;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // URL begins with this prefix.
        EXPECT_EQ(g["icon_url"].get<std::string>().rfind(s().origin() + "/promo/images/uploads/", 0), 0u);
    }
    for (const auto& g : j["banners"]["games"])
        for (const char* k : {"game_id", "campaign_id", "icon", "market_url", "name"}) EXPECT_TRUE(g.contains(k)) << k;
    const auto& inter = j["interstitials"];
    ASSERT_EQ(inter["games"].size(), 1u);
    EXPECT_EQ(inter["games"][0]["creative_set"].size(), 3u);
    EXPECT_EQ(inter["frame_template"]["pic_frame"], "default");
    EXPECT_EQ(inter["frame_template"]["fill_width"], 80);
    EXPECT_EQ(j["banner_version"], 2);
}

// Collects every address out of two answers first and requests them afterwards. The answers name
// files in two ways: image_h, image_v and the banner icons are bare file names that need the
// uploads folder in front, while the other fields are full URLs.
TEST_F(StandInTest, EveryPictureTheAnswersNameIsServed) {
    auto j = Json::parse(s().request("GET", "/promo/index.php?r=getAuth/index").body);
    std::vector<std::string> targets;
    // Turns a full URL into a request target by cutting off the origin, so origin + "/promo/x.png"
    // becomes "/promo/x.png". The ASSERT leaves only this lambda: a URL that points elsewhere
    // fails the test and is not added, and the remaining ones are still collected.
    auto local = [&](const std::string& url) {
        ASSERT_EQ(url.rfind(s().origin(), 0), 0u) << url;
        targets.push_back(url.substr(s().origin().size()));
    };
    targets.push_back("/promo/images/uploads/" + j["image_h"].get<std::string>());
    targets.push_back("/promo/images/uploads/" + j["image_v"].get<std::string>());
    for (const auto& g : j["banners"]["games"]) targets.push_back("/promo/images/uploads/" + g["icon"].get<std::string>());
    for (const auto& g : j["moreapps"]["games"]) {
        local(g["icon_url"]);
        local(g["market_url"]);
    }
    for (const auto& c : j["interstitials"]["games"][0]["creative_set"]) local(c["creative_url"]);
    // The answer to an interstitial impression brings a set of creatives of its own, so its
    // pictures have to exist as well.
    auto second = Json::parse(s().request("GET", "/promo/index.php?r=sendData/interstitialImpression").body);
    EXPECT_EQ(second["result"], "ok");
    for (const auto& c : second["interstitials"]["games"][0]["creative_set"]) local(c["creative_url"]);
    for (const auto& t : targets) {
        auto r = s().request("GET", t);
        EXPECT_EQ(r.status, 200) << t;
        // Only picture paths are compared with the PNG signature. The market_url targets are not
        // pictures and need no more than status 200.
        if (t.find("/images/") != std::string::npos) {
            EXPECT_EQ(r.body.substr(0, 4), "\x89PNG") << t;
        }
    }
}

TEST_F(StandInTest, TrackingRoutesAnswer) {
    for (const char* r : {"moreappsClick", "moreappsImpression", "interstitialClick", "interstitialImpression", "impression",
                          "click", "packageRemove"}) {
        auto reply = s().request("GET", std::string("/promo/index.php?r=sendData/") + r + "&master_id=4711&device_id=null");
        EXPECT_EQ(reply.status, 200) << r;
        // With exceptions switched off, parse() returns a discarded value for a text that is not
        // JSON. The loop can then name the failing route and go on to the next.
        EXPECT_FALSE(Json::parse(reply.body, nullptr, false).is_discarded()) << r;
    }
    EXPECT_TRUE(Json::parse(s().request("GET", "/promo/index.php?r=sendData/packageRemove").body)["keys"].is_array());
}

// The ad server serves by the request's non-personalised flag: such a request gets an ad of its
// own stock where the data has one, and the log keeps the flag.
TEST_F(StandInTest, NonPersonalisedAdRequestsAreServedFromTheirOwnStock) {
    for (const char* flag : {"true", "false"}) {
        SCOPED_TRACE(flag);
        auto r = s().request("GET", std::string("/ads/interstitial?unit=u&non_personalized_ads=") + flag);
        ASSERT_EQ(r.status, 200);
        auto click = Json::parse(r.body)["click"].get<std::string>();
        EXPECT_EQ(click.find("nonpersonalized") != std::string::npos, std::string(flag) == "true") << click;
        EXPECT_EQ(s().log("ads/interstitial").back()["query"][1], Json::array({"non_personalized_ads", flag}));
    }
    auto banner = s().request("GET", "/ads/banner?unit=u&non_personalized_ads=true");
    EXPECT_EQ(banner.status, 200) << "without a stock of its own, the usual one";
}

TEST_F(StandInTest, UnknownRoutesAndUnsafePathsAre404) {
    auto promo = s().request("GET", "/promo/index.php?r=campaign/nothing");
    EXPECT_EQ(promo.status, 404);
    // An unknown promo route still answers with JSON, so a client that parses the body before it
    // looks at the status gets success=false.
    EXPECT_EQ(Json::parse(promo.body)["success"], false);
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=../../consent/report").status, 404);
    EXPECT_EQ(s().request("GET", "/consent/../promo/routes/getAuth/index.json").status, 404);
    // %2E%2E is ".." in percent-encoding: the refusal must hold for the encoded spelling as well
    // as for the plain one.
    EXPECT_EQ(s().request("GET", "/promo/%2E%2E/consent/report.txt").status, 404);
    EXPECT_EQ(s().request("GET", "/elsewhere").status, 404);
    EXPECT_EQ(s().request("GET", "/promo/images").status, 404) << "a folder is no answer";
    EXPECT_EQ(s().request("GET", "/__nothing").status, 404);
}

// A set answer takes the place of the sample data for one route until it is deleted. The route
// name is the folder plus the value of r, so /promo/index.php?r=getAuth/index is set as
// "promo/getAuth/index".
TEST_F(StandInTest, AnswersCanBeSetOverHttp) {
    std::string body = R"({"success":true,"master_id":1,"moreapps":{"total":0,"games":[]}})";
    s().answer("promo/getAuth/index", body);
    auto r = s().request("GET", "/promo/index.php?r=getAuth/index&key=x");
    EXPECT_EQ(r.body, body);
    s().answer("consent/script", "btnMainConsent.scaleX:'0', onStart:' goto=game;'", "text/plain", 200);
    EXPECT_EQ(s().request("GET", "/consent/consent.php?&application_id=a&os=LNX").body,
              "btnMainConsent.scaleX:'0', onStart:' goto=game;'");
    // The slashes of the route name are sent as %2F because the name is a query value here. Once
    // the entry is gone, the sample data answers again.
    s().request("DELETE", "/__answer?route=promo%2FgetAuth%2Findex");
    EXPECT_NE(s().request("GET", "/promo/index.php?r=getAuth/index").body, body);
    // Placeholders are filled in for set answers too, and a route without any sample data can be
    // given an answer this way.
    s().answer("promo/brand/new", "{\"x\":{{port}}}");
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=brand/new").body, "{\"x\":" + std::to_string(s().port()) + "}");
}

// What the control routes answer: the entry set, the entries listed by route, and what was cleared.
TEST_F(StandInTest, ControlRoutesListAndClearFaultsAndAnswers) {
    // The value stays a string in the listing ("502"), while count comes back as the number of
    // uses left, under the name remaining.
    auto set = Json::parse(s().request("POST", "/__fault?route=promo%2F*&mode=status&value=502&count=3").body);
    EXPECT_EQ(set, (Json{{"route", "promo/*"}, {"mode", "status"}, {"value", "502"}, {"remaining", 3}}));
    s().fault("consent/report", "close");
    auto faults = Json::parse(s().request("GET", "/__fault").body);
    // The close fault was set without a count and lists remaining as -1, which marks a fault that
    // does not run out. Its value is the empty string and not null.
    EXPECT_EQ(faults, (Json{{"promo/*", {{"mode", "status"}, {"value", "502"}, {"remaining", 3}}},
                            {"consent/report", {{"mode", "close"}, {"value", ""}, {"remaining", -1}}}}));
    EXPECT_EQ(Json::parse(s().request("DELETE", "/__fault?route=promo%2F*").body), (Json{{"cleared", "promo/*"}}));
    EXPECT_EQ(Json::parse(s().request("GET", "/__fault").body).size(), 1u);
    // A DELETE without a route clears all entries and says so with "*all*"; with a route it clears
    // just that entry, as the size of 1 above shows.
    EXPECT_EQ(Json::parse(s().request("DELETE", "/__fault").body), (Json{{"cleared", "*all*"}}));
    EXPECT_TRUE(Json::parse(s().request("GET", "/__fault").body).empty());

    // The type of the answer is taken from the type parameter and not from the Content-Type of the
    // PUT, which is deliberately different here. The 5 bytes are the length of "hello".
    auto answer = s().request("PUT", "/__answer?route=promo%2Fbrand%2Fnew&type=text%2Fplain&status=201", "hello",
                              "application/octet-stream");
    EXPECT_EQ(Json::parse(answer.body),
              (Json{{"route", "promo/brand/new"}, {"type", "text/plain"}, {"status", 201}, {"bytes", 5}}));
    s().answer("consent/script", "script");
    auto answers = Json::parse(s().request("GET", "/__answer").body);
    // An answer set without type and status is listed as JSON with status 200, even though
    // "script" is no JSON: the body is not checked against its type.
    EXPECT_EQ(answers, (Json{{"promo/brand/new", {{"type", "text/plain"}, {"status", 201}, {"bytes", 5}}},
                             {"consent/script", {{"type", "application/json; charset=utf-8"}, {"status", 200}, {"bytes", 6}}}}));
    EXPECT_EQ(Json::parse(s().request("DELETE", "/__answer?route=consent%2Fscript").body), (Json{{"cleared", "consent/script"}}));
    EXPECT_EQ(Json::parse(s().request("GET", "/__answer").body).size(), 1u);
    EXPECT_EQ(Json::parse(s().request("DELETE", "/__answer").body), (Json{{"cleared", "*all*"}}));
    EXPECT_TRUE(Json::parse(s().request("GET", "/__answer").body).empty());
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=brand/new").status, 404) << "no answer is left for it";
}

// A count is used up only by requests that match the route pattern. Of the 2 uses, click takes the
// first, getAuth does not match and takes none, impression takes the second, and the next
// impression gets the ordinary answer.
TEST_F(StandInTest, FaultsApplyPerRouteAndCount) {
    s().fault("promo/sendData/*", "status", "503", 2);
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=sendData/click").status, 503);
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=getAuth/index").status, 200) << "other routes are untouched";
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=sendData/impression").status, 503);
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=sendData/impression").status, 200) << "count ran out";
    // The exact route wins over a pattern.
    s().fault("*", "status", "500");
    s().fault("consent/report", "malformed", "not ok");
    EXPECT_EQ(s().request("GET", "/consent/consent.php?int_a=1").body, "not ok");
    // This route has no fault of its own, so the "*" pattern applies to it.
    EXPECT_EQ(s().request("GET", "/consent/cookie.privacy.php").status, 500);
    auto faults = Json::parse(s().request("GET", "/__fault").body);
    EXPECT_TRUE(faults.contains("*"));
    // %2A is "*". Setting the mode none removes the fault for that very route name, so the
    // requests it covered are answered normally again.
    s().request("POST", "/__fault?route=%2A&mode=none");
    EXPECT_EQ(s().request("GET", "/consent/cookie.privacy.php").status, 200);
    // An unknown mode is refused with 400 when it is set, not later when a request would meet it.
    EXPECT_EQ(s().request("POST", "/__fault?route=x&mode=explode").status, 400);
    // The log tells which fault was applied.
    auto log = s().log("consent/report");
    ASSERT_EQ(log.size(), 1u);
    // The log writes a fault as mode=value. The route filter leaves one entry although other
    // routes were requested in between.
    EXPECT_EQ(log[0]["fault"], "malformed=not ok");
}

// A delayed answer holds only its own request, and stopping the stand-in cuts it short (503) instead
// of waiting for it.
TEST(StandInProgram, DelayHoldsTheAnswerUntilStopped) {
    standin::StandIn s;
    // The delay has to outlast the whole test, so that nothing but stop() can end it. The count of
    // 1 leaves the next request to the same route free.
    s.fault("consent/cookie.privacy.php", "delay", "600000", 1);
    // Written by the client thread and read here while that thread still runs, so it has to be
    // atomic. The reply beside it is a plain object and may be read only after join().
    std::atomic<bool> answered{false};
    standin::StandIn::Reply delayed;
    std::thread client([&] {
        delayed = s.request("GET", "/consent/cookie.privacy.php");
        answered = true;
    });
    // The request is logged when it arrives, before its delay.
    for (int i = 0; i < 2000 && s.log("consent/cookie.privacy.php").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait must come before the next request. Without it, that request could arrive first, use
    // up the single delay and be held in place of the client's. The loop gives up after 2000
    // rounds of 5 ms, about 10 s of sleeping.
    ASSERT_EQ(s.log("consent/cookie.privacy.php").size(), 1u);
    EXPECT_EQ(s.request("GET", "/consent/cookie.privacy.php").status, 200) << "count=1: the next one is not held";
    EXPECT_EQ(s.request("GET", "/promo/index.php?r=campaign/view").status, 200);
    EXPECT_FALSE(answered);
    // stop() has to come before join(): the client returns only when its held request is answered,
    // and stopping is what answers it.
    s.stop();
    client.join();
    EXPECT_EQ(delayed.status, 503);
}

// The fault closes the connection without sending a response, which request() reports as status 0
// with an empty body. With a count of 1, the next request is served again.
TEST_F(StandInTest, CloseGivesNoAnswerAtAll) {
    s().fault("promo/getAuth/index", "close", "", 1);
    auto r = s().request("GET", "/promo/index.php?r=getAuth/index");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=getAuth/index").status, 200);
}

TEST_F(StandInTest, LogCanBeFilteredAndCleared) {
    s().request("GET", "/consent/cookie.privacy.php");
    s().request("GET", "/promo/index.php?r=campaign/view&key=k");
    s().request("GET", "/promo/images/uploads/icon-ocean-pals.png");
    auto all = s().log();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(s().log("promo/*").size(), 2u);
    EXPECT_EQ(s().log("promo/images/uploads/icon-ocean-pals.png").size(), 1u);
    // since is exclusive. Given the number of the second of three entries, it returns only the
    // third, so a reader can pass the last number it saw and get no entry twice.
    auto since = Json::parse(s().request("GET", "/__log?since=" + std::to_string(all[1]["seq"].get<int>())).body);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0]["route"], "promo/images/uploads/icon-ocean-pals.png");
    EXPECT_EQ(all[1]["target"], "/promo/index.php?r=campaign/view&key=k");
    EXPECT_EQ(all[1]["status"], 200);
    EXPECT_EQ(all[0]["method"], "GET");
    s().clearLog();
    EXPECT_EQ(s().log().size(), 0u);
    s().request("GET", "/__health");
    EXPECT_EQ(s().log().size(), 0u) << "control requests are not logged";
}

// The data folder built here holds nothing but two consent scripts, which shows both the choice of
// script and what happens to routes without data.
TEST(StandInProgram, WritesItsLogFileAndServesAnotherDataFolder) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    fs::path dir = fs::temp_directory_path() / ("standin-data-" + std::to_string(getpid()));
    fs::create_directories(dir / "consent" / "scripts");
    std::ofstream(dir / "consent" / "scripts" / "default.txt") << "default script";
    std::ofstream(dir / "consent" / "scripts" / "com.example.other.txt") << "script of another app";
    fs::path logFile = dir / "requests.log";
    {
        standin::StandIn s({"--log", logFile.string()}, dir.string());
        EXPECT_EQ(s.request("GET", "/consent/consent.php?&application_id=com.example.other&os=AND").body, "script of another app");
        // This app has no script in the folder, so default.txt is served.
        EXPECT_EQ(s.request("GET", "/consent/consent.php?&application_id=com.marlowby.cosyrooms&os=LNX").body, "default script");
        // The id decodes to "../../x". It does not lead to a file outside the scripts folder but
        // gets the default script, like any id without a script.
        EXPECT_EQ(s.request("GET", "/consent/consent.php?&application_id=..%2F..%2Fx&os=LNX").body, "default script");
        EXPECT_EQ(s.request("GET", "/promo/index.php?r=getAuth/index").status, 404);
    }
    std::ifstream in(logFile);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        auto j = Json::parse(line);
        EXPECT_TRUE(j.contains("route"));
        ++lines;
    }
    // One line per request, and the 404 counts too: three scripts and one promo request make 4.
    // Each line is a JSON object of its own, so the file can be read line by line.
    EXPECT_EQ(lines, 4);
    fs::remove_all(dir);
}

TEST(StandInProgram, RefusesABusyPort) {
    // This instance has to live until system() returns, as it is what keeps the port taken.
    standin::StandIn first;
    int status = system(("timeout 20 " + std::string(STANDIN_PATH) + " --port " + std::to_string(first.port()) + " >/dev/null 2>&1").c_str());
    EXPECT_NE(status, 0);
}

}  // namespace

namespace {

// Forty requests held by a delay hold nothing else: each reached the stand-in, and the control
// routes and other requests answer while they wait.
TEST(StandInProgram, DelayedRequestsHoldNeitherOthersNorTheControlRoutes) {
    standin::StandIn s;
    // No count is given, so the fault holds all forty requests and not just the first.
    s.fault("consent/cookie.privacy.php", "delay", "600000");
    std::vector<std::thread> clients;
    // The forty client threads count up at the same time, so a plain int would lose some of the
    // increments.
    std::atomic<int> cutShort{0};
    for (int i = 0; i < 40; ++i)
        clients.emplace_back([&] {
            if (s.request("GET", "/consent/cookie.privacy.php").status == 503) ++cutShort;
        });
    // (A held control route would answer nothing for 30 s: the loop ends at its deadline.)
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends as soon as all forty are logged, or at the deadline, whichever comes first. The log is
    // read over a control route, so the loop itself already needs those routes to answer.
    while (s.log("consent/cookie.privacy.php").size() < 40 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // EXPECT and not ASSERT: leaving the test here would destroy threads that were not joined, and
    // that ends the whole process.
    EXPECT_EQ(s.log("consent/cookie.privacy.php").size(), 40u);
    EXPECT_EQ(s.request("GET", "/__health").status, 200);
    EXPECT_EQ(s.request("GET", "/promo/index.php?r=campaign/view").status, 200);
    s.stop();
    for (auto& c : clients) c.join();
    // The 503 comes from stop() cutting the delays short, so the count also shows that no client
    // was left without an answer.
    EXPECT_EQ(cutShort, 40);
}

TEST_F(StandInTest, ControlRoutesRefuseOtherSitesAndAnswersPointOnlyHere) {
    std::string own = s().origin(), port = std::to_string(s().port());
    struct Case {
        const char* origin;  // none: no Origin header
        int status;
    } cases[] = {{nullptr, 200},
                 {"http://games.example", 403},
                 {"null", 403},
                 {"http://127.0.0.1:1", 403},
                 {"https://127.0.0.1:PORT", 403},
                 {"http://127.0.0.1:PORT", 200},
                 {"http://localhost:PORT", 200}};
    for (const auto& c : cases) {
        std::string origin = c.origin ? c.origin : "";
        if (auto p = origin.find("PORT"); p != std::string::npos) origin.replace(p, 4, port);
        std::string head = c.origin ? "Origin: " + origin + "\r\n" : "";
        auto set = s().raw("POST /__fault?route=promo%2F*&mode=status&value=502 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + head +
                           "Content-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(set.status, c.status) << origin;
        auto read = s().raw("GET /__log HTTP/1.1\r\nHost: 127.0.0.1\r\n" + head + "Connection: close\r\n\r\n");
        EXPECT_EQ(read.status, c.status) << origin;
        EXPECT_EQ(s().request("GET", "/promo/index.php?r=campaign/view").status, c.status == 200 ? 502 : 200) << origin;
        s().clearFaults();
    }
    // {{origin}} is the bound address, whatever own name the request uses.
    s().answer("promo/brand/new", "{\"at\":\"{{origin}}/promo/\"}");
    auto r = s().raw("GET /promo/index.php?r=brand/new HTTP/1.1\r\nHost: localhost:" + port + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(r.body, "{\"at\":\"" + own + "/promo/\"}");
}

// What a web page can make a browser send: its own name in Host (after rebinding that name to
// 127.0.0.1), a second Origin after ours, a redirect to any scheme. None of it is served.
TEST_F(StandInTest, RequestsAdmittedOnlyForThisHostAndOneOwnOrigin) {
    std::string port = std::to_string(s().port());
    s().request("GET", "/consent/cookie.privacy.php");  // something for the log to tell
    struct Case {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"own address", "GET /__log HTTP/1.1\r\nHost: 127.0.0.1:" + port, 200},
        {"own name", "GET /__log HTTP/1.1\r\nHost: LocalHost:" + port, 200},
        {"rebound name", "GET /__log HTTP/1.1\r\nHost: evil.example:" + port, 421},
        {"own name, other port", "GET /__log HTTP/1.1\r\nHost: localhost:1", 421},
        {"rebound name, game route", "GET /promo/index.php?r=getAuth/index HTTP/1.1\r\nHost: evil.example:" + port, 421},
        {"no Host", "GET /__log HTTP/1.0", 421},
        {"two Hosts", "GET /__log HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nHost: evil.example", 421},
        {"own Origin, then a foreign one",
         "GET /__log HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://127.0.0.1:" + port +
             "\r\nOrigin: http://evil.example",
         403},
        {"redirect to a path", "GET /__redirect?to=%2F__health HTTP/1.1\r\nHost: 127.0.0.1:" + port, 302},
        {"redirect to https", "GET /__redirect?to=https%3A%2F%2Fstore.example%2F HTTP/1.1\r\nHost: 127.0.0.1:" + port, 302},
        {"redirect to file:", "GET /__redirect?to=file%3A%2F%2F%2Fetc%2Fpasswd HTTP/1.1\r\nHost: 127.0.0.1:" + port, 400},
        {"redirect to javascript:", "GET /__redirect?to=javascript%3Aalert(1) HTTP/1.1\r\nHost: 127.0.0.1:" + port, 400},
        {"redirect to another host", "GET /__redirect?to=%2F%2Fevil.example HTTP/1.1\r\nHost: 127.0.0.1:" + port, 400},
        {"redirect ending the header", "GET /__redirect?to=%2Fa%0D%0ASet-Cookie%3A%20x HTTP/1.1\r\nHost: 127.0.0.1:" + port, 400},
    };
    for (const auto& c : cases) {
        auto r = s().raw(c.request + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status != 200) {
            EXPECT_EQ(r.body.find("cookie.privacy"), std::string::npos) << c.name;
        }
    }
}

// The memory keeps the recent requests; the file keeps every one. Two hundred slow clients are
// served by a bounded pool of threads.
TEST(StandInProgram, TheLogInMemoryAndTheThreadsAreBounded) {
    fs::path dir = fs::temp_directory_path() / ("standin-bounds-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path logFile = dir / "requests.log";
    standin::StandIn s({"--log", logFile.string()});
    for (int i = 0; i < 5200; ++i) s.request("GET", "/consent/cookie.privacy.php?n=" + std::to_string(i));
    auto kept = s.log();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.size(), 5000u);
    EXPECT_EQ(kept.back()["query"][0][1], "5199");  // the newest are the ones kept
    // Large bodies: the memory keeps about 16 MiB of them.
    for (int i = 0; i < 40; ++i) s.request("POST", "/consent/consent.php?int_n=1", std::string(1 << 20, 'x'), "text/plain");
    EXPECT_LE(s.log("consent/report").size(), 17u);
    std::ifstream in(logFile);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 5240);

    s.fault("consent/cookie.privacy.php", "delay", "600000");
    std::vector<std::thread> clients;
    for (int i = 0; i < 200; ++i) clients.emplace_back([&] { s.request("GET", "/consent/cookie.privacy.php"); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s.log("consent/cookie.privacy.php").size() < 64 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int threads = 0;
    std::ifstream status("/proc/" + std::to_string(s.pid()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) threads = std::atoi(line.c_str() + 8);
    EXPECT_GT(threads, 0);
    EXPECT_LE(threads, 70);
    s.stop();
    for (auto& c : clients) c.join();
    fs::remove_all(dir);
}

// A POST (or PUT, DELETE) with neither a length nor a chunked body has no body, and is answered.
TEST_F(StandInTest, RequestsWithoutABodyAreAnswered) {
    // This fault gives the reset below something to clear. Status 200 alone would not show that
    // the reset did its work.
    s().fault("promo/*", "status", "502");
    auto reset = s().raw("POST /__reset HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(reset.status, 200);
    EXPECT_EQ(s().request("GET", "/promo/index.php?r=campaign/view").status, 200) << "the reset cleared the fault";
    auto click = s().raw("POST /promo/index.php?r=sendData/click HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(click.status, 200);
    auto log = s().log("promo/sendData/click");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["body"], "");
    // Besides checking a DELETE without a body, this empties the log, so index 0 below is the
    // click that is sent next and not the earlier one.
    EXPECT_EQ(s().raw("DELETE /__log HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n").status, 200);
    // A body that is there is still read.
    s().request("POST", "/promo/index.php?r=sendData/click", "a=1&b=2", "application/x-www-form-urlencoded");
    // A form body is logged as ordered name and value pairs, in the same shape as the query.
    EXPECT_EQ(s().log("promo/sendData/click")[0]["form"], Json::array({Json::array({"a", "1"}), Json::array({"b", "2"})}));
}

}  // namespace
