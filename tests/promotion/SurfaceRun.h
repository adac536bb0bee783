#pragma once
// One run of a promotion surface without the facade: a fresh context on a virtual clock with the
// asset library and the fixture's storage, and a host clip on the stage.
#include <chrono>
#include <memory>
#include <thread>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/storage/TempStorage.h"

namespace promo_test {

struct SurfaceRun {
    explicit SurfaceRun(const platform::TempStorage& storage, int fullW = 1280, int fullH = 768) {
        storage.apply();
        stage->fullScreenWidth = fullW;
        stage->fullScreenHeight = fullH;
        ctx.set<platform::Stage>(stage);
        platform::Library::current().load(settings::kAssetsDir);
        host->name = "main";
        stage->addChild(host);
    }
    // Frames until `done` holds (at most `max`), each giving a transfer in flight a frame's time
    // and a background decode a moment, as on a device.
    template <class Done>
    bool frames(Done done, int max = 900) {
        for (int i = 0; i < max && !done(); ++i) {
            ctx.runtime().waitForOutsideWork(33);
            ctx.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    platform::Context ctx;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::Sprite> host = std::make_shared<platform::Sprite>();
};

}  // namespace promo_test
