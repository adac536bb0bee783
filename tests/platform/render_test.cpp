#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorShape.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {
std::shared_ptr<Shape> square(double x, double y, double size, std::uint32_t rgb) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(0, 0, size, size);
    s->setPosition(x, y);
    return s;
}
}  // namespace

TEST(Renderer, SmallSceneAtChosenPixels) {
    auto root = std::make_shared<Sprite>();
    root->addChild(square(0, 0, 40, 0xFF0000));
    auto half = square(20, 20, 40, 0x0000FF);
    half->setAlpha(0.5);
    root->addChild(half);
    auto tinted = square(60, 0, 20, 0xFFFFFF);
    ColorTransform ct;
    ct.redMultiplier = 0;
    ct.blueMultiplier = 0.5;
    tinted->setColorTransform(ct);
    root->addChild(tinted);
    auto hidden = square(0, 60, 20, 0x00FF00);
    hidden->setVisible(false);
    root->addChild(hidden);
    auto mirrored = square(100, 60, 20, 0x00FF00);
    mirrored->setScaleX(-1);  // covers x 80..100
    root->addChild(mirrored);

    BitmapData bd(100, 100, true, 0);
    Renderer::renderTo(bd, *root, {});
    struct Probe {
        int x, y;
        std::uint32_t argb;
        int tolerance;
    } probes[] = {
        {10, 10, 0xFFFF0000, 0},   // red
        {30, 30, 0xFF800080, 2},   // half blue over red
        {50, 50, 0x800000FF, 2},   // half blue over nothing
        {70, 10, 0xFF00FF80, 2},   // white without red, half blue
        {10, 70, 0x00000000, 0},   // invisible
        {90, 70, 0xFF00FF00, 0},   // mirrored to the left of its origin
        {99, 99, 0x00000000, 0},
    };
    for (auto& p : probes) {
        std::uint32_t got = bd.getPixel32(p.x, p.y);
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (got >> shift) & 0xFF, b = (p.argb >> shift) & 0xFF;
            EXPECT_LE(std::abs(a - b), p.tolerance) << p.x << "," << p.y << " got " << std::hex << got;
        }
    }
}

TEST(Renderer, ClipWindowAndStretchedStage) {
    Context ctx;
    auto stage = std::make_shared<Stage>(100, 50);
    auto holder = std::make_shared<Sprite>();
    holder->setClipRect(Rectangle{0, 0, 50, 50});
    holder->addChild(square(0, 0, 100, 0x00FF00));
    stage->addChild(holder);
    BitmapData bd(200, 200, false, 0xFFFFFFFF);
    Renderer::Options opt;
    opt.matrix = Matrix::scaling(2, 4);  // the stage stretched without keeping proportions
    Renderer::renderTo(bd, *stage, opt);
    EXPECT_EQ(bd.getPixel32(90, 190), 0xFF00FF00u);
    EXPECT_EQ(bd.getPixel32(110, 100), 0xFFFFFFFFu);  // outside the clip window
}

TEST(Renderer, SvgGroupsDrawAndHitByShape) {
    auto doc = SvgDocument::fromData(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="-20 -20 40 40">
        <g id="dot"><circle cx="0" cy="0" r="10" fill="#ff0000"/></g>
        <g id="bar"><rect x="-20" y="15" width="40" height="5" fill="#0000ff"/></g></svg>)", "inline");
    EXPECT_TRUE(doc->hasElement("dot"));
    EXPECT_FALSE(doc->hasElement("nothing"));
    auto dot = std::make_shared<VectorShape>(doc, "dot");
    Rectangle b = dot->contentBounds();
    EXPECT_NEAR(b.x, -10, 0.5);
    EXPECT_NEAR(b.width, 20, 1);
    dot->setPosition(20, 20);
    EXPECT_TRUE(dot->hitTestPoint(20, 20, true));
    EXPECT_FALSE(dot->hitTestPoint(11, 11, true));  // in the box, off the circle
    BitmapData bd(40, 40, true, 0);
    Renderer::renderTo(bd, *dot, {});
    EXPECT_EQ(bd.getPixel32(20, 20), 0xFFFF0000u);
    EXPECT_EQ(bd.getPixel32(20, 38), 0u);  // the other group is not drawn
}

