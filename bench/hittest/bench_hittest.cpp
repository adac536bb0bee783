// The coarse-to-fine pixel overlap test against an exhaustive one on the same targets: a small and a
// large catalogue item of room 1 touching the room's drop zone at its left edge. And the pointer's
// hit test over a furnished room (the object under the pointer, as every pointer move asks), with
// the art's masks and drawn as vectors, against one full-frame copy.
// Prints "figure NAME VALUE goal GOAL" lines when it finishes.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "Settings.h"
#include "game/BitmapHitTest.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorShape.h"
#include "platform/media/BitmapData.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// One target rasterised whole at one unit per pixel, on the root's whole-unit grid.
struct Raster {
    BitmapDataPtr pixels;
    int x0 = 0, y0 = 0;

    Raster(const DisplayObject& t, const DisplayObject& root) {
        Rectangle b = t.getBounds(&root);
        x0 = int(std::floor(b.x));
        y0 = int(std::floor(b.y));
        int w = int(std::ceil(b.right())) - x0, h = int(std::ceil(b.bottom())) - y0;
        pixels = std::make_shared<BitmapData>(std::max(w, 1), std::max(h, 1), true, 0);
        // Where the matrix puts it, as the coarse-to-fine test draws it, not moved onto whole pixels.
        VectorShape::ExactPlacement exact;
        Matrix m = t.concatenatedMatrix().concat(root.concatenatedMatrix().inverted()).concat(Matrix::translation(-x0, -y0));
        pixels->draw(t, &m);
    }
    // The target's alpha in the root pixel (x, y).
    unsigned alpha(int x, int y) const {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x >= pixels->width() || y >= pixels->height()) return 0;
        return pixels->getPixel32(x, y) >> 24;
    }
};

// The exhaustive reference over the pixels of the common rectangle: `touched` counts those into which
// both targets draw at all, `covered` those that each target covers at least half, the pixels of
// both shapes in a drawing without anti-aliasing.
struct Exhaustive {
    int touched = 0, covered = 0;
};
Exhaustive exhaustiveOverlap(const DisplayObject& t1, const DisplayObject& t2) {
    auto* root = const_cast<DisplayObject&>(t1).root();
    Raster r1(t1, *root), r2(t2, *root);
    Exhaustive e;
    Rectangle r = t1.getBounds(root).intersection(t2.getBounds(root));
    if (r.isEmpty()) return e;
    for (int y = int(std::floor(r.y)); y < int(std::ceil(r.bottom())); ++y)
        for (int x = int(std::floor(r.x)); x < int(std::ceil(r.right())); ++x) {
            unsigned a1 = r1.alpha(x, y), a2 = r2.alpha(x, y);
            if (a1 && a2) ++e.touched;
            if (a1 >= 128 && a2 >= 128) ++e.covered;
        }
    return e;
}

// Whether the two shapes come within one coarse cell of each other (the first grid's cell, cx by cy
// units): some pixel of the first lies at most that far, on both axes, from a pixel of the second.
bool withinOneCell(const DisplayObject& t1, const DisplayObject& t2, double cx, double cy) {
    auto* root = const_cast<DisplayObject&>(t1).root();
    Raster r1(t1, *root), r2(t2, *root);
    int rx = int(std::ceil(cx)), ry = int(std::ceil(cy));
    // Summed-area table of the second target's pixels, one row and column of zeros in front.
    int w = r2.pixels->width(), h = r2.pixels->height();
    std::vector<int> sat(std::size_t(w + 1) * (h + 1), 0);
    auto at = [&](int x, int y) -> int& { return sat[std::size_t(y) * (w + 1) + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + ((r2.pixels->getPixel32(x, y) >> 24) != 0);
    auto count = [&](int x1, int y1, int x2, int y2) {  // second target's pixels in [x1, x2) x [y1, y2)
        x1 = std::clamp(x1 - r2.x0, 0, w);
        x2 = std::clamp(x2 - r2.x0, 0, w);
        y1 = std::clamp(y1 - r2.y0, 0, h);
        y2 = std::clamp(y2 - r2.y0, 0, h);
        if (x2 <= x1 || y2 <= y1) return 0;
        return at(x2, y2) - at(x1, y2) - at(x2, y1) + at(x1, y1);
    };
    for (int y = 0; y < r1.pixels->height(); ++y)
        for (int x = 0; x < r1.pixels->width(); ++x) {
            if ((r1.pixels->getPixel32(x, y) >> 24) == 0) continue;
            int gx = x + r1.x0, gy = y + r1.y0;
            if (count(gx - rx, gy - ry, gx + rx + 1, gy + ry + 1) > 0) return true;
        }
    return false;
}

struct EdgeScene {
    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<MovieClip> root = std::make_shared<MovieClip>();
    DisplayObjectPtr zone, small, large;

    EdgeScene() {
        ctx.set<Stage>(stage);
        Library::current().load(settings::kAssetsDir);
        stage->addChild(root);
        zone = Library::current().create("Room1HotZone");
        zone->setPosition(40, 0);
        zone->setAlpha(0);
        root->addChild(zone);
        small = item(51);  // beach ball, 80 x 80
        large = item(11);  // bunk bed, 330 x 410
    }
    DisplayObjectPtr item(int frame) {
        auto mc = Library::current().createAs<MovieClip>("Mc1");
        mc->gotoAndStop(frame);
        root->addChild(mc);
        return mc;
    }
    // The item's box reaches `depth` units over the zone's left edge (x 40), at height y, rotated.
    void place(const DisplayObjectPtr& item, double depth, double y, double rotation) {
        item->setRotation(rotation);
        item->setPosition(0, y);
        Rectangle b = item->getBounds(root.get());
        item->setX(40 + depth - b.right());
    }
};

EdgeScene* g_scene = nullptr;

// The bedroom as the pointer meets it: the room's art under 30 catalogue items at their scales,
// turns and mirrors, on a stage of its own.
struct RoomScene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<DisplayObjectPtr> items;
    std::vector<Point> pointer;  // a sweep of pointer positions over the stage

    RoomScene() {
        auto room = std::make_shared<MovieClip>();
        stage->addChild(room);
        room->addChild(Library::current().create("Room1Back"));
        for (int i = 0; i < 30; ++i) {
            auto mc = Library::current().createAs<MovieClip>("Mc1");
            mc->gotoAndStop(6 + (i * 7) % 53);
            mc->setPosition(110 + (i % 6) * 210, 140 + (i / 6) * 125);
            double s = 0.5 + 0.1 * (i % 8);
            mc->setScaleX(i % 3 == 0 ? -s : s);
            mc->setScaleY(s);
            if (i % 4 == 1) mc->setRotation(6 * (i % 9) - 24);
            room->addChild(mc);
            items.push_back(mc);
        }
        std::uint32_t seed = 777;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1 << 24);
        };
        for (int i = 0; i < 1000; ++i) pointer.push_back({1280 * next(), 768 * next()});
    }
};

