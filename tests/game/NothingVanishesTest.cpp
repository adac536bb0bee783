// Nothing the child places gets lost from sight: restacking keeps items above the room's wallpaper
// and floor, and the show screen's buttons wait until they stand still.
#include <gtest/gtest.h>

#include "ShellTestFixture.h"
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
    auto lamp = add("light", 40);
    wall = add("house", 2);
    sendToBack(lamp);
    EXPECT_EQ(order(), (std::vector<int>{2, 40}));
    // Without a backdrop the back is the bottom.
    click("s.resetBtn");
    rug = add("deron", 6);
    bed = add("furniture", 10);
    sendToBack(bed);
    EXPECT_EQ(order(), (std::vector<int>{10, 6}));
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
