// The game's side panel and show screen open the promotion surfaces with the stand-in's data: the
// more-games screen lists its games and a row opens the store past the grown-up gate and is reported; the show screen's
// first visit shows the house interstitial, whose close gives the game back.
#include <StandIn.h>

#include "ShellTestFixture.h"
#include "game/LeaveUi.h"
#include "game/Main.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "promotion/QuillFen.h"
#include "promotion/utils/Path.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/View.h"

namespace {

class SurfacesFlow : public shell_test::ShellFixture {
protected:
    explicit SurfacesFlow(bool adsSupported = false) : ShellFixture(adsSupported) {
        platform::AddressOpener::install(opener);
        promotion::Path::setBase(standIn.promoBase());
    }
    // Frames of the game, each giving a transfer in flight a frame's time, as on a device.
    void play(double s) {
        for (int i = 0, n = int(s * 30 + 0.5); i < n; ++i) {
            ctx.runtime().waitForOutsideWork(33);
            frames(1);
        }
    }
    void press(const platform::DisplayObject& o) {
        auto p = centre(o);
        stage->pointerDown(p.x, p.y);
        frames(1);
        stage->pointerUp(p.x, p.y);
    }
    std::size_t requests(const std::string& route) { return standIn.log(route).size(); }

    standin::StandIn standIn;
    std::shared_ptr<platform::RecordingAddressOpener> opener = std::make_shared<platform::RecordingAddressOpener>();
};

TEST_F(SurfacesFlow, SidePanelMoreGamesAndTheShowScreensHouseInterstitial) {
    startGame();
    play(1);
    ASSERT_EQ(requests("promo/getAuth/index"), 1u);
    toChooser();
    chooseRoom(1);
    click("s.moreBtn");
    play(1.5);
    auto& s = promotion::QuillFen::state();
    ASSERT_TRUE(s.moreGames);
    auto& view = s.moreGames->view();
    ASSERT_TRUE(view.isOpen());
    EXPECT_EQ(s.moreGames->shownList().size(), 12u);  // the stand-in's more-games list
    const auto& row = view.rows()[1];
    ASSERT_TRUE(row.clip->visible());
    std::string market = s.moreGames->find(row.key)->market_url;
    press(*row.clip);
    play(0.5);
    EXPECT_TRUE(opener->opened.empty()) << "the row shows the grown-up gate";
    EXPECT_EQ(requests("promo/sendData/moreappsClick"), 0u);
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    play(0.5);
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], market);
    EXPECT_EQ(requests("promo/sendData/moreappsClick"), 1u);
    press(*view.skin()->child<platform::DisplayObjectContainer>("mcHead")->getChildByName("btnClose"));
    EXPECT_FALSE(view.isOpen());

    int room = main->currentFrame();
    toShowScreen();
    for (int i = 0; i < 150 && !(s.interstitial && s.interstitial->onScreen()); ++i) play(0.1);
    ASSERT_TRUE(s.interstitial);
    ASSERT_TRUE(s.interstitial->onScreen());
    EXPECT_FALSE(main->visible());  // behind the snapshot
    play(1.5);
    press(*s.interstitial->closeHolder());
    play(2);
    EXPECT_FALSE(s.interstitial->onScreen());
    EXPECT_TRUE(main->visible());
    EXPECT_EQ(requests("promo/sendData/interstitialImpression"), 1u);
    ASSERT_TRUE(find("showPrevBtn"));
    backToRoom();
    EXPECT_EQ(main->currentFrame(), room);  // the room again: the game goes on
}

// Back and menu while a panel of the overlay stands over the more-games screen are the panel's: the
// screen beneath stays open and is there again once the panel has gone; then back closes it.
TEST_F(SurfacesFlow, KeysOverAPanelOnTheMoreGamesScreenAreThePanels) {
    startGame();
    toChooser();
    chooseRoom(1);
    play(5);  // past the first seconds of the run, when the background raises no panel
    click("s.moreBtn");
    play(1.5);
    auto& view = promotion::QuillFen::state().moreGames->view();
    ASSERT_TRUE(view.isOpen());
    auto& ui = *main->leaveui;
    auto& app = ctx.app();
    app.deactivate();
    app.activate();
    frames(1);
    ASSERT_TRUE(ui.resumeOn);
    int dismissed = 0;
    promotion::QuillFen::DISPACHER().addEventListener(promotion::QuillFen::MOREAPPS_DISMISSED,
                                                      [&](platform::Event&) { ++dismissed; });
    for (auto key : {platform::Key::Back, platform::Key::Menu}) {
        app.keyDown(key);
        frames(1);
        EXPECT_TRUE(view.isOpen());
        EXPECT_TRUE(ui.getChildByName("leave_ui")->visible());
    }
    auto leave = ui.child<platform::DisplayObjectContainer>("leave_ui");
    press(*leave->getChildByName("leaveui_no"));
    frames(1);
    EXPECT_FALSE(ui.stage());
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(dismissed, 0);
    app.keyDown(platform::Key::Back);
    EXPECT_FALSE(view.isOpen());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(ui.stage()) << "the key that closed the screen goes no further";
    EXPECT_FALSE(app.quitRequested());
}

