// The main timeline's screens and moves, its advertising hooks and the sound switches, driven
// through the game's own buttons where a player would press them.
#include <gtest/gtest.h>

#include "ShellTestFixture.h"
#include "game/BackSoundSpeaker.h"
#include "game/ColorBar.h"
#include "game/ControlBar.h"
#include "game/ForgetEverything.h"
#include "game/SelectBar.h"
#include "game/Voice.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "promotion/MoreGamesApp.h"

using ads::AdMobAsV3;
using game::BackSoundSpeaker;
using game::BasicMC;
using game::Main;
using promotion::QuillFen;
using shell_test::ShellFixture;

namespace {

class ShellTest : public ShellFixture {
protected:
    explicit ShellTest(bool adsSupported = false) : ShellFixture(adsSupported) {}
    AdMobAsV3& ads() { return *main->adMob; }
    // Interstitial requests so far (each show with the loading overlay).
    int interstitialRequests() const {
        int n = 0;
        for (auto& l : log.lines) n += l == "[AdMob] pending interstitial showed!";
        return n;
    }
    // The overlay's three seconds, then the shown ad closed by the player (if one opened), and the
    // two seconds in which the overlay and the black cover fade away.
    void playInterstitial() {
        seconds(3.2);
        for (auto& ad : bridge->interstitialAds)
            if (ad->showing) ad->close();
        seconds(2.2);
    }
    platform::DisplayObjectContainer& layer(int room) { return room == 1 ? *main->d1Mc : *main->d2Mc; }
    std::shared_ptr<platform::MovieClip> speaker() { return main->child<platform::MovieClip>("backSpeaker"); }
    bool musicPlaying() const { return !audio->live.empty(); }
    // A tap on the resume panel, which covers the whole stage.
    void tapResumePanel() {
        ASSERT_TRUE(main->leaveui->resumeOn);
        stage->pointerDown(640, 700);
        stage->pointerUp(640, 700);
    }
    // The music was (re)started from its beginning with its 1000 repeats.
    void expectFreshMusic(std::size_t playsBefore, const char* when) {
        ASSERT_EQ(audio->plays.size(), playsBefore + 1) << when;
        EXPECT_EQ(audio->plays.back().startMs, 0) << when;
        EXPECT_EQ(audio->plays.back().loops, 1000) << when;
        EXPECT_TRUE(musicPlaying()) << when;
    }
    // Furnishes room 1 with two items and goes to the show screen: the first three scene changes.
    void furnishRoom1AndShow() {
        toChooser();
        chooseRoom(1);
        addItem(1, "furniture", 10);
        addItem(1, "light", 40);
        toShowScreen();
        showButtonsIn();
    }
};

// The same with a supported ads bridge, set up before the main timeline's first frame.
class ShellAdsTest : public ShellTest {
protected:
    ShellAdsTest() : ShellTest(true) {}
};

TEST_F(ShellTest, PreloaderWaitsForConsentTimerAndForegroundThenStartsTheTitle) {
    frames(140);
    EXPECT_EQ(main->currentFrame(), 1);
    EXPECT_TRUE(main->preloaderActive);
    EXPECT_EQ(main->interstitialSkip, 0);
    frames(20);  // the 5-second timer has fired; the bar is full
    EXPECT_FALSE(main->preloaderActive);
    EXPECT_EQ(main->interstitialSkip, 1);
    auto txt = std::dynamic_pointer_cast<platform::TextField>(find("bar_content.Loader_txt"));
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->text(), "100%");
    EXPECT_DOUBLE_EQ(find("bar_content.loadbar.bar")->scaleX(), 1.0);

    // Sent to the background before the game starts: the start waits for the app to come back and
    // for the resume panel's tap.
    ctx.app().deactivate();
    seconds(5);
    EXPECT_EQ(main->currentFrame(), 1);
    EXPECT_TRUE(audio->plays.empty());
    ctx.app().activate();
    seconds(1.1);
    EXPECT_EQ(main->currentFrame(), 1);
    tapResumePanel();
    seconds(1.1);
    EXPECT_EQ(main->currentFrame(), 2);
    EXPECT_EQ(audio->plays.size(), 1u) << "the music starts with the game";
    EXPECT_FALSE(main->preloaderActive);
}

TEST_F(ShellAdsTest, TheTitleAsksForTheRatingPromptBeforeCountingThatStartsEvent) {
    rating->conditionsMet = true;
    startGame();
    ASSERT_TRUE(main->rateBox);
    EXPECT_EQ(rating->eventsAtLastCheck, 0) << "asked with no significant event counted yet";
    EXPECT_EQ(rating->dialogs, 1);
    EXPECT_EQ(rating->significantEvents, 1);
    EXPECT_EQ(main->countPlay, 1);
}

