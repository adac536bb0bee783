// The more-games module and its screen: scrolling, row recycling, the icon queue and the offline cache.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "PromoFixture.h"
#include "SurfaceRun.h"
#include "platform/core/Log.h"
#include "platform/display/TextField.h"
#include "platform/media/BitmapData.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Files.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/PicLoader.h"
#include "promotion/View.h"
#include "localization/LocQUILLFEN.h"

namespace promo_test {
namespace {

using platform::Json;
using promotion::GameInfo;
using promotion::MoreGamesApp;
using promotion::View;

// The module made directly, the facade not started.
struct ScreenRun : SurfaceRun {
    // The listener captures this, so a run has to stay at the address where it was built. It
    // counts every MOREAPPS_DISMISSED event, which lets a test tell one dismissal from two.
    explicit ScreenRun(const platform::TempStorage& storage) : SurfaceRun(storage) {
        promotion::QuillFen::DISPACHER().addEventListener(promotion::QuillFen::MOREAPPS_DISMISSED,
                                                          [this](platform::Event&) { ++dismissed; });
    }
    // The click callback holds a pointer to this run and appends the game's key, so the module
    // must be destroyed before the run. The tests declare the run first and the module second,
    // which gives that order.
    std::unique_ptr<MoreGamesApp> module() {
        return std::make_unique<MoreGamesApp>(kKey, [this](const GameInfo& g) { clicked.push_back(g.key()); });
    }
    std::vector<std::string> clicked;
    int dismissed = 0;
};

// The games are built with fixed ids, so a key can be worked out from a position: game 3 has
// campaign 103 and the key "103_3". Its files lie under 103/3 in the cache folder.
class MoreGamesTest : public PromoFixture {
protected:
    // A list of n games, campaign 100 + i and game i, icons served by the stand-in.
    Json list(int n, const std::string& stamp = "20240101", int total = -1) {
        Json games = Json::array();
        // Counting from 1 keeps the ids one ahead of the row index: row index 12 shows game 13.
        for (int i = 1; i <= n; ++i)
            games.push_back({{"campaign_id", 100 + i},
                             {"id_game", i},
                             {"title", "Game " + std::to_string(i)},
                             {"icon_url", standIn().promoBase() + "images/uploads/icon-sunny-farm.png"},
                             {"icon_last_update", stamp},
                             {"market_url", "https://store.example/" + std::to_string(i)},
                             {"priority", 1},
                             {"featured", i == 1 ? 1 : 0}});
        // A negative total stands for the real count. Zero or more is sent as given, so list(2,
        // "20240101", 50) announces 50 games and carries two.
        return {{"total", total < 0 ? n : total}, {"games", games}};
    }
    std::filesystem::path cache(const std::string& rel) {
        return *platform::storagePath(platform::StorageDir::Documents, std::string(MoreGamesApp::kCacheDir) + "/" + rel);
    }
    // The games in a list share one icon address, so this counts requests since the last reset,
    // not different pictures. Three games loaded from the network count as 3.
    std::size_t iconFetches() { return standIn().log("promo/images/uploads/*").size(); }
};

// n frames, each giving the answers in flight their time, so that every attempt reaches the service.
void pace(SurfaceRun& r, int n) {
    int done = 0;
    r.frames([&] { return done++ >= n; }, n + 1);
}

// Where a row clip's centre is on the stage.
platform::Point rowCentre(const View::Row& row) {
    // The bounds are taken in the stage's coordinates, with scaling and scrolling included, so the
    // point can go straight to pointerDown. It is out of date as soon as the list moves.
    auto b = row.clip->getBounds(row.clip->stage());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// From seven games on, each further game lowers the end by 128: 331, 203, 75, and for 100 games 75
// - 91 * 128 = -11573. Six games fit without scrolling, so the end equals the start.
TEST_F(MoreGamesTest, ScrollLimitsByListLength) {
    // The container's y at the end of the list; 384 is the start.
    struct Case {
        int games;
        double end;
        bool buttons;
    } cases[] = {{6, 384, false}, {7, 331, false}, {8, 203, false}, {9, 75, true}, {100, -11573, true}};
    for (auto c : cases) {
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(c.games));
        m->show(*r.host);
        View& v = m->view();
        // A positive step moves towards the end of the list. 400 steps of 60 make 24000 units,
        // more than the 11957 from 384 to -11573, so even the longest list runs into its limit.
        for (int i = 0; i < 400; ++i) v.moveStep(60);
        EXPECT_EQ(v.containerY(), c.end) << c.games << " games";
        // The container has moved by the time moveStep returns, but the button visibility is read
        // after a frame has run.
        r.ctx.runFrames(1);
        auto up = v.skin()->getChildByName("btnUp"), down = v.skin()->getChildByName("btnDown");
        EXPECT_EQ(up->visible(), c.buttons && c.end < 384) << c.games;
        EXPECT_FALSE(down->visible()) << c.games;  // at the end
        // The rows hold consecutive games in display order, each at its place in the list.
        const auto& rows = v.rows();
        // Rows are reused for different games while scrolling, so a row's index, position and
        // visibility have to change together. Rows whose index lies past the last game stay in the
        // vector and are hidden.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].index, v.topIndex() + int(i));
            EXPECT_EQ(rows[i].clip->y(), rows[i].index * View::BTN_H);
            EXPECT_EQ(rows[i].clip->visible(), rows[i].index < c.games);
        }
        // The same distance backwards must stop at the start and bring the rows back to index 0,
        // which also runs the recycling in the other direction.
        for (int i = 0; i < 400; ++i) v.moveStep(-60);
        EXPECT_EQ(v.containerY(), 384) << c.games << " games, back at the start";
        EXPECT_EQ(v.topIndex(), 0);
        r.ctx.runFrames(1);
        EXPECT_EQ(down->visible(), c.buttons) << c.games;
        EXPECT_FALSE(up->visible());
    }
}

// The rows move in pairs: the top index goes from 0 to 2 in a single step, without stopping at 1.
// Thirty games leave enough list below for the moved rows to be filled.
TEST_F(MoreGamesTest, RowsRecycleTwoAtATime) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(30));
    m->show(*r.host);
    View& v = m->view();
    v.moveStep(1);    // the first step at the start settles the shift counter at 256
    v.moveStep(512);  // 256 - 512 = -256: not yet past the top limit
    EXPECT_EQ(v.topIndex(), 0);
    // The counter goes from -256 to -257, past the limit, and the shift happens within this call;
    // no frame is needed.
    v.moveStep(1);
    EXPECT_EQ(v.topIndex(), 2);
    EXPECT_EQ(v.rows().front().index, 2);
    // Indices 2 to 12 are eleven rows. Index 12 counts from zero, so the last row shows game 13 of
    // campaign 113.
    EXPECT_EQ(v.rows().back().index, 12);
    EXPECT_EQ(v.rows().back().key, "113_13");
}

