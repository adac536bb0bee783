// libFuzzer target of the ad server's answers (AdAnswerCheck.h); new findings go to corpus/, which
// test_adsflow replays.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "AdAnswerCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = ads_fuzz::checkAdAnswer({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