RoomScene* g_room = nullptr;

void BM_PointerMove(benchmark::State& state, bool masks) {
    VectorShape::setRasterCache(masks);
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& p = g_room->pointer[i++ % g_room->pointer.size()];
        benchmark::DoNotOptimize(g_room->stage->objectUnderPoint(p.x, p.y));
    }
    VectorShape::setRasterCache(true);
}

void BM_FullFrameCopy(benchmark::State& state) {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

// Points of the sweep at which an item's shape answers otherwise from its masks than drawn.
int pointerAnswersDiffer(RoomScene& room) {
    int differ = 0;
    for (const Point& p : room.pointer)
        for (auto& item : room.items) {
            if (!item->hitTestPoint(p.x, p.y)) continue;  // outside its box: no shape is asked
            VectorShape::setRasterCache(false);
            bool drawn = item->hitTestPoint(p.x, p.y, true);
            VectorShape::setRasterCache(true);
            if (item->hitTestPoint(p.x, p.y, true) != drawn) ++differ;
        }
    return differ;
}

void BM_Fast(benchmark::State& state, DisplayObjectPtr* item) {
    g_scene->place(*item, 12, 384, 0);
    for (auto _ : state) benchmark::DoNotOptimize(game::BitmapHitTest::complexHitTestObject(**item, *g_scene->zone));
}

void BM_Exhaustive(benchmark::State& state, DisplayObjectPtr* item) {
    g_scene->place(*item, 12, 384, 0);
    for (auto _ : state) benchmark::DoNotOptimize(exhaustiveOverlap(**item, *g_scene->zone));
}

struct Sweep {
    int touching = 0;       // positions where the targets draw into a common pixel
    int differ = 0;         // ... where the coarse-to-fine answer is not that
    int yesWithinCell = 0;  // yes, no common pixel, the shapes within one coarse cell
    int yesBeyondCell = 0;  // yes, no common pixel, the shapes farther apart
    int noFaint = 0;        // no, common pixels, fewer than 4 covered at least half by both
    int noCovered = 0;      // no, with 4 or more pixels covered at least half by both
    int notAsDrawn = 0;     // positions where the answer is not that of drawing the targets into the grids
};

// The answer of drawing both targets into every grid.
bool drawnOverlap(const DisplayObjectPtr& item, const DisplayObjectPtr& zone) {
    game::BitmapHitTest::useMasks() = false;
    bool drawn = game::BitmapHitTest::complexHitTestObject(*item, *zone);
    game::BitmapHitTest::useMasks() = true;
    return drawn;
}

// Deterministic positions around the edge: the box from 15 units short of the zone to 25 units over
// it, anywhere along the edge, at any rotation.
Sweep sweep(EdgeScene& s, const DisplayObjectPtr& item, int n) {
    Sweep out;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    int tile = game::BitmapHitTest::tileSize();
    double cx = std::max(1.0, std::min(item->width(), s.zone->width()) / tile);
    double cy = std::max(1.0, std::min(item->height(), s.zone->height()) / tile);
    for (int i = 0; i < n; ++i) {
        double depth = -15 + 40 * next();
        double y = 150 + 500 * next();
        double rotation = 360 * next();
        s.place(item, depth, y, rotation);
        bool fast = game::BitmapHitTest::complexHitTestObject(*item, *s.zone);
        if (fast != drawnOverlap(item, s.zone)) ++out.notAsDrawn;
        Exhaustive e = exhaustiveOverlap(*item, *s.zone);
        if (e.touched > 0) ++out.touching;
        if (fast == (e.touched > 0)) continue;
        ++out.differ;
        if (fast) ++(withinOneCell(*item, *s.zone, cx, cy) ? out.yesWithinCell : out.yesBeyondCell);
        else ++(e.covered >= 4 ? out.noCovered : out.noFaint);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    EdgeScene scene;
    g_scene = &scene;
    RoomScene room;
    g_room = &room;
    benchmark::RegisterBenchmark("pointer_move_masks", BM_PointerMove, true)
        ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pointer_move_vectors", BM_PointerMove, false)
        ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("full_frame_copy", BM_FullFrameCopy)
        ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    for (auto [name, item] : {std::pair{"small", &scene.small}, std::pair{"large", &scene.large}}) {
        benchmark::RegisterBenchmark((std::string("fast_") + name).c_str(), BM_Fast, item)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("exhaustive_") + name).c_str(), BM_Exhaustive, item)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // --positions=N sweeps more positions than the 1000 of the figures.
    int positions = 1000;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--positions=", 12) == 0) positions = std::max(1, std::atoi(argv[i] + 12));
    std::map<std::string, Sweep> sweeps{{"small", sweep(scene, scene.small, positions)},
                                        {"large", sweep(scene, scene.large, positions)}};
    for (auto& [name, s] : sweeps)
        std::printf("sweep %s: the targets share a pixel at %d of %d positions; the answers differ at %d: "
                    "yes without a common pixel %d (shapes within one coarse cell) + %d (farther), "
                    "no with only faint common pixels %d, no with 4 or more pixels covered by both %d; "
                    "the answers are not those of drawing the targets at %d\n",
                    name.c_str(), s.touching, positions, s.differ, s.yesWithinCell, s.yesBeyondCell, s.noFaint,
                    s.noCovered, s.notAsDrawn);
    auto ratio = [&](const std::string& name) {
        double fast = reporter.medians["fast_" + name];
        return fast > 0 ? reporter.medians["exhaustive_" + name] / fast : -1;
    };
    if (ratio("small") >= 0) std::printf("figure hittest_speedup_small %.1f goal 1\n", ratio("small"));
    if (ratio("large") >= 0) std::printf("figure hittest_speedup_large %.1f goal 50\n", ratio("large"));
    for (auto& [name, s] : sweeps) {
        std::printf("figure hittest_no_with_4px_covered_%s %d goal 0\n", name.c_str(), s.noCovered);
        std::printf("figure hittest_yes_beyond_one_cell_%s %d goal 0\n", name.c_str(), s.yesBeyondCell);
    }
    double copy = reporter.medians["full_frame_copy"];
    if (copy > 0) {
        std::printf("pointer move over the furnished room: %.1f us with masks, %.1f us drawn as vectors\n",
                    reporter.medians["pointer_move_masks"], reporter.medians["pointer_move_vectors"]);
        std::printf("figure hittest_pointer_move_vs_copy %.3f goal 1\n", reporter.medians["pointer_move_masks"] / copy);
        std::printf("figure hittest_pointer_move_vectors_vs_copy %.1f goal -\n", reporter.medians["pointer_move_vectors"] / copy);
    }
    std::printf("figure hittest_pointer_answers_differ %d goal 0\n", pointerAnswersDiffer(room));
    // What a first question costs while the art's masks are still to be made (once per art and scale step).
    auto cold = [](auto ask, const Stage* drawnFirst = nullptr) {
        std::size_t budget = VectorShape::rasterBudget();
        VectorShape::setRasterBudget(0);
        VectorShape::setRasterBudget(budget);
        if (drawnFirst) {  // as on screen, where the art's rasters are made before the pointer comes
            BitmapData frame(1280, 768, true, 0);
            Renderer::renderTo(frame, *drawnFirst, {});
        }
        auto t0 = std::chrono::steady_clock::now();
        ask();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    };
    scene.place(scene.large, 12, 384, 0);
    double overlap = cold([&] { game::BitmapHitTest::complexHitTestObject(*scene.large, *scene.zone); });
    double move = cold([&] { room.stage->objectUnderPoint(640, 400); });
    double moveDrawn = cold([&] { room.stage->objectUnderPoint(640, 400); }, room.stage.get());
    std::printf("with the masks still to make: overlap test of the large item %.0f us, a pointer move %.0f us "
                "(%.0f us over the room drawn once)\n", overlap, move, moveDrawn);
    return 0;
}
