// The opaque core of a finished picture: every pixel of it opaque, and most of a rounded card; its
// ink: every pixel outside it fully transparent, and no larger than what is painted.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Context.h"
#include "platform/display/OpaqueCore.h"
#include "platform/display/Shape.h"
#include "platform/media/BitmapData.h"

using namespace platform;

TEST(OpaqueCore, HoldsOnlyOpaquePixelsAndMostOfACard) {
    Context ctx;
    struct Case {
        const char* name;
        std::function<void(Graphics&)> draw;
        double leastShare;  // of the picture's opaque pixels that the core covers
    };
    const Case cases[] = {
        {"rounded card with a margin", [](Graphics& g) { g.beginFill(0xFFE6CC); g.drawRoundRect(3, 5, 190, 60, 28); }, 0.9},
        {"card with a see-through hole in its middle row",
         [](Graphics& g) {
             g.beginFill(0x336699);
             g.drawRect(0, 0, 200, 30);
             g.drawRect(0, 30, 60, 10);
             g.drawRect(70, 30, 130, 10);
             g.drawRect(0, 40, 200, 30);
         },
         0.5},
        {"half transparent all over", [](Graphics& g) { g.beginFill(0xFF0000, 0.5); g.drawRect(0, 0, 200, 70); }, 0},
        {"a dot away from the edges, as a filter's reach leaves it",
         [](Graphics& g) { g.beginFill(0x00AA00, 0.25); g.drawRect(150, 9, 3, 2); }, 0},
        {"nothing", [](Graphics&) {}, 0},
    };
    for (const Case& c : cases) {
        Shape shape;
        c.draw(shape.graphics());
        BitmapData pic(200, 70, true, 0);
        pic.draw(shape);
        OpaqueCore core = findOpaqueCore(pic.surface());
        Rectangle ink = findInk(pic.surface()), painted;
        int opaque = 0, covered = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 200; ++x) {
                bool isOpaque = (pic.getPixel32(x, y) >> 24) == 0xFF;
                bool inCore = core[0].contains(x, y) || core[1].contains(x, y);
                if (inCore) {
                    EXPECT_TRUE(isOpaque) << c.name << " at " << x << "," << y;
                }
                opaque += isOpaque;
                covered += inCore;
                if (pic.getPixel32(x, y) >> 24) painted = painted.isEmpty() ? Rectangle{double(x), double(y), 1, 1} : painted.united({double(x), double(y), 1, 1});
            }
        EXPECT_EQ(ink, painted) << c.name;
        if (c.leastShare > 0) EXPECT_GE(covered, c.leastShare * opaque) << c.name;
        else EXPECT_EQ(covered, 0) << c.name;
    }
}
