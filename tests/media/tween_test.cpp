/*
 * Moves properties and filters of shapes with tweens and compares them at chosen times. A virtual
 * clock is advanced by hand and one frame is run per step, so a tween can be read exactly half way
 * or at its end. Plain properties are read from the shape, while glow and tint are read from its
 * filter list. The Frames object comes first in each test, because its context supplies the clock
 * and the frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/display/Shape.h"
#include "platform/render/Filters.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
// A step is a single frame however long it is: run(500) jumps straight to 500 ms, so expected
// values need no allowance for a frame interval. The clock must move before the frame, or the
// frame would still see the old time.
struct Frames {
    Context ctx;
    void run(double ms) {
        ctx.virtualClock()->advance(ms);
        ctx.runtime().advanceFrame();
    }
};
// Gives the first filter of type F in list order, or null. Tests fetch it again after a step
// instead of relying on the earlier object being updated in place.
template <class F>
std::shared_ptr<F> firstFilter(const DisplayObject& o) {
    for (auto& f : o.filterList())
        if (auto g = std::dynamic_pointer_cast<F>(f)) return g;
    return nullptr;
}
}  // namespace

TEST(Tween, EasingsAndDefault) {
    struct Case {
        const char* name;
        Easing ease;
        // The value of x half way from 0 to 100. Ease-out gives 1 - 0.5² = 0.75, so 75; quadIn
        // gives 0.5² = 0.25, so 25.
        double atHalf;
    } cases[] = {
        {"default quadratic ease-out", nullptr, 75},
        {"linear", ease::linear, 50},
        {"quadIn", ease::quadIn, 25},
        {"quadInOut", ease::quadInOut, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames clk;
        auto s = std::make_shared<Shape>();
        TweenVars v;
        v.x = 100;
        v.ease = c.ease;
        auto t = Tween::to(s, 1.0, v);
        clk.run(500);
        EXPECT_NEAR(s->x(), c.atHalf, 1e-9);
        EXPECT_TRUE(t->active());
        // Now at 1100 ms of a 1000 ms tween: x must be exactly 100, with no overshoot or rounding
        // left over.
        clk.run(600);
        EXPECT_EQ(s->x(), 100);
        EXPECT_FALSE(t->active());
    }
    // The two halves use different formulas: 2 · 0.25² = 0.125 in the first, 1 - 2 · 0.25² = 0.875
    // in the second.
    EXPECT_NEAR(ease::quadInOut(0.25), 0.125, 1e-12);
    EXPECT_NEAR(ease::quadInOut(0.75), 0.875, 1e-12);
}

TEST(Tween, AllPropertiesDelayAndCompletion) {
    Frames clk;
    auto s = std::make_shared<Shape>();
    // Alpha and scaleX start from 0 here, while scaleY keeps its default 1. Half way to 3 it
    // therefore reads 2, not 1.5.
    s->setAlpha(0);
    s->setScaleX(0);
    int done = 0;
    TweenVars v;
    v.x = 10, v.y = -10, v.scaleX = 2, v.scaleY = 3, v.alpha = 1, v.rotation = 90;
    v.delay = 0.2;
    v.ease = ease::linear;
    v.onComplete = [&] { ++done; };
    Tween::to(s, 0.4, v);
    clk.run(100);
    EXPECT_EQ(s->x(), 0);  // still in its delay
    clk.run(300);          // half way
    // 400 ms have passed; less the 200 ms delay, that is half of the 400 ms tween.
    EXPECT_NEAR(s->x(), 5, 1e-9);
    EXPECT_NEAR(s->scaleX(), 1, 1e-9);
    EXPECT_NEAR(s->scaleY(), 2, 1e-9);
    EXPECT_NEAR(s->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(s->rotation(), 45, 1e-9);
    EXPECT_EQ(done, 0);
    // Reaches 600 ms, exactly delay plus duration, which already counts as complete. The later
    // frame must not call onComplete again.
    clk.run(200);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s->y(), -10);
    EXPECT_EQ(s->rotation(), 90);
    clk.run(100);
    EXPECT_EQ(done, 1);
    // A zero-length tween lands at once.
    TweenVars now;
    now.x = 42;
    now.onComplete = [&] { ++done; };
    // The value and the callback both arrive inside this call, before another frame runs.
    Tween::to(s, 0, now);
    EXPECT_EQ(s->x(), 42);
    EXPECT_EQ(done, 2);
}

// A new tween of a property takes it over: the old tween keeps its other properties and completes;
// one left with nothing stops without completing.
TEST(Tween, TakeOverAndKill) {
    Frames clk;
    auto s = std::make_shared<Shape>();
    int firstDone = 0, secondDone = 0, thirdDone = 0;
    TweenVars a;
    a.x = 100, a.y = 100;
    a.ease = ease::linear;
    a.onComplete = [&] { ++firstDone; };
    auto ta = Tween::to(s, 1, a);
    TweenVars b;
    b.scaleX = 2;
    b.onComplete = [&] { ++secondDone; };
    auto tb = Tween::to(s, 1, b);
    clk.run(500);
    TweenVars c;
    c.x = 0;
    c.scaleX = 0;
    c.ease = ease::linear;
    c.onComplete = [&] { ++thirdDone; };
    Tween::to(s, 1, c);  // from x 50 back to 0; scaleX taken from b entirely
    // tb had only scaleX and so has nothing left, while ta still drives y.
    EXPECT_FALSE(tb->active());
    EXPECT_TRUE(ta->active());
    clk.run(250);
    // A quarter of the new tween takes x from 50 to 37.5, while y, still on the old one, is at 75
    // of 100.
    EXPECT_NEAR(s->x(), 37.5, 1e-9);
    EXPECT_NEAR(s->y(), 75, 1e-9);
    clk.run(250);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(s->y(), 100);
    EXPECT_NEAR(s->x(), 25, 1e-9);
    clk.run(500);
    EXPECT_EQ(s->x(), 0);
    EXPECT_EQ(s->scaleX(), 0);
    EXPECT_EQ(thirdDone, 1);
    EXPECT_EQ(secondDone, 0);

    TweenVars d;
    d.y = 0;
    d.onComplete = [&] { ++firstDone; };
    Tween::to(s, 1, d);
    clk.run(300);
    double stopped = s->y();
    // Killing leaves y where it was, part of the way from 100 to 0, and onComplete is not called:
    // firstDone stays at the 1 it got from the first tween.
    Tween::killTweensOf(s);
    clk.run(1000);
    EXPECT_EQ(s->y(), stopped);
    EXPECT_EQ(firstDone, 1);
}

TEST(Tween, GlowFadesInAndOut) {
    Frames clk;
    auto s = std::make_shared<Shape>();
    TweenVars on;
    // In order: colour, alpha, the two blurs and strength, with the rest left empty.
    on.glow = GlowVars{0xFFFF00, 2.0, 15.0, 15.0, 2.0, {}, {}, {}};
    Tween::to(s, 0.3, on);
    // The filter is in the list as soon as the tween is made, before any frame.
    auto g = firstFilter<GlowFilter>(*s);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->alpha, 0);  // a new glow starts invisible
    clk.run(150);
    g = firstFilter<GlowFilter>(*s);
    // The default ease-out at half time gives 2 · 0.75 = 1.5, inside these bounds.
    EXPECT_GT(g->alpha, 0.5);
    EXPECT_LT(g->alpha, 2);
    clk.run(200);
    g = firstFilter<GlowFilter>(*s);
    EXPECT_EQ(g->color, 0xFFFF00u);
    EXPECT_EQ(g->alpha, 2);
    EXPECT_EQ(g->blurX, 15);
    EXPECT_EQ(g->strength, 2);
    // Glow off starts from the glow there is, and another filter of the object stays untouched.
    auto shadow = std::make_shared<DropShadowFilter>();
    s->setFilters({s->filterList()[0], shadow});
    TweenVars off;
    off.glow = GlowVars{0xFFFF00, 0.0, 0.0, 0.0, 0.0, {}, {}, {}};
    off.ease = ease::linear;
    Tween::to(s, 0.2, off);
    clk.run(100);
    g = firstFilter<GlowFilter>(*s);
    // Linear and half way to zero: alpha goes from 2 to 1, blur from 15 to 7.5.
    EXPECT_NEAR(g->alpha, 1, 1e-9);
    EXPECT_NEAR(g->blurY, 7.5, 1e-9);
    EXPECT_EQ(s->filterList().size(), 2u);
    EXPECT_TRUE(firstFilter<DropShadowFilter>(*s));
}

TEST(Tween, ColorizeFromTheCurrentTintAndBack) {
    Frames clk;
    auto s = std::make_shared<Shape>();
    auto glow = std::make_shared<GlowFilter>();
    // The glow is set before the tint exists, so the order checked below comes from the tween and
    // not from the order of adding.
    s->setFilters({glow});
    TweenVars v;
    v.colorize = ColorizeVars{0xFF0000, 1};
    v.ease = ease::linear;
    Tween::to(s, 0.1, v);
    clk.run(200);
    auto m = firstFilter<ColorMatrixFilter>(*s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->matrix, ColorMatrixFilter::colorize(0xFF0000, 1));
    ASSERT_EQ(s->filterList().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorMatrixFilter>(s->filterList()[0]));  // tint first, glow keeps its colour
    // Half way to colourise (blue, 2) from (red, 1): the mean of the two matrices.
    v.colorize = ColorizeVars{0x0000FF, 2};
    // `v` still carries the linear ease, without which the half-way matrix would not be the plain
    // mean.
    Tween::to(s, 0.2, v);
    clk.run(100);
    auto from = ColorMatrixFilter::colorize(0xFF0000, 1), to = ColorMatrixFilter::colorize(0x0000FF, 2);
    m = firstFilter<ColorMatrixFilter>(*s);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(m->matrix[i], (from[i] + to[i]) / 2, 1e-9) << i;
    // Back to the own colours: the matrix goes, the glow stays.
    v.colorize = ColorizeVars{0xFF0000, 0};
    // Ending at amount 0 takes the matrix filter out of the list instead of leaving one without
    // effect.
    Tween::to(s, 0.3, v);
    clk.run(400);
    EXPECT_FALSE(firstFilter<ColorMatrixFilter>(*s));
    EXPECT_TRUE(firstFilter<GlowFilter>(*s));
}

TEST(Tween, TargetGoneOrContextGone) {
    Frames clk;
    int done = 0;
    {
        // The shape's only owner is this block. The tween must not keep it alive, or onComplete
        // would run during the 1000 ms below.
        auto s = std::make_shared<Shape>();
        TweenVars v;
        v.x = 5;
        v.onComplete = [&] { ++done; };
        Tween::to(s, 0.5, v);
    }
    clk.run(1000);  // the object was released: the tween ends quietly
    EXPECT_EQ(done, 0);
    // A null target still gives a tween object, already inactive, so callers can query the result.
    auto t = Tween::to(nullptr, 1, {});
    EXPECT_FALSE(t->active());
}
