// Every route the game calls, under every way its service can fail: the service down, slower than
// the game waits, an error status, a closed connection, a malformed body and an oversized one. In
// each case the whole game starts against the stand-in, the title is reached, play goes on into a
// room, and what the player meets is the route's fallback.
#include <gtest/gtest.h>

#include <StandIn.h>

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
// client's time-out, set short here.
constexpr long kTimeoutMs = 1500;
constexpr long kSlowerMs = 4000;

std::string var(const std::string& n) { return privacy::PrivacyPolicy::INS().getGlobalValue(n).toText(); }

// A consent script that closes the forms at once with an answer to report.
const char* kAgreeAtOnce = "btnMainConsent.scaleX:'0', onStart:'int_callback=1; int_agree=1; int_iba=0; goto=game;'";

struct Route {
    const char* key;  // the stand-in's route key
    // Run before the game starts (answers the route's neighbours need).
    std::function<void(standin::StandIn&)> setUp;
    // What the player meets when the route failed, checked once play went on.
    std::function<void(Fault)> expectFallback;
};

const Route kRoutes[] = {
    {"consent/script", nullptr,
     [](Fault) {
         // The start-up fallback: no forms, nobody answered, no interest-based ads.
         EXPECT_FALSE(privacy::CtrlEU::INS()->showingPopup());
         EXPECT_EQ(var("int_agree"), "null");
         EXPECT_EQ(var("int_iba"), "0");
         EXPECT_EQ(var("int_coppa"), "1");
     }},
    {"consent/report", [](standin::StandIn& s) { s.answer("consent/script", kAgreeAtOnce, "text/plain", 200); },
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
                s.answer(route().key, std::string((1u << 20) + 1, 'x'), "text/plain", 200);
                break;
        }
    }
};

TEST_P(ServiceFault, TheTitleIsReachedPlayGoesOnAndTheFallbackShows) {
    standin::StandIn service;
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
    host.host().start();

    auto main = host.host().stage().child<platform::MovieClip>("main");
    ASSERT_TRUE(main);
    for (int i = 0; i < 900 && main->currentFrame() != 2; ++i) host.step();
    ASSERT_EQ(main->currentFrame(), 2) << "the title was not reached";
    std::istringstream play("click @titleMc.playBtn\nwait 10\nclick @selectBar.d1\nwait 50\n");
    std::ostringstream err;
    ASSERT_EQ(host.runScript(play, err), 0) << err.str();
    EXPECT_EQ(main->currentFrame(), 4) << "play did not go on into the bedroom";
    EXPECT_TRUE(privacy::BootUp::instance().isInit());
    route().expectFallback(fault());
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