// Rasters of every document share one budget: making more never goes over it, the least recently
// used go first, and art whose raster was dropped draws the same pixels again.
TEST(RasterCache, OneBudgetForAllDocumentsAndDroppedArtDrawsTheSame) {
    const std::size_t saved = VectorShape::rasterBudget();
    VectorShape::setRasterCache(true);  // another test of this process may have drawn without it
    VectorShape::setRasterBudget(3 * 64 * 64 * 4);  // three of the 62 x 62 rasters below
    auto draw = [](const std::shared_ptr<SvgDocument>& doc) {
        VectorShape shape(doc);
        BitmapData bd(64, 64, true, 0);
        Matrix m = Matrix::scaling(1.5, 1.5);
        bd.draw(shape, &m);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) px.push_back(bd.getPixel32(x, y));
        return px;
    };
    std::vector<std::shared_ptr<SvgDocument>> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(SvgDocument::fromData(
            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'><circle cx='20' cy='20' r='" +
                std::to_string(12 + i) + "' fill='#3366cc'/></svg>",
            "circle" + std::to_string(i)));
    const auto first = draw(docs[0]);
    for (auto& d : docs) {
        draw(d);
        EXPECT_LE(VectorShape::rasterBytes(), VectorShape::rasterBudget());
    }
    EXPECT_EQ(draw(docs[0]), first);  // its raster went out three documents ago
    const std::size_t held = VectorShape::rasterBytes();
    docs.clear();
    EXPECT_LT(VectorShape::rasterBytes(), held);  // a document takes its rasters with it
    VectorShape::setRasterBudget(saved);
}

// A running scale asks for a new raster every frame: those are drawn as vectors and not kept, and
// a scale asked for again gets its raster. A turned raster dropped for room is made again at the
// next draw, so that the art drawn again (in part, say) matches what it drew before.
TEST(RasterCache, ArtAtAChangingScaleIsNotKeptAndADroppedTurnedRasterIsMadeAgainAtOnce) {
    const std::size_t saved = VectorShape::rasterBudget();
    VectorShape::setRasterCache(true);
    VectorShape::setRasterBudget(0);  // empty
    VectorShape::setRasterBudget(saved);
    auto doc = SvgDocument::fromData(
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
        "<rect x='4' y='6' width='30' height='22' fill='#cc6633'/><circle cx='26' cy='26' r='11' fill='#3366cc'/></svg>",
        "tiles");
    auto draw = [&](const Matrix& m) {
        VectorShape shape(doc);
        BitmapData bd(100, 100, true, 0);
        bd.draw(shape, &m);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) px.push_back(bd.getPixel32(x, y));
        return px;
    };
    for (int i = 0; i < 20; ++i) {
        Matrix m{0.51 + 0.05 * i, 0, 0, 0.51 + 0.05 * i, 3.3, 2.6};
        const auto shown = draw(m);
        VectorShape::setRasterCache(false);
        EXPECT_EQ(shown, draw(m)) << "step " << i;
        VectorShape::setRasterCache(true);
    }
    EXPECT_EQ(VectorShape::rasterBytes(), 0u);
    draw(Matrix{0.77, 0, 0, 0.77, 0, 0});
    draw(Matrix{0.77, 0, 0, 0.77, 0, 0});
    EXPECT_GT(VectorShape::rasterBytes(), 0u);

    const double c = 1.2 * std::cos(0.5), sn = 1.2 * std::sin(0.5);
    const Matrix turned{c, sn, -sn, c, 40.3, 28.6};
    draw(turned);
    const auto fromRaster = draw(turned);
    VectorShape::setRasterBudget(0);
    VectorShape::setRasterBudget(saved);
    EXPECT_EQ(draw(turned), fromRaster);
    EXPECT_GT(VectorShape::rasterBytes(), 0u);
    VectorShape::setRasterBudget(saved);
}

