#include "game/ForgetEverything.h"

#include "Settings.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/services/NativeExtension.h"
#include "platform/storage/StorageDirs.h"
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
    if (!stage) return nullptr;
    // Above the game and the settings corner, beneath the native layer's views.
    return show<ForgetAsk>(*stage, "ForgetAsk");
}

void ForgetAsk::constructed() {
    localization::LocalizationGAMETITLE::INS().writeInto(*this, "txt",
                                                         localization::LocalizationGAMETITLE::IDS_TR_FORGET_ASK, 2);
    listenForAnswers("ForgetAsk");
}

void ForgetAsk::answered(bool yes) {
    if (yes) ForgetEverything::forget();
}

}  // namespace game
