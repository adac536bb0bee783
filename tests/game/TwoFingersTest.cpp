#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "game/BasicMC.h"
#include "game/ControlBar.h"
#include "game/Main.h"
#include "game/Room.h"
#include "platform/display/MouseEvent.h"

using game::BasicMC;
using game::ControlBar;

namespace {

// A room's drop zone of 800 x 500 at (200, 100), blind to the pointer, its item layer above it and
// two square items of 100 x 100 at full size: A at (500, 350), B at (700, 350).
class TwoFingersTest : public EditorFixture {
protected:
    TwoFingersTest() {
        root->addChild(zone);
        zone->graphics().beginFill(0x00FF00);
        zone->graphics().drawRect(0, 0, 800, 500);
        zone->graphics().endFill();
        zone->setPosition(200, 100);
        zone->setAlpha(0);
        zone->mouseEnabled = false;
        root->addChild(layer);
        game::Main::hotMc() = zone;
        game::Main::dMc() = layer;
        reset(false);
    }
    // A fresh room with A (mirrored or not) above B, and no history.
    void reset(bool mirrored) {
        while (layer->numChildren()) layer->removeChildAt(0);
        room = &game::Room::attach(1, "Mc1", layer);
        b = place(700, 350);
        a = place(500, 350);
        if (mirrored) a->setScaleX(-1);
    }
    std::shared_ptr<BasicMC> place(double x, double y) {
        auto item = std::make_shared<game::Mc1>();
        auto shape = std::make_shared<platform::Sprite>();
        shape->graphics().beginFill(0xFF8800);
        shape->graphics().drawRect(-50, -50, 100, 100);
        shape->graphics().endFill();
        item->addChild(shape);
        item->constructed();
        item->setScaleX(1);
        item->setScaleY(1);
        item->setPosition(x, y);
        layer->addChild(item);
        return item;
    }
    // Plays "down|move|up ID X Y" lines; "letgo" lets the held item go as a change of screen does.
    void play(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            std::istringstream in(line);
            std::string op;
            int id;
            double x, y;
            in >> op;
            if (op == "letgo") {
                a->letGo();
                continue;
            }
            in >> id >> x >> y;
            if (op == "down") stage->touchDown(id, x, y);
            else if (op == "move") stage->touchMove(id, x, y);
            else stage->touchUp(id, x, y);
        }
    }

    std::shared_ptr<platform::Sprite> zone = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
    game::Room* room = nullptr;
    std::shared_ptr<BasicMC> a, b;
};

struct Case {
    const char* name;
    bool mirrored;
    std::vector<std::string> touches;
    double scale, rotation, x, y;  // A's afterwards (scale of its height; its width is mirrored); x < 0: any place
    std::size_t steps;             // undo steps recorded
};

