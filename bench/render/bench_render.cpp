// A busy scene at 1280 x 768 rendered repeatedly: its median frame time as a ratio to one
// full-frame copy of a 1280 x 768 ARGB picture measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/VectorShape.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct BusyScene {
    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    BitmapData target{1280, 768, false};

    BusyScene() {
        Library& lib = Library::current();
        lib.load(settings::kAssetsDir);
        auto back = std::make_shared<VectorShape>(lib.svg("art/room1/back.svg"));
        stage->addChild(back);
        std::vector<std::string> items;
        for (auto& dir : {"art/room1", "art/room2"})
            for (auto& e : fs::directory_iterator(fs::path(settings::kAssetsDir) / dir))
                if (e.path().extension() == ".svg" && std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0])))
                    items.push_back(std::string(dir) + "/" + e.path().filename().string());
        std::sort(items.begin(), items.end());
        for (int i = 0; i < 60 && !items.empty(); ++i) {
            auto item = std::make_shared<VectorShape>(lib.svg(items[(i * 7) % items.size()]));
            item->setPosition(80 + (i % 10) * 120, 80 + (i / 10) * 110);
            double s = 0.25 + 0.1 * (i % 6);
            item->setScaleX(i % 5 == 0 ? -s : s);  // some mirrored
            item->setScaleY(s);
            if (i % 4 == 1) item->setRotation(15.0 * (i % 7) - 45);
            if (i < 4) {
                auto glow = std::make_shared<GlowFilter>();
                glow->color = 0xFFFF00;
                glow->alpha = 2;
                glow->blurX = glow->blurY = 15;
                glow->strength = 2;
                item->setFilters({glow});
            }
            stage->addChild(item);
        }
        for (int i = 0; i < 2; ++i) {
            auto tf = std::make_shared<TextField>();
            TextFormat f;
            f.size = 28;
            f.color = 0x553311;
            f.bold = true;
            tf->setDefaultTextFormat(f);
            tf->setFieldSize(600, 40);
            tf->setText(i == 0 ? "Cosy Rooms: make the room your own!" : "More games for you and your friends");
            tf->setPosition(340, 20 + i * 700);
            stage->addChild(tf);
        }
    }
    void render() {
        Renderer::Options opt;
        Renderer::renderTo(target, *stage, opt);
    }
};

BusyScene* g_scene = nullptr;

void BM_RenderBusyScene(benchmark::State& state) {
    for (auto _ : state) {
        g_scene->render();
        benchmark::DoNotOptimize(g_scene->target.data());
    }
}

void BM_FullFrameCopy(benchmark::State& state) {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

// Keeps the median of every benchmark's repetitions.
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

}  // namespace

int main(int argc, char** argv) {
    BusyScene scene;
    g_scene = &scene;
    scene.render();  // warm the caches once, as every later frame finds them
    benchmark::RegisterBenchmark("render_busy_scene", BM_RenderBusyScene)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("full_frame_copy", BM_FullFrameCopy)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double frame = reporter.medians["render_busy_scene"], copy = reporter.medians["full_frame_copy"];
    if (copy > 0) std::printf("figure render_frame_vs_copy %.2f goal 4\n", frame / copy);
    return 0;
}
