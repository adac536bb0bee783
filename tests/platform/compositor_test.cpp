// The stage compositor redraws only what changed; after any sequence of changes its picture must
// equal a whole redraw of the same tree.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/core/Context.h"
#include "platform/core/WorkTally.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/VectorShape.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"
#include "platform/render/StageCompositor.h"

using namespace platform;

namespace {

const char* kFlower = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60">
  <circle cx="30" cy="30" r="24" fill="#e85d9a"/><circle cx="30" cy="30" r="9" fill="#ffd23f"/></svg>)";

// The fill is 85 percent opaque, so what lies behind a blob shows through it and the stacking
// order reaches the pixels.
std::shared_ptr<Shape> blob(std::uint32_t rgb, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb, 0.85);
    s->graphics().lineStyle(3, 0x332211);
    s->graphics().drawRoundRect(0, 0, w, h, 18);
    return s;
}

// Pixels whose largest channel difference exceeds `tolerance`.
int pixelsApart(const BitmapData& a, const BitmapData& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            int worst = 0;
            // The shifts 0, 8, 16 and 24 visit the four bytes of a pixel, alpha included.
            // Comparing 0xFF102030 with 0xFF104030 gives a worst difference of 32, which counts at
            // tolerance 2 but not at 48.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            n += worst > tolerance;
        }
    return n;
}

// The context is the first member, so it is built before the display objects below it and outlives
// them. `items` holds its own references, which keeps an item alive while it is off the tree.
struct Scene {
    Context ctx;
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::vector<DisplayObjectPtr> items;
    std::shared_ptr<Sprite> group = std::make_shared<Sprite>();

    Scene() {
        VectorShape::setRasterCache(false);  // the same vector drawing on both sides
        root->graphics().beginFill(0xBFE3F5);
        root->graphics().drawRect(0, 0, 320, 200);
        auto flower = SvgDocument::fromData(kFlower, "flower");
        // Items 0, 3 and 6 are flowers, the rest blobs. Item 4, for example, is a 58 x 36 blob at
        // (159, 20).
        for (int i = 0; i < 8; ++i) {
            DisplayObjectPtr o;
            if (i % 3 == 0) o = std::make_shared<VectorShape>(flower);
            else o = blob(0x40A0FF + 0x1F2000 * i, 30 + 7 * i, 24 + 3 * i);
            o->setPosition(15 + 36 * i, 20 + 17 * (i % 4));
            items.push_back(o);
            root->addChild(o);
        }
        auto glow = std::make_shared<GlowFilter>();
        glow->color = 0xFFEE00;
        glow->blurX = glow->blurY = 8;
        items[1]->setFilters({glow});
        ColorTransform tint;
        tint.setColor(0x22AA44);
        items[4]->setColorTransform(tint);
        group->addChild(blob(0xFF7744, 50, 30));
        // The clip is narrower than the 50-unit blob, so the blob's right part is cut off and its
        // moves cross the clip edge.
        group->setClipRect(Rectangle{0, 0, 40, 40});
        group->setPosition(200, 120);
        root->addChild(group);
    }
};

// Content that counts how often it is drawn.
class Counted : public Shape {
public:
    mutable int drawn = 0;
    void drawContent(cairo_t* cr) const override {
        ++drawn;
        Shape::drawContent(cr);
    }
};

std::shared_ptr<Sprite> card(std::uint32_t rgb, const BitmapDataPtr& icon) {
    auto c = std::make_shared<Sprite>();
    c->graphics().beginFill(rgb);
    c->graphics().drawRoundRect(0, 0, 200, 40, 16);
    auto pic = std::make_shared<Bitmap>(icon, true);
    pic->setPosition(8, 4);
    pic->setScaleX(0.3);  // a smoothed picture shown smaller than it is
    pic->setScaleY(0.3);
    c->addChild(pic);
    c->cacheAsBitmap = true;
    return c;
}

// Finished pictures that are opaque: a list of cards scrolling in a clipped holder over an opaque
// vector background and under an opaque header, with an item hidden beneath the background.
struct OpaqueScene {
    Context ctx;
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<Counted> beneath = std::make_shared<Counted>();
    std::shared_ptr<Sprite> holder = std::make_shared<Sprite>(), list = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> header = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> cards;

