// The promotion surfaces on screen, as ratios to one full-frame copy of a 1280 x 768 ARGB picture
// measured in the same run:
// - the more-games screen open with 100 games whose icons are in memory, scrolled by flings from
//   top to bottom: the mean time of a frame (the screen's update and the stage compositor's frame);
// - the house interstitial from the request to its first frame on screen (layout with the snapshot
//   of the game, then the appearance frame), and the first frame with the advertisement slid in,
//   whose decorations carry glow and shadow effects.
#include <benchmark/benchmark.h>

#include "../MedianReporter.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorShape.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/StageCompositor.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"
#include "promotion/InterstitialAds.h"
#include "promotion/MoreGamesApp.h"
#include "promotion/QuillFen.h"
#include "promotion/View.h"

using namespace platform;
using promotion::MoreGamesApp;

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

struct Screen {
    Context ctx;
    TempStorage storage;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(1280, 768);
    std::shared_ptr<Sprite> host = std::make_shared<Sprite>();
    BitmapData target{1280, 768, false};
    StageCompositor compositor;

    Screen() {
        ctx.set<Stage>(stage);
        Library::current().load(settings::kAssetsDir);
        auto back = std::make_shared<VectorShape>(Library::current().svg("art/room1/back.svg"));
        host->addChild(back);
        stage->addChild(host);
        promotion::QuillFen::state().STAGE = host;
    }
    void frame() {
        ctx.runFrames(1);
        compositor.render(target, *stage, Matrix{}, 0xFFFFFF);
    }
};

// 100 games cached on disk with their icons, as a later run finds them; the module reads them in.
struct MoreGames : Screen {
    std::unique_ptr<MoreGamesApp> app;
    promotion::View* view = nullptr;
    int fling = 0;

    MoreGames() {
        auto icon = readFile(std::string(COSY_SOURCE_DIR) +
                             "/tools/service-standin/data/promo/images/uploads/icon-sunny-farm.png");
        std::string keys;
        const char* titles[] = {"Sunny Farm Friends", "Little Bakery", "Ocean Puzzle Pals", "Dino Dress-Up",
                                "Rainbow Train"};
        for (int i = 1; i <= 100; ++i) {
            std::string key = std::to_string(100 + i) + "_" + std::to_string(i);
            keys += (keys.empty() ? "" : ",") + key;
            std::string dir = std::string(MoreGamesApp::kCacheDir) + "/" + std::to_string(100 + i) + "/" +
                              std::to_string(i) + "/";
            Json info = {{"campaign_id", 100 + i}, {"id_game", i}, {"title", titles[i % 5]},
                         {"icon_url", "http://127.0.0.1:9/none.png"}, {"icon_last_update", "1"},
                         {"market_url", "http://127.0.0.1:9/"}, {"priority", 0}, {"featured", i % 7 == 0},
                         {"icon_loaded", true}};
            writeTextRecord(*storagePath(StorageDir::Documents, dir + "info.jsn"), info.dump());
            writeFile(*storagePath(StorageDir::Documents, dir + "ico.ibm"), *icon);
        }
        writeTextRecord(*storagePath(StorageDir::Documents, std::string(MoreGamesApp::kCacheDir) + "/list_" + kKey + ".jsn"),
                        keys);
        app = std::make_unique<MoreGamesApp>(kKey, [](const promotion::GameInfo&) {});
        for (int i = 0; i < 2000 && !app->find("200_100")->icon_bmp; ++i) {
            ctx.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        app->show(*host);
        view = &app->view();
        for (int i = 0; i < 3; ++i) frame();
    }
    // One frame of scrolling: a fling starts whenever the last one has come to rest; at the end of
    // the list the next fling starts from the top again.
    bool atEnd() const { return view->containerY() <= -128.0 * (100 - 9) + 75; }
    void scrollFrame() {
        if (std::abs(view->speed()) < 1) {
            // A quick upward swipe of 600 stage units over two frames.
            stage->pointerDown(640, 700);
            ctx.runFrames(1);
            stage->pointerMove(640, 400);
            ctx.runFrames(1);
            stage->pointerMove(640, 100);
            ctx.runFrames(1);
            stage->pointerUp(640, 100);
            ++fling;
        }
        frame();
    }
    void rewind() {
        while (view->containerY() < 384) view->moveStep(-256);
    }
};

MoreGames* g_more = nullptr;

void BM_MoreGamesFlingFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (g_more->atEnd() && std::abs(g_more->view->speed()) < 1) {
            state.PauseTiming();
            g_more->rewind();
            g_more->frame();
            state.ResumeTiming();
        }
        g_more->scrollFrame();
    }
}