// A house interstitial that comes up over an open leave panel hides the panel with the game; back
// or a trip to the background then shows its panel above the interstitial, not hidden behind it.
TEST_F(SurfacesFlow, APanelAskedForOverTheHouseInterstitialShowsAboveIt) {
    startGame();
    toChooser();
    chooseRoom(1);
    play(5);
    auto& s = promotion::QuillFen::state();
    auto& ui = *main->leaveui;
    auto& app = ctx.app();
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "back key");
        click("s.showBtn");
        frames(3);
        app.keyDown(platform::Key::Back);  // during the room's slide-out
        ASSERT_TRUE(ui.visible());
        for (int i = 0; i < 150 && !(s.interstitial && s.interstitial->onScreen()); ++i) play(0.1);
        ASSERT_TRUE(s.interstitial->onScreen());
        EXPECT_FALSE(ui.visible()) << "hidden with the game, in the snapshot";
        if (background) {
            app.deactivate();  // the one the interstitial expected
            app.activate();
            app.deactivate();
            app.activate();
            ASSERT_TRUE(ui.resumeOn);
        } else {
            app.keyDown(platform::Key::Back);
        }
        frames(1);
        EXPECT_TRUE(ui.visible());
        EXPECT_GT(stage->getChildIndex(&ui), stage->getChildIndex(s.interstitial->closeHolder()->parent()));
        press(*s.interstitial->closeHolder());
        play(2);
        EXPECT_FALSE(s.interstitial->onScreen());
        EXPECT_TRUE(ui.visible());
        if (background) {
            press(*ui.getChildByName("resume_ui"));
        } else {
            press(*ui.child<platform::DisplayObjectContainer>("leave_ui")->getChildByName("leaveui_no"));
        }
        frames(1);
        EXPECT_FALSE(ui.stage());
        backToRoom();
        for (int visit = 2; visit <= 3; ++visit) {  // the next house interstitial comes on the 4th visit
            toShowScreen();
            play(2);
            backToRoom();
        }
    }
}

class SurfacesFlowWithAds : public SurfacesFlow {
protected:
    SurfacesFlowWithAds() : SurfacesFlow(true) {}
    bool adServiceOnScreen() const {
        if (stage->getChildByName("loadingMessageAd")) return true;
        for (auto& ad : bridge->interstitialAds)
            if (ad->showing) return true;
        return false;
    }
};

// The show screen left at once, with an interstitial due on the way back: the house interstitial
// and the ad service's never share the screen. Whichever comes first has it, the other is skipped.
TEST_F(SurfacesFlowWithAds, NeverTwoFullScreenAdsAtOnce) {
    startGame();
    toChooser();
    play(3.2);  // the title's interstitial
    bridge->interstitialAds.at(0)->close();
    play(2.2);
    chooseRoom(1);
    auto& s = promotion::QuillFen::state();
    struct Row {
        const char* what;
        double leftAfter;  // seconds on the show screen
        bool houseFirst;
    } rows[] = {
        // The buttons take no tap while they slide in (1.5 s), so the way back never starts before
        // the house interstitial's two seconds are up.
        {"left as soon as its buttons stand in place", 1.6, true},
        {"left just before its house interstitial", 1.8, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        main->chartboostCounter = 0;  // this visit has a house interstitial
        main->admobCounter = 2;       // and the way back is the fourth change
        click("s.showBtn");
        play(0.5 + row.leftAfter);
        ASSERT_EQ(main->currentFrame(), 6);
        click("showPrevBtn");
        bool both = false, house = false, adService = false;
        int houseFrames = 0;
        for (int i = 0; i < 6 * 30; ++i) {
            play(1.0 / 30);
            bool h = s.interstitial && s.interstitial->onScreen(), a = adServiceOnScreen();
            both |= h && a;
            house |= h;
            adService |= a;
            for (auto& ad : bridge->interstitialAds)
                if (ad->showing) ad->close();
            if (h && ++houseFrames == 45) press(*s.interstitial->closeHolder());
        }
        EXPECT_FALSE(both);
        EXPECT_EQ(house, row.houseFirst);
        EXPECT_EQ(adService, !row.houseFirst);
        EXPECT_EQ(main->currentFrame(), 4) << "back in the room";
    }
}

}  // namespace
