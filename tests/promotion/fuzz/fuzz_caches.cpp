// libFuzzer target of the promotion cache files read back at start (CacheRun.h): whatever an earlier
// run or another program left in them, the modules start, show and take presses without a crash, a
// hang or unbounded memory. New findings go to corpus-caches/, which test_promotion replays.
#include <cstddef>
#include <cstdint>

#include "CacheRun.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    promo_fuzz::storageInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto quiet = platform::setLogSink(nullptr);  // every refused file is logged
    promo_fuzz::runCaches({reinterpret_cast<const char*>(data), size});
    return 0;
}
