// libFuzzer target of the dictionary format (DictionaryCheck.h); test_localization replays corpus/.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "DictionaryCheck.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto quiet = platform::setLogSink([](const std::string&) {});  // every bad line is logged
    std::string problem = dictionary_fuzz::checkDictionaryBytes({reinterpret_cast<const char*>(data), size});
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}
