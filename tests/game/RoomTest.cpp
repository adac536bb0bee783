#include <gtest/gtest.h>

#include <functional>

#include "EditorFixture.h"
#include "game/BasicMC.h"
#include "game/ColorBar.h"
#include "game/ControlBar.h"
#include "game/Main.h"
#include "game/Room.h"
#include "platform/render/Filters.h"

using game::BasicMC;
using game::ItemLook;
using game::Room;
using game::RoomChange;

namespace {

// Items of 100 x 80 (58 entries), two rooms laid out as in the game: the layers' origin is the
// stage's middle, the drop zone covers the stage above y 600.
const char* kLibrary = R"({"symbols": {
    "Mc1": {"frames": 58, "children": [{"rect": [-50, -40, 100, 80], "fill": "#FF8800"}]},
    "Mc2": {"frames": 58, "children": [{"rect": [-50, -40, 100, 80], "fill": "#3388FF"}]},
    "Zone": {"children": [{"rect": [0, 0, 1280, 600], "fill": "#00FF00"}]}
}})";

class RoomTest : public EditorFixture {
protected:
    RoomTest() {
        addManifest(kLibrary);
        zone = platform::Library::current().create("Zone");
        zone->mouseEnabled = false;
        root->addChild(zone);
        for (auto& layer : {layer1, layer2}) {
            layer->setPosition(640, 384);
            root->addChild(layer);
        }
        room1 = &Room::attach(1, "Mc1", layer1);
        room2 = &Room::attach(2, "Mc2", layer2);
        game::Main::dMc() = layer1;
        game::Main::hotMc() = zone;
    }
    // Three grown items apart from each other: entries 3, 7 and 12, the last one current.
    void furnish(Room& room) {
        room.restore({{3, -300, -100, 1, 1, 0, 0}, {7, 0, 0, 1.2, 0.9, 12, 0xFF0000}, {12, 250, 100, -1, 1, -30, 0}});
        BasicMC::mc() = item(room, 2);
    }
    static std::shared_ptr<BasicMC> item(Room& room, int index) {
        return std::dynamic_pointer_cast<BasicMC>(room.layer().getChildAt(index));
    }
    void drag(double fromX, double fromY, double toX, double toY) {
        stage->pointerDown(fromX, fromY);
        stage->pointerMove((fromX + toX) / 2, (fromY + toY) / 2);
        stage->pointerMove(toX, toY);
        stage->pointerUp(toX, toY);
    }
    static std::optional<platform::ColorMatrixFilter::Matrix20> colourOf(const platform::DisplayObject& o) {
        for (auto& f : o.filterList())
            if (auto* cm = dynamic_cast<const platform::ColorMatrixFilter*>(f.get())) return cm->matrix;
        return std::nullopt;
    }

    std::shared_ptr<platform::DisplayObject> zone;
    std::shared_ptr<platform::Sprite> layer1 = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> layer2 = std::make_shared<platform::Sprite>();
    Room* room1 = nullptr;
    Room* room2 = nullptr;
};

struct UndoCase {
    const char* what;
    RoomChange kind;
    std::function<void()> make;
};

TEST_F(RoomTest, UndoTakesBackEachKindOfChangeWhateverMadeIt) {
    auto colourBar = std::make_shared<game::ColorBar>();
    auto& colours = *colourBar;
    const UndoCase cases[] = {
        {"a thumbnail's new item", RoomChange::Added, [this] { room1->add(20); }},
        {"a drag in the room", RoomChange::Moved, [this] { drag(890, 484, 700, 300); }},
        {"bigger", RoomChange::Scaled, [] { game::ControlBar::apply("largeBtn"); }},
        {"narrower", RoomChange::Scaled, [] { game::ControlBar::apply("xSmallBtn"); }},
        {"turned", RoomChange::Turned, [] { game::ControlBar::apply("rotationBtnR"); }},
        {"mirrored", RoomChange::Mirrored, [] { game::ControlBar::apply("turnBtn"); }},
        {"a colour", RoomChange::Recoloured, [&colours] { colours.setMcColor(0x33CC66); }},
        {"the colour taken off", RoomChange::Recoloured,
         [this, &colours] {
             BasicMC::mc() = item(*room1, 1);
             colours.resetColor();
         }},
        {"to the back", RoomChange::Restacked, [] { game::ControlBar::apply("downBtn"); }},
        {"to the front", RoomChange::Restacked,
         [this] {
             BasicMC::mc() = item(*room1, 0);
             game::ControlBar::apply("upBtn");
         }},
        {"the delete button", RoomChange::Deleted, [] { game::ControlBar::apply("deleteBtn"); }},
        {"dragged out of the room", RoomChange::Deleted, [this] { drag(890, 484, 890, 700); }},
        {"the reset", RoomChange::Reset, [this] { room1->reset(); }},
    };
    for (const auto& c : cases) {
        furnish(*room1);
        frames(2);
        auto before = room1->looks();
        std::vector<std::shared_ptr<BasicMC>> items = {item(*room1, 0), item(*room1, 1), item(*room1, 2)};
        c.make();
        frames(20);
        ASSERT_NE(room1->looks(), before) << c.what << " changed nothing";
        ASSERT_EQ(room1->lastChange(), c.kind) << c.what;
        EXPECT_EQ(room1->undoSteps(), 1u) << c.what;
        EXPECT_TRUE(room1->undo()) << c.what;
        EXPECT_EQ(room1->looks(), before) << c.what;
        // The same items are back, so they keep their art and nothing is made again.
        ASSERT_EQ(room1->layer().numChildren(), 3) << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(item(*room1, i), items[i]) << c.what << ", item " << i;
        EXPECT_FALSE(room1->canUndo()) << c.what;
        frames(2);
        // What is drawn follows: the colour filter is the tint's, or none.
        for (int i = 0; i < 3; ++i) {
            auto& it = *items[i];
            if (it.tint) EXPECT_EQ(colourOf(it), platform::ColorMatrixFilter::colorize(it.tint, 1)) << c.what << ", item " << i;
            else EXPECT_FALSE(colourOf(it)) << c.what << ", item " << i;
        }
    }
}

