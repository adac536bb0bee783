// Every route the game calls, under every way its service can fail: the service down, slower than
// the game waits, an error status, a closed connection, a malformed body and an oversized one. In
// each case the whole game runs against the stand-in, on a fresh device or on one whose caches an
// earlier run filled: the title is reached, play goes on through every screen, and what the player
// meets on the way (the privacy screen, the device's ads, both promotion banners, the more-games
// screen, the house interstitial, the store pages the presses open) is a healthy run's, changed
// only by the fallbacks of the failed route. The notice bar's route and the ad server's banner and
// rewarded routes are not in the table: this game never asks for them.
#include <gtest/gtest.h>

#include <StandIn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopAdsBridge.h"
#include "platform/services/NativeExtension.h"
#include "platform/storage/TempStorage.h"
#include "privacy/BootUp.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/QuillFen.h"
#include "promotion/View.h"
#include "promotion/construct/Frame1.h"
#include "promotion/extension/PackageManagerEvent.h"
#include "promotion/utils/Path.h"

namespace {

// Down: nothing listens at the address of the route's service (all its routes at once).
enum class Fault { Down, Slow, Status500, Closed, Malformed, Oversized };
// Cached: an earlier healthy run on the same device filled the caches (policy, lists, pictures).
enum class Start { Fresh, Cached };
enum class Service { Consent, Promo, Ads };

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

// What the game waits for at most: the client's time-out, set short here, unless the route has a
// shorter wait of its own (Route::gameWaitMs), which a slow answer then misses within the time-out.
// Oversized: over the caps of both text and pictures, which are lowered here to keep the stand-in's
// answers small (the pictures of the sample data are far below).
constexpr long kTimeoutMs = 1000;
constexpr long kSlowerMs = 3000;
constexpr std::size_t kCapBytes = 1u << 20;

std::string var(const std::string& n) { return privacy::PrivacyPolicy::INS().getGlobalValue(n).toText(); }

// A consent script that closes the forms at once with an answer to report, as a parent's earlier
// answer would.
const char* kAgreeAtOnce = "btnMainConsent.scaleX:'0', onStart:'int_callback=1; int_agree=1; int_iba=0; goto=game;'";

// What the player met on the way through the game.
struct Seen {
    // The privacy screen opened at the title: "offline" (the message to connect), "whole" (the
    // whole policy page) or "cut" (a page that ends early); and whether it asked again for the page.
    std::string policy;
    bool policyRetried = false;
    // The device's interstitial after play, and at the fourth scene change.
    bool titleAd = false, fourthAd = false;
    // The promotion banner of the resume panel in the bedroom and in the chooser: on screen,
    // and every icon with its picture.
    struct Banner {
        bool shown = false, pictured = false;
    } banner1, banner2;
    // The more-games screen of the side panel: open, the games in its list, and the rows on screen
    // that show a game with its icon and those that still show the loading circle.
    struct MoreGames {
        bool open = false;
        std::size_t games = 0;
        int icons = 0, loading = 0;
    } moreGames;
    // The house interstitial of the show screen, with its picture.
    struct House {
        bool shown = false, pictured = false;
    } house;
    // The campaign of the interstitial set kept for the next showing (0: none).
    int nextHouse = 0;
    // Store pages opened by a press on a banner icon, a more-games row or the house interstitial.
    std::size_t storesOpened = 0;
};

std::string describe(const Seen& s) {
    std::ostringstream o;
    o << "policy " << s.policy << (s.policyRetried ? " retried" : "") << "; ads title " << s.titleAd << " fourth "
      << s.fourthAd << "; banners " << s.banner1.shown << s.banner1.pictured << " " << s.banner2.shown
      << s.banner2.pictured << "; more-games open " << s.moreGames.open << " games " << s.moreGames.games << " icons "
      << s.moreGames.icons << " loading " << s.moreGames.loading << "; house " << s.house.shown << s.house.pictured
      << " next " << s.nextHouse << "; stores " << s.storesOpened;
    return o.str();
}

// A run with every service healthy. The more-games list of the stand-in has 12 games; the earlier
// run of a cached start is given a list of 8 (kCachedGames), so a list that is kept can be told
// from a list that arrived.
constexpr std::size_t kServiceGames = 12, kCachedGames = 8;
// The interstitial sets of the registration answer and of the impression answer, by campaign.
constexpr int kRegistrationSet = 301, kImpressionSet = 302;
// The screen's recycled rows that show a game.
constexpr int rowsShowing(std::size_t games) { return std::min(promotion::View::ROWS, int(games)); }

Seen healthy() {
    Seen s;
    s.policy = "whole";
    s.titleAd = s.fourthAd = true;
    s.banner1 = s.banner2 = {true, true};
    s.moreGames = {true, kServiceGames, rowsShowing(kServiceGames), 0};
    s.house = {true, true};
    s.nextHouse = kImpressionSet;
    return s;
}

// ---- what each route's failure changes ----

void policyFallback(Fault f, Start start, Seen& s) {
    // A page cut in half is still long enough to count as a policy; anything else keeps what the
    // screen had: the stored page, or the message to connect with its retries.
    if (f == Fault::Malformed) s.policy = "cut";
    else if (start == Start::Fresh) s.policy = "offline", s.policyRetried = true;
}

void registrationFallback(Fault, Start start, Seen& s) {
    // No banner list to show: the first banner stays empty and only fetches the list the second
    // one shows. No interstitial set: the house interstitial only from the cache.
    s.banner1 = {};
    s.house.shown = s.house.pictured = start == Start::Cached;
    // The more-games screen opens only once a registration or the cache enabled it; the cached one
    // opens, and its own list request brings the service's list.
    if (start == Start::Fresh) {
        s.moreGames = {};
        s.nextHouse = 0;
    }
}

void bannerListFallback(Fault, Start, Seen& s) {
    // The second banner has no newer list: it shows the first one's again, its pictures in memory.
    s.banner2 = s.banner1;
}

void moreGamesListFallback(Fault f, Start start, Seen& s) {
    // Only asked for when no registration answered (set up so): its failure keeps the cached list,
    // with its icons from the disk.
    registrationFallback(f, start, s);
    s.moreGames = {true, kCachedGames, rowsShowing(kCachedGames), 0};
}

void picturesFallback(Fault, Start start, Seen& s) {
    // Banner pictures are never stored: their places stay empty. The more-games icons and the
    // interstitial's pictures come from the disk when an earlier run stored them; else the rows
    // keep their loading circles (retried meanwhile) and the interstitial its empty place.
    s.banner1.pictured = s.banner2.pictured = false;
    if (start == Start::Fresh) {
        s.moreGames.loading = s.moreGames.icons;
        s.moreGames.icons = 0;
        s.house.pictured = false;
    } else {
        // Only the games of the earlier list have their icons stored.
        s.moreGames.icons = rowsShowing(kCachedGames);
        s.moreGames.loading = rowsShowing(kServiceGames) - s.moreGames.icons;
    }
}

void trackingFallback(Fault, Start, Seen& s) {
    // Reports are lost, nothing else; the impression's answer brings no new set, so the shown one
    // stays for the next showing.
    s.nextHouse = s.house.shown ? kRegistrationSet : 0;
}

void noAds(Fault, Start, Seen& s) { s.titleAd = s.fourthAd = false; }

void unchanged(Fault, Start, Seen&) {}

// A store page opens from the pressed banner icon, more-games row and house interstitial, each
// while it is on screen; a picture's empty place takes no press.
Seen withStores(Seen s) {
    s.storesOpened = std::size_t(s.banner1.shown && s.banner1.pictured) + std::size_t(s.moreGames.open) +
                     std::size_t(s.house.shown && s.house.pictured);
    return s;
}

// Clicks the topmost visible object whose name path ends with `path`, if there is one.
bool clickIfShown(platform::HeadlessHost& host, const std::string& path) {
    platform::Point p;
    if (!host.host().findByPath(path, p)) return false;
    host.host().stage().pointerDown(p.x, p.y);
    host.host().stage().pointerUp(p.x, p.y);
    return true;
}

// One start of the game on the headless host against the stand-in, the services of `down` at a
// closed port.
class GameRun {
public:
    // The first run of a test makes the device's storage; a later one starts on it again.
    GameRun(standin::StandIn& service, std::optional<platform::TempStorage>& storage, const Service* down,
            long timeoutMs = kTimeoutMs, const std::function<void()>& onDevice = nullptr) {
        host_ = std::make_unique<platform::HeadlessHost>(options());
        if (storage) storage->apply();
        else storage.emplace();
        platform::HttpLimits limits;
        limits.totalTimeoutMs = timeoutMs;
        limits.maxTextBytes = limits.maxPictureBytes = kCapBytes;
        platform::HttpClient::current().setLimits(limits);
        auto base = [&](Service s, const char* path) {
            return (down && *down == s ? std::string("http://127.0.0.1:1") : service.origin()) + path;
        };
        privacy::PrivacyPolicy::INS().consentBase = base(Service::Consent, "/consent/");
        promotion::Path::setBase(base(Service::Promo, "/promo/"));
        platform::AdsBridge::install(std::make_shared<platform::DesktopAdsBridge>(base(Service::Ads, "/ads/")));
        if (onDevice) onDevice();
        host_->host().start();
        main_ = host_->host().stage().child<platform::MovieClip>("main");
    }

