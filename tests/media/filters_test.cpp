#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/media/BitmapData.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
// A 20 x 20 square at (20, 20) of a 60 x 60 picture, drawn by the compositor with the filters.
std::shared_ptr<BitmapData> squareWith(std::vector<std::shared_ptr<BitmapFilter>> filters, std::uint32_t rgb = 0x0000FF) {
    auto holder = std::make_shared<Sprite>();
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, 20, 20);
    s->setPosition(20, 20);
    s->setFilters(filters);
    holder->addChild(s);
    auto bd = std::make_shared<BitmapData>(60, 60, true, 0);
    Renderer::renderTo(*bd, *holder, {});
    return bd;
}
int alphaAt(const BitmapData& bd, int x, int y) { return int(bd.getPixel32(x, y) >> 24); }

std::shared_ptr<GlowFilter> glow(double alpha, double strength, bool inner = false, bool knockout = false) {
    auto g = std::make_shared<GlowFilter>();
    g->color = 0xFFFF00;
    g->alpha = alpha;
    g->blurX = g->blurY = 8;
    g->strength = strength;
    g->inner = inner;
    g->knockout = knockout;
    return g;
}
}  // namespace

TEST(GlowFilter, AlphaAboveOneShowsFullyOpaque) {
    Context ctx;
    auto two = squareWith({glow(2, 3)});
    auto one = squareWith({glow(1, 3)});
    auto half = squareWith({glow(0.5, 3)});
    for (int x = 10; x < 20; ++x) EXPECT_EQ(two->getPixel32(x, 30), one->getPixel32(x, 30)) << x;
    // Just outside the edge the strengthened blur reaches 1: solid glow colour.
    EXPECT_EQ(two->getPixel32(19, 30), 0xFFFFFF00u);
    EXPECT_NEAR(alphaAt(*half, 19, 30), 128, 2);
    // The glow fades out within its reach and stops beyond it.
    EXPECT_GT(alphaAt(*two, 19, 30), alphaAt(*two, 16, 30));
    EXPECT_GT(alphaAt(*two, 16, 30), 0);
    EXPECT_EQ(alphaAt(*two, 8, 30), 0);
    // The object itself is drawn on top, unchanged.
    EXPECT_EQ(two->getPixel32(30, 30), 0xFF0000FFu);
}

TEST(GlowFilter, InnerAndKnockout) {
    Context ctx;
    auto inner = squareWith({glow(1, 3, true)});
    EXPECT_EQ(alphaAt(*inner, 19, 30), 0);                   // nothing outside
    EXPECT_EQ(inner->getPixel32(20, 30), 0xFFFFFF00u);       // the edge inside takes the colour
    EXPECT_EQ(inner->getPixel32(30, 30), 0xFF0000FFu);       // the middle keeps its own
    auto knocked = squareWith({glow(1, 3, false, true)});
    EXPECT_EQ(alphaAt(*knocked, 30, 30), 0);                 // the object is cut out
    EXPECT_EQ(knocked->getPixel32(19, 30), 0xFFFFFF00u);
}

TEST(DropShadowFilter, FallsAlongTheAngle) {
    Context ctx;
    auto shadow = std::make_shared<DropShadowFilter>();
    shadow->distance = 6;
    shadow->angle = 45;
    shadow->blurX = shadow->blurY = 0;
    shadow->color = 0xFF0000;
    auto bd = squareWith({shadow});
    EXPECT_EQ(bd->getPixel32(43, 43), 0xFFFF0000u);  // below right of the square
    EXPECT_EQ(alphaAt(*bd, 18, 18), 0);              // nothing above left
    EXPECT_EQ(bd->getPixel32(30, 30), 0xFF0000FFu);
    shadow->hideObject = true;
    auto hidden = squareWith({shadow});
    EXPECT_EQ(hidden->getPixel32(30, 30), 0xFFFF0000u);  // the shadow shows where the object was
    EXPECT_EQ(alphaAt(*hidden, 21, 21), 0);
}

// Colourise keeps light and shade: each channel is the grey's level times the colour's channel at
// amount 1, the own grey at 0, and pushed past the colour at 2.
TEST(ColorMatrixFilter, ColorizeAmountsOnGrey) {
    Context ctx;
    const std::uint32_t colour = 0xFF8000;
    struct Case {
        double amount;
        std::uint32_t grey, want;
    } cases[] = {
        {0, 0x808080, 0xFF808080},
        {1, 0x808080, 0xFF804000},
        {2, 0x808080, 0xFF800000},  // green 128 * (2 * 0.5 - 1) ~ 0, blue below 0
        {1, 0xFFFFFF, 0xFFFF8000},
        {2, 0xC0C0C0, 0xFFC00100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ColorMatrixFilter f(ColorMatrixFilter::colorize(colour, c.amount));
        std::uint32_t px = 0xFF000000u | c.grey;
        f.apply(&px, 1, 1, 4, 1, 1);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((px >> shift) & 0xFF), int((c.want >> shift) & 0xFF), 1) << std::hex << px;
    }
    // Through the compositor, with transparency kept.
    auto bd = squareWith({std::make_shared<ColorMatrixFilter>(ColorMatrixFilter::colorize(colour, 1))}, 0x808080);
    EXPECT_NEAR(int((bd->getPixel32(30, 30) >> 8) & 0xFF), 0x40, 1);
    EXPECT_EQ(alphaAt(*bd, 10, 10), 0);
}

TEST(Filters, CacheKeysFollowParameters) {
    GlowFilter a, b;
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    b.blurX = 6.5;
    EXPECT_NE(a.cacheKey(), b.cacheKey());
    ColorMatrixFilter m1, m2(ColorMatrixFilter::colorize(0xFF0000, 0.5));
    EXPECT_NE(m1.cacheKey(), m2.cacheKey());
    EXPECT_EQ(m1.cacheKey(), ColorMatrixFilter(ColorMatrixFilter::colorize(0x123456, 0)).cacheKey());
}

// Rows and columns are blurred by different passes (rows in blocks, columns all at once); a glow of
// a picture turned over its diagonal must be the glow turned likewise, up to the rounding of the
// passes' order, whatever the size against the blur's reach and the block's height.
TEST(GlowFilter, RowsAndColumnsBlurAlike) {
    struct Case {
        int w, h;
        double blur;
        int quality;
    } cases[] = {{5, 3, 15, 1}, {40, 9, 6, 3}, {23, 70, 15, 1}, {64, 64, 9, 2}, {3, 17, 40, 1}};
    std::uint32_t seed = 1;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> picture(std::size_t(c.w) * c.h), turned(picture.size());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::uint32_t a = next() % 3 == 0 ? 255 : next() % 256, v = a ? next() % (a + 1) : 0;
                picture[std::size_t(y) * c.w + x] = turned[std::size_t(x) * c.h + y] = (a << 24) | (v << 16) | v;
            }
        GlowFilter g;
        g.color = 0x33CC99;
        g.alpha = 0.9;
        g.blurX = g.blurY = c.blur;
        g.quality = c.quality;
        g.apply(picture.data(), c.w, c.h, c.w * 4, 1, 1);
        g.apply(turned.data(), c.h, c.w, c.h * 4, 1, 1);
        int apart = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::uint32_t p = picture[std::size_t(y) * c.w + x], q = turned[std::size_t(x) * c.h + y];
                for (int shift = 0; shift < 32; shift += 8)
                    apart += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 1;
            }
        EXPECT_EQ(apart, 0) << c.w << " x " << c.h << ", blur " << c.blur << ", quality " << c.quality;
    }
}
