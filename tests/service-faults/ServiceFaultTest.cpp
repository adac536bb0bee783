// Every route the game calls, under every way its service can fail: the service down, slower than
// the game waits, an error status, a closed connection, a malformed body and an oversized one. In
// each case the whole game starts against the stand-in, the title is reached, play goes on into a
// room, and what the player meets is the route's fallback.
#include <gtest/gtest.h>

#include <StandIn.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/display/MovieClip.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/HttpClient.h"
#include "privacy/BootUp.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/utils/Path.h"

namespace {

// Down: nothing listens at the service's address (all its routes at once).
enum class Fault { Down, Slow, Status500, Closed, Malformed, Oversized };

const char* name(Fault f) {
    switch (f) {
        case Fault::Down: return "Down";
        case Fault::Slow: return "Slow";
        case Fault::Status500: return "Status500";
        case Fault::Closed: return "Closed";
        case Fault::Malformed: return "Malformed";
        case Fault::Oversized: return "Oversized";
    }
    return "";
}

// What the game waits for at most: the consent script 150 frames, every other request the
// client's time-out, set short here. Oversized: over the caps of both text and pictures.
constexpr long kTimeoutMs = 1500;
constexpr long kSlowerMs = 4000;

std::string var(const std::string& n) { return privacy::PrivacyPolicy::INS().getGlobalValue(n).toText(); }

// A consent script that closes the forms at once with an answer to report, as a parent's earlier
// answer would.
const char* kAgreeAtOnce = "btnMainConsent.scaleX:'0', onStart:'int_callback=1; int_agree=1; int_iba=0; goto=game;'";

struct Route {
    const char* key;  // the stand-in's route key or pattern
    // Run before the game starts (answers the route's neighbours need).
    std::function<void(standin::StandIn&)> setUp;
    // What the player meets when the route failed, checked once play went on (none: the screens
    // themselves, with what their caches hold, are the fallback).
    std::function<void(Fault)> expectFallback;
    const char* oversizedKey = nullptr;  // the route a pattern's oversized answer is set for
};

// The registration answer of the stand-in without its more-games list, so that the more-games
// screen asks for the list itself.
void registrationWithoutMoreGames(standin::StandIn& s) {
    std::ifstream in(std::string(STANDIN_DATA_DIR) + "/promo/routes/getAuth/index.json");
    platform::Json answer = platform::Json::parse(in);
    answer.erase("moreapps");
    s.answer("promo/getAuth/index", answer.dump());
}

const Route kRoutes[] = {
    {"consent/script", nullptr,
     [](Fault) {
         // The start-up fallback: no forms, nobody answered, no interest-based ads.
         EXPECT_FALSE(privacy::CtrlEU::INS()->showingPopup());
         EXPECT_EQ(var("int_agree"), "null");
         EXPECT_EQ(var("int_iba"), "0");
         EXPECT_EQ(var("int_coppa"), "1");
     }},
    {"consent/report", nullptr,
     [](Fault f) {
         if (f == Fault::Down) {  // the whole consent service: the start-up fallback, its report lost
             EXPECT_EQ(var("int_agree"), "null");
             return;
         }
         EXPECT_EQ(var("int_agree"), "1");
         // The answer's content is not read: a malformed one is a success; any failure keeps the
         // report pending for the next forms-closed.
         EXPECT_EQ(var("int_callback"), f == Fault::Malformed ? "0" : "1");
     }},
    {"consent/privacy.mobile.html", nullptr, nullptr},
    {"promo/getAuth/index", nullptr, nullptr},
    {"promo/campaign/view", nullptr, nullptr},
    {"promo/campaign/viewMoreapps", registrationWithoutMoreGames, nullptr},
    {"promo/sendData/*", nullptr, nullptr, "promo/sendData/impression"},
    {"promo/images/uploads/*", nullptr, nullptr, "promo/images/uploads/icon-sunny-farm.png"},
};

class ServiceFault : public ::testing::TestWithParam<std::tuple<int, Fault>> {
protected:
    const Route& route() const { return kRoutes[std::get<0>(GetParam())]; }
    Fault fault() const { return std::get<1>(GetParam()); }

