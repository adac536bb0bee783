// A subtree drawn as one finished picture: made once, moved by whole pixels without being made
// again (also when the arithmetic of a scaled parent leaves a position a hair off a whole pixel),
// made again when its content changes, and always equal to a whole redraw.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Context.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/render/Renderer.h"
#include "platform/render/StageCompositor.h"

using namespace platform;

TEST(CacheAsBitmap, MovedByWholePixelsTheListIsNotDrawnAgain) {
    Context ctx;
    auto root = std::make_shared<Sprite>();
    root->graphics().beginFill(0xBFE3F5);
    root->graphics().drawRect(0, 0, 320, 200);
    auto scaled = std::make_shared<Sprite>();
    scaled->setScaleY(0.8);  // as a 960-unit design area on a 768-unit stage
    root->addChild(scaled);
    auto holder = std::make_shared<Sprite>();
    scaled->addChild(holder);
    auto list = std::make_shared<Sprite>();
    list->cacheAsBitmap = true;
    holder->addChild(list);
    std::shared_ptr<Shape> rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = std::make_shared<Shape>();
        rows[i]->graphics().beginFill(0xE0A040 + 0x102030 * i, 0.9);
        rows[i]->graphics().drawRoundRect(10, 0, 280, 50, 16);
        rows[i]->setY(i * 64);
        list->addChild(rows[i]);
    }
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    // A scroll position in design units, with the holder taking up the part of a pixel it leaves:
    // whole pixels in theory, a hair off them in floating point for some positions.
    list->setY(20);
    holder->setY(-12.5);  // (-12.5 + 20) x 0.8: a whole pixel
    compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
    std::uint64_t made = compositor.offscreenPicturesMade();
    EXPECT_EQ(made, 1u);
    for (int y = 21; y <= 60; y += 1) {
        double device = (-12 + y) * 0.8;
        holder->setY(-12 - (device - std::round(device)) / 0.8);
        list->setY(y);
        compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
    }
    EXPECT_EQ(compositor.offscreenPicturesMade(), made);
    BitmapData whole(320, 200, false);
    Renderer::renderTo(whole, *root, {});
    int apart = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) apart += shown.getPixel(x, y) != whole.getPixel(x, y);
    EXPECT_LE(apart, 40);  // anti-aliased edges may differ by a level; a stale piece would not
    rows[1]->graphics().beginFill(0x336699);
    rows[1]->graphics().drawRect(20, 10, 40, 20);
    rows[1]->graphics().endFill();
    compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
    EXPECT_EQ(compositor.offscreenPicturesMade(), made + 1);
}
