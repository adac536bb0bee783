// libFuzzer target of the rooms' file and their history's read back at start (RoomsRun.h): whatever
// is in them, the rooms load, undo to their first step and are written so that they read whole
// again, without a crash, a hang or unbounded memory. New findings go to corpus/, which test_game
// replays.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "RoomsRun.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_setup::storageInMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto quiet = platform::setLogSink(nullptr);  // every refused file is logged
    std::string problem = rooms_fuzz::runRooms({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