TEST_F(ShellTest, WithoutAdsThereIsNoRatingPromptButTheTitleVisitIsCounted) {
    rating->conditionsMet = true;
    startGame();
    EXPECT_FALSE(main->rateBox);
    EXPECT_EQ(rating->dialogs + rating->significantEvents, 0);
    EXPECT_EQ(main->countPlay, 1);
}

TEST_F(ShellAdsTest, InterstitialsPrecedeTheFourthEighthAndEveryEighthSceneChangeOnlyWithAds) {
    startGame();
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "ads supported" : "ads unsupported");
        main->admobCounter = 0;
        bridge->supported = supported;
        std::vector<int> withAd;
        int steps = 0;
        for (int change = 1; change <= 33; ++change) {
            int before = interstitialRequests();
            main->loadLoopMc([&] { ++steps; });
            if (interstitialRequests() != before) {
                withAd.push_back(change);
                EXPECT_EQ(steps, change - 1) << "the step waits for the interstitial";
                playInterstitial();
            }
            EXPECT_EQ(steps, change) << "every step runs once its interstitial is answered";
        }
        EXPECT_EQ(withAd, supported ? std::vector<int>({4, 8, 16, 24, 32}) : std::vector<int>{});
    }
    EXPECT_EQ(bridge->interstitialAds.at(0)->shows, 5) << "each request showed the preloaded ad";
}

// Once the run's eight interstitials have been shown no ad can come: a scene change that would have
// had one, and the title's play button, go on at once instead of after three seconds of loading screen.
TEST_F(ShellAdsTest, OnceTheLimitIsReachedNoMoveWaitsOnTheLoadingScreen) {
    startGame();
    int steps = 0;
    while (AdMobAsV3::interstialShowedUp() < AdMobAsV3::interstialShowedUpMax() && main->admobCounter < 100) {
        int before = interstitialRequests();
        main->loadLoopMc([&] { ++steps; });
        if (interstitialRequests() != before) playInterstitial();
    }
    ASSERT_EQ(AdMobAsV3::interstialShowedUp(), 8);
    int requests = interstitialRequests();
    main->admobCounter = 63;  // the next change is the 64th, one that has an ad
    int before = steps;
    main->loadLoopMc([&] { ++steps; });
    EXPECT_EQ(steps, before + 1) << "the step runs at once";
    main->admobCounter = 0;
    toChooser();
    EXPECT_EQ(main->currentFrame(), 3) << "the play button goes on at once";
    EXPECT_EQ(interstitialRequests(), requests);
    EXPECT_FALSE(stage->getChildByName("loadingMessageAd"));
    EXPECT_FALSE(main->preloaderActive);
    EXPECT_TRUE(musicPlaying());
}

TEST_F(ShellAdsTest, ThePlayButtonsOwnInterstitialIsNotCountedAndTheReplayIsTheFourthChange) {
    startGame();
    toChooser();
    toChooser();  // tapped twice: the loading overlay takes the second tap
    EXPECT_EQ(interstitialRequests(), 1);
    EXPECT_EQ(main->currentFrame(), 2) << "the title waits for the interstitial's answer";
    EXPECT_TRUE(main->preloaderActive);
    EXPECT_FALSE(musicPlaying());
    bridge->interstitialOutcome.kind = platform::FakeAdOutcome::Kind::Fail;  // the next preload finds no ad
    playInterstitial();
    EXPECT_EQ(main->currentFrame(), 3);
    EXPECT_EQ(main->admobCounter, 1);
    EXPECT_FALSE(main->preloaderActive);
    EXPECT_TRUE(musicPlaying());

    chooseRoom(1);
    addItem(1, "furniture", 10);
    toShowScreen();
    showButtonsIn();
    EXPECT_EQ(main->currentFrame(), 6);
    EXPECT_EQ(interstitialRequests(), 1);

    replay();
    EXPECT_EQ(interstitialRequests(), 2);
    EXPECT_EQ(main->currentFrame(), 6) << "the chooser waits for the interstitial's answer";
    EXPECT_TRUE(main->preloaderActive);
    EXPECT_FALSE(musicPlaying());
    std::size_t plays = audio->plays.size();
    seconds(3.2);  // no ad to show: FAILED_LOAD, and the move goes on all the same
    EXPECT_EQ(main->currentFrame(), 3);
    EXPECT_FALSE(main->preloaderActive);
    expectFreshMusic(plays, "after the answer");
    ads().dispatchEvent(AdMobAsV3::SCREEN_DISMISSED);  // a later answer finds nobody listening
    EXPECT_EQ(audio->plays.size(), plays + 1);
    EXPECT_EQ(main->admobCounter, 4);
}