// A row recycled while the screen shows writes its title where a fresh row does, and a change of
// language while it shows moves none; the list opens with its first row whole below the header.
TEST_F(MoreGamesTest, RecycledRowsKeepTheirTitlesPlaceAndTheFirstRowClearsTheHeader) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(30));
    m->show(*r.host);
    View& v = m->view();
    auto titleY = [](const View::Row& row) { return row.clip->child<platform::TextField>("txtTitle")->y(); };
    const double fresh = titleY(v.rows().front());

    auto head = v.skin()->getChildByName("mcHead");
    auto first = v.rows().front().clip;
    EXPECT_GE(first->getBounds(r.stage.get()).y, head->getBounds(r.stage.get()).bottom());

    v.moveStep(1);
    v.moveStep(513);
    ASSERT_EQ(v.rows().back().index, 12);
    localization::LocQUILLFEN::INS().redrawTextFieldsText();
    for (const auto& row : v.rows()) EXPECT_NEAR(titleY(row), fresh, 1e-9) << "row " << row.index;
}

TEST_F(MoreGamesTest, DragFlingAndClicks) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(20));
    m->show(*r.host);
    View& v = m->view();
    r.ctx.runFrames(1);
    // The press starts on a row, so this drag also shows that a drag beginning on a game does not
    // open it.
    auto p = rowCentre(v.rows()[2]);
    r.stage->pointerDown(p.x, p.y);
    for (int i = 1; i <= 4; ++i) {
        // The pointer moves in stage units and the speed is in design units: 768 / 960 = 0.8, and
        // 32 / 0.8 = 40. One move per frame keeps the speed the same in each frame.
        r.stage->pointerMove(p.x, p.y - 32 * i);  // 40 design units a frame (stage 768 / 960)
        r.ctx.runFrames(1);
        EXPECT_DOUBLE_EQ(v.speed(), 40);
    }
    // Taken before the release, so that the distance checked below belongs to the fling and not to
    // the drag.
    double y = v.containerY();
    // The release is at the place of the last move, 4 * 32 = 128 above the press, so it adds no
    // movement of its own.
    r.stage->pointerUp(p.x, p.y - 128);
    r.ctx.runFrames(1);
    // The fling takes the drag's largest speed, halved each frame of the drag, then slows by 0.9.
    EXPECT_DOUBLE_EQ(v.speed(), 20);
    r.ctx.runFrames(1);
    EXPECT_DOUBLE_EQ(v.speed(), 18);
    r.frames([&] { return std::abs(v.speed()) < 1; });
    // Steps of 20, 18, 16.2 and so on down to 1 add up to about 190 units, so 150 leaves a margin.
    EXPECT_LT(v.containerY(), y - 150);
    EXPECT_TRUE(r.clicked.empty());  // the release ended a drag

    // A plain press and release on one row opens its game; a release on another row does nothing.
    auto& row = v.rows()[3];
    // The fling has moved the rows, so the centre is worked out again from the row's present
    // place.
    auto c = rowCentre(row);
    r.stage->pointerDown(c.x, c.y);
    r.ctx.runFrames(1);
    r.stage->pointerUp(c.x, c.y);
    // The click is reported during pointerUp itself; no frame runs between the release and this
    // check. ASSERT is needed because the next line reads the first element.
    ASSERT_EQ(r.clicked.size(), 1u);
    EXPECT_EQ(r.clicked[0], row.key);
    auto other = rowCentre(v.rows()[4]);
    r.stage->pointerDown(c.x, c.y);
    r.ctx.runFrames(1);
    r.stage->pointerMove(other.x, other.y);
    r.stage->pointerUp(other.x, other.y);
    // The count is still the one from the plain click, so neither the pressed row nor the row
    // under the release was opened.
    EXPECT_EQ(r.clicked.size(), 1u);
    EXPECT_EQ(r.dismissed, 0);

    // The close button dismisses once; reopening keeps the scroll position.
    double at = v.containerY();
    // The return value tells whether there was an open screen to close. The second call finds none
    // and must not send a second event.
    EXPECT_TRUE(m->hide());
    EXPECT_FALSE(m->hide());
    EXPECT_EQ(r.dismissed, 1);
    // The reference v was taken before the screen was hidden and is used after it is shown again,
    // so the view has to survive hide and show.
    m->show(*r.host);
    EXPECT_EQ(v.containerY(), at);
}

