#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "game/BasicMC.h"
#include "game/BitmapHitTest.h"
#include "game/Main.h"
#include "platform/render/Filters.h"

using game::BasicMC;

namespace {

// A drop zone of 400 x 300 at (300, 200), transparent and blind to the pointer as in a room, and an
// item layer above it.
class PlacedItemTest : public EditorFixture {
protected:
    PlacedItemTest() {
        root->addChild(zone);
        zone->graphics().beginFill(0x00FF00);
        zone->graphics().drawRect(0, 0, 400, 300);
        zone->graphics().endFill();
        zone->setPosition(300, 200);
        zone->setAlpha(0);
        zone->mouseEnabled = false;
        root->addChild(layer);
        game::Main::hotMc() = zone;
    }
    // A placed item at full size whose shape is the lower-left half of its 100 x 100 box.
    std::shared_ptr<BasicMC> place(double x, double y, bool artwork = true) {
        auto item = std::make_shared<game::Mc1>();
        if (artwork) {
            auto shape = std::make_shared<platform::Sprite>();
            auto& g = shape->graphics();
            g.beginFill(0xFF8800);
            g.moveTo(-50, -50);
            g.lineTo(-50, 50);
            g.lineTo(50, 50);
            g.lineTo(-50, -50);
            g.endFill();
            item->addChild(shape);
        }
        item->constructed();
        item->setScaleX(1);
        item->setScaleY(1);
        item->setPosition(x, y);
        layer->addChild(item);
        return item;
    }
    static std::shared_ptr<platform::GlowFilter> glowOf(const platform::DisplayObject& o) {
        for (auto& f : o.filterList())
            if (auto g = std::dynamic_pointer_cast<platform::GlowFilter>(f)) return g;
        return nullptr;
    }
    static bool glowing(const platform::DisplayObject& o) {
        auto g = glowOf(o);
        return g && g->alpha > 0;
    }
    // Grabs the item at a point of its shape and lets it go after moving the pointer by (dx, dy).
    void drag(double fromX, double fromY, double dx, double dy) {
        stage->pointerDown(fromX, fromY);
        stage->pointerMove(fromX + dx / 2, fromY + dy / 2);
        stage->pointerMove(fromX + dx, fromY + dy);
        stage->pointerUp(fromX + dx, fromY + dy);
    }

    std::shared_ptr<platform::Sprite> zone = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
};

TEST_F(PlacedItemTest, ANewItemIsCurrentWithoutHighlightAndThePreviousOneLosesItsOwn) {
    auto a = place(400, 300);
    EXPECT_EQ(BasicMC::mc(), a);
    EXPECT_FALSE(a->isSelect);
    EXPECT_TRUE(a->buttonMode);
    stage->pointerDown(380, 320);  // inside the triangle
    frames(12);
    EXPECT_TRUE(a->isSelect);
    EXPECT_TRUE(glowing(*a));
    stage->pointerUp(380, 320);
    ASSERT_EQ(a->parent(), layer.get());

    auto b = std::make_shared<game::Mc1>();
    b->constructed();
    EXPECT_EQ(b->scaleX(), 0);
    EXPECT_EQ(b->scaleY(), 0);
    EXPECT_EQ(BasicMC::mc(), b);
    EXPECT_FALSE(b->isSelect);
    frames(12);
    EXPECT_FALSE(glowing(*b));
    EXPECT_FALSE(glowing(*a));
    EXPECT_FALSE(a->isSelect);
}

TEST_F(PlacedItemTest, HoverGlowsAndLeavingTakesTheGlowOffUnlessTheItemIsGrabbed) {
    auto a = place(400, 300);
    stage->pointerMove(380, 320);
    frames(12);
    auto g = glowOf(*a);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->color, 0xFFFF00u);
    EXPECT_GE(g->alpha, 1);
    EXPECT_DOUBLE_EQ(g->blurX, 15);
    EXPECT_DOUBLE_EQ(g->strength, 2);
    stage->pointerMove(1000, 700);
    frames(12);
    EXPECT_FALSE(glowing(*a));