TEST_F(ShellTest, HouseInterstitialOnTheFirstFourthAndSeventhShowVisitEvenWhenLeftEarly) {
    startGame();
    toChooser();
    chooseRoom(1);
    std::vector<int> visitsWithAd;
    // The show screen's timer hides the ad banner as it asks the facade for the house interstitial.
    auto houseInterstitialAsked = [&] { return !ads().adIsVisible; };
    for (int visit = 1; visit <= 7; ++visit) {
        ads().setVisibility(true);
        toShowScreen();
        if (visit == 4) {
            // Left as soon as its buttons stand in place (they take no tap before): the timer fires
            // all the same, as the room comes back.
            seconds(1.6);
            click("showPrevBtn");
            EXPECT_FALSE(houseInterstitialAsked()) << "not before two seconds";
            seconds(1.3);
            EXPECT_EQ(main->currentFrame(), 4);
        } else {
            showButtonsIn();
        }
        if (houseInterstitialAsked()) visitsWithAd.push_back(visit);
        if (visit == 1) {
            EXPECT_FALSE(ads().adIsVisible) << "the banner makes way for it";
            QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISPLAYED);
            EXPECT_TRUE(main->quillfenInterstitial);
            QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISMISSED);
            EXPECT_TRUE(ads().adIsVisible);
            EXPECT_FALSE(main->quillfenInterstitial);
        }
        if (visit != 4) backToRoom();
    }
    EXPECT_EQ(visitsWithAd, std::vector<int>({1, 4, 7}));
    EXPECT_EQ(main->chartboostCounter, 7);
}

TEST_F(ShellTest, RoomsKeepTheirItemsAcrossScreensUntilTheirOwnReset) {
    startGame();
    furnishRoom1AndShow();
    ASSERT_EQ(layer(1).numChildren(), 2);
    auto sofa = std::dynamic_pointer_cast<BasicMC>(layer(1).getChildAt(0));
    ASSERT_TRUE(sofa);
    sofa->setPosition(-200, 100);
    EXPECT_TRUE(layer(1).visible());
    EXPECT_FALSE(layer(2).visible());
    EXPECT_FALSE(main->bar1->visible());

    // On the show screen the items do not answer the pointer: no grab, no drag, no drop test.
    auto before = BasicMC::mc();
    auto at = centre(*sofa);
    stage->pointerDown(at.x, at.y);
    stage->pointerMove(at.x + 300, at.y - 200);
    stage->pointerUp(at.x + 300, at.y - 200);
    EXPECT_EQ(sofa->x(), -200);
    EXPECT_EQ(sofa->parent(), &layer(1));
    EXPECT_FALSE(sofa->isSelect);
    EXPECT_EQ(BasicMC::mc(), before);

    // Back in the room they answer again.
    backToRoom();
    ASSERT_EQ(layer(1).numChildren(), 2);
    at = centre(*sofa);
    stage->pointerDown(at.x, at.y);
    stage->pointerMove(at.x + 20, at.y + 10);
    stage->pointerUp(at.x + 20, at.y + 10);
    EXPECT_NEAR(sofa->x(), -180, 1e-9);
    EXPECT_EQ(BasicMC::mc(), sofa);

    // Replay, furnish room 2; room 1 is untouched by it.
    toShowScreen();
    showButtonsIn();
    replay();
    EXPECT_EQ(main->currentFrame(), 3);
    EXPECT_FALSE(find("selectBar.shadeMc")->visible());  // the chooser's own light dim only
    chooseRoom(2);
    EXPECT_EQ(layer(2).numChildren(), 0);
    EXPECT_FALSE(layer(1).visible());
    addItem(2, "chair", 23);
    EXPECT_EQ(layer(2).numChildren(), 1);
    EXPECT_EQ(layer(1).numChildren(), 2);

    // The back button shows the chooser over the room; room 1 comes back as it was left.
    backToChooserOverRoom();
    EXPECT_EQ(main->currentFrame(), 5);
    EXPECT_TRUE(find("selectBar")->visible());
    EXPECT_TRUE(find("selectBar.shadeMc")->visible());  // the room behind is shaded as out of play
    chooseRoom(1);
    EXPECT_EQ(main->currentFrame(), 4);
    EXPECT_FALSE(find("selectBar")->visible());
    EXPECT_EQ(layer(1).numChildren(), 2);
    EXPECT_EQ(sofa->parent(), &layer(1));
    EXPECT_NEAR(sofa->x(), -180, 1e-9);

    // The reset, answered yes, empties the current room only, and leaves no current item.
    click("s.resetBtn");
    click("resetAsk.yes");
    EXPECT_EQ(layer(1).numChildren(), 0);
    EXPECT_EQ(layer(2).numChildren(), 1);
    EXPECT_FALSE(BasicMC::mc());
}

