// The coarse-to-fine pixel overlap test against an exhaustive one on the same targets: a small and a
// large catalogue item of room 1 touching the room's drop zone at its left edge.
// Prints "figure NAME VALUE goal GOAL" lines when it finishes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "Settings.h"
#include "game/BitmapHitTest.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/media/BitmapData.h"

using namespace platform;

namespace {

// The exhaustive reference: each target rasterised whole, one unit per pixel, then every pixel of the
// common rectangle compared. A pixel overlaps under the same rule as the finest grid of the fast
// test: both targets draw there and together they cover it fully.
int exhaustiveOverlap(const DisplayObject& t1, const DisplayObject& t2) {
    auto* root = const_cast<DisplayObject&>(t1).root();
    Rectangle b1 = t1.getBounds(root), b2 = t2.getBounds(root);
    auto raster = [&](const DisplayObject& t, const Rectangle& b, int& x0, int& y0) {
        x0 = int(std::floor(b.x));
        y0 = int(std::floor(b.y));
        int w = int(std::ceil(b.right())) - x0, h = int(std::ceil(b.bottom())) - y0;
        auto bd = std::make_shared<BitmapData>(std::max(w, 1), std::max(h, 1), true, 0);
        Matrix m = t.concatenatedMatrix().concat(root->concatenatedMatrix().inverted()).concat(Matrix::translation(-x0, -y0));
        bd->draw(t, &m);
        return bd;
    };
    int x1, y1, x2, y2;
    auto p1 = raster(t1, b1, x1, y1), p2 = raster(t2, b2, x2, y2);
    Rectangle r = b1.intersection(b2);
    if (r.isEmpty()) return 0;
    int count = 0;
    for (int y = int(std::floor(r.y)); y < int(std::ceil(r.bottom())); ++y)
        for (int x = int(std::floor(r.x)); x < int(std::ceil(r.right())); ++x) {
            auto alpha = [](const BitmapData& p, int px, int py) -> double {
                if (px < 0 || py < 0 || px >= p.width() || py >= p.height()) return 0;
                return p.getPixel32(px, py) >> 24;
            };
            double a1 = alpha(*p1, x - x1, y - y1), a2 = alpha(*p2, x - x2, y - y2);
            if (a1 > 0 && a2 > 0 && a1 + a2 * (255 - a1) / 255 >= 254.5) ++count;
        }
    return count;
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
        small = item(51);  // beach ball
        large = item(11);  // bunk bed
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

void BM_Fast(benchmark::State& state, DisplayObjectPtr* item) {
    g_scene->place(*item, 12, 384, 0);
    for (auto _ : state) benchmark::DoNotOptimize(game::BitmapHitTest::complexHitTestObject(**item, *g_scene->zone));
}

void BM_Exhaustive(benchmark::State& state, DisplayObjectPtr* item) {
    g_scene->place(*item, 12, 384, 0);
    for (auto _ : state) benchmark::DoNotOptimize(exhaustiveOverlap(**item, *g_scene->zone));
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Sweep {
    int differ = 0, falseNegatives = 0, falsePositives = 0, overlapping = 0;
};

// Deterministic positions around the edge: the box from 15 units short of the zone to 25 units over
// it, anywhere along the edge, at any rotation.
Sweep sweep(EdgeScene& s, const DisplayObjectPtr& item, int n) {
    Sweep out;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        s.place(item, -15 + 40 * next(), 150 + 500 * next(), 360 * next());
        bool fast = game::BitmapHitTest::complexHitTestObject(*item, *s.zone);
        int pixels = exhaustiveOverlap(*item, *s.zone);
        if (pixels > 0) ++out.overlapping;
        if (fast != (pixels > 0)) ++out.differ;
        if (!fast && pixels >= 4) ++out.falseNegatives;
        if (fast && pixels == 0) ++out.falsePositives;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    EdgeScene scene;
    g_scene = &scene;
    for (auto [name, item] : {std::pair{"small", &scene.small}, std::pair{"large", &scene.large}}) {
        benchmark::RegisterBenchmark((std::string("fast_") + name).c_str(), BM_Fast, item)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("exhaustive_") + name).c_str(), BM_Exhaustive, item)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    Sweep small = sweep(scene, scene.small, 1000), large = sweep(scene, scene.large, 1000);
    std::printf("sweep small: %d of 1000 overlapping, %d answers differ (%d yes without an overlapping pixel, %d no with 4 or more)\n",
                small.overlapping, small.differ, small.falsePositives, small.falseNegatives);
    std::printf("sweep large: %d of 1000 overlapping, %d answers differ (%d yes without an overlapping pixel, %d no with 4 or more)\n",
                large.overlapping, large.differ, large.falsePositives, large.falseNegatives);
    auto ratio = [&](const char* name) {
        double fast = reporter.medians[std::string("fast_") + name];
        return fast > 0 ? reporter.medians[std::string("exhaustive_") + name] / fast : -1;
    };
    if (ratio("small") >= 0) std::printf("figure hittest_speedup_small %.1f goal 1\n", ratio("small"));
    if (ratio("large") >= 0) std::printf("figure hittest_speedup_large %.1f goal 10\n", ratio("large"));
    std::printf("figure hittest_answers_differ_small %d goal 0\n", small.differ);
    std::printf("figure hittest_answers_differ_large %d goal 0\n", large.differ);
    std::printf("figure hittest_false_negatives %d goal 0\n", small.falseNegatives + large.falseNegatives);
    return 0;
}