void BM_FullFrameCopy(benchmark::State& state) {
    BitmapData src(1280, 768, true, 0x80FF8800), dst(1280, 768, true, 0);
    for (auto _ : state) {
        dst.copyPixels(src, src.rect(), {0, 0});
        benchmark::DoNotOptimize(dst.data());
    }
}

// The stand-in's interstitial set with its picture addresses replaced by built-in pictures, so no
// network is involved: creative, frame, close button and two decorations with glow and shadow.
Json interstitialSet() {
    auto bytes = readFile(std::string(COSY_SOURCE_DIR) + "/tools/service-standin/data/promo/routes/getAuth/index.json");
    Json set = parseOutsideJson(bytes ? std::string(bytes->begin(), bytes->end()) : "{}")["interstitials"];
    for (auto& c : set["games"][0]["creative_set"]) c["creative_url"] = "ads_default";
    for (auto& e : set["frame_template"]["additional_elements"])
        if (e.contains("bmd")) e["bmd"] = "close_default_150";
    return set;
}

struct Interstitial : Screen {
    promotion::InterstitialAds ads{kKey, [](const Json*, std::function<void()>) {}};
    Json set = interstitialSet();
    Interstitial() { frame(); }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("full_frame_copy", BM_FullFrameCopy)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    double copy = 0, fling = 0;
    {
        MoreGames more;
        g_more = &more;
        benchmark::RegisterBenchmark("more_games_fling_frame", BM_MoreGamesFlingFrame)
            ->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        copy = reporter.medians["full_frame_copy"];
        fling = reporter.medians["more_games_fling_frame"];
        std::printf("flings: %d, row pictures made: %llu\n", more.fling,
                    (unsigned long long)more.compositor.offscreenPicturesMade());
        // Where a frame's time goes: the screen's update against the compositor's drawing.
        double update = 0, draw = 0;
        for (int i = 0; i < 300; ++i) {
            if (more.atEnd() && std::abs(more.view->speed()) < 1) more.rewind();
            auto t0 = std::chrono::steady_clock::now();
            if (std::abs(more.view->speed()) < 1) more.scrollFrame();
            else more.ctx.runFrames(1);
            auto t1 = std::chrono::steady_clock::now();
            more.compositor.render(more.target, *more.stage, Matrix{}, 0xFFFFFF);
            auto t2 = std::chrono::steady_clock::now();
            update += std::chrono::duration<double, std::micro>(t1 - t0).count();
            draw += std::chrono::duration<double, std::micro>(t2 - t1).count();
        }
        std::printf("per frame: update %.0f us, drawing %.0f us\n", update / 300, draw / 300);
    }
    // The interstitial: medians over repeated showings of the wall time of the work a frame does.
    std::vector<double> first, slid;
    {
        Interstitial in;
        for (int rep = 0; rep < 15; ++rep) {
            auto t0 = std::chrono::steady_clock::now();
            in.ads.newGamesListFromServer(in.set);
            in.ads.show(*in.host, 0);
            in.frame();  // the delayed appearance: snapshot, backdrop, the advertisement below the stage
            first.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            for (int i = 0; i < 200 && !(std::abs(in.ads.advertisement()->y()) < 3); ++i) {
                in.ctx.runFrames(1);
                if (std::abs(in.ads.advertisement()->y()) >= 3) in.compositor.render(in.target, *in.stage, Matrix{}, 0xFFFFFF);
            }
            auto t1 = std::chrono::steady_clock::now();
            in.compositor.render(in.target, *in.stage, Matrix{}, 0xFFFFFF);
            slid.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t1).count());
            in.ads.hide();
            in.frame();
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    if (copy > 0) {
        std::printf("figure more_games_fling_frame_vs_copy %.2f goal 1.5\n", fling / copy);
        std::printf("figure interstitial_request_to_first_frame_vs_copy %.2f goal 25\n", median(first) / copy);
        std::printf("figure interstitial_slid_in_frame_vs_copy %.2f goal 25\n", median(slid) / copy);
    }
    return 0;
}