    OpaqueScene() {
        VectorShape::setRasterCache(true);
        beneath->graphics().beginFill(0xFF0000);
        beneath->graphics().drawRect(40, 40, 60, 60);
        root->addChild(beneath);
        root->addChild(std::make_shared<VectorShape>(SvgDocument::fromData(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200"><rect width="320" height="200"
               fill="#BFE6F7"/><circle cx="60" cy="150" r="30" fill="#fff"/></svg>)", "sky")));
        auto icon = std::make_shared<BitmapData>(96, 96, false, 0xFF3366CC);
        icon->fillRect({20, 20, 40, 40}, 0xFFFFD23F);
        for (int i = 0; i < 6; ++i) {
            cards.push_back(card(0xFFF6E6 - 0x101000 * i, icon));
            cards.back()->setPosition(40, 8 + 48 * i);
            list->addChild(cards.back());
        }
        holder->setClipRect(Rectangle{20, 24, 260, 170});
        holder->addChild(list);
        root->addChild(holder);
        header->graphics().beginFill(0xF27D93);
        header->graphics().drawRect(0, 0, 320, 30);
        header->graphics().drawCircle(160, 38, 8);  // not over the band: overlaps of one fill are holes
        header->cacheAsBitmap = true;
        root->addChild(header);
    }
    ~OpaqueScene() { VectorShape::setRasterCache(false); }
};

}  // namespace

TEST(StageCompositor, OpaqueFinishedPicturesMatchWholeRedrawsAsTheyMoveAndChange) {
    OpaqueScene s;
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    // Vector art gets its exact raster once its map has been asked for twice: the same art on both sides.
    for (int i = 0; i < 2; ++i) compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    std::mt19937 rng(11);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 160; ++step) {
        auto& c = s.cards[pick(int(s.cards.size()))];
        switch (pick(9)) {
            case 0:
            case 1: s.list->setY(s.list->y() - 1 - pick(30)); break;  // a scroll by whole pixels
            case 2: s.list->setY(s.list->y() + pick(60)); break;
            case 3: s.list->setY(s.list->y() + 0.5); break;  // off whole pixels: made again
            case 4: c->graphics().beginFill(0x40A000 + 0x1F2000 * pick(8)); c->graphics().drawCircle(100, 20, 10); break;
            case 5: s.header->setAlpha(pick(2) ? 1 : 0.5); break;
            case 6: s.header->setY(pick(3) ? 0 : 10); break;
            case 7: s.holder->setClipRect(Rectangle{20, 24 + pick(20) + pick(2) * 0.5, 260, 150}); break;
            case 8: s.root->setChildIndex(s.beneath.get(), pick(2) ? 0 : 2); break;  // beneath or above the sky
        }
        if (s.list->y() < -260 || s.list->y() > 120) s.list->setY(0);
        compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
        BitmapData whole(320, 200, false);
        Renderer::renderTo(whole, *s.root, {});
        ASSERT_EQ(pixelsApart(shown, whole, 48), 0) << "after step " << step;
        ASSERT_LE(pixelsApart(shown, whole, 2), 40) << "after step " << step;
    }
}

