#include "promotion/QuillFen.h"

#include <algorithm>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/net/Query.h"
#include "platform/services/GrownUpGate.h"
#include "privacy/BootUp.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/GameInfo.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/StorageInstalledGames.h"
#include "promotion/construct/Banner.h"
#include "promotion/extension/PackageManagerEvent.h"
#include "promotion/extension/Quillfen.h"
#include "promotion/utils/Data.h"
#include "promotion/utils/JsonFields.h"
#include "promotion/utils/Path.h"

namespace promotion {

using platform::Json;
using platform::Query;

namespace {

// The facade's context-wide single instance: its state, its dispatcher, its two gate timers and what
// `init` keeps for `initByEvent`.
struct Facade {
    QuillFenState s;
    platform::EventDispatcher dispatcher;
    std::unique_ptr<platform::Timer> authTimer, listTimer;
    bool initCalled = false;
    int initBannerVersion = 2, initBannerAlign = 0;
    platform::Scheduler::Id pendingShow = 0;
    bool showCancelled = false;
    // The banner list shown last and its icons: a `show` with no newer list waiting (offline, the
    // next list not arrived) builds the banner from them again rather than none.
    Json keptList;
    std::vector<std::shared_ptr<Frame1>> keptIcons;
};

Facade& facade() { return platform::Context::current().single<Facade>(); }

// Interest-based advertising as the consent gate settled it; without a gate nothing identifies the device.
bool consentIBA() { return privacy::BootUp::exists() && privacy::BootUp::instance().isIBA(); }
// Empty without consent, even if an identifier was stored on an earlier run.
std::optional<std::string> currentAdvertiserId() {
    return consentIBA() ? privacy::BootUp::instance().advertiserId() : std::nullopt;
}

// A failure of the service is reported to the development log without its address, which carries the
// device identifier; the facade's diagnostic line keeps the whole text.
void reject(const std::string& message) {
    QuillFen::log(message);
    platform::log("[QuillFen] " + message);
}

std::string excerpt(const std::string& text) {
    constexpr std::size_t kMax = 200;
    return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// A GET to the service; the answer's text goes to `onAnswer`, a failure is logged and dropped.
void request(const std::string& route, const Query& query, std::function<void(const std::string&)> onAnswer = nullptr) {
    // The callbacks take the route and onAnswer by value, since they run after this function has
    // returned. Without onAnswer the answer is ignored, which suits the tracking calls.
    std::string url = Path::url() + route + query.str();
    QuillFen::log(url);
    platform::HttpClient::get(url)->then(
        [onAnswer, route](platform::HttpEvent& e) {
            if (!onAnswer) return;
            // An answer the surfaces cannot take is dropped with its reason; the game goes on.
            try {
                onAnswer(e.text());
            } catch (const std::exception& error) {
                reject(route + ": " + error.what());
            }
        },
        [route](platform::HttpErrorEvent& e) {
            QuillFen::log(e.text);
            platform::log("[QuillFen] " + route + " failed (" + e.cause + ")");
        });
}

// What identifies the player goes out only while consent allows interest-based ads, asked at every
// request: a "no" given in the settings corner holds from the next request on, not from the next
// registration.
Json deviceId() {
    const auto& udid = facade().s.udid;
    return udid && consentIBA() ? Json(*udid) : Json();
}

Json installedGamesParam() {
    auto& s = facade().s;
    if (!s.udid || !s.installedGames || !consentIBA()) return Json();
    return s.installedGames->istalledGames();
}

int ageParam() { return consentIBA() ? facade().s.age : -1; }

// The list must have passed isMoreGamesList, because the numbers are dereferenced unchecked.
// Campaign 12 with game 345 and campaign 13 with game 7 give "12_345,13_7".
std::string makeMoreGamesAppList(const Json& list) {
    std::string text;
    for (const auto& g : list.at("games")) {
        if (!text.empty()) text += ",";
        text += std::to_string(*jsonInt(g, "campaign_id")) + "_" + std::to_string(*jsonInt(g, "id_game"));
    }
    return text;
}

bool isBannerList(const Json& list) { return isGameList(list, "game_id", "campaign_id"); }
// A list of no usable game (`total` read as every answer's numbers) leaves the banner before in force.
bool hasGames(const Json& list) { return isBannerList(list) && usedGames(list) > 0; }
bool isMoreGamesList(const Json& list) { return isGameList(list, "campaign_id", "id_game"); }

// The icons always belong to the list they were made for: a newer list replaces the waiting icons.
void takeNextBannerList(const Json& list) {
    auto& s = facade().s;
    // The list on display, dataLoaded, is left alone, so a new answer does not disturb a visible
    // banner.
    s.dataNextLoaded = list;
    s.iconsNext.clear();
    loadBannerImages();
}

void moreGamesListTaken(const Json& list) {
    auto& s = facade().s;
    // Kept as text for moreAppSendImpressions, which reports the games of the last accepted list.
    s.moreGamesAppList = makeMoreGamesAppList(list);
    s.moreGames->newGamesListFromServer(list);
}

// In getAuthLoaded 0 means a request may be sent, -1 that one is on its way and 1 that an answer
// came. The timer returns it to 0 even after an answer, so a later network change can ask again.
void canSendRequstAgainGetAuth() {
    auto& f = facade();
    f.authTimer->reset();
    f.s.getAuthLoaded = 0;
}

void canSendRequstAgain() {
    auto& f = facade();
    f.listTimer->reset();
    // Unlike the getAuth gate, a list that has been answered stays at 1 and is not requested again
    // through this gate; just a request still unanswered is released for another try.
    if (f.s.moreGameListloaded != 1) f.s.moreGameListloaded = 0;
}

void getAuthAnswer(const std::string& text) {
    auto& s = facade().s;
    // A second answer that comes while the first one still counts is dropped.
    if (s.getAuthLoaded == 1) return;
    // Set before parsing, so an unusable answer also counts as answered until the timer opens the
    // gate.
    s.getAuthLoaded = 1;
    Json answer = platform::parseOutsideJson(text);
    if (!answer.is_object()) {
        reject("getAuth: the answer is not a JSON object: " + excerpt(text));
        return;
    }
    s.banner_id = answer;
    // Taken before the success test, so a refused answer can still update master_id.
    if (auto id = jsonInt(answer, "master_id")) s.master_id = *id;
    if (!jsonTruthy(answer, "success")) {
        reject("Cant't load the QuillFen API. Put a correct game key.");
        return;
    }
    buildBackgrounds(answer);
    // Each list is taken or refused whole; a refused one leaves the one before in force.
    if (answer.contains("banners") && isBannerList(answer["banners"])) takeNextBannerList(answer["banners"]);
    else reject("getAuth: no usable banner list");
    bool moreappsUsable = answer.contains("moreapps") && isMoreGamesList(answer["moreapps"]);
    if (moreappsUsable) {
        // getAuth already delivered the list, so loadListForMoreGamesApp need not ask for it.
        s.moreGameListloaded = 1;
        s.moreGames->newGamesListFromServer(answer["moreapps"]);
    } else {
        reject("getAuth: no usable more-games list");
    }
    // A missing "interstitials" field is passed on as null, and the interstitial decides what to
    // do with it.
    s.interstitial->newGamesListFromServer(answer.value("interstitials", Json()), true);
    if (moreappsUsable) {
        const Json& moreapps = answer["moreapps"];
        // A usable list may still hold no games. The screen is then disabled and closed if open,
        // and moreGamesAppList keeps its earlier text.
        if (usedGames(moreapps) == 0) {
            s.moreGamesEnable = false;
            s.moreGames->hide();
        } else {
            s.moreGamesEnable = true;
            s.moreGamesAppList = makeMoreGamesAppList(moreapps);
        }
    }
    // A missing or zero value keeps the banner version given at initialisation, and the same holds
    // for the alignment below.
    if (auto v = jsonInt(answer, "banner_version"); v && *v != 0) s.bannerVersion = *v;
    if (auto a = jsonInt(answer, "banner_align"); a && *a != 0) s.bannerAlign = *a;
}

void getAuth(const std::string& key) {
    auto& s = facade().s;
    bool install = false;
    auto stored = Data::load("UDID");
    if (!stored) {
        install = true;
        s.udid = currentAdvertiserId();
        Data::save("UDID", deviceId());
        QuillFen::log("Quillfen DEVICE ID: " + s.udid.value_or("null"));
        QuillFen::log("Registered Device");
        try {
            QuillFen::log("vendor id: " + extension::Quillfen::service().uniqueId());
        } catch (const std::exception& e) {
            QuillFen::log(std::string("ERROR:: ") + e.what());
        }
    } else {
        s.udid = stored->is_string() ? std::optional<std::string>(stored->get<std::string>()) : std::nullopt;
    }
    auto current = currentAdvertiserId();
    if (current != s.udid) Data::save("UDID", current ? Json(*current) : Json());
    s.udid = current;
    request("getAuth/index",
            Query()
                .add("key", key)
                .add("install", install)
                .add("udid", s.udid)
                .add("instantiate", true)
                .add("installed_games", installedGamesParam())
                .add("age", ageParam()),
            getAuthAnswer);
}

void getAuthHnd() {
    auto& f = facade();
    // Lets a request through in state 0 alone, so repeated network changes inside the timer's span
    // send nothing more.
    if (f.s.getAuthLoaded != 0) return;
    f.s.getAuthLoaded = -1;
    f.authTimer->start();
    getAuth(f.s.key);
    // Comes after getAuth because that call sets udid. Without an identifier no store is created,
    // and installed games are not tracked.
    if (f.s.udid && !f.s.installedGames) f.s.installedGames = std::make_shared<StorageInstalledGames>(f.s.key);
}

void moreAppsAnswer(const std::string& text) {
    auto& s = facade().s;
    s.moreGameListloaded = 1;
    Json list = platform::parseOutsideJson(text);
    if (isMoreGamesList(list)) moreGamesListTaken(list);
    else reject("QuillFen.getMoreApps: " + excerpt(text));
}

void campaignAnswer(const std::string& text) {
    Json list = platform::parseOutsideJson(text);
    if (isBannerList(list)) takeNextBannerList(list);
    else reject("QuillFen.getCampaign: " + excerpt(text));
}

// An impression answer "ok" may carry the next interstitial set.
void interstitialImpressionAnswer(const std::string& text) {
    Json answer = platform::parseOutsideJson(text);
    auto& s = facade().s;
    if (answer.is_object() && answer.value("result", Json()) == "ok" && s.interstitial)
        s.interstitial->newGamesListFromServer(answer.value("interstitials", Json()), false);
}

void getMoreApps() {
    auto& s = facade().s;
    request("campaign/viewMoreapps",
            Query().add("key", s.key).add("installed_games", installedGamesParam()).add("age", ageParam()), moreAppsAnswer);
}

// Asks in state 0 alone. The -1 set before sending keeps further openings of the screen from
// repeating the request.
void loadListForMoreGamesApp() {
    auto& f = facade();
    if (f.s.moreGameListloaded != 0) return;
    f.s.moreGameListloaded = -1;
    f.listTimer->start();
    getMoreApps();
}

// The service names the game keys that went with a removed package.
void packageRemoveAnswer(const std::string& text) {
    Json answer = platform::parseOutsideJson(text);
    auto& s = facade().s;
    if (!answer.is_object() || !answer.contains("keys") || !answer["keys"].is_array()) {
        reject("sendData/packageRemove: " + excerpt(text));
        return;
    }
    if (!s.installedGames) return;
    const Json& keys = answer["keys"];
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (it->is_string()) s.installedGames->installedGamesRemoveThis(it->get<std::string>());
}

// A removed package of the maker's.
void packageRemoved(const extension::PackageManagerEvent& e) {
    std::string name = e.packageName.value_or("");
    QuillFen::log("package removed: " + name);
    request("sendData/packageRemove", Query().add("package_id", name), packageRemoveAnswer);
}

// A platform without the extension may throw here; the error is logged and the rest of the facade
// works without package events.
void startExtension() {
    try {
        extension::Quillfen::init("");
        extension::Quillfen::service().addEventListener(extension::PackageManagerEvent::PACKAGE_REMOVED,
                                                        [](platform::Event& e) {
                                                            if (auto* p = dynamic_cast<extension::PackageManagerEvent*>(&e))
                                                                packageRemoved(*p);
                                                        });
    } catch (const std::exception& e) {
        QuillFen::log(std::string("ERROR::") + e.what());
    }
}

void listenToApplication() {
    auto& app = platform::Context::current().app();
    app.addEventListener(platform::Event::DEACTIVATE, [](platform::Event&) { facade().s.appDeactivatedNow = true; },
                         false, QuillFen::LISTENER_PRIORITY);
    app.addEventListener(platform::Event::ACTIVATE, [](platform::Event&) { facade().s.appDeactivatedNow = false; },
                         false, QuillFen::LISTENER_PRIORITY);
    app.addEventListener(
        platform::KeyboardEvent::KEY_DOWN,
        [](platform::Event& e) {
            auto* k = dynamic_cast<platform::KeyboardEvent*>(&e);
            if (!k) return;
            auto& s = facade().s;
            if (k->key == platform::Key::Back) e.preventDefault();
            if (k->key != platform::Key::Back && k->key != platform::Key::Menu) return;
            // Under a panel of the game's overlay (the resume panel after a trip to the background) the
            // key is the panel's: closing the screen out of sight would leave the player in the room.
            if (s.moreGames && s.moreGames->isFrontmost() && s.moreGames->hide()) e.stopImmediatePropagation();
        },
        false, QuillFen::LISTENER_PRIORITY);
}

// The banner's part of `hide`: the banner taken out of its host and its list and icons forgotten.
void dropBanner() {
    auto& f = facade();
    if (isBannerList(f.s.dataLoaded) && !f.s.dataLoaded.at("games").empty()) {
        f.keptList = std::move(f.s.dataLoaded);
        f.keptIcons = f.s.icons;
    }
    f.s.dataLoaded = Json();
    f.showCancelled = true;
    cleanBanner();
    f.s.bannerHost.reset();
}

}  // namespace

bool QuillFen::takeAnswer(const std::string& route, const std::string& text) {
    static const std::pair<const char*, void (*)(const std::string&)> readers[] = {
        {"getAuth/index", getAuthAnswer},
        {"campaign/viewMoreapps", moreAppsAnswer},
        {"campaign/view", campaignAnswer},
        {"sendData/interstitialImpression", interstitialImpressionAnswer},
        {"sendData/packageRemove", packageRemoveAnswer},
    };
    for (const auto& [name, reader] : readers)
        if (route == name) {
            reader(text);
            return true;
        }
    return false;
}

QuillFenState& QuillFen::state() { return facade().s; }
platform::EventDispatcher& QuillFen::DISPACHER() { return facade().dispatcher; }

// Each call replaces the text of the one before, so testEventText shows the latest message, not a
// history.
void QuillFen::log(const std::string& text) { facade().s.testEventText = "[QuillFen] " + text; }

// The stage must already be owned by a shared pointer, as shared_from_this requires. No request is
// sent until initByEvent or initWithData is called.
void QuillFen::init(platform::DisplayObjectContainer& stage, const std::string& key, int bannerVersion,
                    int bannerAlign) {
    auto& f = facade();
    f.s.STAGE = std::static_pointer_cast<platform::DisplayObjectContainer>(stage.shared_from_this());
    f.s.key = key;
    f.initBannerVersion = bannerVersion;
    f.initBannerAlign = bannerAlign;
    f.initCalled = true;
}

void QuillFen::initByEvent() {
    auto& f = facade();
    // Does nothing before init has supplied the key, and nothing once initialisation is done, so
    // the event may arrive more than once.
    if (f.s.inited || !f.initCalled) return;
    initWithData(f.s.key, f.initBannerVersion, f.initBannerAlign);
}

void QuillFen::initWithData(const std::string& key, int bannerVersion, int bannerAlign) {
    auto& f = facade();
    auto& s = f.s;
    s.age = consentIBA() ? privacy::PrivacyPolicy::INS().getGlobalValue("int_age").toInt() : -1;
    s.bannerVersion = bannerVersion;
    s.bannerAlign = bannerAlign;
    s.key = key;
    s.params.reset();
    if (s.inited) {
        log("already initiated");
        return;
    }
    log("\t\t+++INIT [v3.7]");
    s.inited = true;

    f.authTimer = std::make_unique<platform::Timer>(AUTH_GATE_MS, 1);
    f.authTimer->addEventListener(platform::TimerEvent::TIMER, [](platform::Event&) { canSendRequstAgainGetAuth(); });
    f.listTimer = std::make_unique<platform::Timer>(LIST_GATE_MS, 1);
    f.listTimer->addEventListener(platform::TimerEvent::TIMER, [](platform::Event&) { canSendRequstAgain(); });

    s.interstitial = std::make_shared<InterstitialAds>(key, [](const Json* game, std::function<void()> done) { interstitialClick(game, std::move(done)); });
    s.moreGames = std::make_shared<MoreGamesApp>(key, [](const GameInfo& game) { moreAppSendClick(game); });
    getAuthHnd();
    try {
        platform::NetworkMonitor::current().addEventListener(platform::Event::NETWORK_CHANGE, [](platform::Event&) {
            log("network changed");
            if (!facade().s.key.empty()) getAuthHnd();
        });
    } catch (const std::exception&) {
        log("ERROR:: could not instantiate hndNewWork");
    }
    startExtension();
    s.moreGameListloaded = -1;
    f.listTimer->start();
    listenToApplication();
}

void QuillFen::showMoreGamesApp(platform::DisplayObjectContainer& host) {
    auto& s = facade().s;
    if (!s.moreGames) return;
    // Asked for even while the screen is disabled, since otherwise a list that was missing at the
    // start would not be requested by opening it.
    loadListForMoreGamesApp();
    if (!s.moreGamesEnable) return;
    s.moreGames->show(host);
    moreAppSendImpressions();
}

void QuillFen::showInterstitialAds(platform::DisplayObjectContainer& host, int delayMilSec) {
    auto& s = facade().s;
    if (!s.interstitial) return;
    s.interstitial->show(host, delayMilSec);
    interstitialSendImpressions();
}

bool QuillFen::show(const std::string& type, double x, double y, double width, double height,
                    platform::DisplayObjectContainer& host, double container_x, double container_y,
                    double container_width, double container_height, double thumb_size) {
    auto& f = facade();
    // The last banner is taken out, but the more-games screen stays open as `hide` would not leave
    // it: the overlay keeps its banner while its panels are gone, so a resume panel raised over the
    // open screen would close it, though only from the second panel of the run on.
    if (!f.s.dataLoaded.is_null()) dropBanner();
    f.s.bannerHost = std::static_pointer_cast<platform::DisplayObjectContainer>(host.shared_from_this());
    f.s.params = BannerParams{type, x, y, width, height, container_x, container_y, container_width, container_height,
                              thumb_size};
    if (f.pendingShow) platform::clearTimeout(f.pendingShow);
    f.showCancelled = false;
    f.pendingShow = platform::setTimeout(
        [] {
            auto& f = facade();
            auto& s = f.s;
            f.pendingShow = 0;
            // A list of no usable game leaves the banner shown before in force.
            bool fresh = hasGames(s.dataNextLoaded) && usedGames(s.dataNextLoaded) > 0, kept = hasGames(f.keptList);
            if (!f.showCancelled && !s.bannerHost.expired() && (fresh || kept)) {
                if (fresh) {
                    s.dataLoaded = std::move(s.dataNextLoaded);
                    s.dataNextLoaded = Json();
                    std::swap(s.icons, s.iconsNext);
                    s.iconsNext.clear();
                } else {
                    s.dataLoaded = f.keptList;
                    s.icons = f.keptIcons;
                }
                if (s.bannerVersion == 1) constructV1();
                else constructV2();
            }
            getCampaign();
        },
        100);
    return hasGames(f.s.dataNextLoaded) || hasGames(f.keptList);
}

bool QuillFen::hide() {
    auto& f = facade();
    if (f.s.moreGames) f.s.moreGames->hide();
    dropBanner();
    return false;
}

void QuillFen::iconLoadedUpdBanner(Frame1& icon) { iconLoaded(icon); }

void QuillFen::getCampaign() {
    auto& s = facade().s;
    if (!s.inited) return;
    request("campaign/view", Query().add("key", s.key).add("installed_games", installedGamesParam()).add("age", ageParam()),
            campaignAnswer);
}

// ---- tracking ----

void QuillFen::moreAppSendClick(const GameInfo& game) {
    platform::GrownUpGate::openAddress(
        game.market_url, {[] { DISPACHER().dispatchEvent(MOREAPPS_CLICKED); },
                          [campaign = game.campaign_id, id = game.id_game](bool opened) {
                              if (!opened) return;
                              request("sendData/moreappsClick", Query()
                                                                    .add("id_campaign", campaign)
                                                                    .add("game_id", id)
                                                                    .add("master_id", facade().s.master_id)
                                                                    .add("device_id", deviceId()));
                          }});
}

void QuillFen::moreAppSendImpressions() {
    auto& s = facade().s;
    request("sendData/moreappsImpression",
            Query().add("id_campaigns", s.moreGamesAppList).add("master_id", s.master_id).add("device_id", deviceId()));
}

void QuillFen::interstitialClick(const Json* game, std::function<void()> done) {
    auto market = game && game->is_object() ? jsonText(*game, "market_url") : std::nullopt;
    if (!market) {
        // Nothing to open: nothing leaves the game, the host still hears of the press.
        DISPACHER().dispatchEvent(INTERSTITIAL_CLICKED);
        if (done) done();
        return;
    }
    platform::GrownUpGate::openAddress(
        *market, {[] { DISPACHER().dispatchEvent(INTERSTITIAL_CLICKED); },
                  [chosen = *game, done = std::move(done)](bool opened) {
                      auto& s = facade().s;
                      if (opened)
                          request("sendData/interstitialClick",
                                  Query()
                                      .add("id_campaign", chosen.value("campaign_id", Json()))
                                      .add("master_id", s.master_id)
                                      .add("interstitial_creative_id", chosen.value("interstitial_creative_id", Json()))
                                      .add("game_id", chosen.value("game_id", Json()))
                                      .add("key", s.key)
                                      .add("device_id", deviceId()));
                      if (done) done();
                  }});
}

void QuillFen::interstitialSendImpressions() {
    auto& s = facade().s;
    if (!s.interstitial || s.interstitial->DATA.is_null()) return;
    DISPACHER().dispatchEvent(INTERSTITIAL_DISPLAYED);
    const Json& data = s.interstitial->DATA;
    if (!data.is_object() || !data.contains("games") || !data["games"].is_array() || data["games"].empty()) return;
    const Json& game = data["games"][0];
    if (!game.is_object()) return;
    request("sendData/interstitialImpression",
            Query()
                .add("id_campaign", game.value("campaign_id", Json()))
                .add("master_id", s.master_id)
                .add("interstitial_creative_id", game.value("interstitial_creative_id", Json()))
                .add("game_id", game.value("game_id", Json()))
                .add("key", s.key)
                .add("device_id", deviceId())
                .add("age", ageParam()),
            interstitialImpressionAnswer);
}

// Reports the whole banner in one request, with pairs such as "12_345,13_7". The list check comes
// first because the numbers are dereferenced unchecked, and usedGames bounds the loop.
void QuillFen::impressionBannerV1() {
    auto& s = facade().s;
    if (!isBannerList(s.dataLoaded)) return;
    std::string pairs;
    const Json& games = s.dataLoaded["games"];
    for (std::size_t i = 0, n = usedGames(s.dataLoaded); i < n; ++i) {
        if (!pairs.empty()) pairs += ",";
        pairs += std::to_string(*jsonInt(games[i], "campaign_id")) + "_" + std::to_string(*jsonInt(games[i], "game_id"));
    }
    request("sendData/impression",
            Query().add("id_campaigns", pairs).add("master_id", s.master_id).add("device_id", deviceId()),
            [](const std::string& text) { log("Impression: " + excerpt(text)); });
}

// Reports one game at a time. A position past the end of the list is ignored.
void QuillFen::impressionBannerV2(std::size_t position) {
    auto& s = facade().s;
    if (!isBannerList(s.dataLoaded) || position >= s.dataLoaded["games"].size()) return;
    const Json& game = s.dataLoaded["games"][position];
    int campaign = *jsonInt(game, "campaign_id"), gameId = *jsonInt(game, "game_id");
    std::string key = std::to_string(campaign) + "_" + std::to_string(gameId);
    auto& sent = s.bannerAlreadySendedImpressions;
    // A game already reported is not sent again for as long as its key stays in this list. The key
    // is added before the request, so a failed one is not repeated.
    if (std::find(sent.begin(), sent.end(), key) != sent.end()) return;
    sent.push_back(key);
    request("sendData/impression", Query()
                                       .add("id_campaign", campaign)
                                       .add("master_id", s.master_id)
                                       .add("device_id", deviceId())
                                       .add("game_id", gameId));
}

void QuillFen::bannerIconClick(const BannerIconInfo& icon) {
    platform::GrownUpGate::openAddress(
        icon.market_url, {[] { DISPACHER().dispatchEvent(BANNER_CLICKED); }, [icon](bool opened) {
                              if (!opened) return;
                              std::string body = Query()
                                                     .add("id_game", icon.game_id)
                                                     .add("device_id", consentIBA() ? icon.udid : std::nullopt)
                                                     .add("creative_id", icon.campaign_id)
                                                     .add("master_id", icon.master_id)
                                                     .form();
                              platform::HttpClient::postForm(Path::url() + "sendData/click", body)
                                  ->then(nullptr, [](platform::HttpErrorEvent& e) {
                                      platform::log("[QuillFen] sendData/click failed (" + e.cause + ")");
                                  });
                          }});
}

}  // namespace promotion
