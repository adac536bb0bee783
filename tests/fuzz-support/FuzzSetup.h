#pragma once
// What every fuzz run that starts a part of the game needs, read or set once for the process: the
// asset library and storage that does not touch the disk. Shared by the fuzz targets and by the
// replays of their corpora in the normal test programs.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Settings.h"
#include "platform/assets/Library.h"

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

}  // namespace fuzz_setup
