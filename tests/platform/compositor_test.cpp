// The stage compositor redraws only what changed; after any sequence of changes its picture must
// equal a whole redraw of the same tree.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/Context.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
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

}  // namespace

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