    platform::HeadlessHost& host() { return *host_; }
    const platform::MovieClipPtr& main() const { return main_; }

    bool shown(const char* path) const {
        platform::Point p;
        return host_->host().findByPath(path, p);
    }
    // Frames until `done`, at most `frames`; the device's interstitial is watched meanwhile.
    bool until(int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames && !done(); ++i) step();
        return done();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            host_->step();
            if (adWatch_ && shown("nativeLayer.interstitial")) *adWatch_ = true;
            // The rating dialog comes from the second start on: the player puts it off.
            clickIfShown(*host_, "ratingDialog.later");
        }
    }
    // A scene change that may bring the device's interstitial: its close is pressed when it shows;
    // either way the loading screen ends and the scene `frame` follows.
    void sceneChangeTo(int frame, bool& adSeen) {
        adWatch_ = &adSeen;
        until(400, [&] { return main_->currentFrame() == frame || shown("interstitial.close"); });
        if (clickIfShown(*host_, "interstitial.close")) until(300, [&] { return main_->currentFrame() == frame; });
        adWatch_ = nullptr;
        until(60, [&] { return !shown("loadingMessageAd"); });
        EXPECT_FALSE(shown("loadingMessageAd")) << "the loading screen stays";
        EXPECT_FALSE(shown("nativeLayer.interstitial")) << "an ad stays";
    }
    void press(const platform::DisplayObject& o) {
        auto b = o.getBounds(&host_->host().stage());
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        host_->host().stage().pointerDown(x, y);
        step();
        host_->host().stage().pointerUp(x, y);
        step();
    }

