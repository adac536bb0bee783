// The leave/resume overlay in the running game: which deactivations raise the resume panel, the
// keys, the sound, the banners, and the flow a child meets on the title.
#include <gtest/gtest.h>

#include "ShellTestFixture.h"
#include "game/LeaveUi.h"
#include "privacy/CtrlEU.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/View.h"
#include "promotion/construct/Banner.h"

using game::LeaveUi;
using promotion::QuillFen;
using shell_test::ShellFixture;

namespace {

// A consent service whose script is one form that waits for its button; every other request fails.
class OneFormConsent : public privacy::ConsentTransport {
    struct Call : Pending {
        bool aborted = false;
        void abort() override { aborted = true; }
    };

public:
    std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError onError) override {
        auto call = std::make_shared<Call>();
        bool script = url.find("application_id") != std::string::npos;
        platform::Runtime::current().post([call, script, onText, onError] {
            if (call->aborted) return;
            if (script)
                onText("btnMainConsent.scaleX:'0', popup_group:{ popup_ok:{ btn_ok:{text:'OK', x:'0', y:'0', "
                       "onPress:'int_callback=1; int_iba=0; int_agree=1; goto=game;'} } }");
            else
                onError("Couldn't connect to server");
        });
        return call;
    }
};

// Adds overlay queries and input helpers to the shell fixture. Tests act through application
// events, keys and taps, then look at the overlay, the live sounds and the recorded events.
class LeaveUiTest : public ShellFixture {
protected:
    explicit LeaveUiTest(bool adsSupported = false) : ShellFixture(adsSupported) {}
    LeaveUi& ui() { return *main->leaveui; }
    bool onStage() const { return main->leaveui->stage() != nullptr; }
    // Needs the overlay on the stage, the overlay visible and the named panel visible, since any
    // one of them alone can hold while the player sees nothing. An unknown name counts as not
    // shown.
    bool panelShown(const char* name) {
        auto p = ui().getChildByName(name);
        return onStage() && ui().visible() && p && p->visible();
    }
    // Any live sound counts as music.
    bool musicPlaying() const { return !audio->live.empty(); }
    std::vector<std::string> events;
    // Call it once per test, after the steps whose events don't matter: a second call would add
    // more listeners and record each event twice.
    void recordEvents() {
        for (const char* type : {LeaveUi::EVENT_RESUME_OPEN, LeaveUi::EVENT_RESUME_CLOSE, LeaveUi::EVENT_LEAVE_OPEN})
            ui().addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); });
    }
    void tapAt(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    // Looks only inside leave_ui. A failed ASSERT leaves this helper but not the calling test,
    // which runs on.
    void pressChild(const std::string& name) {
        auto leave = ui().child<platform::DisplayObjectContainer>("leave_ui");
        auto b = leave->getChildByName(name);
        ASSERT_TRUE(b);
        auto p = centre(*b);
        stage->pointerDown(p.x, p.y);
        stage->pointerUp(p.x, p.y);
    }
};

