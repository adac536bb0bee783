// A busy scene at 1280 x 768 rendered repeatedly: its median frame time as a ratio to one
// full-frame copy of a 1280 x 768 ARGB picture measured in the same run. The frames are those of
// play: the stage compositor draws each one into the previous frame's picture while the player drags
// one large item, a glowing item slides and another fades; the whole-scene redraw is reported beside it.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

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
#include "platform/render/StageCompositor.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct BusyScene {
    Context ctx;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    BitmapData target{1280, 768, false};
    StageCompositor compositor;
    DisplayObjectPtr dragged, sliding, fading;
    int tick = 0;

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
            if (i == 0) sliding = item;
            if (i == 13) fading = item;
            if (i == 35) dragged = item;
        }
        dragged->setScaleX(0.9);
        dragged->setScaleY(0.9);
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
        target.fillRect(target.rect(), 0xFFFFFFFF);
        Renderer::Options opt;
        Renderer::renderTo(target, *stage, opt);
    }
    // One frame of play: the changes of a frame, then the compositor's frame.
    void playFrame() {
        ++tick;
        int phase = tick % 120;
        double step = phase < 60 ? 1 : -1;
        dragged->setPosition(dragged->x() + 3 * step, dragged->y() + 2 * step);
        sliding->setX(sliding->x() + step);
        fading->setAlpha(0.5 + 0.5 * std::cos(tick * 0.1));
        compositor.render(target, *stage, Matrix{}, 0xFFFFFF);
    }
};

BusyScene* g_scene = nullptr;

void BM_RenderBusyScene(benchmark::State& state) {
    for (auto _ : state) {
        g_scene->render();
        benchmark::DoNotOptimize(g_scene->target.data());
    }
}

void BM_PlayFrames(benchmark::State& state) {
    double share = 0;
    for (auto _ : state) {
        g_scene->playFrame();
        share += g_scene->compositor.lastRedrawnShare();
        benchmark::DoNotOptimize(g_scene->target.data());
    }
    state.counters["redrawn_share"] = share / std::max<double>(1, double(state.iterations()));
    state.counters["offscreen_made"] = double(g_scene->compositor.offscreenPicturesMade());
}

void BM_FullFrameCopy(benchmark::State& state) {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    BusyScene scene;
    g_scene = &scene;
    scene.render();  // warm the caches once, as every later frame finds them
    benchmark::RegisterBenchmark("play_frames", BM_PlayFrames)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("render_busy_scene", BM_RenderBusyScene)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("full_frame_copy", BM_FullFrameCopy)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double play = reporter.medians["play_frames"], whole = reporter.medians["render_busy_scene"],
           copy = reporter.medians["full_frame_copy"];
    if (copy > 0) {
        std::printf("figure render_frame_vs_copy %.2f goal 4\n", play / copy);
        std::printf("whole-scene redraw: %.2f full-frame copies\n", whole / copy);
    }
    return 0;
}