private:
    static platform::HostOptions options() {
        game::registerGameClasses();
        platform::HostOptions o;
        o.assetsDir = settings::kAssetsDir;
        return o;
    }
    std::unique_ptr<platform::HeadlessHost> host_;
    platform::MovieClipPtr main_;
    bool* adWatch_ = nullptr;
};

// ---- the table ----

struct Route {
    const char* key;  // the stand-in's route key or pattern
    Service service;
    Start start;
    // What the route's failure changes in a healthy run.
    void (*fallback)(Fault, Start, Seen&);
    // Run before the game starts (answers the route's neighbours need).
    std::function<void(standin::StandIn&)> setUp = nullptr;
    // Checked on the game's objects and the stand-in's log once play went on.
    std::function<void(Fault, const standin::StandIn&)> check = nullptr;
    // The routes a pattern's oversized answer is set for (none: the key itself).
    std::vector<std::string> oversizedKeys = {};
    // The routes that must have been called (none: the key itself).
    std::vector<std::string> called = {};
    // Run on the device before the game starts, and in the bedroom.
    std::function<void()> onDevice = nullptr;
    std::function<void(GameRun&)> inBedroom = nullptr;
    // The game's own wait for the answer, when it has one (0: none).
    long gameWaitMs = 0;

    long timeoutMs() const { return gameWaitMs ? gameWaitMs + 7000 : kTimeoutMs; }
    long slowMs() const { return gameWaitMs ? gameWaitMs + 2000 : kSlowerMs; }
};

