// The game's main timeline holds its preloader until the consent forms close, then counts it and
// starts the title; the gate hides the preloader clip while the service's forms are shown.
#include <gtest/gtest.h>

#include "../ConsentFixture.h"
#include "game/GameClasses.h"
#include "game/Main.h"
#include "platform/display/TextField.h"
#include "platform/media/Sound.h"

namespace {

class NoAudio : public platform::AudioBackend {
public:
    void* load(const std::vector<unsigned char>&, double& lengthMs) override {
        lengthMs = 1000;
        return this;
    }
    void release(void*) override {}
    int play(void*, double, double, int) override { return 1; }
    void stop(int) override {}
    void stopAll() override {}
};

class PreloaderGate : public ::testing::Test {
protected:
    platform::Context ctx;
    platform::TempStorage storage;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<consent_test::ScriptedService> service = std::make_shared<consent_test::ScriptedService>();
    std::shared_ptr<platform::FakeAdvertisingId> adId = std::make_shared<platform::FakeAdvertisingId>();
    std::shared_ptr<game::Main> main;

    PreloaderGate() {
        ctx.set<platform::Stage>(stage);
        game::registerGameClasses();
        platform::Library::current().load(settings::kAssetsDir);
        auto* st = stage.get();
        ctx.runtime().setTimelineAdvance([st] { platform::advanceTimelines(*st); });
        platform::AudioBackend::install(std::make_shared<NoAudio>());
        adId->supported = false;
        platform::AdvertisingIdService::install(adId);
        privacy::PrivacyPolicy::INS().setTransport(service);
        main = platform::Library::current().createAs<game::Main>("Main");
        main->name = "main";
        stage->addChildAt(main, 0);
    }
    void frames(int n) {
        ctx.runFrames(n);
    }
    std::shared_ptr<platform::MovieClip> bar() { return main->child<platform::MovieClip>("bar_content"); }
    std::string percent() {
        auto txt = bar()->child<platform::TextField>("Loader_txt");
        return txt ? txt->text() : "(no Loader_txt on frame " + std::to_string(bar()->currentFrame()) + ")";
    }
};

}  // namespace

TEST_F(PreloaderGate, TheTitleWaitsForTheFormsToClose) {
    frames(2);  // the identifier's outcome, then the consent component asks for its script
    ASSERT_EQ(service->scriptRequests().size(), 1u);
    service->answer(
        "onStart:'int_seen=1;' popup_group:{ p:{ btn_ok:{text:'OK', onPress:'int_agree=1; goto=game;'} } }");
    EXPECT_FALSE(bar()->visible());  // the forms are shown instead of the preloader
    int rate = ctx.runtime().frameRate();
    frames(20 * rate);  // far past the 5-second timer: the forms are still open
    EXPECT_EQ(main->currentFrame(), 1);
    EXPECT_EQ(main->frameLoaded, 0);  // not one preloader frame counted

    auto ok = std::dynamic_pointer_cast<platform::DisplayObject>(privacy::CtrlEU::INS()->findElement("btn_ok"));
    ASSERT_TRUE(ok);
    auto b = ok->getBounds(stage.get());
    stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_TRUE(bar()->visible());
    EXPECT_EQ(bar()->currentFrame(), 1);
    frames(rate);  // counting now: one second of five
    EXPECT_EQ(percent(), "20%");
    EXPECT_EQ(main->currentFrame(), 1);
    frames(4 * rate);  // five seconds' worth of frames: the bar is full
    EXPECT_EQ(percent(), "100%");
    EXPECT_EQ(main->currentFrame(), 1);
    frames(rate + 3);  // the once-a-second check starts the title
    EXPECT_EQ(main->currentFrame(), 2);
}