// On a device the first tap of a double tap has already left for the store: the second opens
// nothing and reports nothing. A tap after the double-tap window opens the store again.
TEST_F(MoreGamesTest, ADoubleTapOnARowOpensItsGameOnce) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(20));
    m->show(*r.host);
    r.ctx.runFrames(16);  // past the moment the list came into view
    auto tap = [&](int row) {
        auto c = rowCentre(m->view().rows()[row]);
        r.stage->pointerDown(c.x, c.y);
        r.ctx.runFrames(1);
        r.stage->pointerUp(c.x, c.y);
    };
    tap(3);
    r.ctx.runFrames(3);
    tap(3);
    r.ctx.runFrames(3);
    tap(4);
    EXPECT_EQ(r.clicked, std::vector<std::string>({"104_4"}));
    r.ctx.runFrames(30);
    tap(4);
    EXPECT_EQ(r.clicked, std::vector<std::string>({"104_4", "105_5"}));
}

// A row opens its game only for a tap that began on it once the list was in view: not the second
// tap of the one that opened the screen or took a panel off it (the player has not seen the list),
// nor a release after a press on the scroll button when the row's own press ended elsewhere.
TEST_F(MoreGamesTest, ARowTakesOnlyATapThatBeganOnItOnceTheListWasInView) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(20));
    View& v = m->view();
    auto tap = [&](const platform::Point& at) {
        r.stage->pointerDown(at.x, at.y);
        r.ctx.runFrames(1);
        r.stage->pointerUp(at.x, at.y);
    };
    m->show(*r.host);
    r.ctx.runFrames(2);
    auto row = rowCentre(v.rows()[3]);
    tap(row);
    EXPECT_TRUE(r.clicked.empty()) << "just opened";
    r.clicked.clear();

    auto panel = std::make_shared<platform::Sprite>();
    r.stage->addChild(panel);
    r.ctx.runFrames(30);
    r.stage->removeChild(panel.get());
    r.ctx.runFrames(2);
    tap(row);
    EXPECT_TRUE(r.clicked.empty()) << "just uncovered";
    r.clicked.clear();

    r.ctx.runFrames(35);
    r.stage->pointerDown(row.x, row.y);
    r.stage->pointerUp(row.x, 20);  // ends on the header
    auto b = v.skin()->getChildByName("btnDown")->getBounds(r.stage.get());
    r.stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    r.stage->pointerMove(row.x, row.y);
    r.stage->pointerUp(row.x, row.y);
    EXPECT_TRUE(r.clicked.empty()) << "pressed on the scroll button";
    r.clicked.clear();

    r.ctx.runFrames(30);
    tap(rowCentre(v.rows()[3]));
    EXPECT_EQ(r.clicked, std::vector<std::string>({"104_4"}));
}

