// One run of the game on the headless host with the desktop ads bridge and the consent service of
// the stand-in: consent answered on its form and reported, the title's interstitial and the
// fourth scene change's, each closed by a click on its close button, and the game going on.
#include <gtest/gtest.h>
#include <StandIn.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/DesktopAdsBridge.h"
#include "platform/storage/TempStorage.h"
#include "privacy/PrivacyPolicy.h"

namespace {

// The consent service answers a script that settles at once, as a parent's earlier answers would.
void answerConsentAtOnce(standin::StandIn& standIn) {
    standIn.answer("consent/script",
                   "btnMainConsent.scaleX:'0', onStart:' int_callback=1; int_iba=0; int_age=7; int_agree=1; "
                   "int_coppa=1; int_coppa_eu=1; int_parental_check=1; str_content_rating=str_G; goto=game;'",
                   "text/plain; charset=utf-8");
}

const platform::Json* findPath(const platform::Json& node, const std::string& path) {
    if (node.value("path", "") == path) return &node;
    for (const auto& c : node["children"])
        if (const auto* f = findPath(c, path)) return f;
    return nullptr;
}

const platform::Json* findNamed(const platform::Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    for (const auto& c : node["children"])
        if (const auto* f = findNamed(c, name)) return f;
    return nullptr;
}

TEST(Flow, ConsentFirstThenTheTitlesAndTheFourthChangesInterstitialsAreClosedAndTheGameGoesOn) {
    standin::StandIn standIn;
    game::registerGameClasses();
    platform::HostOptions options;
    options.assetsDir = settings::kAssetsDir;
    platform::HeadlessHost host(options);
    platform::TempStorage storage;
    platform::AdsBridge::install(std::make_shared<platform::DesktopAdsBridge>(standIn.origin() + "/ads/"));
    privacy::PrivacyPolicy::INS().consentBase = standIn.consentBase();
    // One form, answered by its button as a parent would.
    standIn.answer("consent/script",
                   "btnMainConsent.scaleX:'0', onStart:'str_content_rating=str_G;' popup_group:{ popup_ok:{ "
                   "btn_ok:{text:'OK', x:'0', y:'0', onPress:'int_callback=1; int_iba=0; int_age=7; int_agree=1; "
                   "int_coppa=1; int_coppa_eu=1; int_parental_check=1; goto=game;'} } }",
                   "text/plain; charset=utf-8");
    host.host().start();

    // Ten seconds with the form open: no ad is asked for, however long the parent takes.
    std::istringstream formOpen("wait 300\n");
    std::ostringstream err;
    ASSERT_EQ(host.runScript(formOpen, err), 0) << err.str();
    ASSERT_TRUE(findNamed(host.host().dump(), "btn_ok")) << "the form shows";
    for (const auto& e : standIn.log()) EXPECT_NE(e["route"].get<std::string>().rfind("ads/", 0), 0u) << e["route"];
    EXPECT_EQ(standIn.log("consent/report").size(), 0u) << "the form is still open";

    std::istringstream script(R"(
        click @btn_ok
        wait 400
        click @titleMc.playBtn
        wait 200
        dump )" + storage.base().string() + R"(/title-ad.json
        click @interstitial.close
        wait 70
        click @selectBar.d1
        wait 60
        click @s.showBtn
        wait 65
        click @showPrevBtn
        wait 200
        dump )" + storage.base().string() + R"(/fourth-ad.json
        click @interstitial.close
        wait 70
    )");
    ASSERT_EQ(host.runScript(script, err), 0) << err.str();

    auto main = host.host().stage().getChildByName("main");
    ASSERT_TRUE(main);
    EXPECT_EQ(std::static_pointer_cast<platform::MovieClip>(main)->currentFrame(), 4) << "back in the bedroom";
    for (const char* name : {"title-ad.json", "fourth-ad.json"}) {
        SCOPED_TRACE(name);
        std::ifstream in(storage.base() / name);
        platform::Json dump = platform::Json::parse(in);
        EXPECT_EQ(dump["children"].back()["name"], "nativeLayer") << "the native layer above everything";
        ASSERT_TRUE(findPath(dump, "nativeLayer.interstitial.close"));
        EXPECT_TRUE(findPath(dump, "loadingMessageAd")) << "the overlay stays under the ad until it closes";
    }
    EXPECT_EQ(host.host().stage().numChildren(), 2) << "overlay and black cover gone";

    auto log = standIn.log();
    ASSERT_TRUE(log.is_array());
    long consentScript = -1, report = -1, firstAd = -1, interstitials = 0;
    for (const auto& e : log) {
        std::string route = e["route"];
        long seq = e["seq"];
        if (route == "consent/script" && consentScript < 0) consentScript = seq;
        if (route == "consent/report" && report < 0) report = seq;
        if (route.rfind("ads/", 0) == 0 && firstAd < 0) firstAd = seq;
        if (route == "ads/interstitial") {
            ++interstitials;
            std::map<std::string, std::string> q;
            for (const auto& kv : e["query"]) q[kv[0]] = kv[1];
            EXPECT_EQ(q["unit"], settings::kAdmobAndroidInterstitial);
            EXPECT_EQ(q["max_ad_content_rating"], "G");
            EXPECT_EQ(q["tag_for_under_age_of_consent"], "true");
            EXPECT_EQ(q["tag_for_child_directed_treatment"], "true");
            EXPECT_EQ(q["non_personalized_ads"], "true");
            EXPECT_EQ(q["test_devices"], settings::kAdmobTestDevices);
        }
    }
    ASSERT_GE(report, 0) << "the answer was reported";
    ASSERT_GE(firstAd, 0);
    // The report and the first preload leave in the same frame, when the forms close, over two
    // connections (one may be an idle kept-alive one), so their arrival order is the network's; the
    // preload can only follow the consent script's answer.
    ASSERT_GE(consentScript, 0);
    EXPECT_LT(consentScript, firstAd) << "no ad request before the consent forms have closed";
    EXPECT_EQ(interstitials, 3) << "the first preload and one after each close";
}

}  // namespace

