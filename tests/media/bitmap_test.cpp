#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Context.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"
#include "platform/render/Filters.h"

using namespace platform;

namespace {
std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t rgb) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(x, y, w, h);
    return s;
}

// Compares channel by channel, since a whole-number difference would mislead: 0x80FF0000 and
// 0x7FFF0000 are one alpha step apart but 0x01000000 as integers.
void expectNear(std::uint32_t got, std::uint32_t want, int tolerance, const std::string& where) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        EXPECT_LE(std::abs(a - b), tolerance) << where << std::hex << " got 0x" << got << " want 0x" << want;
    }
}

// Only the colour is fixed here; alpha still follows the source, and a caller may set
// alphaMultiplier afterwards.
ColorTransform solid(std::uint32_t rgb) {
    ColorTransform c;
    c.setColor(rgb);
    return c;
}
}  // namespace

// The source's own place, alpha, colour transform and filters play no part: only the given matrix
// and colour transform do.
TEST(BitmapDataDraw, MatrixAndColourTransformTable) {
    Context ctx;
    auto src = rect(0, 0, 10, 10, 0xFF0000);
    // Outside the 40 x 40 target, so the probes would find nothing if this position were applied.
    src->setPosition(50, 50);
    src->setAlpha(0.25);
    src->setRotation(30);
    ColorTransform own;
    // Would turn the red square yellow (0xFFFFFF00) if it leaked into the result.
    own.greenOffset = 255;
    src->setColorTransform(own);
    src->setFilters({std::make_shared<GlowFilter>()});

    ColorTransform half;
    half.alphaMultiplier = 0.5;
    ColorTransform shifted;
    // Red 255 * 0.5 gives about 0x80 and blue 0 + 100 gives 0x64, hence 0xFF800064.
    shifted.redMultiplier = 0.5;
    shifted.blueOffset = 100;
    struct Probe {
        int x, y;
        std::uint32_t argb;
    };
    struct Case {
        const char* name;
        std::optional<Matrix> m;
        std::optional<ColorTransform> ct;
        // Probes straddle the edges. With Matrix{2, 0, 0, 3, 5, 4} the square spans x 5 to 25 and
        // y 4 to 34, so (24, 33) is the last pixel inside and (25, 20) is already outside.
        std::vector<Probe> probes;
    } cases[] = {
        {"identity", std::nullopt, std::nullopt, {{0, 0, 0xFFFF0000}, {9, 9, 0xFFFF0000}, {10, 10, 0}, {12, 2, 0}}},
        {"translate and scale", Matrix{2, 0, 0, 3, 5, 4}, std::nullopt,
         {{5, 4, 0xFFFF0000}, {24, 33, 0xFFFF0000}, {25, 20, 0}, {10, 34, 0}, {4, 4, 0}}},
        {"mirrored", Matrix{-1, 0, 0, 1, 30, 0}, std::nullopt, {{20, 5, 0xFFFF0000}, {29, 5, 0xFFFF0000}, {30, 5, 0}, {19, 5, 0}}},
        {"solid colour keeps alpha", Matrix::translation(20, 20), solid(0x00000F), {{25, 25, 0xFF00000F}, {15, 15, 0}}},
        {"alpha multiplier", std::nullopt, half, {{5, 5, 0x80FF0000}}},
        {"multiplier and offset", std::nullopt, shifted, {{5, 5, 0xFF800064}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData bd(40, 40, true, 0);
        bd.draw(*src, c.m ? &*c.m : nullptr, c.ct ? &*c.ct : nullptr);
        for (const Probe& p : c.probes)
            expectNear(bd.getPixel32(p.x, p.y), p.argb, 1, std::to_string(p.x) + "," + std::to_string(p.y));
    }
}

TEST(BitmapDataDraw, ClipAndPictureSource) {
    Context ctx;
    BitmapData bd(20, 20, true, 0);
    Rectangle clip{0, 0, 5, 20};
    bd.draw(*rect(0, 0, 20, 20, 0x00FF00), nullptr, nullptr, BlendMode::Normal, &clip);
    EXPECT_EQ(bd.getPixel32(4, 10), 0xFF00FF00u);
    EXPECT_EQ(bd.getPixel32(5, 10), 0u);

    BitmapData copy(20, 20, true, 0);
    // The clipped green strip, columns 0 to 4, lands on 10 to 14. Column 16 comes from a
    // transparent source pixel, which the solid colour must not make visible.
    Matrix m = Matrix::translation(10, 0);
    ColorTransform ct = solid(0x0000FF);
    copy.draw(bd, &m, &ct);
    EXPECT_EQ(copy.getPixel32(12, 3), 0xFF0000FFu);
    EXPECT_EQ(copy.getPixel32(2, 3), 0u);
    EXPECT_EQ(copy.getPixel32(16, 3), 0u);
}

TEST(BitmapDataDraw, AdditiveBlendCapsColoursAndCombinesAlpha) {
    Context ctx;
    struct Case {
        bool transparent;
        std::uint32_t under, fill, want;
    } cases[] = {
        {true, 0xFF808080, 0xC08040, 0xFFFFFFC0},  // capped at 255 per channel
        {true, 0xFF00000F, 0x00000F, 0xFF00001E},
        {true, 0x00000000, 0x123456, 0xFF123456},  // nothing under: the source alone
        {false, 0xFFF0F0F0, 0x202020, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        BitmapData bd(4, 4, c.transparent, c.under);
        // Covers columns 0 and 1 only, leaving column 3 to prove that pixels outside the shape
        // keep their value.
        bd.draw(*rect(0, 0, 2, 4, c.fill), nullptr, nullptr, BlendMode::Add);
        expectNear(bd.getPixel32(1, 1), c.want, 1, "covered");
        expectNear(bd.getPixel32(3, 1), c.transparent ? c.under : (c.under | 0xFF000000u), 0, "untouched");
    }
    // Half-covering source over half alpha: alpha as in normal drawing (0.5 + 0.5 * 0.5).
    BitmapData bd(4, 4, true, 0x8000000F);
    ColorTransform ct = solid(0x00000F);
    ct.alphaMultiplier = 0.5;
    bd.draw(*rect(0, 0, 4, 4, 0xFFFFFF), nullptr, &ct, BlendMode::Add);
    EXPECT_NEAR(int(bd.getPixel32(1, 1) >> 24), 0xC0, 1);
}

TEST(BitmapDataThreshold, ReplacesMatchingPixelsAndCounts) {
    Context ctx;
    BitmapData src(4, 1, true, 0);
    src.setPixel32(0, 0, 0xFF00000F);
    src.setPixel32(1, 0, 0xFF00001E);
    src.setPixel32(2, 0, 0x8000001E);
    src.setPixel32(3, 0, 0x00000000);
    // Pixels compare as unsigned numbers: taken as signed, 0 would exceed 0xFF00000F and the first
    // count would be 2. With copySource, pixels that fail the test are copied from the source;
    // without it the destination keeps its own. An unknown operator matches nothing.
    struct Case {
        const char* op;
        std::uint32_t value, mask;
        bool copySource;
        unsigned count;
        std::uint32_t want[4];
    } cases[] = {
        {">", 0xFF00000F, 0xFFFFFFFF, false, 1, {0xFF123456, 0xFFFF0000, 0xFF123456, 0xFF123456}},
        {">", 0, 0xFFFFFFFF, true, 3, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0}},
        {"==", 0x1E, 0x000000FF, false, 2, {0xFF123456, 0xFFFF0000, 0xFFFF0000, 0xFF123456}},
        {"<", 0x80000000, 0xFF000000, true, 1, {0xFF00000F, 0xFF00001E, 0x8000001E, 0xFFFF0000}},
        {"??", 0, 0xFFFFFFFF, false, 0, {0xFF123456, 0xFF123456, 0xFF123456, 0xFF123456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        BitmapData dst(4, 1, true, 0xFF123456);
        EXPECT_EQ(dst.threshold(src, src.rect(), {0, 0}, c.op, c.value, 0xFFFF0000, c.mask, c.copySource), c.count);
        for (int x = 0; x < 4; ++x) expectNear(dst.getPixel32(x, 0), c.want[x], 1, std::to_string(x));
    }
    // In place, with a destination offset and a source rectangle partly outside.
    BitmapData self(4, 1, true, 0);
    self.setPixel32(0, 0, 0xFF000001);
    // Of source columns -2 to 0 only column 0 exists. Its result goes to x 1, the destination
    // point itself, not shifted by the two columns cut off.
    EXPECT_EQ(self.threshold(self, {-2, 0, 3, 1}, {1, 0}, ">", 0, 0xFF00FF00), 1u);
    EXPECT_EQ(self.getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(self.getPixel32(0, 0), 0xFF000001u);
}

TEST(BitmapDataBounds, ColorBoundsAndCopyPixels) {
    Context ctx;
    BitmapData bd(10, 10, true, 0);
    EXPECT_TRUE(bd.getColorBoundsRect(0xFFFFFFFF, 0xFFFF0000).isEmpty());
    bd.setPixel32(2, 3, 0xFFFF0000);
    bd.setPixel32(6, 5, 0xFFFF0000);
    bd.setPixel32(8, 8, 0xFF00FF00);
    EXPECT_EQ(bd.getColorBoundsRect(0xFFFFFFFF, 0xFFFF0000), (Rectangle{2, 3, 5, 3}));
    // With false the bounds enclose pixels that differ from the value: here those with non-zero
    // alpha, columns 2 to 8 and rows 3 to 8.
    EXPECT_EQ(bd.getColorBoundsRect(0xFF000000, 0x00000000, false), (Rectangle{2, 3, 7, 6}));

    BitmapData dst(10, 10, true, 0xFF0000FF);
    dst.copyPixels(bd, {2, 3, 2, 2}, {7, 7});
    EXPECT_EQ(dst.getPixel32(7, 7), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(8, 7), 0u);  // copied transparency replaces
    EXPECT_EQ(dst.getPixel32(6, 7), 0xFF0000FFu);
    dst.copyPixels(bd, {2, 3, 2, 2}, {0, 0}, true);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF0000FFu);  // merged: transparency keeps what is under
    auto c = dst.clone();
    EXPECT_EQ(c->getPixel32(0, 0), 0xFFFF0000u);
}

// The overlap test of two shapes on small grids, as the editor runs it: the first shape drawn in
// one colour and made solid, the second added onto it, the sum marked and bounded.
TEST(BitmapDataDraw, OverlapOfTwoShapesOnACoarseGrid) {
    Context ctx;
    auto overlapCells = [](const DisplayObject& a, const Matrix& ma, const DisplayObject& b, const Matrix& mb) {
        BitmapData grid(20, 20, true, 0);
        // A low blue leaves room for the sum: 0x0F + 0x0F = 0x1E, well short of the cap that would
        // hide an overlap.
        ColorTransform c = solid(0x00000F);
        grid.draw(a, &ma, &c);
        // Lifts partly covered edge pixels to full 0xFF00000F, so the next threshold has one fixed
        // level to compare with.
        grid.threshold(grid, grid.rect(), {0, 0}, ">", 0, 0xFF00000F);
        grid.draw(b, &mb, &c, BlendMode::Add);
        // Either shape alone reaches at most 0xFF00000F, so only cells holding both exceed it.
        unsigned hits = grid.threshold(grid, grid.rect(), {0, 0}, ">", 0xFF00000F, 0xFFFF0000);
        Rectangle box = grid.getColorBoundsRect(0xFFFFFFFF, 0xFFFF0000);
        EXPECT_EQ(hits > 0, !box.isEmpty());
        return box;
    };
    // Two triangles whose boxes coincide but whose shapes only touch along the diagonal's gap.
    auto lower = std::make_shared<Shape>();
    lower->graphics().beginFill(0x336699);
    lower->graphics().moveTo(0, 0);
    lower->graphics().lineTo(0, 40);
    lower->graphics().lineTo(34, 40);
    auto upper = std::make_shared<Shape>();
    upper->graphics().beginFill(0x996633);
    upper->graphics().moveTo(40, 0);
    upper->graphics().lineTo(40, 34);
    upper->graphics().lineTo(6, 0);
    // Fits the 40-unit shapes to the 20-cell grid, where the gap between the slanted sides is
    // still at least 3 cells wide.
    Matrix half = Matrix::scaling(0.5, 0.5);
    EXPECT_TRUE(overlapCells(*lower, half, *upper, half).isEmpty());
    // Moved onto each other they overlap in the lower left of the upper one.
    Matrix moved{0.5, 0, 0, 0.5, -8, 4};
    // The upper triangle's corners move to (12, 4), (12, 21) and (-5, 4), so no overlap can reach
    // past x 12.
    Rectangle box = overlapCells(*lower, half, *upper, moved);
    EXPECT_FALSE(box.isEmpty());
    EXPECT_LE(box.right(), 12);
}

TEST(BitmapDataSnapshot, StageAsShown) {
    Context ctx;
    auto stage = std::make_shared<Stage>(40, 20);
    auto r = rect(0, 0, 10, 10, 0x00FF00);
    r->setPosition(20, 5);
    r->setAlpha(0.5);
    stage->addChild(r);
    // At scale 2 the square covers x 40 to 60 and y 10 to 30 of the picture, which puts (50, 20)
    // at its centre and (10, 10) on the bare white stage.
    auto shot = BitmapData::snapshot(*stage, 2);
    ASSERT_EQ(shot->width(), 80);
    ASSERT_EQ(shot->height(), 40);
    expectNear(shot->getPixel32(50, 20), 0xFF80FF80, 1, "half green over white");
    EXPECT_EQ(shot->getPixel32(10, 10), 0xFFFFFFFFu);
}

// A picture over pixels kept elsewhere (a window's) draws into them row by row at their stride and
// never past a row's width; a stride that is not whole words of at least a row is refused.
TEST(BitmapDataOverPixels, DrawsIntoThePixelsGivenAtTheirStride) {
    std::vector<std::uint32_t> pixels(4 * 3, 0x12345678u);  // 3 rows of 3 pixels and one word of padding
    {
        BitmapData over(pixels.data(), 3, 3, 4 * 4);
        EXPECT_FALSE(over.transparent());
        over.fillRect({1, 1, 5, 5}, 0xFF336699);
        over.draw(*rect(0, 0, 1, 3, 0xCC0000));
        EXPECT_EQ(over.getPixel32(2, 2), 0xFF336699u);
    }
    // Colours are compared without the unused top byte; the padding word keeps all of its bytes.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint32_t want = x == 3 ? 0x12345678u : x == 0 ? 0xCC0000u : y == 0 ? 0x345678u : 0x336699u;
            EXPECT_EQ(pixels[y * 4 + x] & (x < 3 ? 0xFFFFFFu : 0xFFFFFFFFu), want) << x << "," << y;
        }
    EXPECT_THROW(BitmapData(pixels.data(), 3, 3, 13), std::invalid_argument);
    EXPECT_THROW(BitmapData(pixels.data(), 3, 3, 8), std::invalid_argument);
}

// A picture shown smaller, or a little larger (an advertisement fitted to the window), keeps its
// filtered copy across moves by whole pixels, also when the arithmetic of the placement leaves the
// fraction a hair off. At its own size, or more than doubled, none is kept.
TEST(BitmapDataSmoothed, KeptForWholePixelMoves) {
    BitmapData pic(64, 64, true, 0xFF3366CC);
    for (Matrix shown : {Matrix{0.5, 0, 0, 0.5, 10.3, 20.7}, Matrix{1.062, 0, 0, 0.955, 10.3, 20.7}}) {
        int x0 = 0, y0 = 0, x = 0, y = 0;
        auto* first = pic.smoothedUnder(shown, x0, y0);
        ASSERT_NE(first, nullptr) << shown.a;
        Matrix moved = shown;
        moved.tx = (0.1 + 0.2) + 10 + 555;  // 565.3 give or take the last bits
        moved.ty = 20.7 - 7;
        ASSERT_NE(moved.tx - std::floor(moved.tx), shown.tx - std::floor(shown.tx));
        EXPECT_EQ(pic.smoothedUnder(moved, x, y), first) << shown.a;
        EXPECT_EQ(x - x0, 555);
        EXPECT_EQ(y - y0, -7);
    }
    int x, y;
    EXPECT_EQ(pic.smoothedUnder({1, 0, 0, 1, 3.5, 2}, x, y), nullptr);
    EXPECT_EQ(pic.smoothedUnder({1.5, 0, 0, 1.5, 0, 0}, x, y), nullptr);
}
