#pragma once
// One start of the promotion client that receives the given answers of its service (PromoInput.h:
// each part is named by its route; a part without a name is a registration answer), then puts each
// surface on screen, draws it and presses it: the banner both ways, the more-games screen and the house
// interstitial. Its own context and storage, no consent gate (nothing identifies the device), and a
// service address where nothing answers, so that only the given answers arrive. Shared by the fuzz
// target and by the replay of its corpus in test_promotion.
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "PromoInput.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/services/NativeExtension.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/QuillFen.h"
#include "promotion/View.h"
#include "promotion/utils/Path.h"

namespace promo_fuzz {

// Nothing listens on the discard port of the loopback address: every request fails at once.
inline constexpr const char* kDeadBase = "http://127.0.0.1:9/promo/";

// What was on screen, for the replay to tell that real answers reach every surface.
struct AnswerOutcome {
    int answersRead = 0;       // parts whose route has a reader
    int answersRefused = 0;    // answers whose reader threw (dropped, as on arrival)
    bool bannerShown = false;  // both banners were on screen
    bool moreGamesEnabled = false;
    std::size_t moreGamesShown = 0;  // games on the more-games screen when it opened
    bool interstitialShown = false;
};

inline AnswerOutcome runAnswers(std::string_view input) {
    using promotion::QuillFen;
    AnswerOutcome out;
    fuzz_setup::Run run;
    auto& ctx = run.ctx;
    auto& stage = run.stage;
    platform::NativeExtensionService::install(std::make_shared<platform::FakeNativeExtension>());
    platform::NetworkMonitor::current().setSource([] { return std::string("wired"); });
    promotion::Path::setBase(kDeadBase);
    auto host = std::make_shared<platform::Sprite>();
    host->name = "main";
    stage->addChild(host);
    QuillFen::init(*host, "0123456789abcdef0123456789abcdef");
    QuillFen::initByEvent();

    for (const auto& part : splitParts(input)) {
        try {
            if (QuillFen::takeAnswer(part.name.empty() ? "getAuth/index" : part.name, part.body)) ++out.answersRead;
        } catch (const std::exception&) {
            ++out.answersRefused;
        }
        ctx.runFrames(1);
    }

    auto press = [&](double x, double y) {
        stage->pointerDown(x, y);
        ctx.runFrames(1);
        stage->pointerUp(x, y);
        ctx.runFrames(1);
    };
    auto& s = QuillFen::state();
    QuillFen::show("horizontal", 0, 668, 1280, 100, *host, 0, 0, 1280, 768);
    ctx.runFrames(6);
    drawStage(*stage);
    out.bannerShown = !s.dataLoaded.is_null();
    press(100, 718);
    // The service sends the same list again for the next banner, which stands upright.
    if (!s.dataLoaded.is_null()) QuillFen::takeAnswer("campaign/view", s.dataLoaded.dump());
    QuillFen::show("vertical", 1180, 0, 100, 768, *host, 0, 0, 1280, 768, 90);
    ctx.runFrames(6);
    drawStage(*stage);
    out.bannerShown = out.bannerShown && !s.dataLoaded.is_null();
    press(1230, 100);
    QuillFen::hide();

    out.moreGamesEnabled = QuillFen::moreGamesEnable();
    QuillFen::showMoreGamesApp(*host);
    ctx.runFrames(2);
    drawStage(*stage);
    if (s.moreGames && s.moreGames->view().isOpen()) out.moreGamesShown = s.moreGames->shownList().size();
    press(640, 300);
    if (s.moreGames) s.moreGames->hide();

    QuillFen::showInterstitialAds(*host, 0);
    ctx.runFrames(8);
    drawStage(*stage);
    out.interstitialShown = s.interstitial && s.interstitial->onScreen();
    press(640, 384);
    if (s.interstitial) s.interstitial->hide();
    ctx.runFrames(1);
    return out;
}

}  // namespace promo_fuzz