    void applyFault(standin::StandIn& s) {
        switch (fault()) {
            case Fault::Down: break;  // the address points at a closed port
            case Fault::Slow: s.fault(route().key, "delay", std::to_string(kSlowerMs)); break;
            case Fault::Status500: s.fault(route().key, "status", "500"); break;
            case Fault::Closed: s.fault(route().key, "close"); break;
            case Fault::Malformed: s.fault(route().key, "malformed"); break;
            case Fault::Oversized:
                s.answer(route().oversizedKey ? route().oversizedKey : route().key, std::string((8u << 20) + 1, 'x'),
                         "text/plain", 200);
                break;
        }
    }
};

// Clicks the topmost visible object whose name path ends with `path`, if there is one.
bool clickIfShown(platform::HeadlessHost& host, const std::string& path) {
    platform::Point p;
    if (!host.host().findByPath(path, p)) return false;
    host.host().stage().pointerDown(p.x, p.y);
    host.host().stage().pointerUp(p.x, p.y);
    return true;
}

TEST_P(ServiceFault, TheTitleIsReachedPlayGoesOnAndTheFallbackShows) {
    standin::StandIn service;
    // Every route but the script itself meets a consent service whose forms close at once.
    if (std::string(route().key) != "consent/script") service.answer("consent/script", kAgreeAtOnce, "text/plain", 200);
    if (route().setUp) route().setUp(service);
    applyFault(service);

    game::registerGameClasses();
    platform::HostOptions options;
    options.assetsDir = settings::kAssetsDir;
    platform::HeadlessHost host(options);
    platform::HttpLimits limits;
    limits.totalTimeoutMs = kTimeoutMs;
    platform::HttpClient::current().setLimits(limits);
    std::string origin = fault() == Fault::Down ? "http://127.0.0.1:1" : service.origin();
    privacy::PrivacyPolicy::INS().consentBase = origin + "/consent/";
    promotion::Path::setBase(origin + "/promo/");
    host.host().start();

    auto main = host.host().stage().child<platform::MovieClip>("main");
    ASSERT_TRUE(main);
    auto& app = host.host().context().app();
    // Frames until `done`, at most `frames`.
    auto until = [&](int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames && !done(); ++i) host.step();
        return done();
    };
    auto shown = [&](const char* path) {
        platform::Point p;
        return host.host().findByPath(path, p);
    };
    ASSERT_TRUE(until(900, [&] { return main->currentFrame() == 2 && shown("titleMc.playBtn"); })) << "no title";
    // Into the bedroom; away and back (the resume panel with its promotion banner); the show
    // screen with its house interstitial; the more-games screen; and back to the chooser.
    clickIfShown(host, "titleMc.playBtn");
    ASSERT_TRUE(until(300, [&] { return main->currentFrame() == 3; })) << "no room chooser";
    host.step(60);  // the chooser's slide
    ASSERT_TRUE(clickIfShown(host, "selectBar.d1"));
    ASSERT_TRUE(until(300, [&] { return main->currentFrame() == 4; })) << "no bedroom";
    host.step(60);
    app.deactivate();
    host.step(5);
    app.activate();
    host.step(60);
    clickIfShown(host, "resume_ui");
    host.step(20);
    ASSERT_TRUE(clickIfShown(host, "s.showBtn"));
    ASSERT_TRUE(until(300, [&] { return main->currentFrame() == 6 && shown("main.moreBtn"); })) << "no show screen";
    host.step(120);  // the house interstitial comes 2 s after the first show screen of a run
    if (clickIfShown(host, "btnClose")) host.step(40);
    ASSERT_TRUE(clickIfShown(host, "main.moreBtn"));
    host.step(90);
    if (clickIfShown(host, "btnClose")) host.step(40);
    ASSERT_TRUE(until(300, [&] { return shown("replayBtn"); }));
    clickIfShown(host, "replayBtn");
    EXPECT_TRUE(until(300, [&] { return main->currentFrame() == 3; })) << "play did not go on to the chooser";
    EXPECT_TRUE(privacy::BootUp::instance().isInit());
    if (fault() != Fault::Down) EXPECT_FALSE(service.log(route().key).empty()) << "the game never called " << route().key;
    if (route().expectFallback) route().expectFallback(fault());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, ServiceFault,
    ::testing::Combine(::testing::Range(0, int(std::size(kRoutes))),
                       ::testing::Values(Fault::Down, Fault::Slow, Fault::Status500, Fault::Closed, Fault::Malformed,
                                         Fault::Oversized)),
    [](const auto& info) {
        std::string key = kRoutes[std::get<0>(info.param)].key;
        std::string out;
        for (char c : key) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return out + "_" + name(std::get<1>(info.param));
    });

}  // namespace
