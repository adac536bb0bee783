#pragma once
// What every fuzz run that starts a part of the game needs: the asset library and storage that does
// not touch the disk, set up once for the process, and each run's own context, storage and stage. Shared by the fuzz targets and by the
// replays of their corpora in the normal test programs.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/net/AddressOpener.h"
#include "platform/storage/TempStorage.h"

namespace fuzz_setup {

// Each run's storage in memory where the system has a memory file system: every run writes its
// files durably, which on a shared disk takes most of its time. Call before the first run.
inline void storageInMemory() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 1);
}

// Reading the library takes most of a run; no run changes it.
inline std::shared_ptr<platform::Library> assetLibrary() {
    // Kept to the end of the process: its pictures use caches that end with the process.
    static const auto* library = [] {
        auto* l = new std::shared_ptr<platform::Library>(std::make_shared<platform::Library>());
        (*l)->load(settings::kAssetsDir);
        return l;
    }();
    return *library;
}

// One run's own world: a context with the library and a stage of the game's size, storage of its
// own, and addresses the code would open only recorded.
struct Run {
    Run() {
        ctx.set<platform::Stage>(stage);
        ctx.set(assetLibrary());
        platform::AddressOpener::install(std::make_shared<platform::RecordingAddressOpener>());
    }
    platform::Context ctx;
    platform::TempStorage storage;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
};

}  // namespace fuzz_setup
