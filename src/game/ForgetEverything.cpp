#include "game/ForgetEverything.h"

#include "Settings.h"
#include "game/BasicMC.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/services/NativeExtension.h"
#include "platform/storage/StorageDirs.h"
#include "platform/tween/Tween.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/StorageInstalledGames.h"

namespace game {

using platform::StorageDir;

void ForgetEverything::install() {
    privacy::PrivacyPolicy::INS().forgetEverything = [] { ForgetAsk::ask(); };
}

platform::ErasePlan ForgetEverything::plan() {
    auto& dirs = platform::StorageDirs::current();
    auto at = [](StorageDir dir, const char* relative) {
        auto path = platform::storagePath(dir, relative);
        return path ? *path : std::filesystem::path();
    };
    platform::ErasePlan p;
    // The app's own folder holds nothing but this game's: stores (consent answers, identifiers'
    // state, counters), the rooms, the kept policy, the promotion caches written there.
    p.folders.push_back(dirs.root(StorageDir::App));
    // The maker's shared folders: the promotion caches this game wrote there, its entry of the
    // installed-games registry, and the vendor identifier's key.
    for (const char* cache : {promotion::MoreGamesApp::kCacheDir, promotion::InterstitialAds::kCacheDir})
        p.folders.push_back(at(StorageDir::Documents, cache));
    for (StorageDir dir : {StorageDir::Documents, StorageDir::User}) {
        p.entries.push_back({at(dir, promotion::StorageInstalledGames::FILE), settings::kGameKey});
        p.files.push_back(at(dir, promotion::StorageInstalledGames::PROBE));
    }
    p.files.push_back(at(StorageDir::User, platform::DesktopNativeExtension::KEY_FILE));
    std::erase_if(p.folders, [](const auto& f) { return f.empty(); });
    std::erase_if(p.files, [](const auto& f) { return f.empty(); });
    std::erase_if(p.entries, [](const auto& e) { return e.record.empty(); });
    return p;
}

void ForgetEverything::forget() {
    platform::ErasePlan erase = plan();
    platform::Context::current().app().startOver([erase] { platform::erase(erase); });
}

std::shared_ptr<ForgetAsk> ForgetAsk::ask() {
    auto* stage = platform::currentStage();
    if (!stage || stage->getChildByName(kName)) return nullptr;
    if (auto& mc = BasicMC::mc()) mc->letGo();
    auto question = platform::Library::current().createAs<ForgetAsk>("ForgetAsk");
    if (!question) throw platform::LibraryError("ForgetAsk must be the forget button's question");
    question->name = kName;
    // Above the game and the settings corner, beneath the native layer's views.
    stage->addChild(question);
    question->setAlpha(0);
    platform::TweenVars v;
    v.alpha = 1;
    platform::Tween::to(question, 0.2, v);
    return question;
}

void ForgetAsk::constructed() {
    localization::LocalizationGAMETITLE::INS().writeInto(*this, "txt",
                                                         localization::LocalizationGAMETITLE::IDS_TR_FORGET_ASK, 2);
    for (bool yes : {true, false}) {
        auto button = child<platform::DisplayObjectContainer>(yes ? "yes" : "no");
        if (!button) throw platform::LibraryError("ForgetAsk needs yes and no");
        button->buttonMode = true;
        std::weak_ptr<ForgetAsk> weak = std::static_pointer_cast<ForgetAsk>(shared_from_this());
        button->addEventListener(platform::MouseEvent::CLICK, [weak, yes](platform::Event&) {
            if (auto self = weak.lock()) self->answer(yes);
        });
    }
}

void ForgetAsk::answer(bool yes) {
    auto keep = shared_from_this();
    auto* host = parent();
    if (!host) return;  // answered already
    host->removeChild(this);
    if (yes) ForgetEverything::forget();
}

}  // namespace game