TEST_F(LeaveUiTest, SizeRatiosPlaceAndTheBannerItAsksFor) {
    EXPECT_EQ(ui().overlayWidth(), 1216);
    EXPECT_EQ(ui().overlayHeight(), 729);
    // The ratios are the overlay size over the 800 x 480 design: 1216 / 800 and 729 / 480.
    EXPECT_DOUBLE_EQ(ui().widthRatio(), 1.52);
    EXPECT_DOUBLE_EQ(ui().heightRatio(), 1.51875);
    EXPECT_FALSE(onStage());
    EXPECT_FALSE(ui().visible());

    struct Given {
        int w, h, wantW, wantH;
    };
    // A size of 0 is filled in from the other side at 5:3, so 1000 gives a height of 600 and 300
    // gives a width of 500. When both are given they are kept, even if the shape differs.
    for (auto g : {Given{1000, 0, 1000, 600}, Given{0, 300, 500, 300}, Given{500, 500, 500, 500}}) {
        auto other = LeaveUi::create(stage.get(), {}, g.w, g.h);
        EXPECT_EQ(other->overlayWidth(), g.wantW);
        EXPECT_EQ(other->overlayHeight(), g.wantH);
    }

    startGame();
    ctx.app().deactivate();
    EXPECT_TRUE(ui().visible());
    // The overlay is centred: on a 1280 x 768 stage, (1280 - 1216) / 2 is 32 and (768 - 729) / 2
    // is 19.5.
    EXPECT_DOUBLE_EQ(ui().x(), 32);
    EXPECT_DOUBLE_EQ(ui().y(), 19.5);
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), &ui()) << "above everything";
    ASSERT_TRUE(QuillFen::state().params);
    auto b = *QuillFen::state().params;
    EXPECT_EQ(b.type, "horizontal");
    EXPECT_EQ(QuillFen::state().bannerHost.lock().get(), &ui());
    double wr = 1.52, hr = 1.51875;
    // The banner's place is given in design units and scaled per axis, so x is 206 * 1.52 =
    // 313.12.
    EXPECT_DOUBLE_EQ(b.x, 206 * wr);
    EXPECT_DOUBLE_EQ(b.y, 300 * hr);
    EXPECT_DOUBLE_EQ(b.width, 386 * wr);
    EXPECT_DOUBLE_EQ(b.height, 148 * hr);
    // The content has its own 780 x 300 layout. It is first shrunk to the 386 x 148 banner and
    // then scaled with the overlay: 20 * 386 / 780 * 1.52 is about 15.04.
    EXPECT_DOUBLE_EQ(b.cont_x, 20 * (386.0 / 780) * wr);
    EXPECT_DOUBLE_EQ(b.cont_y, 20 * (148.0 / 300) * hr);
    EXPECT_DOUBLE_EQ(b.cont_width, 742 * (386.0 / 780) * wr);
    EXPECT_DOUBLE_EQ(b.cont_height, 264 * (148.0 / 300) * hr);
    // The thumbnail has a single size, which follows the horizontal factors.
    EXPECT_DOUBLE_EQ(b.thumb_size, 242 * (386.0 / 780) * wr);
    // The panels fill the overlay: the design's 800 x 480 card at the overlay's size.
    auto card = ui().getChildByName("resume_ui");
    EXPECT_DOUBLE_EQ(card->scaleX(), 1.52);
    EXPECT_DOUBLE_EQ(card->scaleY(), 1.51875);
}

TEST_F(LeaveUiTest, ExpectedDeactivationsRaiseNoPanelAndAStoreVisitUsesUpOne) {
    recordEvents();
    frames(10);
    ctx.app().deactivate();  // the first five seconds of start-up
    // backgroundMode follows every deactivation here, while resumeOn is set only by one that
    // raises the panel.
    EXPECT_TRUE(ui().backgroundMode);
    EXPECT_FALSE(ui().resumeOn);
    ctx.app().activate();
    EXPECT_FALSE(ui().backgroundMode);

    startGame();
    main->preloaderActive = true;  // an interstitial is being asked for
    ctx.app().deactivate();
    ctx.app().activate();
    EXPECT_FALSE(onStage());
    main->preloaderActive = false;

    // A promotion click takes the player to a store: that trip raises nothing, the next one does.
    QuillFen::DISPACHER().dispatchEvent(QuillFen::BANNER_CLICKED);
    ctx.app().deactivate();
    EXPECT_FALSE(ui().resumeOn);
    EXPECT_FALSE(main->quillfenInterstitial) << "the expected deactivation is used up";
    ctx.app().activate();
    ctx.app().deactivate();
    EXPECT_TRUE(ui().resumeOn);
    EXPECT_TRUE(panelShown("resume_ui"));
    EXPECT_FALSE(panelShown("leave_ui"));
    // Recording began before the first deactivation, so a single entry also proves that the
    // earlier ones sent nothing.
    EXPECT_EQ(events, std::vector<std::string>{LeaveUi::EVENT_RESUME_OPEN});
}

