// Nothing the child places gets lost from sight: restacking keeps items above the room's wallpaper
// and floor, an item let go outside the room goes up in a visible and audible puff, one let go under
// a panel comes to rest where it can be taken again, and the show screen's buttons wait until they
// stand still.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShellTestFixture.h"
#include "game/Room.h"
#include "game/RoomStacking.h"

using game::BasicMC;
using shell_test::ShellFixture;

namespace {

class NothingVanishesTest : public ShellFixture {
protected:
    platform::DisplayObjectContainer& room1() { return *main->d1Mc; }
    // The item of a thumbnail of room 1, at the middle of the stage.
    std::shared_ptr<BasicMC> add(const std::string& category, int entry) {
        addItem(1, category, entry);
        return BasicMC::mc();
    }
    // Entries in the layer, bottom to top.
    std::vector<int> order() {
        std::vector<int> out;
        for (auto& c : room1().children()) out.push_back(static_cast<BasicMC&>(*c).currentFrame());
        return out;
    }
    void sendToBack(const std::shared_ptr<BasicMC>& item) {
        BasicMC::mc() = item;
        click("controlBar.downBtn");
    }
    // Grabs the item at its middle and lets it go at (x, y).
    void dragTo(const BasicMC& item, double x, double y) {
        auto from = centre(item);
        stage->pointerDown(from.x, from.y);
        ASSERT_EQ(stage->dragging(), &item);
        for (int i = 1; i <= 4; ++i) stage->pointerMove(from.x + (x - from.x) * i / 4, from.y + (y - from.y) * i / 4);
        stage->pointerUp(x, y);
    }
    // A spot on the stage where a press takes the item; (-1, -1) when there is none.
    platform::Point pressableSpot(const BasicMC& item) {
        auto box = item.getBounds(stage.get()).intersection({0, 0, 1280, 768});
        for (double y = box.y; y < box.bottom(); y += 4)
            for (double x = box.x; x < box.right(); x += 4)
                if (stage->objectUnderPoint(x, y) == &item) return {x, y};
        return {-1, -1};
    }
};

TEST_F(NothingVanishesTest, SendToBackStopsJustAboveTheWallpaperAndFloor) {
    startGame();
    toChooser();
    chooseRoom(1);
    auto wall = add("house", 3), floor = add("house", 5), rug = add("deron", 6), bed = add("furniture", 10);
    ASSERT_TRUE(wall && floor && rug && bed);
    rug->setPosition(-300, 200);  // off the bed's middle
    EXPECT_EQ(game::stackTier(*wall), game::StackTier::Wallpaper);
    EXPECT_EQ(game::stackTier(*floor), game::StackTier::Floor);
    EXPECT_EQ(game::stackTier(*rug), game::StackTier::Standing);

    sendToBack(bed);
    EXPECT_EQ(order(), (std::vector<int>{3, 5, 10, 6}));
    // A press on the bed's place takes the bed, not the floor beneath it.
    auto at = centre(*bed);
    stage->pointerDown(at.x, at.y);
    stage->pointerUp(at.x, at.y);
    EXPECT_EQ(BasicMC::mc(), bed);

    // A floor laid over everything goes back to just above the wallpaper; a second wallpaper to the
    // very bottom.
    auto floor2 = add("house", 4);
    sendToBack(floor2);
    EXPECT_EQ(order(), (std::vector<int>{3, 4, 5, 10, 6}));
    auto wall2 = add("house", 1);
    sendToBack(wall2);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 5, 10, 6}));
    // An item placed before the wallpaper (so beneath it) comes up above the backdrop.
    click("s.resetBtn");
    click("resetAsk.yes");
    auto lamp = add("light", 40);
    wall = add("house", 2);
    sendToBack(lamp);
    EXPECT_EQ(order(), (std::vector<int>{2, 40}));
    // Without a backdrop the back is the bottom.
    click("s.resetBtn");
    click("resetAsk.yes");
    rug = add("deron", 6);
    bed = add("furniture", 10);
    sendToBack(bed);
    EXPECT_EQ(order(), (std::vector<int>{10, 6}));
}