// Opaque pictures are copied straight into the target where they show: the background between many
// cards (seen through many rectangles), reaching beyond the target's edges, and cards inside a
// half-transparent holder, whose group is a picture of its own placed elsewhere. Art on whole pixels
// draws the same as vectors, so every frame must equal a vector redraw exactly, in either kind of
// target.
TEST(StageCompositor, CopiedOpaquePicturesEqualVectorDrawingExactly) {
    for (bool transparent : {false, true}) {
        Context ctx;
        VectorShape::setRasterCache(true);
        auto root = std::make_shared<Sprite>();
        auto sky = std::make_shared<VectorShape>(SvgDocument::fromData(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="340" height="220"><rect width="340" height="220"
               fill="#BFE6F7"/><rect x="30" y="100" width="200" height="60" fill="#7CC576"/></svg>)", "fields"));
        sky->setPosition(-10, -10);
        root->addChild(sky);
        auto holder = std::make_shared<Sprite>();
        holder->setAlpha(0.5);
        std::vector<std::shared_ptr<Sprite>> cards;
        for (int i = 0; i < 12; ++i) {
            auto c = std::make_shared<Sprite>();
            c->graphics().beginFill(0xF0E0D0 - 0x131107 * i);
            c->graphics().drawRect(0, 0, 40 + 3 * i, 14 + i);
            c->graphics().beginFill(0x223344 + 0x070B0D * i);
            c->graphics().drawRect(4, 4, 12, 6);
            c->cacheAsBitmap = true;
            c->setPosition(10 + 25 * i, 8 + 15 * i);
            (i % 4 == 3 ? *holder : *root).addChild(c);
            cards.push_back(c);
        }
        root->addChild(holder);
        BitmapData shown(320, 200, transparent);
        StageCompositor compositor;
        std::mt19937 rng(5);
        for (int step = 0; step < 80; ++step) {
            for (int k = 0; k < 3; ++k) {
                auto& c = cards[rng() % cards.size()];
                c->setPosition(int(rng() % 360) - 30, int(rng() % 240) - 30);
            }
            if (step % 10 == 9) holder->setAlpha(holder->alpha() < 1 ? 1 : 0.5);
            compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
            VectorShape::setRasterCache(false);
            BitmapData whole(320, 200, transparent);
            Renderer::renderTo(whole, *root, {});
            VectorShape::setRasterCache(true);
            ASSERT_EQ(pixelsApart(shown, whole, 0), 0) << "after step " << step << (transparent ? ", transparent" : "");
        }
        VectorShape::setRasterCache(false);
    }
}

TEST(StageCompositor, NothingBeneathOpaquePiecesIsDrawnAndASteadyHeaderIsNotRedrawn) {
    OpaqueScene s;
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    for (int i = 0; i < 2; ++i) compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    int drawn = s.beneath->drawn;
    for (int i = 0; i < 10; ++i) {
        s.list->setY(s.list->y() - 7);  // cards pass under the header
        compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
        for (const Rectangle& r : compositor.lastRedrawn())
            EXPECT_FALSE(r.intersects({4, 4, 312, 24})) << "the header's opaque band redrawn at step " << i << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_EQ(s.beneath->drawn, drawn) << "the item under the opaque background was drawn";
}

// One bitmap and one compositor live through all the steps, so a piece left stale by one change
// can still show up in later comparisons. The reference picture starts from nothing at each step.
TEST(StageCompositor, MatchesWholeRedrawThroughRandomChanges) {
    Scene s;
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    // The fixed seed repeats the same changes on every run of one build, so the step number in a
    // failure leads back to it. An added or removed draw shifts the choices after it.
    std::mt19937 rng(7);
    // Gives 0 to n - 1, so n must not be 0. The group is never taken off the root, which keeps the
    // root's child count at 1 or more.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    double redrawn = 0;
    for (int step = 0; step < 160; ++step) {
        auto& o = s.items[pick(int(s.items.size()))];
        switch (pick(10)) {
            case 0: o->setPosition(o->x() + pick(21) - 10, o->y() + pick(15) - 7); break;
            case 1: o->setRotation(o->rotation() + 15); break;
            case 2: o->setScaleX(-o->scaleX()); break;
            // Alpha becomes 0, 1/3, 2/3 or 1, so an item can also vanish while it stays on the
            // tree.
            case 3: o->setAlpha(pick(4) / 3.0); break;
            case 4: o->setVisible(!o->visible()); break;
            case 5: s.root->setChildIndex(o.get(), pick(int(s.root->numChildren()))); break;
            case 6:
                // The insert position may equal the number of children, which puts the item on
                // top; hence the + 1 below.
                if (o->parent()) s.root->removeChild(o);
                else s.root->addChildAt(o, pick(int(s.root->numChildren()) + 1));
                break;
            case 7:
                if (auto* shape = dynamic_cast<Shape*>(o.get())) {
                    shape->graphics().clear();
                    shape->graphics().beginFill(0x9933CC);
                    shape->graphics().drawCircle(10, 10, 5 + pick(20));
                }
                break;
            case 8: {
                auto glow = std::make_shared<GlowFilter>();
                glow->blurX = glow->blurY = 2 + pick(10);
                o->setFilters(pick(2) ? std::vector<std::shared_ptr<BitmapFilter>>{glow}
                                      : std::vector<std::shared_ptr<BitmapFilter>>{});
                break;
            }
            case 9: {
                // Inside a container that may itself glow.
                auto& child = s.group->children().front();
                child->setPosition(child->x() + pick(9) - 4, child->y() + pick(9) - 4);
                auto glow = std::make_shared<GlowFilter>();
                if (pick(3) == 0) s.group->setFilters(pick(2) ? std::vector<std::shared_ptr<BitmapFilter>>{glow}
                                                              : std::vector<std::shared_ptr<BitmapFilter>>{});
                break;
            }
        }
        compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
        redrawn += compositor.lastRedrawnShare();
        BitmapData whole(320, 200, false);
        Renderer::renderTo(whole, *s.root, {});
        // cairo rasterises anti-aliased edges that cross a clip a few levels differently, so a
        // handful of edge pixels may differ slightly; a stale or missing piece differs widely.
        ASSERT_EQ(pixelsApart(shown, whole, 48), 0) << "after step " << step;
        ASSERT_LE(pixelsApart(shown, whole, 2), 40) << "after step " << step;
    }
    // Changes touch a part of the picture: most frames must not have been redrawn whole.
    EXPECT_LT(redrawn / 160, 0.8);
}

TEST(StageCompositor, AnObjectSqueezedFlatHidesNothingDrawnAfterIt) {
    Scene s;
    auto flat = blob(0xFF0000, 40, 40);
    // Zero scale gives a matrix with no inverse; handed to cairo, it would put the drawing context
    // into a lasting error state. At index 0 the object comes before the root's other children, so
    // they would all be lost with it.
    flat->setScaleX(0);  // a button hidden by its scale
    s.root->addChildAt(flat, 0);
    auto last = blob(0x00AA00, 30, 30);
    last->setPosition(280, 160);
    s.root->addChild(last);
    BitmapData shown(320, 200, false), whole(320, 200, false);
    StageCompositor compositor;
    compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    Renderer::renderTo(whole, *s.root, {});
    for (const BitmapData* picture : {&shown, &whole}) {
        std::uint32_t p = picture->getPixel32(295, 175);
        EXPECT_GT((p >> 8) & 0xFF, (p >> 16) & 0xFF) << std::hex << p << ": the last item is drawn";
    }
}

TEST(StageCompositor, StillFilteredObjectIsNotFilteredAgain) {
    Scene s;
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    // The counter is a running total, so an equal value after the loop means that no picture was
    // made again.
    std::uint64_t made = compositor.offscreenPicturesMade();
    EXPECT_GE(made, 2u);  // the glowing item and the tinted one
    for (int i = 0; i < 5; ++i) {
        // The flower moves 15 pixels in all and overlaps the glowing blob, so that area has to be
        // repainted while the blob's finished picture is reused.
        s.items[0]->setX(s.items[0]->x() + 3);  // something else moves over and beside them
        s.items[1]->setX(s.items[1]->x() + 1);  // a whole-pixel move of the glowing one
        compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    }
    EXPECT_EQ(compositor.offscreenPicturesMade(), made);
    auto glow = std::make_shared<GlowFilter>();
    glow->blurX = glow->blurY = 3;
    // A new filter on one object costs exactly one picture; the tinted item keeps the one it has.
    s.items[1]->setFilters({glow});
    compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
    EXPECT_EQ(compositor.offscreenPicturesMade(), made + 1);
}

TEST(StageCompositor, WhatWaitsWhollyOutsideTheTargetCostsNothingUntilItComesIn) {
    // An advertisement below the stage, as the house interstitial's before it slides in: a glowing
    // piece, a tinted one and a smoothed picture shown smaller than it is.
    Scene s;
    BitmapData without(320, 200, false);
    StageCompositor plain;
    plain.render(without, *s.root, Matrix{}, 0xFFFFFF);
    auto waiting = std::make_shared<Sprite>();
    auto glow = std::make_shared<GlowFilter>();
    glow->blurX = glow->blurY = 8;
    auto lit = blob(0x44CC88, 60, 40);
    lit->setFilters({glow});
    auto tinted = blob(0x8844CC, 50, 30);
    ColorTransform tint;
    tint.setColor(0xAA2244);
    tinted->setColorTransform(tint);
    tinted->setX(100);
    auto pic = std::make_shared<Bitmap>(std::make_shared<BitmapData>(300, 200, false, 0xFF3366CC), true);
    pic->setScaleX(0.4), pic->setScaleY(0.4);
    pic->setX(180);
    for (auto& o : std::initializer_list<DisplayObjectPtr>{lit, tinted, pic}) waiting->addChild(o);
    waiting->setY(5000);
    s.root->addChild(waiting);

    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);  // a whole frame, as the first is
    EXPECT_EQ(compositor.offscreenPicturesMade(), plain.offscreenPicturesMade())
        << "no picture is made of what lies below the target";
    EXPECT_EQ(pixelsApart(shown, without, 0), 0);
    // It slides in over frames and rests: the pictures are those of a whole redraw all the way.
    for (double y : {1666.7, 555.6, 185.2, 61.7, 20.6, 6.9, 2.29}) {
        waiting->setY(y);
        compositor.render(shown, *s.root, Matrix{}, 0xFFFFFF);
        BitmapData whole(320, 200, false);
        Renderer::renderTo(whole, *s.root, {});
        ASSERT_EQ(pixelsApart(shown, whole, 48), 0) << y;
        ASSERT_LE(pixelsApart(shown, whole, 2), 40) << y;
    }
    EXPECT_GT(compositor.offscreenPicturesMade(), plain.offscreenPicturesMade());
}


// Art large enough to cost several frames' share: a field with hills, 300 x 240 units.
static std::shared_ptr<SvgDocument> hills() {
    return SvgDocument::fromData(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="240">
      <rect x="2" y="2" width="296" height="236" rx="30" fill="#CDEFD0"/>
      <path d="M0 200 Q75 120 150 200 T300 200 V240 H0 Z" fill="#5FB85F"/>
      <circle cx="230" cy="60" r="34" fill="#FFD23F" opacity="0.8"/></svg>)", "hills");
}

// With art ahead, large art coming in is rastered (with its mask) on a helper thread: until it is
// ready the frame draws nothing and the target keeps the last frame; then it shows exactly what a
// compositor that rasters at once shows, and neither the drawing nor a press makes art on this
// thread. A small piece is drawn at once.
TEST(StageCompositor, LargeArtComingInIsRasteredAheadAndShownWhenReady) {
    Context ctx;
    VectorShape::setRasterCache(true);
    struct Side {
        std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
        std::shared_ptr<VectorShape> art = std::make_shared<VectorShape>(hills());
        BitmapData shown{320, 200, false};
        StageCompositor compositor;
        Side() {
            root->graphics().beginFill(0xBFE3F5);
            root->graphics().drawRect(0, 0, 320, 200);
            art->setPosition(10, -20);
        }
    } ahead, atOnce;
    ahead.compositor.setArtAhead(true);
    for (Side* s : {&ahead, &atOnce}) s->compositor.render(s->shown, *s->root, Matrix{}, 0xFFFFFF);
    BitmapData before(320, 200, false);
    before.copyPixels(ahead.shown, before.rect(), {0, 0});

    for (Side* s : {&ahead, &atOnce}) s->root->addChild(s->art);
    auto work = WorkTally::totals();
    EXPECT_FALSE(ahead.compositor.render(ahead.shown, *ahead.root, Matrix{}, 0xFFFFFF));
    EXPECT_EQ(pixelsApart(ahead.shown, before, 0), 0);
    VectorShape::awaitArtAhead();
    EXPECT_TRUE(ahead.compositor.render(ahead.shown, *ahead.root, Matrix{}, 0xFFFFFF));
    EXPECT_TRUE(ahead.art->hitContent(150, 220));   // a hill
    EXPECT_FALSE(ahead.art->hitContent(0.5, 0.5));  // the field's round corner
    auto after = WorkTally::totals();
    EXPECT_EQ(after.count[WorkTally::ArtRaster], work.count[WorkTally::ArtRaster]);
    EXPECT_EQ(after.count[WorkTally::HitMask], work.count[WorkTally::HitMask]);
    atOnce.compositor.render(atOnce.shown, *atOnce.root, Matrix{}, 0xFFFFFF);
    EXPECT_GT(pixelsApart(ahead.shown, before, 0), 0);
    EXPECT_EQ(pixelsApart(ahead.shown, atOnce.shown, 0), 0);

    auto flower = std::make_shared<VectorShape>(SvgDocument::fromData(kFlower, "flower"));
    flower->setScaleX(0.375), flower->setScaleY(0.375);  // 25 x 25 pixels: below a sixty-fourth of the target
    flower->setPosition(250, 120);
    ahead.root->addChild(flower);
    EXPECT_TRUE(ahead.compositor.render(ahead.shown, *ahead.root, Matrix{}, 0xFFFFFF));
    VectorShape::setRasterCache(false);
}

// Art that holds under a map that is no plain scale step (an odd scale, a turn, a mirror), and art
// inside a glowing picture that is to be made, is rastered ahead too, under the very map it is drawn
// with: the frame waits, then shows what vectors show with nothing made on this thread. Art whose
// scale runs from frame to frame never holds a frame back.
TEST(StageCompositor, ArtUnderAnyHeldMapAndInsideFilteredPicturesIsRasteredAhead) {
    Context ctx;
    VectorShape::setRasterCache(true);
    struct Case {
        const char* name;
        std::function<void(VectorShape&, Sprite&)> place;
    } cases[] = {
        {"odd scale", [](VectorShape& a, Sprite&) { a.setScaleX(0.85), a.setScaleY(0.85); }},
        {"turned", [](VectorShape& a, Sprite&) { a.setRotation(20), a.setPosition(60, -40); }},
        {"mirrored", [](VectorShape& a, Sprite&) { a.setScaleX(-1), a.setPosition(310, 0); }},
        {"inside a glow", [](VectorShape&, Sprite& holder) {
             auto glow = std::make_shared<GlowFilter>();
             glow->blurX = glow->blurY = 6;
             holder.setFilters({glow});
         }},
    };
    for (auto& c : cases) {
        auto art = std::make_shared<VectorShape>(hills());  // a document of its own: no raster yet
        auto holder = std::make_shared<Sprite>();
        holder->addChild(art);
        c.place(*art, *holder);
        auto root = std::make_shared<Sprite>();
        root->graphics().beginFill(0xBFE3F5);
        root->graphics().drawRect(0, 0, 320, 200);
        BitmapData shown(320, 200, false), vectors(320, 200, false);
        StageCompositor ahead;
        ahead.setArtAhead(true);
        ahead.render(shown, *root, Matrix{}, 0xFFFFFF);
        VectorShape::setRasterCache(false);
        root->addChild(holder);
        StageCompositor().render(vectors, *root, Matrix{}, 0xFFFFFF);
        VectorShape::setRasterCache(true);
        auto work = WorkTally::totals();
        EXPECT_FALSE(ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) << c.name;
        VectorShape::awaitArtAhead();
        EXPECT_TRUE(ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) << c.name;
        EXPECT_EQ(WorkTally::totals().count[WorkTally::ArtRaster], work.count[WorkTally::ArtRaster]) << c.name;
        EXPECT_LE(pixelsApart(shown, vectors, 24), 60) << c.name;
        // Its raster let go for room, the art moved by a pixel is waited for again, not made here.
        VectorShape::setRasterBudget(1);
        VectorShape::setRasterBudget(VectorShape::kDesignRasterBudget);
        art->setX(art->x() + 1);
        EXPECT_FALSE(ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) << c.name;
        VectorShape::awaitArtAhead();
        EXPECT_TRUE(ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) << c.name;
        EXPECT_EQ(WorkTally::totals().count[WorkTally::ArtRaster], work.count[WorkTally::ArtRaster]) << c.name;
    }

    // The same shape scaled, or a new shape of the same art at each step (a timeline's drawings).
    for (bool newShapes : {false, true}) {
        auto doc = hills();
        auto running = std::make_shared<VectorShape>(doc);
        auto root = std::make_shared<Sprite>();
        BitmapData shown(320, 200, false);
        StageCompositor ahead;
        ahead.setArtAhead(true);
        ahead.render(shown, *root, Matrix{}, 0xFFFFFF);
        for (int i = 0; i < 6; ++i) {
            if (i == 0 || newShapes) {
                root->removeChildren();
                running = std::make_shared<VectorShape>(doc);
                root->addChild(running);
            }
            running->setScaleX(0.5 + 0.07 * i), running->setScaleY(0.5 + 0.07 * i);
            if (i == 0 && !ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) VectorShape::awaitArtAhead();
            else EXPECT_TRUE(ahead.render(shown, *root, Matrix{}, 0xFFFFFF)) << "step " << i << ", new shapes " << newShapes;
        }
    }
    VectorShape::setRasterCache(false);
}

// A press on large art whose mask is not at hand is answered from the vectors while a helper draws
// the mask (nothing is drawn for it on this thread), and the mask then gives the same answers.
TEST(VectorShape, APressOnLargeArtIsAnsweredTheSameBeforeAndAfterItsMaskArrives) {
    Context ctx;
    VectorShape::setRasterCache(true);
    VectorShape art(hills());
    // Well inside or outside the shapes: on an edge a mask and the vectors may tell a sliver apart.
    const Point places[] = {{150, 220}, {0.5, 0.5}, {230, 60}, {150, 150}, {299.5, 5}, {40, 230}, {150, 120}};
    auto work = WorkTally::totals();
    std::vector<bool> first;
    for (auto p : places) first.push_back(art.hitContent(p.x, p.y));
    EXPECT_EQ(WorkTally::totals().count[WorkTally::HitMask], work.count[WorkTally::HitMask]);
    VectorShape::awaitArtAhead();
    ASSERT_NE(art.document().maskAhead("", 1), nullptr);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(art.hitContent(places[i].x, places[i].y), first[i]) << places[i].x << "," << places[i].y;
    VectorShape::setRasterCache(false);
}

// A text's ink beyond its box (marks stacked over its line) is redrawn with the text when it changes
// or moves, drawn straight or inside a finished picture.
TEST(StageCompositor, InkBeyondATextBoxIsRedrawnWithTheText) {
    Context ctx;
    const std::string marks = "A\u0302\u0302\u0302\u0302\u0302 a\u0323\u0323\u0323\u0323";
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "in a finished picture" : "drawn straight");
        auto root = std::make_shared<Sprite>();
        root->graphics().beginFill(0xBFE3F5);
        root->graphics().drawRect(0, 0, 320, 200);
        auto holder = std::make_shared<Sprite>();
        root->addChild(holder);
        auto tf = std::make_shared<TextField>();
        TextFormat f;
        f.size = 30;
        tf->setDefaultTextFormat(f);
        tf->setFieldSize(200, 40);
        tf->setText(marks);
        tf->setPosition(20, 80);
        holder->addChild(tf);
        BitmapData shown(320, 200, false);
        StageCompositor compositor;
        auto apart = [&] {
            holder->cacheAsBitmap = cached;
            compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
            holder->cacheAsBitmap = false;
            BitmapData whole(320, 200, false);
            Renderer::renderTo(whole, *root, {});
            return pixelsApart(shown, whole, 48);
        };
        EXPECT_EQ(apart(), 0) << "first frame";
        tf->setText("A a");
        EXPECT_EQ(apart(), 0) << "marks gone";
        tf->setText(marks);
        EXPECT_EQ(apart(), 0) << "marks back";
        tf->setPosition(60, 110);
        EXPECT_EQ(apart(), 0) << "moved";
    }
}