// Parsed trees share one budget of SVG text: parsing more never keeps more than it (beyond the one
// in use), and a document let go draws the same pixels, by vectors and hit tests, once parsed again.
TEST(ParsedArt, OneBudgetForAllDocumentsAndArtLetGoDrawsTheSame) {
    const std::size_t saved = SvgDocument::parsedBudget();
    VectorShape::setRasterCache(false);  // every draw goes to the parsed tree
    auto svg = [](int r) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'><circle cx='20' "
               "cy='20' r='" + std::to_string(r) + "' fill='#cc6633'/></svg>";
    };
    SvgDocument::setParsedBudget(2 * svg(10).size());  // two of the documents below
    auto draw = [](const std::shared_ptr<SvgDocument>& doc) {
        VectorShape shape(doc);
        BitmapData bd(40, 40, true, 0);
        bd.draw(shape);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) px.push_back(bd.getPixel32(x, y));
        return px;
    };
    std::vector<std::shared_ptr<SvgDocument>> docs;
    for (int i = 0; i < 5; ++i) {
        docs.push_back(SvgDocument::fromData(svg(10 + i), "circle" + std::to_string(i)));
        EXPECT_LE(SvgDocument::parsedBytes(), SvgDocument::parsedBudget());
    }
    const std::size_t parsed = SvgDocument::parsedBytes();
    const auto first = draw(docs[0]);  // let go three documents ago, parsed again
    EXPECT_EQ(SvgDocument::parsedBytes(), parsed);
    for (auto& d : docs) draw(d);
    EXPECT_EQ(draw(docs[0]), first);
    {
        VectorShape shape(docs[0]);
        for (auto& d : docs) draw(d);
        EXPECT_TRUE(shape.hitTestPoint(20, 20, true));
        EXPECT_FALSE(shape.hitTestPoint(20, 31, true));  // in the box, off the circle of radius 10
        EXPECT_LE(SvgDocument::parsedBytes(), SvgDocument::parsedBudget());
    }
    docs.clear();
    EXPECT_EQ(SvgDocument::parsedBytes(), 0u);  // documents take their trees with them
    VectorShape::setRasterCache(true);
    SvgDocument::setParsedBudget(saved);
}

// Art with group opacity and clipping, drawn mirrored, is the mirror image of its plain drawing: by
// the vector path, and by the exact raster made once the same map has been asked for twice.
TEST(Renderer, MirroredArtWithGroupOpacityAndClipsIsTheMirrorImage) {
    auto doc = SvgDocument::fromData(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="-20 -20 40 40">
        <defs><clipPath id="c"><ellipse cx="-6" cy="0" rx="12" ry="16"/></clipPath></defs>
        <g opacity="0.9"><rect x="-18" y="-18" width="30" height="36" fill="#cc6633" clip-path="url(#c)"/>
        <circle cx="10" cy="-10" r="6" fill="#3366cc"/></g></svg>)svg", "inline");
    auto picture = [&](double scaleX) {
        VectorShape shape(doc);
        BitmapData bd(40, 40, true, 0);
        Matrix m = Matrix::scaling(scaleX, 1);
        m.tx = 20;
        m.ty = 20;
        bd.draw(shape, &m);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) px.push_back(bd.getPixel32(x, y));
        return px;
    };
    for (bool cache : {false, true}) {
        VectorShape::setRasterCache(cache);
        const auto plain = picture(1);
        for (int pass = 0; pass < 3; ++pass) {
            const auto mirrored = picture(-1);
            int covered = 0, apart = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    covered += (plain[y * 40 + x] >> 24) != 0;
                    apart += plain[y * 40 + x] != mirrored[y * 40 + 39 - x];
                }
            EXPECT_GT(covered, 400);
            EXPECT_EQ(apart, 0) << (cache ? "raster" : "vector") << " path, drawing " << pass + 1;
        }
    }
    VectorShape::setRasterCache(true);
}