TEST_F(LeaveUiTest, ResumePanelStopsTheSoundWaitsForItsTapAndHoldsTheStart) {
    // Behind the resume panel the game does not start, even in the foreground.
    frames(160);
    ASSERT_FALSE(main->preloaderActive);  // past the five seconds, consent settled
    ctx.app().deactivate();
    ctx.app().activate();
    frames(300);
    EXPECT_EQ(main->currentFrame(), 1);
    tapAt(640, 384);
    startGame();

    recordEvents();
    ASSERT_TRUE(musicPlaying());
    ctx.app().deactivate();
    EXPECT_FALSE(musicPlaying());
    tapAt(640, 384);  // a tap the system still hands over while the app is in the background
    EXPECT_TRUE(panelShown("resume_ui")) << "only a tap in the foreground resumes";
    EXPECT_FALSE(musicPlaying());
    ctx.app().activate();
    frames(30);
    EXPECT_TRUE(ui().resumeOn) << "activation alone does not resume";
    EXPECT_FALSE(musicPlaying());
    tapAt(5, 760);  // the dimmed edge of the panel is the panel too
    EXPECT_FALSE(onStage());
    EXPECT_FALSE(ui().resumeOn);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{LeaveUi::EVENT_RESUME_OPEN, LeaveUi::EVENT_RESUME_CLOSE}));
}