// A glowing item dragged by parts of a pixel (in a window the stage is stretched to) is drawn at whole
// pixels from where it was taken, its finished picture kept; whatever changes while it is held is
// drawn anew; let go, it is drawn exactly as the same item never dragged.
TEST(StageCompositor, ADraggedItemKeepsItsPictureAndIsExactOnceLetGo) {
    VectorShape::setRasterCache(false);
    struct Room {
        Context ctx;
        std::shared_ptr<Stage> stage = std::make_shared<Stage>();
        std::shared_ptr<Sprite> item = std::make_shared<Sprite>();
        Room() {
            auto floor = blob(0xBFE3F5, 400, 250);
            stage->addChild(floor);
            for (int i = 0; i < 4; ++i) {
                auto other = blob(0x40A0FF + 0x1F2000 * i, 50, 40);
                other->setPosition(30 + 80 * i, 40 + 30 * (i % 2));
                stage->addChild(other);
            }
            item->addChild(std::make_shared<VectorShape>(SvgDocument::fromData(kFlower, "flower")));
            auto glow = std::make_shared<GlowFilter>();
            glow->color = 0xFFEE00;
            glow->blurX = glow->blurY = 10;
            item->setFilters({glow});
            item->setPosition(100.3, 60.7);
            stage->addChild(item);
        }
    };
    const Matrix view{0.77, 0, 0, 0.81, 0, 0};
    auto whole = [&](const DisplayObject& root) {
        auto picture = std::make_unique<BitmapData>(320, 200, false);
        Renderer::Options o;
        o.matrix = view;
        o.ignoreRootTransform = true;
        Renderer::renderTo(*picture, root, o);
        return picture;
    };
    Room room;
    auto& stage = *room.stage;
    BitmapData shown(320, 200, false);
    StageCompositor compositor;
    auto frame = [&](const std::string& what) {
        compositor.render(shown, stage, view, 0xFFFFFF);
        auto redraw = whole(stage);
        EXPECT_EQ(pixelsApart(shown, *redraw, 48), 0) << what;
        EXPECT_LE(pixelsApart(shown, *redraw, 2), 40) << what;
    };
    frame("before the drag");
    stage.pointerDown(130, 90);
    room.item->startDrag();
    std::uint64_t made = compositor.offscreenPicturesMade();
    for (int i = 1; i <= 12; ++i) {
        stage.pointerMove(130 + 3.37 * i, 90 + 1.91 * i);
        frame("moved " + std::to_string(i));
        Matrix exact = room.item->matrix().concat(view), drawn = room.item->drawnMatrix(view);
        EXPECT_LE(std::abs(drawn.tx - exact.tx), 0.5);
        EXPECT_LE(std::abs(drawn.ty - exact.ty), 0.5);
    }
    EXPECT_EQ(compositor.offscreenPicturesMade(), made) << "the moving item's picture was made again";

    // Changed while held: every change is drawn at once.
    ColorTransform tint;
    tint.setColor(0x22AA44);
    const std::vector<std::pair<std::string, std::function<void(DisplayObject&)>>> changes = {
        {"recoloured", [&](DisplayObject& o) { o.setColorTransform(tint); }},
        {"scaled", [](DisplayObject& o) { o.setScaleX(1.3), o.setScaleY(1.3); }},
        {"mirrored", [](DisplayObject& o) { o.setScaleX(-o.scaleX()); }},
        {"turned", [](DisplayObject& o) { o.setRotation(30); }},
        {"glow changed", [](DisplayObject& o) {
             auto glow = std::make_shared<GlowFilter>();
             glow->color = 0x33CCFF;
             o.setFilters({glow});
         }},
    };
    for (auto& [what, change] : changes) {
        made = compositor.offscreenPicturesMade();
        change(*room.item);
        frame(what + " while held");
        EXPECT_EQ(compositor.offscreenPicturesMade(), made + 1) << what;
        stage.pointerMove(stage.mouseX() + 0.43, stage.mouseY() + 0.29);
        frame(what + ", then moved");
    }

    stage.pointerMove(171.123, 88.456);
    stage.pointerUp(171.123, 88.456);
    room.item->stopDrag();
    compositor.render(shown, stage, view, 0xFFFFFF);
    Room still;
    still.item->setMatrix(room.item->matrix());
    still.item->setColorTransform(room.item->colorTransform());
    still.item->setFilters(room.item->filters());
    EXPECT_EQ(pixelsApart(*whole(stage), *whole(*still.stage), 0), 0) << "let go, not where it is";
    EXPECT_EQ(pixelsApart(shown, *whole(*still.stage), 48), 0) << "let go";
}