TEST_F(MoreGamesTest, UpAndDownButtonsScrollAndStop) {
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(20));
    m->show(*r.host);
    View& v = m->view();
    r.ctx.runFrames(2);
    auto down = v.skin()->getChildByName("btnDown");
    ASSERT_TRUE(down->visible());
    // The button's centre is found in stage coordinates, as the pointer calls expect.
    auto b = down->getBounds(r.stage.get());
    r.stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    // The button is held for two frames before measuring, so the next frame shows the steady rate
    // of 32 units and not the start of the movement.
    r.ctx.runFrames(2);
    double y = v.containerY();
    r.ctx.runFrames(1);
    EXPECT_EQ(y - v.containerY(), 32);
    r.stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    r.frames([&] { return std::abs(v.speed()) < 1; });
    // Pressing and releasing a scroll button must not be taken as a click on a game row.
    EXPECT_TRUE(r.clicked.empty());
}

// The app sent to the background ends a press on the screen as a release would: a drag or a held
// scroll button whose release never comes (it happened outside the app) neither runs on by itself
// nor makes the list jump to the next tap, as the press that ends it again.
TEST_F(MoreGamesTest, APressCutShortByTheBackgroundEndsWithIt) {
    for (bool button : {false, true}) {
        SCOPED_TRACE(button ? "down button held" : "drag held");
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(40));
        m->show(*r.host);
        View& v = m->view();
        r.ctx.runFrames(2);
        platform::Point at;
        if (button) {
            auto b = v.skin()->getChildByName("btnDown")->getBounds(r.stage.get());
            at = {b.x + b.width / 2, b.y + b.height / 2};
            r.stage->pointerDown(at.x, at.y);
        } else {
            at = rowCentre(v.rows()[4]);
            r.stage->pointerDown(at.x, at.y);
            for (int i = 1; i <= 3; ++i) {
                r.stage->pointerMove(at.x, at.y - 20 * i);
                r.ctx.runFrames(1);
            }
        }
        r.ctx.runFrames(3);
        r.ctx.app().deactivate();
        r.ctx.app().activate();
        r.ctx.runFrames(60);
        EXPECT_LT(std::abs(v.speed()), 1) << "nothing runs on";
        double y = v.containerY();
        r.stage->pointerDown(60, 700);
        r.ctx.runFrames(3);
        r.stage->pointerUp(60, 700);
        r.frames([&] { return std::abs(v.speed()) < 1; });
        EXPECT_EQ(v.containerY(), y) << "a tap does not scroll";
        EXPECT_TRUE(r.clicked.empty());
    }
}

// Rows whose icons are still to come show their loading circles turning: every row, on every
// frame of the circle (the dots were lost from the second row on once the turn passed 45 degrees).
TEST_F(MoreGamesTest, EveryRowsLoadingCircleTurnsThroughAllItsFrames) {
    ScreenRun r(storage);
    auto m = r.module();
    Json games = list(3);
    for (auto& g : games["games"]) g["icon_url"] = "http://127.0.0.1:9/none.png";  // never arrives
    m->newGamesListFromServer(games);
    m->show(*r.host);
    auto circleInk = [&](const View::Row& row) {
        auto b = row.clip->getChildByName("loadingCircle")->getBounds(r.stage.get());
        platform::BitmapData shot(1280, 768, false, 0xFFFFFFFF);
        platform::Renderer::Options opt;
        platform::Renderer::renderTo(shot, *r.stage, opt);
        int ink = 0;
        for (int y = int(b.y); y < int(b.bottom()); ++y)
            for (int x = int(b.x); x < int(b.right()); ++x) ink += shot.getPixel(x, y) != shot.getPixel(int(b.x), int(b.y));
        return ink;
    };
    for (int frame = 1; frame <= View::LOADING_FRAMES; ++frame) {
        r.ctx.runFrames(1);
        for (int i = 0; i < 3; ++i) EXPECT_GT(circleInk(m->view().rows()[i]), 100) << "row " << i << ", frame " << frame;
    }
}