TEST_F(TwoFingersTest, ASecondFingerScalesAndTurnsTheHeldItemWithinTheButtonsLimits) {
    const double big = ControlBar::kLargest, small = ControlBar::kSmallest;
    const Case cases[] = {
        {"pinch out past the limit", false,
         {"down 1 500 350", "down 2 600 350", "move 2 900 350", "up 2 900 350", "up 1 500 350"}, big, 0, 700 - 50 * big, 350, 1},
        {"pinch out, some", false,
         {"down 1 500 350", "down 2 600 350", "move 2 620 350", "up 2 620 350", "up 1 500 350"}, 1.2, 0, 500, 350, 1},
        {"pinch in past the limit", false,
         {"down 1 500 350", "down 2 600 350", "move 2 510 350", "up 1 500 350", "up 2 510 350"}, small, 0, 505 - 50 * small, 350, 1},
        {"a quarter turn", false,
         {"down 1 500 350", "down 2 600 350", "move 2 500 450", "up 2 500 450", "up 1 500 350"}, 1, 90, 500, 350, 1},
        {"a quarter turn of a mirrored item", true,
         {"down 1 500 350", "down 2 600 350", "move 2 500 450", "up 2 500 450", "up 1 500 350"}, 1, 90, 500, 350, 1},
        {"a turn of 10 degrees is a whole step of the buttons", false,
         {"down 1 500 350", "down 2 600 350", "move 2 598.48 367.36", "up 2 598 367", "up 1 500 350"}, 1, 12, -1, 0, 1},
        {"both fingers move: around their midpoint", false,
         {"down 1 480 350", "down 2 520 350", "move 1 460 350", "move 2 540 350", "up 1 460 350", "up 2 540 350"}, big, 0,
         500, 350, 1},
        {"second finger lifted first: the first drags on", false,
         {"down 1 500 350", "down 2 600 350", "move 2 500 450", "up 2 500 450", "move 1 550 300", "up 1 550 300"}, 1, 90,
         550, 300, 1},
        {"first finger lifted first: dropped, the second does nothing", false,
         {"down 1 500 350", "down 2 600 350", "move 2 500 450", "up 1 500 350", "move 2 700 450", "up 2 700 450"}, 1, 90,
         500, 350, 1},
        {"second finger on another item", false,
         {"down 1 500 350", "down 2 700 350", "move 2 750 350", "up 2 750 350", "up 1 500 350"}, 1.25, 0, 500, 350, 1},
        {"two fingers on the empty room", false,
         {"down 1 300 200", "down 2 400 200", "move 2 700 500", "up 2 700 500", "up 1 300 200"}, 1, 0, 500, 350, 0},
        {"the screen changes during the gesture", false,
         {"down 1 500 350", "down 2 600 350", "move 2 500 450", "letgo", "move 2 900 350", "up 2 900 350", "up 1 500 350"},
         1, 90, 500, 350, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.mirrored);
        play(c.touches);
        EXPECT_NEAR(a->scaleY(), c.scale, 1e-3);
        EXPECT_NEAR(a->scaleX(), c.mirrored ? -c.scale : c.scale, 1e-3);
        EXPECT_NEAR(a->rotation(), c.rotation, 1e-6);
        if (c.x >= 0) {
            EXPECT_NEAR(a->x(), c.x, 1e-3);
            EXPECT_NEAR(a->y(), c.y, 1e-3);
        }
        EXPECT_FALSE(a->held());
        EXPECT_EQ(stage->dragging(), nullptr);
        EXPECT_EQ(b->scaleY(), 1);
        EXPECT_EQ(b->rotation(), 0);
        EXPECT_EQ(room->undoSteps(), c.steps);
        if (c.steps) {
            // The whole touch is one change: undo puts the item back as it was before it.
            ASSERT_TRUE(room->undo());
            auto looks = room->looks();
            ASSERT_EQ(looks.size(), 2u);
            EXPECT_NEAR(looks[1].scaleY, 1, 1e-9);
            EXPECT_NEAR(looks[1].rotation, 0, 1e-9);
            EXPECT_NEAR(looks[1].x, 500, 1e-9);
        }
    }
}

TEST_F(TwoFingersTest, ASecondFingerNeverPressesOrDragsAndALateFingerIsNoPointer) {
    int downsA = 0, downsB = 0;
    a->addEventListener(platform::MouseEvent::MOUSE_DOWN, [&](platform::Event&) { ++downsA; });
    b->addEventListener(platform::MouseEvent::MOUSE_DOWN, [&](platform::Event&) { ++downsB; });
    stage->touchDown(1, 500, 350);
    stage->touchDown(2, 700, 350);
    stage->touchDown(2, 700, 350);  // the same finger again: ignored
    EXPECT_EQ(downsA, 1);
    EXPECT_EQ(downsB, 0);
    EXPECT_EQ(stage->dragging(), nullptr);  // the gesture holds A, not the drag
    stage->touchUp(1, 500, 350);
    // Finger 2 is still down: a third finger now is not the pointer either.
    stage->touchDown(3, 700, 350);
    stage->touchMove(3, 800, 350);
    EXPECT_EQ(downsB, 0);
    EXPECT_EQ(b->x(), 700);
    stage->touchUp(3, 800, 350);
    stage->touchUp(2, 700, 350);
    // All lifted: the next finger is the pointer again.
    stage->touchDown(4, 700, 350);
    EXPECT_EQ(downsB, 1);
    stage->touchUp(4, 700, 350);
}

}  // namespace