// An item grabbed while the room slides out is still held when the show screen comes: the screen
// change lets go of it where it stands, and the release over the show screen neither moves it nor
// tests it against a drop zone that is gone.
TEST_F(ShellTest, AnItemHeldAcrossTheMoveToTheShowScreenStaysInItsRoom) {
    startGame();
    furnishRoom1AndShow();
    backToRoom();
    ASSERT_EQ(layer(1).numChildren(), 2);
    auto lamp = std::dynamic_pointer_cast<BasicMC>(layer(1).getChildAt(1));
    ASSERT_TRUE(lamp);
    click("s.showBtn");
    frames(2);
    auto at = centre(*lamp);
    double x = lamp->x(), y = lamp->y();
    stage->pointerDown(at.x, at.y);
    stage->pointerMove(at.x + 40, at.y + 30);
    ASSERT_EQ(stage->dragging(), lamp.get());
    seconds(0.6);
    ASSERT_EQ(main->currentFrame(), 6);
    EXPECT_EQ(stage->dragging(), nullptr);
    stage->pointerMove(at.x + 400, at.y - 300);
    stage->pointerUp(at.x + 400, at.y - 300);
    EXPECT_EQ(lamp->parent(), &layer(1));
    EXPECT_NEAR(lamp->x(), x + 40, 1e-9);
    EXPECT_NEAR(lamp->y(), y + 30, 1e-9);

    showButtonsIn();
    backToRoom();
    EXPECT_EQ(layer(1).numChildren(), 2);
    EXPECT_EQ(lamp->parent(), &layer(1));
}