TEST_F(MoreGamesTest, IconQueueScheduleEndsAfterFiveAttempts) {
    standIn().fault("promo/images/uploads/*", "status", "500");
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(3));
    ASSERT_EQ(m->iconQueue(), (std::vector<std::string>{"101_1", "102_2", "103_3"}));
    EXPECT_EQ(m->find("101_1")->icon_load_timer, 30);
    EXPECT_EQ(m->find("102_2")->icon_load_timer, 45);
    EXPECT_EQ(m->find("103_3")->icon_load_timer, 60);
    // Attempts of the first game start 30 frames after queueing, then 30, 60, 90, 120 apart; the
    // sixth would fall due at frame 480, where the icon leaves the queue for the run instead.
    struct Step {
        int frame, tries;
        bool queued;
    } steps[] = {{29, 0, true}, {30, 1, true}, {59, 1, true}, {60, 2, true}, {120, 3, true},
                 {210, 4, true}, {330, 5, true}, {479, 5, true}, {480, 5, false}};
    int at = 0;
    for (auto s : steps) {
        pace(r, s.frame - at);
        at = s.frame;
        EXPECT_EQ(m->find("101_1")->icon_load_try, s.tries) << "frame " << s.frame;
        auto& q = m->iconQueue();
        EXPECT_EQ(std::find(q.begin(), q.end(), "101_1") != q.end(), s.queued) << "frame " << s.frame;
    }
    pace(r, 600);
    EXPECT_TRUE(m->iconQueue().empty());
    EXPECT_EQ(iconFetches(), 15u);  // five for each of the three
    EXPECT_FALSE(m->find("101_1")->icon_loaded);
}

TEST_F(MoreGamesTest, AnAnswerThatIsNoPictureIsNotKept) {
    // Every icon answers 200 with a megabyte of bytes that are no picture.
    standIn().answer("promo/images/uploads/icon-sunny-farm.png", std::string(1 << 20, 'x'), "application/octet-stream");
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(4));
    std::size_t most = 0;
    for (int f = 0; f < 400; ++f) {
        pace(r, 1);
        most = std::max(most, m->answerBytesHeld());
    }
    EXPECT_GE(iconFetches(), 8u);
    // An answer is held at most while it is being decoded, never until the next attempt.
    EXPECT_EQ(m->answerBytesHeld(), 0u);
    EXPECT_LT(most, std::size_t(1) << 20);
}

// An icon far larger than any screen shows it is kept, and written to disk, at the largest size it
// is shown at: the next start reads the small one.
TEST_F(MoreGamesTest, AHugeIconIsKeptAndWrittenAtTheSizeItIsShownAt) {
    auto huge = std::make_shared<platform::BitmapData>(2048, 1024, false, 0xFF3080C0);
    auto png = platform::encodePng(*huge);
    standIn().answer("promo/images/uploads/icon-sunny-farm.png", std::string(png.begin(), png.end()), "image/png");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);  // the second from the disk
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(1));
        ASSERT_TRUE(r.frames([&] { return m->find("101_1")->icon_bmp != nullptr; }));
        const auto& icon = *m->find("101_1")->icon_bmp;
        EXPECT_EQ(icon.width(), MoreGamesApp::ICON_SIDE);
        EXPECT_EQ(icon.height(), MoreGamesApp::ICON_SIDE / 2);
        EXPECT_EQ(icon.getPixel32(100, 80), 0xFF3080C0u);
        auto onDisk = platform::decodeImage(*platform::readFile(cache("101/1/ico.ibm")));
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk.bitmap->width(), MoreGamesApp::ICON_SIDE);
    }
    EXPECT_EQ(iconFetches(), 1u);
}