std::vector<std::string> sampleFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(STANDIN_DATA_DIR) + "/" + folder))
        out.push_back(prefix + e.path().filename().string());
    return out;
}

const std::vector<std::string> kTracking = {
    "promo/sendData/moreappsImpression", "promo/sendData/moreappsClick",  "promo/sendData/interstitialImpression",
    "promo/sendData/interstitialClick",  "promo/sendData/impression",     "promo/sendData/click"};

void consentScriptCheck(Fault, const standin::StandIn&) {
    // The start-up fallback: no forms, nobody answered, no interest-based ads.
    EXPECT_FALSE(privacy::CtrlEU::INS()->showingPopup());
    EXPECT_EQ(var("int_agree"), "null");
    EXPECT_EQ(var("int_iba"), "0");
    EXPECT_EQ(var("int_coppa"), "1");
}

const std::vector<Route>& routes() {
    static const std::vector<Route> table = {
        // The game waits 150 frames for the script (5 s).
        {"consent/script", Service::Consent, Start::Fresh, unchanged, nullptr, consentScriptCheck, {}, {}, nullptr,
         nullptr, 5000},
        {"consent/report", Service::Consent, Start::Fresh, unchanged, nullptr,
         [](Fault f, const standin::StandIn& s) {
             if (f == Fault::Down) return consentScriptCheck(f, s);  // the whole consent service
             EXPECT_EQ(var("int_agree"), "1");
             // The answer's content is not read: a malformed one is a success; any failure keeps
             // the report pending for the next forms-closed.
             EXPECT_EQ(var("int_callback"), f == Fault::Malformed ? "0" : "1");
         }},
        {"consent/privacy.mobile.html", Service::Consent, Start::Fresh, policyFallback},
        {"consent/privacy.mobile.html", Service::Consent, Start::Cached, policyFallback},
        {"promo/getAuth/index", Service::Promo, Start::Fresh, registrationFallback},
        {"promo/getAuth/index", Service::Promo, Start::Cached, registrationFallback},
        {"promo/campaign/view", Service::Promo, Start::Fresh, bannerListFallback},
        {"promo/campaign/viewMoreapps", Service::Promo, Start::Cached, moreGamesListFallback,
         [](standin::StandIn& s) { s.fault("promo/getAuth/index", "status", "500"); }},
        {"promo/sendData/*", Service::Promo, Start::Fresh, trackingFallback, nullptr, nullptr, kTracking, kTracking},
        {"promo/images/uploads/*", Service::Promo, Start::Fresh, picturesFallback, nullptr,
         [](Fault f, const standin::StandIn& s) {
             if (f == Fault::Down) return;
             // A more-games icon is asked for again and again (more often than the client's own
             // second try of a connection that closed).
             EXPECT_GE(s.log("promo/images/uploads/icon-rocket-builders.png").size(), 3u);
         },
         sampleFiles("promo/images/uploads", "promo/images/uploads/"),
         {"promo/images/uploads/icon-sunny-farm.png", "promo/images/uploads/creative-ocean-pals-133.png",
          "promo/images/uploads/banner-bg-h.png"}},
        {"promo/images/uploads/*", Service::Promo, Start::Cached, picturesFallback, nullptr, nullptr,
         sampleFiles("promo/images/uploads", "promo/images/uploads/"), {"promo/images/uploads/icon-sunny-farm.png"}},
        // A phone's native extension tells of a removed game of the maker's; the service's answer
        // names the game keys to forget, and a failed one forgets none.
        {"promo/sendData/packageRemove", Service::Promo, Start::Fresh, unchanged, nullptr, nullptr, {}, {},
         [] {
             auto native = std::make_shared<platform::FakeNativeExtension>();
             native->answers["isSupported"] = true;
             platform::NativeExtensionService::install(native);
         },
         [](GameRun& run) {
             auto& native = dynamic_cast<platform::FakeNativeExtension&>(platform::NativeExtensionService::current());
             native.sendStatus(promotion::extension::PackageManagerEvent::PACKAGE_REMOVED,
                               R"({"packageName":"com.marlowby.sunnyfarm"})");
             run.step(30);
         }},
        {"ads/interstitial", Service::Ads, Start::Fresh, noAds},
        {"ads/images/*", Service::Ads, Start::Fresh, noAds, nullptr, nullptr, sampleFiles("ads/images", "ads/images/"),
         {"ads/images/test-interstitial.png"}},
    };
    return table;
}