// The overlay takes the screen from a held item: a trip to the background or the back key mid-drag
// leaves the item where it stood, and the release that follows (over the panel, above the control bar,
// where no item is kept) neither moves nor removes it.
TEST_F(ShellTest, AnItemHeldWhenAnOverlayPanelComesStaysWhereItStood) {
    startGame();
    toChooser();
    chooseRoom(1);
    addItem(1, "furniture", 10);
    auto bed = std::dynamic_pointer_cast<BasicMC>(layer(1).getChildAt(0));
    ASSERT_TRUE(bed);
    struct Row {
        const char* what;
        std::function<void()> raise, dismiss;
    } rows[] = {
        {"background", [&] { ctx.app().deactivate(); ctx.app().activate(); }, [&] { tapResumePanel(); }},
        {"back key", [&] { ctx.app().keyDown(platform::Key::Back); },
         [&] {
             auto no = main->leaveui->child<platform::DisplayObjectContainer>("leave_ui")->getChildByName("leaveui_no");
             auto p = centre(*no);
             stage->pointerDown(p.x, p.y);
             stage->pointerUp(p.x, p.y);
             EXPECT_FALSE(main->leaveui->parent());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto at = centre(*bed);
        double x = bed->x(), y = bed->y();
        stage->pointerDown(at.x, at.y);
        stage->pointerMove(at.x + 40, at.y + 30);
        ASSERT_EQ(stage->dragging(), bed.get());
        row.raise();
        EXPECT_EQ(stage->dragging(), nullptr);
        stage->pointerMove(640, 716);
        stage->pointerUp(640, 716);
        EXPECT_EQ(bed->parent(), &layer(1));
        EXPECT_NEAR(bed->x(), x + 40, 1e-9);
        EXPECT_NEAR(bed->y(), y + 30, 1e-9);
        row.dismiss();
        frames(1);
        EXPECT_EQ(bed->parent(), &layer(1));
    }
}

// The bars act on the room on screen only: an item current in room 1 is neither transformed,
// coloured nor deleted from room 2, and a press in room 2 finds no current item there.
TEST_F(ShellTest, TheBarsOfOneRoomLeaveTheOtherRoomsItemAlone) {
    startGame();
    toChooser();
    chooseRoom(1);
    addItem(1, "furniture", 10);
    auto sofa = std::dynamic_pointer_cast<BasicMC>(layer(1).getChildAt(0));
    ASSERT_TRUE(sofa);
    double sx = sofa->scaleX();
    backToChooserOverRoom();
    chooseRoom(2);
    EXPECT_FALSE(BasicMC::mc());
    for (const char* b : {"largeBtn", "rotationBtn", "turnBtn", "deleteBtn"}) click(std::string("controlBar.") + b);
    auto palette = std::dynamic_pointer_cast<game::ColorBar>(find("s.colorBar.seBan"));
    ASSERT_TRUE(palette);
    ASSERT_NE(palette->colorAt(1257, 180), 0u);  // the orange swatch
    stage->pointerDown(1257, 180);
    stage->pointerUp(1257, 180);
    seconds(0.5);
    EXPECT_EQ(sofa->parent(), &layer(1));
    EXPECT_DOUBLE_EQ(sofa->scaleX(), sx);
    EXPECT_EQ(sofa->rotation(), 0);
    EXPECT_EQ(sofa->tint, 0u);

    // Back in room 1 the item is there as it was, and a new press makes it current again.
    backToChooserOverRoom();
    chooseRoom(1);
    EXPECT_EQ(layer(1).numChildren(), 1);
    auto c = centre(*sofa);
    stage->pointerDown(c.x, c.y);
    stage->pointerUp(c.x, c.y);
    EXPECT_EQ(BasicMC::mc(), sofa);
    click("controlBar.rotationBtn");
    EXPECT_NEAR(sofa->rotation(), 6, 1e-9);
}

// No part of a room's drop zone lies under the controls, which take every press over their boxes:
// an item is kept only while it overlaps the zone, so some part of every kept item stays in reach.
TEST_F(ShellTest, NoPartOfADropZoneLiesUnderTheControls) {
    startGame();
    toChooser();
    for (int room : {1, 2}) {
        SCOPED_TRACE("room " + std::to_string(room));
        if (room == 2) backToChooserOverRoom();
        chooseRoom(room);
        auto zone = find("_hotMc");
        ASSERT_TRUE(zone);
        EXPECT_GT(zone->getBounds(stage.get()).width, 1000);
        std::vector<platform::DisplayObjectPtr> controls = {find("controlBar"), find("s"), find("backSpeaker")};
        platform::DisplayObjectContainer& bars = room == 1 ? static_cast<platform::DisplayObjectContainer&>(*main->bar1) : *main->bar2;
        for (auto& b : bars.children())
            if (b->visible()) controls.push_back(b);  // the category column
        for (auto& c : controls) {
            ASSERT_TRUE(c);
            auto box = c->getBounds(stage.get());
            std::string under;
            for (double y = box.y; y < box.bottom() && under.empty(); y += 3)
                for (double x = box.x; x < box.right(); x += 3)
                    if (zone->hitTestPoint(x, y, true)) {
                        under = std::to_string(int(x)) + ", " + std::to_string(int(y));
                        break;
                    }
            EXPECT_EQ(under, "") << "the drop zone reaches under " << c->name;
        }
    }
}

TEST_F(ShellTest, EmptyRoomsAndADeletedCurrentItemAreHarmlessEverywhere) {
    startGame();
    toChooser();
    chooseRoom(1);
    click("s.resetBtn");  // nothing to remove
    click("backMc");      // no current item to take the highlight off
    addItem(1, "deron", 47);
    ASSERT_TRUE(BasicMC::mc());
    click("controlBar.deleteBtn");
    EXPECT_FALSE(BasicMC::mc());
    click("backMc");
    click("s.resetMcBtn");
    toShowScreen();  // takes the highlight off whatever is current: nothing
    showButtonsIn();
    EXPECT_EQ(layer(1).numChildren(), 0);
    backToRoom();
    EXPECT_EQ(main->currentFrame(), 4);
    EXPECT_EQ(layer(1).numChildren(), 0);
}

TEST_F(ShellTest, RoomEntrySlidesTheBarsAndPanelInAndTheShowScreenButtonsToTheirPlaces) {
    startGame();
    toChooser();
    click("selectBar.d2");
    EXPECT_EQ(main->currentFrame(), 5);
    EXPECT_EQ(main->bar2->x(), Main::kBarsOutX);
    EXPECT_EQ(main->bar2->y(), Main::kBarsY);
    EXPECT_EQ(find("s")->x(), Main::kPanelOutX);
    EXPECT_EQ(game::Main::McClass(), "Mc2");
    EXPECT_EQ(game::Main::dMc().lock(), main->d2Mc);
    EXPECT_EQ(find("_hotMc")->alpha(), 0);
    seconds(1.6);
    EXPECT_DOUBLE_EQ(main->bar2->x(), Main::kBarsInX);
    EXPECT_DOUBLE_EQ(find("s")->x(), Main::kPanelInX);
    EXPECT_FALSE(main->bar1->visible());

    toShowScreen();
    EXPECT_EQ(main->currentFrame(), 6);
    EXPECT_EQ(find("replayBtn")->x(), Main::kShowButtonsOutX);
    showButtonsIn();
    EXPECT_DOUBLE_EQ(find("moreBtn")->x(), 1035);
    EXPECT_DOUBLE_EQ(find("replayBtn")->x(), 1125);
    EXPECT_DOUBLE_EQ(find("showPrevBtn")->x(), 1215);
    // Offline, with no list yet, the facade asks the service for one as the screen is asked for.
    EXPECT_EQ(QuillFen::state().moreGameListloaded, 0);
    click("moreBtn");
    EXPECT_EQ(QuillFen::state().moreGameListloaded, -1);
    EXPECT_FALSE(ads().adIsVisible);
}

// The four-squares button opens the more-games screen on the title and on the chooser (also over a
// room) as it does in the rooms and on the show screen.
TEST_F(ShellTest, TheMoreButtonOfTheTitleAndTheChooserOpensTheMoreGamesScreen) {
    startGame();
    ASSERT_TRUE(QuillFen::takeAnswer("getAuth/index", R"({"success": true, "moreapps": {"total": 1, "games": [
        {"campaign_id": 1, "id_game": 2, "title": "A Game", "icon_url": "http://127.0.0.1:9/a.png",
         "market_url": "http://127.0.0.1:9/a"}]}})"));
    auto& more = *QuillFen::state().moreGames;
    auto pressMore = [&](const char* button) {
        SCOPED_TRACE(button);
        ads().setVisibility(true);
        click(button);
        EXPECT_TRUE(more.isFrontmost());
        EXPECT_FALSE(ads().adIsVisible);
        EXPECT_TRUE(more.hide());
    };
    pressMore("titleMc.moreBtn");
    toChooser();
    pressMore("selectBar.moreBtn");
    chooseRoom(1);
    backToChooserOverRoom();
    pressMore("selectBar.moreBtn");
    EXPECT_EQ(main->currentFrame(), 4) << "the room stays behind the chooser";
}

