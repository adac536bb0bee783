// The show screen's camera, played on the headless host: the picture kept is the room the screen
// shows, without its buttons; a second picture never takes the first one's place; a folder that
// cannot be written gives the card that says so, and the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Settings.h"
#include "game/GameClasses.h"
#include "platform/display/MovieClip.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/ImageCodec.h"
#include "platform/services/FakeAdsBridge.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/utils/Path.h"

namespace fs = std::filesystem;

namespace {

class RoomPictureTest : public ::testing::Test {
protected:
    RoomPictureTest() {
        std::string templ = (fs::temp_directory_path() / "cosy-pictures-test-XXXXXX").string();
        if (char* made = mkdtemp(templ.data())) base = made;
    }
    ~RoomPictureTest() override {
        ::unsetenv("COSY_PICTURES_DIR");
        host.reset();
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }

    // The game offline (nothing listens on the discard port), its pictures kept in `folder`.
    void start(const fs::path& folder) {
        ::setenv("COSY_PICTURES_DIR", folder.c_str(), 1);
        game::registerGameClasses();
        platform::HostOptions options;
        options.assetsDir = settings::kAssetsDir;
        host = std::make_unique<platform::HeadlessHost>(options);
        storage = std::make_unique<platform::TempStorage>();
        auto ads = std::make_shared<platform::FakeAdsBridge>();
        ads->supported = false;
        platform::AdsBridge::install(ads);
        privacy::PrivacyPolicy::INS().consentBase = "http://127.0.0.1:9/consent/";
        promotion::Path::setBase("http://127.0.0.1:9/promo/");
        host->host().start();
    }
    // Into the bedroom, a wallpaper, a floor and a bed, then the show screen with its buttons in place.
    void furnishAndShow() { run(R"(
        wait 420
        click @titleMc.playBtn
        wait 125
        click @selectBar.d1
        wait 50
        click @bar1.houseBtn
        click @bar1.houseBar.d2
        wait 20
        down 640 384
        move 640 240
        up 640 240
        click @bar1.houseBar.d4
        wait 20
        down 640 384
        move 640 623
        up 640 623
        click @bar1.furnitureBtn
        click @bar1.furnitureBar.d10
        wait 20
        click @s.showBtn
        wait 75
    )"); }

    void run(const std::string& text) {
        std::istringstream script(text);
        std::ostringstream err;
        ASSERT_EQ(host->runScript(script, err), 0) << err.str();
    }
    platform::MovieClip& main() {
        return static_cast<platform::MovieClip&>(*host->host().stage().getChildByName("main"));
    }
    std::vector<fs::path> pictures(const fs::path& folder) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    static platform::BitmapDataPtr decode(const fs::path& path) {
        auto bytes = platform::readFile(path);
        if (!bytes) return nullptr;
        return platform::decodeImage(*bytes).bitmap;
    }
    static int channelDiff(std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return d;
    }

    fs::path base;
    std::unique_ptr<platform::HeadlessHost> host;
    std::unique_ptr<platform::TempStorage> storage;
};

TEST_F(RoomPictureTest, TheCameraKeepsTheShowScreensRoomWithoutButtonsAndNeverOverAnEarlierOne) {
    fs::path folder = base / "my pictures";
    start(folder);
    furnishAndShow();
    ASSERT_EQ(main().currentFrame(), 6);
    fs::path shown = base / "shown.png";
    run("screenshot " + shown.string() + "\nclick @savePictureBtn\nwait 2");
    EXPECT_TRUE(main().getChildByName("cameraFlash")) << "the flash says it worked";
    run("wait 30\nclick @savePictureBtn\nwait 30");
    EXPECT_FALSE(main().getChildByName("cameraFlash"));

    auto kept = pictures(folder);
    ASSERT_EQ(kept.size(), 2u) << "one picture a press, the second beside the first";
    for (auto& p : kept) {
        EXPECT_EQ(p.extension(), ".png");
        EXPECT_EQ(p.filename().string().rfind(std::string(settings::kGameName) + " 20", 0), 0u) << p;
    }
    auto picture = decode(kept[0]), screen = decode(shown);
    ASSERT_TRUE(picture && screen);
    ASSERT_EQ(picture->width(), 1280);
    ASSERT_EQ(picture->height(), 768);
    ASSERT_EQ(screen->width(), 1280);
    ASSERT_EQ(screen->height(), 768);

    // Where the buttons stand the picture shows the room behind them; everywhere else it is the
    // screen's room pixel for pixel (up to the rounding of edges drawn two ways).
    std::vector<platform::Rectangle> buttons;
    for (const char* name : {"savePictureBtn", "moreBtn", "replayBtn", "showPrevBtn", "backSpeaker"}) {
        auto b = main().getChildByName(name);
        ASSERT_TRUE(b) << name;
        auto r = b->getBounds(&host->host().stage());
        buttons.push_back({r.x - 4, r.y - 4, r.width + 8, r.height + 8});
        long sum = 0, n = 0;
        for (int y = int(r.y); y < int(r.bottom()); ++y)
            for (int x = int(r.x); x < int(r.right()); ++x, ++n)
                sum += channelDiff(picture->getPixel32(x, y), screen->getPixel32(x, y));
        EXPECT_GT(double(sum) / n, 15) << name << " is in the picture";
    }
    long compared = 0, off = 0, total = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1280; ++x) {
            bool underButton = std::any_of(buttons.begin(), buttons.end(), [&](auto& r) { return r.contains(x, y); });
            if (underButton) continue;
            int d = channelDiff(picture->getPixel32(x, y), screen->getPixel32(x, y));
            ++compared;
            total += d;
            off += d > 24;
        }
    EXPECT_LT(double(total) / compared, 0.5) << "mean difference per pixel";
    EXPECT_LT(off, compared / 1000) << "pixels clearly different";
}

TEST_F(RoomPictureTest, AFolderThatCannotBeWrittenGivesTheGentleCardAndTheGameGoesOn) {
    // A file stands where the folder would be made: no one, not even the superuser, can write there.
    fs::path blocker = base / "not a folder";
    ASSERT_TRUE(platform::writeFile(blocker, std::string_view("x")));
    start(blocker / "Cosy Rooms");
    furnishAndShow();
    run("click @savePictureBtn\nwait 5");
    EXPECT_TRUE(main().getChildByName("pictureFailed")) << "the card that says it did not work";
    EXPECT_FALSE(main().getChildByName("cameraFlash"));
    run("wait 100");
    EXPECT_FALSE(main().getChildByName("pictureFailed")) << "it fades by itself";
    run("click @showPrevBtn\nwait 80");
    EXPECT_EQ(main().currentFrame(), 4) << "back in the room";
}

}  // namespace
