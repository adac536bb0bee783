// libFuzzer target of the stored-file decoders (FileDecoders.h); new findings go to corpus/, which
// test_io replays.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FileDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = io_fuzz::checkFileBytes({data, size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