TEST_F(LeaveUiTest, KeysOpenTheLeavePanelOrStopTheSound) {
    startGame();
    recordEvents();
    struct Case {
        platform::Key key;
        bool opensLeave, stopsSound;
    };
    for (auto c : {Case{platform::Key::Menu, true, false}, Case{platform::Key::Search, false, false},
                   Case{platform::Key::Other, false, true}, Case{platform::Key::Back, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        main->activateSound(true);
        events.clear();
        ctx.app().keyDown(c.key);
        EXPECT_FALSE(ctx.app().quitRequested()) << "back does not close the app";
        EXPECT_EQ(panelShown("leave_ui"), c.opensLeave);
        EXPECT_EQ(events.size(), c.opensLeave ? 1u : 0u);
        EXPECT_EQ(musicPlaying(), !c.stopsSound);
        if (c.opensLeave) pressChild("leaveui_no");
        EXPECT_FALSE(onStage());
    }
}

// Before the promotion service starts nothing but the overlay hears back: it opens the leave panel
// and keeps the app from quitting, over the preloader and over the consent forms alike.
TEST_F(LeaveUiTest, BackBeforeThePromotionStartsOpensTheLeavePanelAndNeverQuits) {
    privacy::PrivacyPolicy::INS().setTransport(std::make_shared<OneFormConsent>());
    struct Case {
        const char* when;
        int frames;
        bool formShows;
    } cases[] = {{"the preloader", 1, false}, {"the consent forms", 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        frames(c.frames);
        ASSERT_EQ(main->currentFrame(), 1);
        ASSERT_EQ(privacy::CtrlEU::INS()->showingPopup(), c.formShows);
        ASSERT_FALSE(QuillFen::state().inited);
        ctx.app().keyDown(platform::Key::Back);
        EXPECT_FALSE(ctx.app().quitRequested());
        EXPECT_TRUE(panelShown("leave_ui"));
        pressChild("leaveui_no");
        EXPECT_FALSE(onStage());
    }
    EXPECT_TRUE(privacy::CtrlEU::INS()->showingPopup()) << "the form waits for its answer";
}

// The more-games screen hears back first: back closes it and the leave panel stays shut; the next
// back, with the screen gone, opens the panel.
TEST_F(LeaveUiTest, BackOverTheMoreGamesScreenClosesItAndOnlyTheNextOneOpensTheLeavePanel) {
    startGame();
    ASSERT_TRUE(QuillFen::takeAnswer("getAuth/index", R"({"success": true, "moreapps": {"total": 1, "games": [
        {"campaign_id": 1, "id_game": 2, "title": "A Game", "icon_url": "http://127.0.0.1:9/a.png",
         "market_url": "http://127.0.0.1:9/a"}]}})"));
    auto& more = *QuillFen::state().moreGames;
    click("titleMc.moreBtn");
    ASSERT_TRUE(more.isFrontmost());
    ctx.app().keyDown(platform::Key::Back);
    EXPECT_FALSE(more.view().isOpen());
    EXPECT_FALSE(onStage());
    EXPECT_FALSE(ctx.app().quitRequested());
    ctx.app().keyDown(platform::Key::Back);
    EXPECT_TRUE(panelShown("leave_ui"));
    EXPECT_FALSE(ctx.app().quitRequested());
}

TEST_F(LeaveUiTest, BackOverTheResumePanelThenNoLeavesTheSoundOff) {
    startGame();
    ctx.app().deactivate();
    ctx.app().activate();
    ctx.app().keyDown(platform::Key::Back);
    EXPECT_TRUE(panelShown("leave_ui"));
    EXPECT_FALSE(panelShown("resume_ui"));
    EXPECT_FALSE(ui().resumeOn);
    // Closing through the no button does not restart the sound that the deactivation stopped; the
    // tap on the resume panel would have done so.
    pressChild("leaveui_no");
    EXPECT_FALSE(onStage());
    // Gives a delayed restart the time to show itself before the silence is checked.
    frames(30);
    EXPECT_FALSE(musicPlaying());

    // An unexpected deactivation over the leave panel turns it into the resume panel.
    ctx.app().keyDown(platform::Key::Menu);
    ctx.app().deactivate();
    // The two panels replace each other in both directions, so just one of them may be visible at
    // a time.
    EXPECT_TRUE(panelShown("resume_ui"));
    EXPECT_FALSE(panelShown("leave_ui"));
}

// The banner's sky window shows only with a banner in it. Offline on a first start there is none:
// the panels show without the window, their content moved down to the card's middle. Once a
// banner has been shown, later panels show it again while no newer list comes.
TEST_F(LeaveUiTest, TheBannerPlaceShowsOnlyWithABannerAndTheLastBannerIsKept) {
    auto leave = ui().child<platform::DisplayObjectContainer>("leave_ui");
    auto resume = ui().child<platform::DisplayObjectContainer>("resume_ui");
    auto yes = leave->getChildByName("leaveui_yes");
    auto places = {leave->getChildByName("bannerPlace"), resume->getChildByName("bannerPlace")};
    for (auto& p : places) ASSERT_TRUE(p);
    const double yesOverBanner = yes->y();
    auto bannerIn = [&] {
        auto& root = promotion::BannerDisplay::current().root;
        return root && root->parent() == &ui();
    };
    auto openLeave = [&] {
        ctx.app().keyDown(platform::Key::Back);
        frames(4);  // the banner is built 100 ms after the panel asks
    };
    startGame();
    openLeave();
    EXPECT_FALSE(bannerIn());
    for (auto& p : places) EXPECT_FALSE(p->visible());
    EXPECT_DOUBLE_EQ(yes->y(), yesOverBanner + LeaveUi::NO_BANNER_DROP);
    EXPECT_DOUBLE_EQ(yes->scaleX(), 1.0);
    pressChild("leaveui_no");

    ASSERT_TRUE(QuillFen::takeAnswer("getAuth/index", R"({"success": true, "banners": {"total": 3, "games": [
        {"game_id": 1, "campaign_id": 1, "icon": "a.png", "market_url": "http://127.0.0.1:9/a", "name": "A"},
        {"game_id": 2, "campaign_id": 1, "icon": "b.png", "market_url": "http://127.0.0.1:9/b", "name": "B"},
        {"game_id": 3, "campaign_id": 1, "icon": "c.png", "market_url": "http://127.0.0.1:9/c", "name": "C"}]}})"));
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);  // the second with the next list not come: the service is offline again
        openLeave();
        EXPECT_TRUE(bannerIn());
        for (auto& p : places) EXPECT_TRUE(p->visible());
        EXPECT_DOUBLE_EQ(yes->y(), yesOverBanner + LeaveUi::BANNER_ANSWER_DROP);
        EXPECT_DOUBLE_EQ(yes->scaleY(), LeaveUi::BANNER_ANSWER_SCALE);
        pressChild("leaveui_no");
    }
}

TEST_F(LeaveUiTest, YesQuitsAndExitingStopsTheSound) {
    startGame();
    // Without music playing at this point, the silence checked at the end would prove nothing.
    ASSERT_TRUE(musicPlaying());
    ctx.app().keyDown(platform::Key::Back);
    pressChild("leaveui_yes");
    EXPECT_TRUE(ctx.app().quitRequested());
    EXPECT_FALSE(musicPlaying());
}

}  // namespace
