// Every way out of the game, in the whole game on the headless host against the stand-in: a child's
// tap opens nothing and shows the grown-up gate; closing it or a wrong answer opens and reports
// nothing and leaves the way out where it was; a grown-up's answer opens the address and sends its
// click report.
#include <StandIn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/AddressOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AdsBridge.h"
#include "platform/services/DesktopAdsBridge.h"
#include "platform/services/DesktopRatingPrompt.h"
#include "platform/services/GrownUpGate.h"
#include "platform/storage/TempStorage.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/QuillFen.h"
#include "promotion/View.h"
#include "promotion/construct/Frame1.h"
#include "promotion/utils/Path.h"

namespace {

using platform::GrownUpGate;

const char* kAgreeAtOnce = "btnMainConsent.scaleX:'0', onStart:'int_callback=1; int_agree=1; int_iba=0; goto=game;'";

// One start of the game against the stand-in, its desktop ads and rating on the stand-in too.
class WayRun {
public:
    explicit WayRun(standin::StandIn& service) : service_(service) {
        game::registerGameClasses();
        platform::HostOptions o;
        o.assetsDir = settings::kAssetsDir;
        host_ = std::make_unique<platform::HeadlessHost>(o);
        storage_.emplace();
        privacy::PrivacyPolicy::INS().consentBase = service.consentBase();
        promotion::Path::setBase(service.promoBase());
        platform::AdsBridge::install(std::make_shared<platform::DesktopAdsBridge>(service.origin() + "/ads/"));
        platform::RatingPromptService::install(std::make_shared<platform::DesktopRatingPrompt>(storeUrl()));
        host_->host().start();
        main_ = host_->host().stage().child<platform::MovieClip>("main");
    }
    std::string storeUrl() const { return service_.origin() + "/ads/store/cosy-rooms.html"; }
    std::string promoStore() const { return service_.origin() + "/promo/store/"; }