// Sixty icons of the largest size hold the icons' budget at most; the rows shown have theirs, and
// rows scrolled to whose icons were let go read them again from disk, without a download.
TEST_F(MoreGamesTest, TheIconsHeldStayWithinTheirBudgetAndTheRowsShownHaveTheirs) {
    auto icon = std::make_shared<platform::BitmapData>(MoreGamesApp::ICON_SIDE, MoreGamesApp::ICON_SIDE, false, 0xFF3080C0);
    auto png = platform::encodePng(*icon);
    standIn().answer("promo/images/uploads/icon-sunny-farm.png", std::string(png.begin(), png.end()), "image/png");
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(60));
    m->show(*r.host);
    ASSERT_TRUE(r.frames([&] { return iconFetches() == 60 && m->iconQueue().empty(); }, 3000));
    r.ctx.runFrames(5);
    const std::size_t one = std::size_t(MoreGamesApp::ICON_SIDE) * MoreGamesApp::ICON_SIDE * 4;
    EXPECT_LE(m->iconBytesHeld(), MoreGamesApp::ICON_BUDGET);
    EXPECT_GT(m->iconBytesHeld(), MoreGamesApp::ICON_BUDGET - one);
    std::size_t held = 0;
    for (int i = 0; i < 60; ++i) held += m->getGameInfo(i)->icon_bmp ? one : 0;
    EXPECT_EQ(held, m->iconBytesHeld());
    auto rowsHaveIcons = [&] {
        for (const auto& row : m->view().rows())
            if (row.clip->visible() && !m->find(row.key)->icon_bmp) return false;
        return true;
    };
    EXPECT_TRUE(rowsHaveIcons()) << "the first rows";
    // The middle of the list: downloaded, let go for the later ones, never drawn.
    for (int i = 0; i < 400 && m->view().topIndex() < 20; ++i) m->view().moveStep(60);
    ASSERT_GE(m->view().topIndex(), 20);
    EXPECT_FALSE(rowsHaveIcons());
    EXPECT_TRUE(r.frames([&] { return rowsHaveIcons(); }, 100)) << "the middle rows";
    EXPECT_LE(m->iconBytesHeld(), MoreGamesApp::ICON_BUDGET);
    EXPECT_EQ(iconFetches(), 60u);
}

TEST_F(MoreGamesTest, OfflineStartShowsTheCachedListWithIconsFromDisk) {
    {
        ScreenRun r(storage);
        auto m = r.module();
        EXPECT_FALSE(promotion::QuillFen::state().moreGamesEnable);
        m->newGamesListFromServer(list(3));
        ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty(); }));
        EXPECT_EQ(platform::readTextRecord(cache(std::string("list_") + kKey + ".jsn")), "101_1,102_2,103_3");
        for (const char* f : {"101/1/info.jsn", "101/1/ico.ibm", "103/3/ico.ibm"})
            EXPECT_TRUE(platform::fileExists(cache(f))) << f;  // waits for the writing thread
        auto info = Json::parse(*platform::readTextRecord(cache("102/2/info.jsn")));
        EXPECT_EQ(info["title"], "Game 2");
        EXPECT_EQ(info["icon_loaded"], true);
        EXPECT_TRUE(info["icon_bmp"].is_null());
    }
    EXPECT_EQ(iconFetches(), 3u);
    standIn().reset();
    standIn().fault("*", "close");
    ScreenRun r(storage);
    auto m = r.module();
    EXPECT_TRUE(promotion::QuillFen::state().moreGamesEnable);
    EXPECT_EQ(m->shownList(), (std::vector<std::string>{"101_1", "102_2", "103_3"}));
    m->show(*r.host);
    ASSERT_TRUE(r.frames([&] { return m->find("103_3")->icon_bmp != nullptr; }));
    r.ctx.runFrames(60);
    EXPECT_TRUE(standIn().log("*").empty());
    EXPECT_TRUE(m->iconQueue().empty());
    auto loading = m->view().rows()[0].clip->getChildByName("loadingCircle");
    EXPECT_FALSE(loading->visible());
}

TEST_F(MoreGamesTest, AnIconSlowerThanTheScheduleIsFetchedOnce) {
    // The answer takes longer than the 30 frames to the second attempt; that attempt waits for it.
    standIn().fault("promo/images/uploads/*", "delay", "2500", 1);
    ScreenRun r(storage);
    auto m = r.module();
    m->newGamesListFromServer(list(1));
    ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty(); }));
    EXPECT_GE(m->find("101_1")->icon_load_try, 2);
    EXPECT_EQ(iconFetches(), 1u);
    EXPECT_TRUE(m->find("101_1")->icon_loaded);
}