TEST_F(RoomTest, UndoGoesBackStepByStepAtLeastThirtyAndEachRoomKeepsItsOwn) {
    furnish(*room1);
    furnish(*room2);
    BasicMC::mc() = item(*room1, 2);
    auto start1 = room1->looks(), start2 = room2->looks();
    std::vector<std::vector<ItemLook>> seen;
    for (int i = 0; i < 40; ++i) {
        seen.push_back(room1->looks());
        game::ControlBar::apply(i % 3 ? "rotationBtn" : "turnBtn");
    }
    game::Main::dMc() = layer2;
    BasicMC::mc() = item(*room2, 0);
    game::ControlBar::apply("deleteBtn");
    EXPECT_EQ(room1->undoSteps(), 40u);
    EXPECT_EQ(room2->undoSteps(), 1u);
    for (int i = 39; i >= 0; --i) {
        ASSERT_TRUE(room1->undo());
        EXPECT_EQ(room1->looks(), seen[i]) << "after undoing step " << i;
    }
    EXPECT_FALSE(room1->undo());
    EXPECT_EQ(room1->looks(), start1);
    EXPECT_EQ(room2->looks().size(), 2u);
    EXPECT_TRUE(room2->undo());
    EXPECT_EQ(room2->looks(), start2);

    // The oldest steps go beyond the history's length.
    for (std::size_t i = 0; i < Room::kUndoSteps + 5; ++i) room1->change(RoomChange::Turned, item(*room1, 0), [](BasicMC& m) { m.setRotation(m.rotation() + 1); });
    EXPECT_EQ(room1->undoSteps(), Room::kUndoSteps);
}

TEST_F(RoomTest, WhatChangesNothingIsNoStepAndANewItemCountsAtItsFullSize) {
    furnish(*room1);
    auto it = item(*room1, 2);
    it->setScaleX(1.65);
    game::ControlBar::apply("xLargeBtn");  // past its bound: nothing happens
    drag(890, 484, 890, 484);              // picked up and put down where it was
    EXPECT_FALSE(room1->canUndo());

    // Pressed while it grows in, the growth wins; the drag that follows is the only step after it.
    auto fresh = room1->add(5);
    frames(3);
    game::ControlBar::apply("largeBtn");
    drag(640, 384, 500, 300);
    frames(30);
    EXPECT_EQ(fresh->scaleX(), 1);
    EXPECT_EQ(room1->undoSteps(), 2u);
    EXPECT_EQ(room1->lastChange(), RoomChange::Moved);
}

TEST_F(RoomTest, ADropOutsideIsUndoneToWhereTheItemWasBeforeTheDrag) {
    furnish(*room1);
    drag(890, 484, 890, 720);
    EXPECT_EQ(room1->layer().numChildren(), 2);
    EXPECT_EQ(BasicMC::mc(), nullptr);
    room1->undo();
    ASSERT_EQ(room1->layer().numChildren(), 3);
    EXPECT_EQ(item(*room1, 2)->x(), 250);
    EXPECT_EQ(item(*room1, 2)->y(), 100);

    // Undo while an item is held ends the drag and takes it back.
    stage->pointerDown(890, 484);
    stage->pointerMove(700, 300);
    EXPECT_TRUE(room1->undo());
    EXPECT_EQ(item(*room1, 2)->x(), 250);
    stage->pointerMove(600, 200);
    stage->pointerUp(600, 200);
    EXPECT_EQ(item(*room1, 2)->x(), 250);
    EXPECT_FALSE(room1->canUndo());
}

}  // namespace
