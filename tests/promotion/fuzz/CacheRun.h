#pragma once
// One start of the more-games module and the house interstitial over the cache files they left on
// an earlier run, in whatever state another program, a copy or a dying writer left them. The input
// (PromoInput.h) names the files:
//
//   @list           the text of the more-games list file "list_KEY.jsn"
//   @info C/G       the text of the file "info.jsn" of campaign C, game G
//   @icon C/G       the bytes of its icon file "ico.ibm"
//   @set            the text of the interstitial set "data.jst"
//   @picture NAME   the bytes of the interstitial picture cache file of the picture NAME
//
// Text files are written as the modules write them (text records). The modules start, show and draw
// their screens, take a press, and then the service's more-games list arrives over the cached one. Shared
// by the fuzz target and by the replay of its corpus in test_promotion.
#include <memory>
#include <string>
#include <string_view>

#include "PromoInput.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/storage/Files.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/PicLoader.h"
#include "promotion/QuillFen.h"

namespace promo_fuzz {

inline constexpr const char* kCacheKey = "0123456789abcdef0123456789abcdef";

// The service's more-games list that arrives after the start: two games, the first also in the
// seeds' caches. Its addresses lead nowhere.
inline constexpr const char* kArrivingList =
    R"({"total":2,"games":[{"campaign_id":101,"id_game":11,"title":"Sunny Farm Friends",)"
    R"("icon_url":"http://127.0.0.1:9/promo/images/uploads/icon-sunny-farm.png","icon_last_update":"20240301",)"
    R"("market_url":"http://127.0.0.1:9/promo/store/sunny-farm.html","priority":5,"featured":1},)"
    R"({"campaign_id":102,"id_game":12,"title":"Little Bakery",)"
    R"("icon_url":"http://127.0.0.1:9/promo/images/uploads/icon-little-bakery.png","icon_last_update":"20231115",)"
    R"("market_url":"http://127.0.0.1:9/promo/store/little-bakery.html","priority":4,"featured":0}]})";

struct CacheOutcome {
    std::size_t cachedGames = 0;    // games the more-games screen listed from its cache
    bool cachedSet = false;         // the interstitial took a set from its cache
    bool interstitialShown = false;
};

inline CacheOutcome runCaches(std::string_view input) {
    using platform::StorageDir;
    CacheOutcome out;
    fuzz_setup::Run run;
    auto& ctx = run.ctx;
    auto& stage = run.stage;

    // The documents folder is writable here, so both modules keep their caches there.
    auto file = [](const std::string& relative) { return platform::storagePath(StorageDir::Documents, relative); };
    auto writeBytes = [](const std::optional<std::filesystem::path>& path, const std::string& bytes) {
        if (path) platform::writeFile(*path, std::string_view(bytes));
    };
    std::string moreGames = std::string(promotion::MoreGamesApp::kCacheDir) + "/";
    for (const auto& part : splitParts(input)) {
        if (part.name == "list") {
            if (auto path = file(moreGames + "list_" + kCacheKey + ".jsn")) platform::writeTextRecord(*path, part.body);
        } else if (part.name == "info" && !part.argument.empty()) {
            if (auto path = file(moreGames + part.argument + "/info.jsn")) platform::writeTextRecord(*path, part.body);
        } else if (part.name == "icon" && !part.argument.empty()) {
            writeBytes(file(moreGames + part.argument + "/ico.ibm"), part.body);
        } else if (part.name == "set") {
            if (auto path = file(std::string(promotion::InterstitialAds::kCacheDir) + "/data.jst"))
                platform::writeTextRecord(*path, part.body);
        } else if (part.name == "picture" && !part.argument.empty()) {
            writeBytes(file(std::string(promotion::PicLoader::kCacheDir) + "/" +
                            promotion::PicLoader::convertUrl2File(part.argument)),
                       part.body);
        }
    }

    auto host = std::make_shared<platform::Sprite>();
    host->name = "main";
    stage->addChild(host);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ctx.runtime().waitForOutsideWork(5);  // pictures read from the cache decode meanwhile
            ctx.runFrames(1);
        }
    };
    auto press = [&](double x, double y) {
        stage->pointerDown(x, y);
        frames(1);
        stage->pointerUp(x, y);
        frames(1);
    };
    promotion::MoreGamesApp games(kCacheKey, [](const promotion::GameInfo&) {});
    promotion::InterstitialAds interstitial(kCacheKey, [](const platform::Json*, std::function<void()>) {});
    out.cachedGames = games.shownList().size();
    out.cachedSet = !interstitial.DATA.is_null();

    games.show(*host);
    frames(4);
    drawStage(*stage);
    press(640, 300);
    games.hide();
    interstitial.show(*host, 0);
    frames(8);
    drawStage(*stage);
    out.interstitialShown = interstitial.onScreen();
    press(640, 384);
    interstitial.hide();
    games.newGamesListFromServer(platform::parseOutsideJson(kArrivingList));
    games.show(*host);
    frames(2);
    drawStage(*stage);
    games.hide();
    return out;
}

}  // namespace promo_fuzz