TEST_F(MoreGamesTest, AListRewritesTheFileOnlyWhenItDiffers) {
    std::string listFile = std::string("list_") + kKey + ".jsn";
    {
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(3));
        ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty(); }));
        auto written = std::filesystem::last_write_time(cache(listFile));
        // A rewrite straight after the first write could get the same file time and go unnoticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Json same = list(3);
        same["games"][1]["title"] = "Renamed";  // a title alone changes nothing in the run
        same["games"][2]["icon_last_update"] = "20231231";  // an older stamp neither
        m->newGamesListFromServer(same);
        // A queued icon would be tried after 30 frames, so 120 are enough to show that none was
        // queued.
        r.ctx.runFrames(120);
        EXPECT_EQ(std::filesystem::last_write_time(cache(listFile)), written);
        EXPECT_EQ(m->find("102_2")->title, "Game 2");
        EXPECT_EQ(iconFetches(), 3u);

        // A newer stamp fetches the icon again and rewrites its info; a game left out stays shown.
        Json next = list(2);
        next["games"][0]["icon_last_update"] = "20240201";
        m->newGamesListFromServer(next);
        ASSERT_TRUE(r.frames([&] { return iconFetches() == 4 && m->iconQueue().empty(); }));
        EXPECT_NE(std::filesystem::last_write_time(cache(listFile)), written);
        EXPECT_EQ(Json::parse(*platform::readTextRecord(cache("101/1/info.jsn")))["icon_last_update"], "20240201");
        // The running module keeps all three games, while the file now names the two in the latest
        // list. The difference shows at the next start, checked below.
        EXPECT_EQ(m->shownList().size(), 3u);
    }
    ScreenRun r(storage);
    auto m = r.module();
    EXPECT_EQ(m->shownList(), (std::vector<std::string>{"101_1", "102_2"}));
}

// A full disk for the whole process while it lives: a write past `bytes` into any file fails.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing the test
        rlimit limit{bytes, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
    rlimit before{};
    void (*signalBefore)(int) = nullptr;
};

// A newer icon whose file write is cut (part-way, or before its first byte) leaves the earlier
// icon file whole: the next offline start still shows an icon.
TEST_F(MoreGamesTest, AnIconWriteCutShortLeavesTheEarlierIconFileWhole) {
    for (double cutAt : {0.5, 0.0}) {
        SCOPED_TRACE(cutAt);
        platform::TempStorage fresh;
        platform::LogCapture log;
        standIn().reset();
        ScreenRun r(fresh);
        auto m = r.module();
        m->newGamesListFromServer(list(1));
        ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty() && m->find("101_1")->icon_bmp; }));
        auto earlier = platform::readFile(cache("101/1/ico.ibm"));
        ASSERT_TRUE(earlier && promotion::isWholePictureFile(*earlier));

        Json next = list(1, "20240201");
        m->newGamesListFromServer(next);
        {
            FileSizeLimit full(rlim_t(double(earlier->size()) * cutAt));
            ASSERT_TRUE(r.frames([&] { return iconFetches() == 2 && m->iconQueue().empty() && m->find("101_1")->icon_bmp; }));
            platform::settleWrites();  // the icon is written on the writing thread
        }
        EXPECT_TRUE(r.frames([&] { return log.hasLine("[MoreGamesApp] icon file not written: 101_1"); }, 5));
        EXPECT_EQ(platform::readFile(cache("101/1/ico.ibm")), earlier);
        for (const auto& e : std::filesystem::directory_iterator(cache("101/1")))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST_F(MoreGamesTest, ListsAreReadAsTheFacadeReadsThemAndOneRefusedKeepsTheFile) {
    std::string listFile = std::string("list_") + kKey + ".jsn";
    auto withTotal = [&](Json total) {
        Json l = list(3);
        if (total.is_discarded()) l.erase("total");
        else l["total"] = total;
        return l;
    };
    Json decimalId = list(3);
    decimalId["games"][2]["campaign_id"] = 103.5;  // the facade refuses such a list whole
    struct Case {
        const char* name;
        Json list;
        std::vector<std::string> shown;
    } cases[] = {
        {"digit text", withTotal("2"), {"101_1", "102_2"}},
        {"missing", withTotal(Json(Json::value_t::discarded)), {"101_1", "102_2", "103_3"}},
        {"whole real", withTotal(3.0), {"101_1", "102_2", "103_3"}},
        {"not taken", decimalId, {}},
    };
    for (auto& c : cases) {
        standIn().reset();
        platform::writeTextRecord(cache(listFile), "9_9");
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(c.list);
        EXPECT_EQ(m->shownList(), c.shown) << c.name;
        std::string joined;
        for (auto& k : c.shown) joined += (joined.empty() ? "" : ",") + k;
        EXPECT_EQ(platform::readTextRecord(cache(listFile)), c.shown.empty() ? "9_9" : joined) << c.name;
    }
}

