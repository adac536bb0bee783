// A grown-up forgets everything from the settings corner: after an answered run and a restart, the
// forget button (past the grown-up gate and its question) erases what the game keeps and starts it
// over in the same host as on a first start.
#include <gtest/gtest.h>
#include <StandIn.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/host/HeadlessHost.h"
#include "platform/storage/Files.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/StorageInstalledGames.h"
#include "platform/services/NativeExtension.h"

namespace fs = std::filesystem;

namespace {

struct DataHome {
    DataHome() {
        std::string templ = (fs::temp_directory_path() / "forget-XXXXXX").string();
        path = mkdtemp(templ.data());
        setenv("COSY_DATA_HOME", path.c_str(), 1);
    }
    ~DataHome() {
        unsetenv("COSY_DATA_HOME");
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

bool findRating(platform::HeadlessHost& host) {
    platform::Point at;
    return host.host().findByPath("ratingDialog", at);
}

void play(platform::HeadlessHost& host, const std::string& lines) {
    std::istringstream script(lines);
    std::ostringstream err;
    ASSERT_EQ(host.runScript(script, err), 0) << err.str();
}

// The key the vendor identifier is made with: a new one is a new identity.
std::optional<std::string> vendorKey(const fs::path& home) {
    std::ifstream in(home / "marlowby-games" / "user" / platform::DesktopNativeExtension::KEY_FILE, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in || !bytes.empty() ? std::optional(bytes) : std::nullopt;
}

TEST(Forget, TheForgetButtonErasesWhatTheGameKeepsAndStartsOverAsOnAFirstStart) {
    DataHome home;
    standin::StandIn standIn;
    game::registerGameClasses();
    platform::HostOptions options;
    options.assetsDir = settings::kAssetsDir;
    // Another game of the maker's has its entry in the shared registry: that entry stays.
    const fs::path shared = home.path / "marlowby-games" / "user" / promotion::StorageInstalledGames::FILE;
    std::optional<std::string> before;
    {
        // An answered run: the consent service settles at once, as a parent's answers would.
        platform::HeadlessHost host(options);
        privacy::PrivacyPolicy::INS().consentBase = standIn.consentBase();
        standIn.answer("consent/script",
                       "btnMainConsent.scaleX:'0', onStart:' int_callback=1; int_iba=1; int_age=30; int_agree=1; "
                       "goto=game;'",
                       "text/plain; charset=utf-8");
        host.host().start();
        play(host, "wait 450\nquit\n");
    }
    ASSERT_TRUE(platform::writeTextRecord(shared, *platform::readTextRecord(shared) + ",otherGameKey"));
    platform::HeadlessHost host(options);  // the restart: offline now, the answers kept
    host.host().start();
    // The second start asks for a rating; later.
    play(host, "wait 450\nclick @ratingDialog.later\nwait 5\n");
    ASSERT_EQ(privacy::PrivacyPolicy::INS().getGlobalValue("int_agree").toNumber(), 1) << "the answers came back";
    before = vendorKey(home.path);
    ASSERT_TRUE(before);

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto erased = fs::file_time_type::clock::now();
    // A child's tap shows the gate; a grown-up passes it and is asked; yes forgets.
    play(host, "click @btnForget\nwait 5\ngrownup\nwait 10\nclick @forgetAsk.yes\nwait 2\n");
    EXPECT_FALSE(host.host().stage().getChildByName("forgetAsk"));
    play(host, "wait 450\n");

    // Started over: no old answer, a new device identity, every file the game keeps made anew.
    EXPECT_TRUE(privacy::PrivacyPolicy::INS().getGlobalValue("int_agree").isNull());
    auto after = vendorKey(home.path);
    ASSERT_TRUE(after);
    EXPECT_NE(*after, *before);
    EXPECT_FALSE(host.host().stage().getChildByName("nativeLayer")->visible() &&
                 findRating(host)) << "a first start asks for no rating";
    for (const auto& entry : fs::recursive_directory_iterator(home.path)) {
        if (!entry.is_regular_file() || entry.path() == shared) continue;
        EXPECT_GE(entry.last_write_time(), erased) << entry.path() << " was kept from before";
    }
    auto registry = platform::readTextRecord(shared);
    ASSERT_TRUE(registry);
    EXPECT_NE(registry->find("otherGameKey"), std::string::npos) << *registry;
}

}  // namespace
