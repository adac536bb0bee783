// libFuzzer target: any text as a popup script must parse, run and end without a crash, a hang or
// unbounded memory.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ScriptHarness.h"
#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/storage/TempStorage.h"

namespace {
platform::Context* g_ctx = nullptr;
platform::TempStorage* g_storage = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setLogSink(nullptr);  // scripts may log every frame
    g_ctx = new platform::Context();
    g_storage = new platform::TempStorage();
    platform::Library::current().load(settings::kAssetsDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    consent_fuzz::runScript(*g_ctx, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
