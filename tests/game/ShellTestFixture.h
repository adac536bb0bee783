#pragma once
// The whole game on a virtual clock: the real asset library, a stage with the main timeline, a
// consent service and a promotion service that cannot be reached (the gate settles on its
// fallback), no advertising identifier, a scripted ads bridge (unsupported unless the fixture is
// made with ads), a scripted rating service, and an audio output that records what it is told.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Settings.h"
#include "game/BasicMC.h"
#include "game/GameClasses.h"
#include "game/Main.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/media/Sound.h"
#include "platform/services/AdvertisingId.h"
#include "platform/services/FakeAdsBridge.h"
#include "platform/services/RatingPrompt.h"
#include "platform/storage/TempStorage.h"
#include "privacy/ConsentTransport.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/QuillFen.h"
#include "promotion/utils/Path.h"

namespace shell_test {

// Answers every request with a connection failure on the next frame, as a device offline would.
class OfflineConsent : public privacy::ConsentTransport {
    struct Call : Pending {
        bool aborted = false;
        void abort() override { aborted = true; }
    };

public:
    std::shared_ptr<Pending> get(const std::string&, OnText, OnError onError) override {
        auto call = std::make_shared<Call>();
        platform::Runtime::current().post([call, onError] {
            if (!call->aborted) onError("Couldn't connect to server");
        });
        return call;
    }
};

// Keeps a list of playbacks; "live" ones are those neither stopped nor cut by stopAll.
class RecordingAudio : public platform::AudioBackend {
public:
    struct Play {
        int id;
        double startMs;
        int loops;
    };
    std::vector<Play> plays;
    std::vector<int> stops;
    int stopAlls = 0;
    std::set<int> live;

    void* load(const std::vector<unsigned char>& bytes, double& lengthMs) override {
        if (bytes.empty()) return nullptr;
        lengthMs = 60000;
        return this;
    }
    void release(void*) override {}
    int play(void*, double, double startMs, int loops) override {
        int id = next_++;
        plays.push_back({id, startMs, loops});
        live.insert(id);
        return id;
    }
    void stop(int id) override {
        stops.push_back(id);
        live.erase(id);
    }
    void stopAll() override {
        ++stopAlls;
        live.clear();
    }

private:
    int next_ = 1;
};

class ShellFixture : public ::testing::Test {
protected:
    explicit ShellFixture(bool adsSupported = false) {
        ctx.set<platform::Stage>(stage);
        bridge->supported = adsSupported;
        platform::AdsBridge::install(bridge);
        platform::RatingPromptService::install(rating);
        game::registerGameClasses();
        platform::Library::current().load(settings::kAssetsDir);
        auto* st = stage.get();
        ctx.runtime().setTimelineAdvance([st] { platform::advanceTimelines(*st); });
        platform::AudioBackend::install(audio);
        adId->supported = false;
        platform::AdvertisingIdService::install(adId);
        privacy::PrivacyPolicy::INS().setTransport(std::make_shared<OfflineConsent>());
        // The promotion service is offline too: nothing listens on the discard port.
        promotion::Path::setBase("http://127.0.0.1:9/promo/");
        main = platform::Library::current().createAs<game::Main>("Main");
        main->name = "main";
        stage->addChildAt(main, 0);
    }

    void frames(int n) {
        ctx.runFrames(n);
    }
    void seconds(double s) { frames(static_cast<int>(s * ctx.runtime().frameRate() + 0.5)); }

    // An object by its dotted name path below the main timeline ("s.showBtn").
    platform::DisplayObjectPtr find(const std::string& path) const {
        platform::DisplayObjectPtr at = main;
        std::istringstream parts(path);
        std::string name;
        while (at && std::getline(parts, name, '.')) {
            auto* c = dynamic_cast<platform::DisplayObjectContainer*>(at.get());
            at = c ? c->getChildByName(name) : nullptr;
        }
        return at;
    }
    platform::Point centre(const platform::DisplayObject& o) const {
        auto b = o.getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void click(const std::string& path) {
        auto o = find(path);
        ASSERT_TRUE(o) << path;
        auto p = centre(*o);
        stage->pointerDown(p.x, p.y);
        stage->pointerUp(p.x, p.y);
    }

    // ---- the roads through the game ----

    // From the preloader to the title; fails when the game does not start.
    void startGame() {
        for (int i = 0; i < 400 && main->currentFrame() == 1; ++i) frames(1);
        ASSERT_EQ(main->currentFrame(), 2);
    }
    void toChooser() {
        click("titleMc.playBtn");
        frames(1);
    }
    // Chooses a room (on the chooser or over a room) and waits for its bars to slide in.
    void chooseRoom(int room) {
        click("selectBar.d" + std::to_string(room));
        seconds(1.6);
    }
    // Creates the item of one thumbnail from one category bar of the current room.
    void addItem(int room, const std::string& category, int entry) {
        std::string set = room == 1 ? "_barMc.bar1." : "_barMc.bar2.";
        click(set + category + "Btn");
        click(set + category + "Bar.d" + std::to_string(entry));
        seconds(0.6);
    }
    void toShowScreen() {
        click("s.showBtn");
        seconds(0.6);
    }
    // Waits until the show screen's buttons stand in place and its two-second timer has fired.
    void showButtonsIn() { seconds(2.0); }
    void backToRoom() {
        click("showPrevBtn");
        seconds(0.6 + 1.6);
    }
    void replay() {
        click("replayBtn");
        seconds(0.6);
    }
    void backToChooserOverRoom() {
        click("s.prevBtn");
        seconds(0.6);
    }

    platform::Context ctx;
    platform::TempStorage storage;
    platform::LogCapture log;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::shared_ptr<platform::FakeAdvertisingId> adId = std::make_shared<platform::FakeAdvertisingId>();
    std::shared_ptr<platform::FakeAdsBridge> bridge = std::make_shared<platform::FakeAdsBridge>();
    std::shared_ptr<platform::FakeRatingPrompt> rating = std::make_shared<platform::FakeRatingPrompt>();
    std::shared_ptr<game::Main> main;
};

}  // namespace shell_test