// A child taps twice: the second tap on a button that leaves the screen makes no second scene change.
TEST_F(ShellTest, ASecondTapOnAButtonThatLeavesTheScreenChangesNothing) {
    startGame();
    toChooser();
    chooseRoom(1);
    struct Row {
        const char* button;
        int frameAfter;
        double settle;
    } rows[] = {
        {"s.showBtn", 6, 2.0},    // room -> show screen (its buttons slide in)
        {"showPrevBtn", 4, 1.6},  // show screen -> the room (its bars slide in)
        {"s.prevBtn", 4, 0},      // room -> the chooser over the room
        {"replayBtn", 3, 0},      // show screen -> the chooser
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        if (std::string(row.button) == "replayBtn") {
            chooseRoom(1);
            toShowScreen();
            showButtonsIn();
        }
        int changes = main->admobCounter;
        click(row.button);
        frames(3);
        click(row.button);
        seconds(0.6);
        EXPECT_EQ(main->admobCounter, changes + 1);
        EXPECT_EQ(main->currentFrame(), row.frameAfter);
        seconds(row.settle);
    }
}

// A room on its way out takes no tap on its bars or its side panel: a thumbnail pressed during the
// slide-out used to drop an unplaced item into the middle of the finished room.
TEST_F(ShellTest, TheBarsAndSidePanelOfALeavingRoomTakeNoTaps) {
    startGame();
    toChooser();
    chooseRoom(1);
    for (const char* leave : {"s.showBtn", "s.prevBtn"}) {
        SCOPED_TRACE(leave);
        addItem(1, "furniture", 10);
        auto placed = layer(1).getChildAt(0);
        click(leave);
        frames(4);
        click("_barMc.bar1.furnitureBar.d12");
        click("s.resetBtn");
        seconds(0.6);
        ASSERT_EQ(layer(1).numChildren(), 1) << "neither a new item nor an emptied room";
        EXPECT_EQ(layer(1).getChildAt(0), placed);
        if (main->currentFrame() == 6) {
            showButtonsIn();
            backToRoom();
        } else {
            chooseRoom(1);
        }
        click("s.resetBtn");
        click("resetAsk.yes");
        EXPECT_EQ(layer(1).numChildren(), 0) << "the room, entered again, takes taps";
    }
}