// Whatever goes wrong with the ad server, the title's interstitial request ends in FAILED_LOAD: the
// overlay and the black cover leave the screen and the move to the chooser completes.
TEST(Flow, EveryAdServerFaultStillTakesTheTitleToTheChooserWithNothingLeftOnScreen) {
    standin::StandIn standIn;
    game::registerGameClasses();
    struct Case {
        const char* what;
        const char* route;
        const char* mode;
        std::string value;
    } cases[] = {
        {"server down", "", "", ""},
        {"status 500", "ads/interstitial", "status", "500"},
        {"closed connection", "ads/interstitial", "close", ""},
        {"malformed answer", "ads/interstitial", "malformed", "{\"picture\": 12"},
        {"oversized answer", "ads/interstitial", "answer", std::string(2u << 20, '[')},
        {"undecodable picture", "ads/images/*", "malformed", "\x89PNG\r\n\x1a\n broken"},
        // The preload goes out when consent settles; the title's overlay ends about 17 s later (while
        // a transfer is in flight the headless host's frames keep to real time).
        {"slow: answers after the overlay", "ads/interstitial", "delay", "25000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standIn.reset();
        answerConsentAtOnce(standIn);
        if (std::string(c.mode) == "answer") standIn.answer(c.route, c.value);
        else if (*c.mode) standIn.fault(c.route, c.mode, c.value);
        platform::HostOptions options;
        options.assetsDir = settings::kAssetsDir;
        platform::HeadlessHost host(options);
        platform::TempStorage storage;
        std::string base = *c.route ? standIn.origin() + "/ads/" : "http://127.0.0.1:9/ads/";
        platform::AdsBridge::install(std::make_shared<platform::DesktopAdsBridge>(base));
        privacy::PrivacyPolicy::INS().consentBase = standIn.consentBase();
        host.host().start();
        std::istringstream script("wait 400\nclick @titleMc.playBtn\nwait 130\n");
        std::ostringstream err;
        ASSERT_EQ(host.runScript(script, err), 0) << err.str();
        auto main = std::static_pointer_cast<platform::MovieClip>(host.host().stage().getChildByName("main"));
        EXPECT_EQ(main->currentFrame(), 3) << "on the chooser";
        EXPECT_EQ(host.host().stage().numChildren(), 2) << "overlay and black cover gone";
        EXPECT_EQ(host.host().stage().nativeLayer().numChildren(), 0) << "no ad";
    }
}