// The registration answer of the stand-in with a more-games list of its first `games` games.
std::string registrationWith(std::size_t games) {
    std::ifstream in(std::string(STANDIN_DATA_DIR) + "/promo/routes/getAuth/index.json");
    platform::Json answer = platform::Json::parse(in);
    auto& list = answer["moreapps"]["games"];
    list.erase(list.begin() + games, list.end());
    answer["moreapps"]["total"] = games;
    return answer.dump();
}

Seen::Banner bannerSeen(GameRun& run) {
    const auto& icons = promotion::QuillFen::state().icons;
    Seen::Banner b;
    b.shown = run.shown("quillfenBanner") && !icons.empty();
    b.pictured = b.shown && std::all_of(icons.begin(), icons.end(), [](const auto& i) { return i->picture(); });
    return b;
}

// Away and back: the resume panel with its banner, then back to the game.
Seen::Banner resumePanel(GameRun& run, bool pressIcon) {
    auto& app = run.host().host().context().app();
    app.deactivate();
    run.step(5);
    app.activate();
    run.step(60);
    EXPECT_TRUE(run.shown("resume_ui")) << "no resume panel";
    Seen::Banner b = bannerSeen(run);
    const auto& icons = promotion::QuillFen::state().icons;
    if (pressIcon && b.shown) {
        for (const auto& icon : icons)
            if (icon->visible() && icon->stage()) {
                run.press(*icon);
                platform::GrownUpGate::passAsGrownUp();  // the grown-up playing goes to the store
                break;
            }
    }
    // A press on an icon's empty place is one on the panel, which resumes the game too.
    if (clickIfShown(run.host(), "resume_ui")) run.step(20);
    EXPECT_FALSE(run.shown("resume_ui")) << "the resume panel stays";
    return b;
}