// A kept picture put down by the compositor, its core copied and the rest blended row by row, gives
// the same bits as cairo painting it: pixels of every opacity, in runs of four alike and mixed, over
// a backdrop of every colour, reaching past the target's edges, in either kind of target.
TEST(StageCompositor, BlendedPicturesEqualCairosPaintingExactly) {
    for (bool transparent : {false, true}) {
        Context ctx;
        std::mt19937 rng(3);
        auto any = [&](unsigned n) { return unsigned(rng() % n); };
        auto backdrop = std::make_shared<BitmapData>(160, 100, true, 0);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x) backdrop->setPixel32(x, y, 0xFF000000u | any(0x1000000));
        auto picture = std::make_shared<BitmapData>(53, 21, true, 0);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 53; x += 4) {
                unsigned kind = any(3);  // four transparent, opaque, or of any opacity
                for (int k = x; k < std::min(x + 4, 53); ++k) {
                    unsigned a = kind == 0 ? 0 : kind == 1 ? 255 : any(256);
                    bool core = y >= 6 && y < 15 && k >= 8 && k < 38;
                    picture->setPixel32(k, y, ((core ? 255 : a) << 24) | any(0x1000000));
                }
            }
        auto root = std::make_shared<Sprite>();
        root->addChild(std::make_shared<Bitmap>(backdrop));
        auto holder = std::make_shared<Sprite>();
        holder->addChild(std::make_shared<Bitmap>(picture));
        holder->cacheAsBitmap = true;
        root->addChild(holder);
        BitmapData shown(160, 100, transparent);
        StageCompositor compositor;
        for (Point at : {Point{17, 14}, Point{131, 88}, Point{-9, -3}, Point{60, 40}}) {
            holder->setPosition(at.x, at.y);
            compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
            BitmapData whole(160, 100, transparent);
            Renderer::renderTo(whole, *root, {});
            ASSERT_EQ(pixelsApart(shown, whole, 0), 0) << "at " << at.x << "," << at.y << (transparent ? ", transparent" : "");
        }
    }
}

