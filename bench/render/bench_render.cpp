// A busy scene at 1280 x 768 rendered repeatedly: its median frame time as a ratio to one
// full-frame copy of a 1280 x 768 ARGB picture measured in the same run. The frames are those of
// play: the stage compositor draws each one into the previous frame's picture while the player drags
// one large item, a glowing item slides and another fades; the whole-scene redraw is reported beside it.
// The same scene in a 3840 x 2160 window (full screen on a 4K screen) against a copy of that size,
// also with each frame's redrawn parts copied on into the window's pixels as the desktop host does.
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
    BitmapData target;
    Matrix view;  // the 1280 x 768 stage stretched to the target
    StageCompositor compositor;
    DisplayObjectPtr dragged, sliding, fading;
    int tick = 0;

    BusyScene(int width, int height)
        : target(width, height, false), view(Matrix::scaling(width / 1280.0, height / 768.0)) {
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
        opt.matrix = view;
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
        compositor.render(target, *stage, view, 0xFFFFFF);
    }
    // The redrawn parts copied into the window's pixels, as the desktop host does.
    void upload(BitmapData& window) {
        for (const Rectangle& r : compositor.lastRedrawn()) window.copyPixels(target, r, {r.x, r.y});
    }
};

void BM_RenderBusyScene(benchmark::State& state, BusyScene* scene) {
    for (auto _ : state) {
        scene->render();
        benchmark::DoNotOptimize(scene->target.data());
    }
}

// With `window`, each frame's redrawn parts are also copied into a picture of the window.
void BM_PlayFrames(benchmark::State& state, BusyScene* scene, BitmapData* window) {
    double share = 0;
    for (auto _ : state) {
        scene->playFrame();
        if (window) scene->upload(*window);
        share += scene->compositor.lastRedrawnShare();
        benchmark::DoNotOptimize(scene->target.data());
    }
    state.counters["redrawn_share"] = share / std::max<double>(1, double(state.iterations()));
    state.counters["offscreen_made"] = double(scene->compositor.offscreenPicturesMade());
}

void BM_FullFrameCopy(benchmark::State& state, int width, int height) {
    BitmapData src(width, height, true, 0x80FF8800), dst(width, height, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The design size, and a 4K screen's full-screen window (the stage stretched 3 x 2.8125).
    BusyScene scene(1280, 768);
    scene.render();  // warm the caches once, as every later frame finds them
    // The desktop host's budget for a window of that size.
    VectorShape::setRasterBudget(VectorShape::rasterBudgetForWindow(3840, 2160));
    BusyScene large(3840, 2160);
    large.render();
    BitmapData largeWindow(3840, 2160, false);
    auto add = [](const char* name, auto fn, auto... args) {
        benchmark::RegisterBenchmark(name, fn, args...)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    add("play_frames", BM_PlayFrames, &scene, static_cast<BitmapData*>(nullptr));
    add("render_busy_scene", BM_RenderBusyScene, &scene);
    add("full_frame_copy", BM_FullFrameCopy, 1280, 768);
    add("play_frames_4k", BM_PlayFrames, &large, static_cast<BitmapData*>(nullptr));
    add("play_frames_4k_uploaded", BM_PlayFrames, &large, &largeWindow);
    add("full_frame_copy_4k", BM_FullFrameCopy, 3840, 2160);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    if (m["full_frame_copy"] > 0) {
        std::printf("figure render_frame_vs_copy %.2f goal 4\n", m["play_frames"] / m["full_frame_copy"]);
        std::printf("whole-scene redraw: %.2f full-frame copies\n", m["render_busy_scene"] / m["full_frame_copy"]);
    }
    if (m["full_frame_copy_4k"] > 0) {
        std::printf("figure render_frame_4k_vs_copy %.2f goal 2\n", m["play_frames_4k"] / m["full_frame_copy_4k"]);
        std::printf("figure render_frame_4k_uploaded_vs_copy %.2f goal 3\n",
                    m["play_frames_4k_uploaded"] / m["full_frame_copy_4k"]);
    }
    return 0;
}