// The way through the game: the privacy screen at the title, play (an ad), the bedroom, away and
// back (a banner, its icon pressed), the more-games screen (a row pressed), the show screen (the
// house interstitial pressed), on to the chooser (the fourth scene change's ad, which needs 7 s
// since the last return to the foreground), and away and back again there (the next banner).
// Assertions stop it where play cannot go on.
void playThrough(GameRun& run, Seen& seen, const Route& route) {
    auto& main = run.main();
    ASSERT_TRUE(main);
    ASSERT_TRUE(run.until(900, [&] { return main->currentFrame() == 2 && run.shown("titleMc.playBtn"); }))
        << "no title";

    auto& policy = privacy::PrivacyPolicy::INS();
    ASSERT_TRUE(clickIfShown(run.host(), "btnMainPrivacy"));
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp()) << "the settings corner opens past the grown-up gate";
    run.step(5);
    ASSERT_TRUE(policy.isShown()) << "no privacy screen";
    auto txt = policy.child<platform::TextField>("txt");
    ASSERT_TRUE(txt);
    std::string text = txt->text();
    seen.policy = text == privacy::PrivacyPolicy::TXT_PLEASE_CONNECT         ? "offline"
                  : text.find("Thank you for playing with us!") != std::string::npos ? "whole"
                                                                                     : "cut";
    ASSERT_TRUE(clickIfShown(run.host(), "btnClose"));
    run.step(5);
    ASSERT_FALSE(policy.isShown()) << "the privacy screen does not close";

    ASSERT_TRUE(clickIfShown(run.host(), "titleMc.playBtn"));
    run.sceneChangeTo(3, seen.titleAd);
    ASSERT_EQ(main->currentFrame(), 3) << "no room chooser";
    run.step(60);  // the chooser's slide
    ASSERT_TRUE(clickIfShown(run.host(), "selectBar.d1"));
    ASSERT_TRUE(run.until(300, [&] { return main->currentFrame() == 4; })) << "no bedroom";
    run.step(60);
    if (route.inBedroom) route.inBedroom(run);
    seen.banner1 = resumePanel(run, true);

    auto& promo = promotion::QuillFen::state();
    ASSERT_TRUE(clickIfShown(run.host(), "s.moreBtn"));
    run.step(30);
    if (promo.moreGames && promo.moreGames->view().isOpen()) {
        auto& view = promo.moreGames->view();
        auto count = [&] {
            seen.moreGames = {true, promo.moreGames->shownList().size(), 0, 0};
            for (const auto& row : view.rows()) {
                if (row.key.empty() || !row.clip->visible()) continue;
                auto circle = row.clip->child<platform::MovieClip>("loadingCircle");
                (circle && circle->visible() ? seen.moreGames.loading : seen.moreGames.icons) += 1;
            }
            return seen.moreGames.loading == 0;
        };
        run.until(150, count);  // the icons still to download
        run.press(*view.rows()[1].clip);
        platform::GrownUpGate::passAsGrownUp();
        run.step(10);
        ASSERT_TRUE(clickIfShown(run.host(), "mcHead.btnClose"));
        run.step(20);
        EXPECT_FALSE(view.isOpen()) << "the more-games screen does not close";
    }

    ASSERT_TRUE(clickIfShown(run.host(), "s.showBtn"));
    ASSERT_TRUE(run.until(300, [&] { return main->currentFrame() == 6 && run.shown("main.moreBtn"); }))
        << "no show screen";
    // The house interstitial comes 2 s after the first show screen of a run.
    auto house = [&] { return promo.interstitial && promo.interstitial->onScreen(); };
    if (run.until(120, house)) {
        run.step(60);  // its slide, and a moment at rest: before that it takes no press
        seen.house.shown = true;
        auto creative = promo.interstitial->creative();
        seen.house.pictured = creative && creative->bitmapData();
        run.press(*promo.interstitial->creativeHolder());
        platform::GrownUpGate::passAsGrownUp();
        run.step(30);
        if (house() && clickIfShown(run.host(), "quillfenInterstitial.btnClose")) run.step(40);
        ASSERT_FALSE(house()) << "the house interstitial does not close";
    }
    ASSERT_TRUE(run.until(300, [&] { return run.shown("replayBtn"); }));
    clickIfShown(run.host(), "replayBtn");
    run.sceneChangeTo(3, seen.fourthAd);
    ASSERT_EQ(main->currentFrame(), 3) << "play did not go on to the chooser";
    seen.banner2 = resumePanel(run, false);
    EXPECT_EQ(main->currentFrame(), 3);
    EXPECT_TRUE(privacy::BootUp::instance().isInit());

    seen.policyRetried = policy.callCount() > 0;
    if (promo.interstitial) {
        const platform::Json& set = promo.interstitial->DATA;
        if (set.is_object() && set.contains("games") && set["games"].is_array() && !set["games"].empty())
            seen.nextHouse = set["games"][0].value("campaign_id", 0);
    }
    auto* opener = dynamic_cast<platform::RecordingAddressOpener*>(&platform::AddressOpener::current());
    ASSERT_TRUE(opener);
    seen.storesOpened = opener->opened.size();
}