TEST_F(NothingVanishesTest, AnItemLetGoOutsideTheRoomPoofsAndOneUnderAPanelComesBackWithinReach) {
    startGame();
    toChooser();
    chooseRoom(1);
    struct Drop {
        const char* where;
        double x, y;
        bool kept;
        bool barOpen = false;
    } drops[] = {
        {"past the left edge", -60, 400, false},   {"past the right edge", 1340, 400, false},
        {"past the top", 640, -120, false},        {"below the window", 640, 830, false},
        {"over the button bar", 600, 745, false}, {"under the category column", 45, 300, true},
        {"under the open bar", 175, 330, true, true}, {"under the side panel", 1240, 300, true},
        {"under the side panel's foot", 1235, 740, true}, {"in the room", 640, 300, true},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.where);
        auto table = add("furniture", 14);
        if (!d.barOpen) click("_barMc.bar1.closeBtn");
        std::size_t plays = audio->plays.size();
        dragTo(*table, d.x, d.y);
        frames(1);
        auto poof = find("poof");
        if (d.kept) {
            EXPECT_EQ(table->parent(), &room1());
            EXPECT_FALSE(poof);
            auto spot = pressableSpot(*table);
            EXPECT_GE(spot.x, 0) << "no press reaches it, at " << centre(*table).x << ", " << centre(*table).y;
            if (std::string(d.where) == "in the room") {
                EXPECT_NEAR(centre(*table).x, d.x, 1) << "an item in the open room stays where it was let go";
                EXPECT_NEAR(centre(*table).y, d.y, 1);
            }
            click("s.resetBtn");
            click("resetAsk.yes");
        } else {
            EXPECT_EQ(table->parent(), nullptr);
            EXPECT_FALSE(BasicMC::mc());
            ASSERT_TRUE(poof) << "a puff where it was let go";
            auto at = centre(*poof);
            EXPECT_NEAR(at.x, std::clamp(d.x, 60.0, 1220.0), 40);
            EXPECT_NEAR(at.y, std::clamp(d.y, 60.0, 708.0), 40);
            EXPECT_EQ(audio->plays.size(), plays + 1) << "and a sound";
            seconds(1);
            EXPECT_FALSE(find("poof")) << "the puff fades and goes";
            ASSERT_TRUE(game::Room::numbered(1)->undo());
            EXPECT_EQ(table->parent(), &room1()) << "undo brings it back";
            EXPECT_NEAR(centre(*table).x, 640, 1) << "where it stood before the drag";
            click("s.resetBtn");
            click("resetAsk.yes");
        }
    }
    // With the speaker off the puff is silent.
    click("backSpeaker");
    auto table = add("furniture", 14);
    click("_barMc.bar1.closeBtn");
    std::size_t plays = audio->plays.size();
    dragTo(*table, 600, 745);
    frames(1);
    EXPECT_TRUE(find("poof"));
    EXPECT_EQ(audio->plays.size(), plays);
}

// While the row slides in, the button passing under the finger takes no tap: a tap meant for "back
// to my room" used to land on "replay" and take the child to the chooser.
TEST_F(NothingVanishesTest, TheShowScreensButtonsTakeNoTapUntilTheyStandInPlace) {
    startGame();
    toChooser();
    chooseRoom(1);
    toShowScreen();
    ASSERT_EQ(main->currentFrame(), 6);
    // Where "back to my room" will stand, tapped all through the slide. A tap taken sends the row
    // back out to the right at once; sliding in, it moves left.
    const double backX = 1215, backY = 700;
    bool tookTap = false;
    for (int f = 0; f < 60 && !tookTap; ++f) {
        auto button = find("showPrevBtn");
        double before = button->x();
        stage->pointerDown(backX, backY);
        stage->pointerUp(backX, backY);
        frames(1);
        tookTap = button->x() > before;
        if (tookTap) {
            EXPECT_EQ(before, backX) << "a tap during the slide was taken, frame " << f;
        }
    }
    EXPECT_TRUE(tookTap) << "the button in place takes the tap";
    seconds(0.6 + 1.6);
    EXPECT_EQ(main->currentFrame(), 4) << "back in the room, not on the chooser";
}

}  // namespace