// Art that shows only between opaque pieces above it is put down in those parts directly, and never
// past the clip of a container it lies in: a stripe reaching out of a clipped holder, half under an
// opaque card, while a see-through blob passes over all of it.
TEST(StageCompositor, ArtShownBetweenOpaquePiecesKeepsToItsContainersClip) {
    Context ctx;
    VectorShape::setRasterCache(true);
    auto art = [](const char* name, int w, int h, const char* fill) {
        return std::make_shared<VectorShape>(SvgDocument::fromData(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
                std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                "\" fill=\"" + fill + "\"/></svg>",
            name));
    };
    auto root = std::make_shared<Sprite>();
    root->addChild(art("sky", 120, 80, "#BFE6F7"));
    auto holder = std::make_shared<Sprite>();
    holder->setClipRect(Rectangle{10, 10, 50, 50});
    auto stripe = art("stripe", 100, 20, "#223344");
    stripe->setPosition(0, 30);
    holder->addChild(stripe);
    auto card = std::make_shared<Sprite>();
    card->graphics().beginFill(0xF0E0D0);
    card->graphics().drawRect(0, 0, 20, 40);
    card->cacheAsBitmap = true;
    card->setPosition(25, 20);
    holder->addChild(card);
    root->addChild(holder);
    auto blob = std::make_shared<Shape>();
    blob->graphics().beginFill(0xFF0000, 0.3);
    blob->graphics().drawRect(0, 0, 90, 50);
    root->addChild(blob);
    BitmapData shown(120, 80, false);
    StageCompositor compositor;
    for (int step = 0; step < 6; ++step) {
        blob->setPosition(step % 2, 15 + step % 3);
        compositor.render(shown, *root, Matrix{}, 0xFFFFFF);
        BitmapData whole(120, 80, false);
        Renderer::renderTo(whole, *root, {});
        ASSERT_EQ(pixelsApart(shown, whole, 0), 0) << "after step " << step;
    }
    VectorShape::setRasterCache(false);
}