class ServiceFault : public ::testing::TestWithParam<std::tuple<int, Fault>> {
protected:
    const Route& route() const { return routes()[std::get<0>(GetParam())]; }
    Fault fault() const { return std::get<1>(GetParam()); }

    void applyFault(standin::StandIn& s) {
        const char* key = route().key;
        switch (fault()) {
            case Fault::Down: break;  // the service's address points at a closed port
            case Fault::Slow: s.fault(key, "delay", std::to_string(route().slowMs())); break;
            case Fault::Status500: s.fault(key, "status", "500"); break;
            case Fault::Closed: s.fault(key, "close"); break;
            case Fault::Malformed: s.fault(key, "malformed"); break;
            case Fault::Oversized: {
                std::string body(kCapBytes + 1, 'x');
                auto keys = route().oversizedKeys;
                if (keys.empty()) keys = {key};
                for (const auto& k : keys) s.answer(k, body, "text/plain", 200);
                break;
            }
        }
    }

    // What the player should meet: a healthy run changed by the route's fallback, or, when the
    // whole service is down, by the fallbacks of every route of that service.
    Seen expected() const {
        Seen s = healthy();
        if (fault() != Fault::Down) {
            route().fallback(fault(), route().start, s);
            return withStores(s);
        }
        for (const auto& r : routes())
            if (r.service == route().service && !r.setUp) r.fallback(fault(), route().start, s);
        if (route().service == Service::Promo && route().start == Start::Cached) {
            // Nothing answers the cached screen's list request either.
            moreGamesListFallback(fault(), route().start, s);
        }
        return withStores(s);
    }
};

TEST_P(ServiceFault, TheTitleIsReachedPlayGoesOnAndTheFallbackShows) {
    standin::StandIn service;
    service.answer("consent/script", kAgreeAtOnce, "text/plain", 200);
    std::optional<platform::TempStorage> storage;
    if (route().start == Start::Cached) {
        // The earlier run: everything healthy, a shorter more-games list; it stops at the title
        // once the pictures are stored.
        service.answer("promo/getAuth/index", registrationWith(kCachedGames));
        GameRun earlier(service, storage, nullptr);
        ASSERT_TRUE(earlier.until(900, [&] { return earlier.shown("titleMc.playBtn"); }));
        earlier.step(90);
        service.reset();
    }
    if (route().service != Service::Consent || std::string(route().key) != "consent/script")
        service.answer("consent/script", kAgreeAtOnce, "text/plain", 200);
    if (route().setUp) route().setUp(service);
    applyFault(service);

    Service down = route().service;
    GameRun run(service, storage, fault() == Fault::Down ? &down : nullptr, route().timeoutMs(),
                route().onDevice);
    Seen seen;
    playThrough(run, seen, route());
    if (HasFatalFailure()) return;
    EXPECT_EQ(describe(seen), describe(expected()));
    if (fault() != Fault::Down) {
        auto called = route().called;
        if (called.empty()) called = {route().key};
        for (const auto& r : called) EXPECT_FALSE(service.log(r).empty()) << "the game never called " << r;
    }
    if (route().check) route().check(fault(), service);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<int, Fault>>& info) {
    const Route& r = routes()[std::get<0>(info.param)];
    std::string out;
    for (char c : std::string(r.key)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out + (r.start == Start::Cached ? "_cached_" : "_") + name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, ServiceFault,
                         ::testing::Combine(::testing::Range(0, int(routes().size())),
                                            ::testing::Values(Fault::Slow, Fault::Status500, Fault::Closed,
                                                              Fault::Malformed, Fault::Oversized)),
                         rowName);

// Down takes the whole service: one row for each service and start (the first route of each
// stands for all of them).
INSTANTIATE_TEST_SUITE_P(EveryServiceDown, ServiceFault,
                         ::testing::Combine(::testing::Values(0, 3, 4, 5, 12), ::testing::Values(Fault::Down)),
                         rowName);

}  // namespace