// Art with group opacity turned by any angle keeps its ink, drawn as vectors and from the rasters
// made under the turn (it vanished past 45 degrees and grew at 20 to 40).
TEST(Renderer, TurnedArtWithGroupOpacityKeepsItsInk) {
    auto doc = SvgDocument::fromData(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="-20 -20 40 40">
        <circle cx="12" cy="0" r="5" fill="#3366cc" opacity="0.5"/><g opacity="0.9"><rect x="-14" y="-6" width="16" height="12"
        fill="#cc6633"/></g></svg>)svg", "turned");
    auto ink = [&](double degrees) {
        VectorShape shape(doc);
        BitmapData bd(60, 60, true, 0);
        double a = degrees * M_PI / 180;
        Matrix m{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 30, 30};
        double sum = 0;
        for (int pass = 0; pass < 3; ++pass) {  // the third draw copies the raster made under the turn
            bd.fillRect(bd.rect(), 0);
            bd.draw(shape, &m);
        }
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) sum += (bd.getPixel32(x, y) >> 24) / 255.0;
        return sum;
    };
    for (bool cache : {false, true}) {
        VectorShape::setRasterCache(cache);
        double upright = ink(0);
        EXPECT_GT(upright, 200);
        for (double degrees : {20.0, 38.0, 60.0, 90.0, 135.0, 200.0, 300.0})
            EXPECT_NEAR(ink(degrees), upright, upright * 0.05) << (cache ? "raster" : "vector") << " path at " << degrees;
    }
    VectorShape::setRasterCache(true);
}

namespace {
// Art with curves, a hairline and a half-transparent group: edges of every kind for a point to meet.
std::shared_ptr<SvgDocument> edgyArt(const std::string& label, double radius) {
    return SvgDocument::fromData(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='-50 -50 100 100'>"
        "<path d='M 34.64 -20 A " + std::to_string(radius) + " 40 0 1 0 34.64 20' fill='none' stroke='#884422' stroke-width='12'/>"
        "<line x1='-45' y1='45' x2='45' y2='-45' stroke='#000' stroke-width='1.2'/>"
        "<g opacity='0.5'><circle cx='0' cy='0' r='9.5' fill='#3366cc'/></g></svg>",
        label);
}

// The shape's answers over a grid of stage points (a pitch that is no fraction of a unit), from
// masks or drawn.
std::vector<bool> pointAnswers(const DisplayObject& shape, bool masks) {
    VectorShape::setRasterCache(masks);
    std::vector<bool> out;
    Rectangle onStage = shape.matrix().transformRect(shape.contentBounds());
    for (double y = onStage.y - 2; y < onStage.bottom() + 2; y += 1.37)
        for (double x = onStage.x - 2; x < onStage.right() + 2; x += 1.37) out.push_back(shape.hitTestPoint(x, y, true));
    VectorShape::setRasterCache(true);
    return out;
}
}  // namespace

// The pointer meets art where its drawing has paint: answered from the art's mask, scaled, mirrored
// and turned, as drawing the art under the point answers; and again once the mask was dropped.
TEST(ArtHitTest, MasksAnswerAsTheDrawnArtAndAgainOnceDropped) {
    const std::size_t saved = VectorShape::rasterBudget();
    auto doc = edgyArt("edgy", 40), other = edgyArt("other", 38);
    struct Case {
        double scaleX, scaleY, rotation;
    };
    for (Case c : {Case{1, 1, 0}, Case{-1.3, 0.8, 0}, Case{0.7, 1.6, 37}}) {
        VectorShape shape(doc);
        shape.setPosition(100.3, 80.6);
        shape.setScaleX(c.scaleX);
        shape.setScaleY(c.scaleY);
        shape.setRotation(c.rotation);
        const auto drawn = pointAnswers(shape, false);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), true), 300);
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), false), 1000);
        EXPECT_EQ(pointAnswers(shape, true), drawn) << c.scaleX << " " << c.scaleY << " " << c.rotation;
    }

    // Room for about one mask: the other document's pushes this one's out, and it is made again.
    VectorShape::setRasterBudget(0);
    VectorShape::setRasterBudget(saved);
    VectorShape shape(doc), second(other);
    const auto first = pointAnswers(shape, true);
    const std::size_t one = VectorShape::rasterBytes();
    ASSERT_GT(one, 0u);
    VectorShape::setRasterBudget(one + one / 2);
    pointAnswers(second, true);
    EXPECT_LE(VectorShape::rasterBytes(), VectorShape::rasterBudget());
    EXPECT_EQ(pointAnswers(shape, true), first);

    // Art drawn at one pixel per unit already has a raster of those pixels: its mask is read from it.
    VectorShape::setRasterBudget(0);
    VectorShape::setRasterBudget(saved);
    BitmapData picture(120, 120, true, 0);
    Matrix at = Matrix::translation(60, 60);
    picture.draw(shape, &at);
    ASSERT_GT(VectorShape::rasterBytes(), 0u);
    EXPECT_EQ(pointAnswers(shape, true), first);
    VectorShape::setRasterBudget(saved);
}