    platform::Stage& stage() { return host_->host().stage(); }
    platform::Application& app() { return host_->host().context().app(); }
    const platform::MovieClipPtr& main() const { return main_; }
    bool shown(const std::string& path) {
        platform::Point p;
        return host_->host().findByPath(path, p);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) host_->step();
    }
    bool until(int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    void tapAt(platform::Point p) {
        stage().pointerDown(p.x, p.y);
        step();
        stage().pointerUp(p.x, p.y);
        step();
    }
    bool click(const std::string& path) {
        platform::Point p;
        if (!host_->host().findByPath(path, p)) return false;
        tapAt(p);
        return true;
    }
    void tap(const platform::DisplayObject& o) {
        auto b = o.getBounds(&stage());
        tapAt({b.x + b.width / 2, b.y + b.height / 2});
    }
    // A scene change that may bring the test interstitial; it is closed once it can be.
    void passAd(int frame) {
        until(400, [&] { return main_->currentFrame() == frame || shown("interstitial.close"); });
        if (click("interstitial.close")) until(300, [&] { return main_->currentFrame() == frame; });
    }
    std::vector<std::string> opened() {
        return dynamic_cast<platform::RecordingAddressOpener&>(platform::AddressOpener::current()).opened;
    }
    // The stand-in's log of a report route, once every request sent has had its answer.
    std::size_t reports(const std::string& route) {
        for (int i = 0; i < 300 && platform::HttpClient::current().pendingCount() > 0; ++i) step();
        return route.empty() ? 0 : service_.log(route).size();
    }

private:
    standin::StandIn& service_;
    std::unique_ptr<platform::HeadlessHost> host_;
    std::optional<platform::TempStorage> storage_;
    platform::MovieClipPtr main_;
};

// The roads to the ways out.
void toRoom(WayRun& r) {
    ASSERT_TRUE(r.click("titleMc.playBtn"));
    r.passAd(3);
    r.step(60);
    ASSERT_TRUE(r.click("selectBar.d1"));
    ASSERT_TRUE(r.until(300, [&] { return r.main()->currentFrame() == 4; }));
    r.step(150);  // the bars' slide, and past the first seconds in which the background raises no panel
}

void toMoreGames(WayRun& r) {
    toRoom(r);
    ASSERT_TRUE(r.click("s.moreBtn"));
    auto& s = promotion::QuillFen::state();
    ASSERT_TRUE(r.until(150, [&] { return s.moreGames && s.moreGames->view().isOpen(); }));
    r.step(45);  // the list, and the half second before a row takes a press
}

void toHouseInterstitial(WayRun& r) {
    toRoom(r);
    ASSERT_TRUE(r.click("s.showBtn"));
    auto& s = promotion::QuillFen::state();
    ASSERT_TRUE(r.until(300, [&] { return s.interstitial && s.interstitial->onScreen(); }));
    r.step(75);  // its slide, and a moment at rest
}

// The banner's first icon with its picture, shown in the panel that `open` raised.
const promotion::Frame1* bannerIcon(WayRun& r) {
    const promotion::Frame1* found = nullptr;
    r.until(150, [&] {
        for (const auto& icon : promotion::QuillFen::state().icons)
            if (icon->visible() && icon->stage() && icon->picture()) found = icon.get();
        return found != nullptr;
    });
    return found;
}

void toLeavePanel(WayRun& r) {
    toRoom(r);
    r.app().keyDown(platform::Key::Back);
    r.step(30);
    ASSERT_TRUE(r.shown("leaveui_yes"));
    ASSERT_TRUE(bannerIcon(r));
}

void toResumePanel(WayRun& r) {
    toRoom(r);
    auto& app = r.app();
    app.deactivate();
    r.step(5);
    app.activate();
    r.step(30);
    ASSERT_TRUE(r.shown("resume_ui"));
    ASSERT_TRUE(bannerIcon(r));
}

void tapBannerIcon(WayRun& r) {
    auto icon = bannerIcon(r);
    ASSERT_TRUE(icon);
    r.tap(*icon);
}

void toPolicy(WayRun& r) {
    ASSERT_TRUE(r.click("btnMainPrivacy"));
    ASSERT_TRUE(GrownUpGate::passAsGrownUp());
    r.step(30);
    ASSERT_TRUE(privacy::PrivacyPolicy::INS().isShown());
}

// The first link of the policy that shows on the screen.
std::optional<std::pair<platform::Point, std::string>> policyLink() {
    auto txt = privacy::PrivacyPolicy::INS().child<platform::TextField>("txt");
    if (!txt) return std::nullopt;
    int n = static_cast<int>(txt->text().size());
    for (int i = 0; i < n; i += 2) {
        auto url = txt->getTextFormat(i, i + 1).url;
        if (!url || url->rfind("http", 0) != 0) continue;
        auto box = txt->getCharBoundaries(i);
        if (!box) continue;
        auto p = txt->localToGlobal({box->x + box->width / 2, box->y + box->height / 2});
        if (p.y > 40 && p.y < 700) return std::make_pair(p, *url);
    }
    return std::nullopt;
}

void toTestAd(WayRun& r) {
    ASSERT_TRUE(r.click("titleMc.playBtn"));
    ASSERT_TRUE(r.until(400, [&] { return r.shown("nativeLayer.interstitial"); }));
    // During the count-down a press on the picture goes nowhere, without the gate.
    r.click("interstitial.creative");
    EXPECT_FALSE(GrownUpGate::showing());
    ASSERT_TRUE(r.until(400, [&] { return r.shown("interstitial.close"); }));
}

struct Way {
    const char* name;
    std::function<void(WayRun&)> reach;
    std::function<void(WayRun&)> tap;
    // The address the way opens, or its beginning where the way shows another game as time goes on
    // ("" for a way into the grown-ups' part of the game), and its report route.
    std::function<std::string(WayRun&)> address;
    const char* report;
    // Whether the way is still there to take (and, for a way without an address, whether it was taken).
    std::function<bool(WayRun&)> standing;
    std::function<bool(WayRun&)> taken;
};

const Way kWays[] = {
    {"MoreGamesRow", toMoreGames,
     [](WayRun& r) { r.tap(*promotion::QuillFen::state().moreGames->view().rows()[1].clip); },
     [](WayRun&) {
         auto& s = promotion::QuillFen::state();
         return s.moreGames->find(s.moreGames->view().rows()[1].key)->market_url;
     },
     "promo/sendData/moreappsClick", [](WayRun&) { return promotion::QuillFen::state().moreGames->view().isOpen(); },
     nullptr},
    {"HouseInterstitialCreative", toHouseInterstitial,
     [](WayRun& r) { r.tap(*promotion::QuillFen::state().interstitial->creativeHolder()); },
     [](WayRun& r) { return r.promoStore(); },
     "promo/sendData/interstitialClick", [](WayRun&) { return promotion::QuillFen::state().interstitial->onScreen(); },
     [](WayRun&) { return !promotion::QuillFen::state().interstitial->onScreen(); }},
    {"BannerIconInTheLeavePanel", toLeavePanel, tapBannerIcon,
     [](WayRun& r) { return r.promoStore(); },
     "promo/sendData/click", [](WayRun& r) { return r.shown("leaveui_yes"); }, nullptr},
    {"BannerIconInTheResumePanel", toResumePanel, tapBannerIcon,
     [](WayRun& r) { return r.promoStore(); },
     "promo/sendData/click", nullptr, nullptr},
    {"RatingPromptsRateNow", [](WayRun&) { platform::RatingPromptService::current().showRateDialog(); },
     [](WayRun& r) { ASSERT_TRUE(r.click("ratingDialog.rate")); }, [](WayRun& r) { return r.storeUrl(); }, "",
     [](WayRun& r) { return r.shown("ratingDialog.rate"); }, [](WayRun& r) { return !r.shown("ratingDialog"); }},
    {"PrivacyPolicyLink", toPolicy,
     [](WayRun& r) {
         auto link = policyLink();
         ASSERT_TRUE(link);
         r.tapAt(link->first);
     },
     [](WayRun&) { return policyLink() ? policyLink()->second : std::string(); }, "",
     [](WayRun&) { return privacy::PrivacyPolicy::INS().isShown(); }, nullptr},
    {"TestInterstitialPicture", toTestAd, [](WayRun& r) { ASSERT_TRUE(r.click("interstitial.creative")); },
     [](WayRun& r) { return r.storeUrl().substr(0, r.storeUrl().find("/ads/")) + "/ads/landing/test-ad"; }, "",
     [](WayRun& r) { return r.shown("nativeLayer.interstitial"); }, nullptr},
    {"SettingsCornersPrivacyButton", nullptr, [](WayRun& r) { ASSERT_TRUE(r.click("btnMainPrivacy")); },
     [](WayRun&) { return std::string(); }, "", nullptr,
     [](WayRun&) { return privacy::PrivacyPolicy::INS().isShown(); }},
    {"SettingsCornersConsentButton",
     [](WayRun& r) {
         privacy::PrivacyPolicy::INS().btnMainConsent()->setScaleX(1);  // as a script shows it
         r.step(2);
     }, [](WayRun& r) { ASSERT_TRUE(r.click("btnMainConsent")); },
     [](WayRun&) { return std::string(); }, "", nullptr,
     [](WayRun&) { return privacy::PrivacyPolicy::INS().getGlobalValue("int_from_menu").toNumber() == 1; }},
};

class WaysOut : public ::testing::TestWithParam<int> {
protected:
    const Way& way() const { return kWays[GetParam()]; }
};

// A wrong answer, as a child's taps would give it.
void answerWrongly() {
    auto presses = GrownUpGate::grownUpPresses();
    ASSERT_GE(presses.size(), 3u);
    auto& stage = *platform::currentStage();
    // The tick alone, with nothing typed.
    stage.pointerDown(presses.back().x, presses.back().y);
    stage.pointerUp(presses.back().x, presses.back().y);
}

TEST_P(WaysOut, AChildsTapShowsTheGateOnlyAGrownUpsAnswerOpensAndReports) {
    standin::StandIn service;
    service.answer("consent/script", kAgreeAtOnce, "text/plain", 200);
    WayRun r(service);
    ASSERT_TRUE(r.until(900, [&] { return r.main()->currentFrame() == 2 && r.shown("titleMc.playBtn"); }));
    r.step(30);
    if (way().reach) way().reach(r);
    if (HasFatalFailure()) return;
    std::string address = way().address(r);
    if (way().report[0]) {
        ASSERT_FALSE(address.empty());
        ASSERT_EQ(r.reports(way().report), 0u);
    }
    auto nothingYet = [&](const char* after) {
        EXPECT_TRUE(r.opened().empty()) << after;
        EXPECT_EQ(r.reports(way().report), 0u) << after;
        if (way().standing) {
            EXPECT_TRUE(way().standing(r)) << after << ": the way out is where it was";
        }
        if (way().taken && address.empty()) {
            EXPECT_FALSE(way().taken(r)) << after;
        }
    };

    // A child's tap: the gate, nothing else.
    way().tap(r);
    ASSERT_TRUE(GrownUpGate::showing());
    nothingYet("a child's tap");
    // Closed, or answered wrongly: nothing, and after a wrong answer no gate for ten seconds.
    ASSERT_TRUE(r.click("grownUpGate.panel.close"));
    EXPECT_FALSE(GrownUpGate::showing());
    nothingYet("closed");
    r.step(40);
    way().tap(r);
    ASSERT_TRUE(GrownUpGate::showing());
    answerWrongly();
    EXPECT_FALSE(GrownUpGate::showing());
    nothingYet("a wrong answer");
    r.step(40);
    way().tap(r);
    EXPECT_FALSE(GrownUpGate::showing()) << "shut after a wrong answer";
    r.step(300);
    nothingYet("shut");

    // A grown-up: the address opens, its report goes out, the way is taken.
    way().tap(r);
    ASSERT_TRUE(GrownUpGate::passAsGrownUp());
    r.step(5);
    if (!address.empty()) {
        ASSERT_EQ(r.opened().size(), 1u);
        EXPECT_EQ(r.opened()[0].rfind(address, 0), 0u) << r.opened()[0] << " is not " << address;
    } else {
        EXPECT_TRUE(r.opened().empty());
    }
    if (way().report[0]) {
        EXPECT_EQ(r.reports(way().report), 1u);
    }
    if (way().taken) {
        EXPECT_TRUE(way().taken(r));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WaysOut, ::testing::Range(0, int(std::size(kWays))),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kWays[i.param].name); });

}  // namespace