TEST_F(MoreGamesTest, ADamagedInfoFileIsMendedByTheNextListNamingTheGame) {
    {
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(2));
        ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty(); }));
    }
    platform::writeTextRecord(cache("102/2/info.jsn"), "{\"campaign_id\":1");  // cut short
    standIn().reset();
    {
        ScreenRun r(storage);
        auto m = r.module();
        EXPECT_EQ(m->shownList(), (std::vector<std::string>{"101_1"}));
        m->newGamesListFromServer(list(2));
        ASSERT_TRUE(r.frames([&] { return m->find("102_2")->icon_bmp != nullptr; }));
        EXPECT_EQ(iconFetches(), 0u);  // the icon on disk is still good
    }
    standIn().fault("*", "close");
    ScreenRun r(storage);
    auto m = r.module();
    ASSERT_EQ(m->shownList(), (std::vector<std::string>{"101_1", "102_2"}));
    ASSERT_TRUE(r.frames([&] { return m->find("102_2")->icon_bmp != nullptr; }));
}

// Each kind of damage is put on a different game, so its effect can be told apart; the fourth game
// stays whole as the control.
TEST_F(MoreGamesTest, DamagedCacheFilesAndOddListsEndInTheFallback) {
    {
        ScreenRun r(storage);
        auto m = r.module();
        m->newGamesListFromServer(list(4));
        ASSERT_TRUE(r.frames([&] { return m->iconQueue().empty(); }));
    }
    auto png = platform::readFile(cache("101/1/ico.ibm"));
    platform::writeFile(cache("101/1/ico.ibm"), std::string(png->begin(), png->begin() + 200));  // torn icon
    // The explicit length of 7 is needed because the text begins with a zero byte; without it the
    // string would end there and be empty.
    platform::writeFile(cache("102/2/info.jsn"), std::string("\x00\x05{\"cam", 7));            // not JSON
    platform::writeTextRecord(cache("103/3/info.jsn"), "[1,2,3]");                              // wrong shape
    standIn().reset();
    {
        ScreenRun r(storage);
        auto m = r.module();
        // Games whose info cannot be used are left out, but a torn icon alone does not cost the
        // game its place.
        EXPECT_EQ(m->shownList(), (std::vector<std::string>{"101_1", "104_4"}));
        ASSERT_TRUE(r.frames([&] { return m->find("101_1")->icon_bmp != nullptr; }));
        EXPECT_EQ(iconFetches(), 1u);  // the torn icon only

        // A count past the array, entries that are not games, a title of thousands of characters.
        Json odd = list(2, "20240101", 50);
        odd["games"].push_back("not a game");
        odd["games"].push_back({{"campaign_id", "x"}, {"id_game", 3}});
        odd["games"][1]["title"] = std::string(20000, 'W');
        odd["total"] = 50;
        // These three calls check that malformed input is survived: wrong entries in a list, a
        // value that is not an object, and an object without games.
        m->newGamesListFromServer(odd);
        m->newGamesListFromServer(Json("garbage"));
        m->newGamesListFromServer(Json::object());
        m->show(*r.host);
        r.ctx.runFrames(3);
        auto title = m->view().rows()[1].clip->child<platform::TextField>("txtTitle");
        // The title of 20000 characters must be cut before it reaches the text field; the result
        // may exceed the limit by four bytes at most.
        EXPECT_LE(title->text().size(), View::kMaxTitleBytes + 4);
    }
    platform::writeFile(cache(std::string("list_") + kKey + ".jsn"), std::string("\xff\xff" "101_1", 7));  // torn list
    ScreenRun r(storage);
    auto m = r.module();
    // The folders of the games are still on disk, so an empty result shows that the list file
    // alone decides which games are shown.
    EXPECT_TRUE(m->shownList().empty());
}

}  // namespace
}  // namespace promo_test
