// libFuzzer target of the JSON reader of service answers (JsonCheck.h); test_platform replays corpus/.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "JsonCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = json_fuzz::checkJsonBytes({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