// The reset asks first, over everything; a no keeps the room, a yes empties it and the undo button
// brings it back. The undo is faded while the room has nothing to take back.
TEST_F(ShellTest, TheResetAsksFirstAndItsYesIsUndoneByTheUndoButton) {
    startGame();
    toChooser();
    chooseRoom(2);
    addItem(2, "chair", 23);
    backToChooserOverRoom();
    chooseRoom(1);
    addItem(1, "deron", 47);
    addItem(1, "furniture", 12);
    auto undo = find("controlBar.undoBtn");
    ASSERT_TRUE(undo);
    frames(1);
    EXPECT_EQ(undo->alpha(), 1);
    std::vector<platform::DisplayObject*> before;
    for (auto& c : layer(1).children()) before.push_back(c.get());

    click("s.resetBtn");
    frames(10);
    auto question = find("resetAsk");
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->visible());
    // It covers the room and its controls: a tap on them changes nothing.
    click("controlBar.deleteBtn");
    click("s.showBtn");
    frames(30);
    EXPECT_EQ(main->currentFrame(), 4);
    EXPECT_EQ(layer(1).numChildren(), 2);
    click("resetAsk.no");
    EXPECT_FALSE(find("resetAsk"));
    EXPECT_EQ(layer(1).numChildren(), 2);

    click("s.resetBtn");
    auto yes = centre(*find("resetAsk.yes"));
    for (int tap = 0; tap < 2; ++tap) {  // the second lands on the emptied room
        stage->pointerDown(yes.x, yes.y);
        stage->pointerUp(yes.x, yes.y);
    }
    EXPECT_FALSE(find("resetAsk"));
    EXPECT_EQ(layer(1).numChildren(), 0);
    EXPECT_EQ(layer(2).numChildren(), 1);
    EXPECT_FALSE(BasicMC::mc());
    click("s.resetBtn");  // an empty room: nothing to ask
    EXPECT_FALSE(find("resetAsk"));

    click("controlBar.undoBtn");
    std::vector<platform::DisplayObject*> after;
    for (auto& c : layer(1).children()) after.push_back(c.get());
    EXPECT_EQ(after, before);
    // Then the two items one by one, and no more: room 2's own step stays.
    click("controlBar.undoBtn");
    click("controlBar.undoBtn");
    click("controlBar.undoBtn");
    EXPECT_EQ(layer(1).numChildren(), 0);
    frames(1);
    EXPECT_EQ(undo->alpha(), game::ControlBar::kUndoFaded);
    EXPECT_EQ(layer(2).numChildren(), 1);
}

// The forget question over the title: a tap while it fades in answers it, and only the first
// answer counts, however fast the taps come (a double tap on yes, then no where it stood).
TEST_F(ShellTest, TheForgetQuestionTakesItsFirstAnswerOnly) {
    startGame();
    auto& app = ctx.app();
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        auto question = game::ForgetAsk::ask();
        ASSERT_TRUE(question);
        EXPECT_FALSE(game::ForgetAsk::ask()) << "asked once";
        frames(1);
        ASSERT_LT(question->alpha(), 1) << "still fading in";
        auto answer = centre(*question->getChildByName(yes ? "yes" : "no"));
        auto other = centre(*question->getChildByName(yes ? "no" : "yes"));
        int tap = 0;
        for (auto at : {answer, answer, other}) {
            stage->pointerDown(at.x, at.y);
            stage->pointerUp(at.x, at.y);
            EXPECT_FALSE(stage->getChildByName(game::ForgetAsk::kName)) << "closed by the first answer";
            EXPECT_EQ(static_cast<bool>(app.takeStartOver()), yes && tap++ == 0) << "forgets on the first yes only";
        }
    }
}

// ---- sound switches ----

TEST_F(ShellTest, SpeakerStopsTheMusicAtOnceAndRestartsItFromTheBeginning) {
    startGame();
    expectFreshMusic(0, "game start");
    int first = audio->plays.back().id;
    click("backSpeaker");
    EXPECT_EQ(BackSoundSpeaker::speakerIndex(), 2);
    EXPECT_EQ(speaker()->currentFrame(), 2);
    EXPECT_EQ(audio->stops, std::vector<int>{first});
    EXPECT_FALSE(musicPlaying());
    click("backSpeaker");
    EXPECT_EQ(BackSoundSpeaker::speakerIndex(), 1);
    EXPECT_EQ(speaker()->currentFrame(), 1);
    expectFreshMusic(1, "speaker on");

    // The setting is class-wide within a run and not kept to the next one.
    click("backSpeaker");
    auto made = platform::Library::current().createAs<BackSoundSpeaker>("BackSoundSpeaker");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->currentFrame(), 2);
    {
        platform::Context nextRun;
        EXPECT_EQ(BackSoundSpeaker::speakerIndex(), 1);
    }
}

TEST_F(ShellTest, ActivateSoundFollowsTheSpeakerAndNeverPlaysOnThePreloader) {
    frames(5);
    main->activateSound(true);
    EXPECT_TRUE(audio->plays.empty()) << "on frame 1 it only stops";
    EXPECT_EQ(audio->stopAlls, 1);

    startGame();
    main->activateSound(false);
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(BackSoundSpeaker::speakerIndex(), 1) << "the speaker's state is not touched";
    main->activateSound(true);
    expectFreshMusic(1, "speaker on");

    click("backSpeaker");
    main->activateSound(true);
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(audio->plays.size(), 2u);
}