// Rasters made ahead, each document's on a thread of its own, are the very pixels the first draw
// would make, also when taking the later documents' trees lets the earlier ones' go; maps that the
// first draw does not raster at once (mirrored, turned) are left to it.
TEST(RasterCache, RastersMadeAheadOnThreadsAreThoseOfTheFirstDraw) {
    const std::size_t savedParsed = SvgDocument::parsedBudget();
    VectorShape::setRasterCache(true);
    auto svg = [](int i) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40' viewBox='0 0 60 40'>"
               "<defs><linearGradient id='g'><stop offset='0' stop-color='#204080'/><stop offset='1' stop-color='#e0a020'/>"
               "</linearGradient><clipPath id='c'><circle cx='30' cy='20' r='" + std::to_string(10 + 2 * i) + "'/></clipPath></defs>"
               "<g id='art' opacity='0.8'><rect x='2' y='2' width='56' height='36' fill='url(#g)' clip-path='url(#c)'/>"
               "<path d='M5 35 Q30 " + std::to_string(i * 7) + " 55 35' stroke='#c03030' stroke-width='3' fill='none'/></g></svg>";
    };
    SvgDocument::setParsedBudget(svg(0).size());  // one tree at a time
    const Matrix maps[] = {Matrix::scaling(1.5, 1.5), Matrix::scaling(2, 0.75), Matrix::scaling(1, 1)};
    auto picture = [](const VectorShape& shape, const Matrix& linear) {
        BitmapData bd(130, 80, true, 0);
        Matrix m = linear;
        m.tx = 3;
        m.ty = 2;
        bd.draw(shape, &m);
        std::vector<std::uint32_t> px;
        for (int y = 0; y < bd.height(); ++y)
            for (int x = 0; x < bd.width(); ++x) px.push_back(bd.getPixel32(x, y));
        return px;
    };
    std::vector<std::shared_ptr<VectorShape>> ahead, inTurn;
    for (int i = 0; i < 4; ++i) {
        ahead.push_back(std::make_shared<VectorShape>(SvgDocument::fromData(svg(i), "ahead" + std::to_string(i)), "art"));
        inTurn.push_back(std::make_shared<VectorShape>(SvgDocument::fromData(svg(i), "turn" + std::to_string(i)), "art"));
    }
    std::vector<std::pair<const VectorShape*, Matrix>> asked;
    for (int i = 0; i < 4; ++i) {
        asked.push_back({ahead[i].get(), maps[i % 3]});
        asked.push_back({ahead[i].get(), maps[i % 3]});  // the same raster asked twice is made once
    }
    asked.push_back({ahead[0].get(), {-1, 0, 0, 1, 0, 0}});
    asked.push_back({ahead[1].get(), Matrix{0.8, 0.6, -0.6, 0.8, 0, 0}});
    const std::size_t before = VectorShape::rasterBytes();
    VectorShape::prepareRasters(asked);
    const std::size_t made = VectorShape::rasterBytes() - before;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picture(*ahead[i], maps[i % 3]), picture(*inTurn[i], maps[i % 3])) << i;
    // Drawing took no raster of its own for the shapes made ahead: the two sets hold as much.
    EXPECT_GT(made, 0u);
    EXPECT_EQ(VectorShape::rasterBytes() - before, 2 * made);
    EXPECT_LE(SvgDocument::parsedBytes(), 2 * svg(0).size());
    SvgDocument::setParsedBudget(savedParsed);
}