    stage->pointerDown(380, 320);
    stage->pointerUp(380, 320);
    stage->pointerMove(1000, 700);
    frames(12);
    EXPECT_TRUE(glowing(*a));
    EXPECT_TRUE(a->isSelect);
}

TEST_F(PlacedItemTest, GrabbingTakesTheHighlightFromTheCurrentItemAndTheBackgroundClickKeepsItCurrent) {
    auto a = place(400, 300);
    auto b = place(600, 300);
    stage->pointerDown(380, 320);  // a: grabbed, glowing, current
    stage->pointerUp(380, 320);
    frames(12);
    ASSERT_TRUE(glowing(*a));
    stage->pointerDown(580, 320);
    stage->pointerUp(580, 320);
    frames(12);
    EXPECT_EQ(BasicMC::mc(), b);
    EXPECT_TRUE(b->isSelect);
    EXPECT_FALSE(a->isSelect);
    auto off = glowOf(*a);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->alpha, 0);
    EXPECT_EQ(off->strength, 0);  // the glow of an item left for another fades with strength 0

    b->removeFileter();
    frames(12);
    EXPECT_FALSE(glowing(*b));
    EXPECT_FALSE(b->isSelect);
    EXPECT_EQ(BasicMC::mc(), b);
}

TEST_F(PlacedItemTest, ADroppedItemStaysOnlyWhereItsShapeMeetsTheDropZone) {
    struct Case {
        const char* what;
        double dx, dy;  // from (400, 300), the item's box then spans x - 50 .. x + 50
        bool stays;
        bool rasterised;
    };
    const Case cases[] = {
        {"deep inside the zone", 0, 0, true, true},
        // The box reaches over the zone's lower-left corner (300, 500); the triangle's empty
        // upper-right half is all that lies over it.
        {"box over the corner, shape beside it", -140, 240, false, true},
        {"the triangle's corner just over the zone's left edge", -140, 0, true, true},
        {"far from the zone", -300, 0, false, false},
    };
    for (const auto& c : cases) {
        auto item = place(400, 300);
        drag(380, 320, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(item->x(), 400 + c.dx) << c.what;  // it followed the pointer, keeping the offset
        EXPECT_DOUBLE_EQ(item->y(), 300 + c.dy) << c.what;
        EXPECT_EQ(item->parent() == layer.get(), c.stays) << c.what;
        EXPECT_EQ(BasicMC::mc() == item, c.stays) << c.what;
        EXPECT_EQ(!game::BitmapHitTest::lastGrids().empty(), c.rasterised) << c.what;
        EXPECT_EQ(stage->dragging(), nullptr) << c.what;
        layer->removeChildren();
        BasicMC::mc().reset();
    }
}

TEST_F(PlacedItemTest, AReleaseOverAnotherItemStillDropsTheGrabbedOne) {
    auto a = place(400, 300);
    auto above = place(200, 300);  // lies on top of a where the pointer is let go
    stage->pointerDown(380, 320);
    stage->pointerMove(180, 320);
    stage->pointerUp(180, 320);
    EXPECT_EQ(stage->dragging(), nullptr);
    EXPECT_EQ(a->parent(), nullptr);  // dropped off the zone
    EXPECT_EQ(above->parent(), layer.get());
    stage->pointerMove(300, 320);
    EXPECT_DOUBLE_EQ(a->x(), 200);  // it no longer follows the pointer
}

TEST_F(PlacedItemTest, AnItemWithoutArtworkOrWithoutADropZoneIsDroppedOffWithoutHarm) {
    auto blank = place(400, 300, false);
    stage->pointerDown(400, 300);  // nothing to grab: the item draws nothing
    stage->pointerUp(400, 300);
    EXPECT_EQ(blank->parent(), layer.get());
    EXPECT_FALSE(game::BitmapHitTest::complexHitTestObject(*blank, *zone));
    EXPECT_TRUE(game::BitmapHitTest::lastGrids().empty());

    auto item = place(400, 300);
    game::Main::hotMc().reset();
    drag(380, 320, 10, 0);
    EXPECT_EQ(item->parent(), nullptr);
    EXPECT_EQ(BasicMC::mc(), nullptr);
}

}  // namespace