TEST_F(ShellAdsTest, WithTheSpeakerOffNoReturnFromAdsOrPromotionStartsTheMusic) {
    startGame();
    for (int speakerIndex : {2, 1}) {
        SCOPED_TRACE(speakerIndex == 1 ? "speaker on" : "speaker off");
        if (BackSoundSpeaker::speakerIndex() != speakerIndex) click("backSpeaker");
        std::size_t plays = audio->plays.size();
        bool on = speakerIndex == 1;

        main->goTwoEvt();
        playInterstitial();
        EXPECT_EQ(audio->plays.size(), plays + on);
        EXPECT_EQ(musicPlaying(), on);

        // A promotion click takes the player out of the app; sound comes back on the return.
        QuillFen::DISPACHER().dispatchEvent(QuillFen::MOREAPPS_CLICKED);
        EXPECT_TRUE(main->QuillFenOutClick);
        EXPECT_TRUE(main->quillfenInterstitial);
        EXPECT_FALSE(musicPlaying());
        ctx.app().deactivate();
        ctx.app().activate();
        EXPECT_FALSE(main->QuillFenOutClick);
        EXPECT_EQ(audio->plays.size(), plays + 2 * on);
        EXPECT_EQ(musicPlaying(), on);
        ctx.app().deactivate();
        ctx.app().activate();  // only the next activation after the click counts; this trip is unexpected
        EXPECT_EQ(audio->plays.size(), plays + 2 * on);
        EXPECT_FALSE(musicPlaying());
        tapResumePanel();
        EXPECT_EQ(audio->plays.size(), plays + 3 * on);

        // Closing the more-games screen after a click restores sound and the banner.
        QuillFen::DISPACHER().dispatchEvent(QuillFen::BANNER_CLICKED);
        ads().setVisibility(false);
        QuillFen::DISPACHER().dispatchEvent(QuillFen::MOREAPPS_DISMISSED);
        EXPECT_FALSE(main->QuillFenOutClick);
        EXPECT_TRUE(ads().adIsVisible);
        EXPECT_EQ(audio->plays.size(), plays + 4 * on);
        EXPECT_EQ(musicPlaying(), on);
        // Expected after the banner click: no panel, but no music in the background either; it
        // comes back with the app.
        ctx.app().deactivate();
        EXPECT_FALSE(main->leaveui->resumeOn);
        EXPECT_FALSE(musicPlaying());
        ctx.app().activate();
        EXPECT_EQ(audio->plays.size(), plays + 5 * on);
        EXPECT_EQ(musicPlaying(), on);
    }
}

// The two ways the music came back in the background: the answer of an interstitial asked for just
// after the app left (the controller, suspended, answers at once), and a trip to the background
// from a house interstitial (expected, so no resume panel).
TEST_F(ShellAdsTest, NoMusicInTheBackgroundNorUnderTheResumePanel) {
    startGame();
    toChooser();
    playInterstitial();
    chooseRoom(1);
    ASSERT_TRUE(musicPlaying());
    auto silentWhileAway = [&](const char* when) {
        EXPECT_FALSE(musicPlaying()) << when;
    };

    {
        SCOPED_TRACE("the app leaves during the slide before a change with an ad");
        main->admobCounter = 3;  // the show screen's change is the fourth
        click("s.showBtn");
        seconds(0.2);
        ctx.app().deactivate();
        ASSERT_TRUE(main->leaveui->resumeOn);
        seconds(0.5);
        EXPECT_EQ(main->currentFrame(), 6) << "the suspended controller answered and the move went on";
        silentWhileAway("answered in the background");
        ctx.app().activate();
        seconds(1);
        silentWhileAway("back, under the resume panel");
        std::size_t plays = audio->plays.size();
        tapResumePanel();
        expectFreshMusic(plays, "the panel's tap");
    }
    {
        SCOPED_TRACE("the app leaves while a house interstitial shows");
        showButtonsIn();
        QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISPLAYED);
        ASSERT_TRUE(musicPlaying());
        ctx.app().deactivate();
        EXPECT_FALSE(main->leaveui->resumeOn) << "expected: no panel";
        silentWhileAway("in the background");
        std::size_t plays = audio->plays.size();
        ctx.app().activate();
        expectFreshMusic(plays, "back in the foreground");
        EXPECT_EQ(audio->live.size(), 1u);
        QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISMISSED);
    }
}

}  // namespace
