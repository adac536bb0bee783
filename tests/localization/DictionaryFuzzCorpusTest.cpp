// Replays every input the dictionary fuzzer keeps (fuzz/corpus): each must pass its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/DictionaryCheck.h"
#include "platform/core/Log.h"

TEST(DictionaryFuzzCorpus, EveryKeptInputPasses) {
    namespace fs = std::filesystem;
    // Takes any log lines the checks cause; this test does not look at them.
    platform::LogCapture quiet;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "tests/localization/fuzz/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(dictionary_fuzz::checkDictionaryBytes(bytes), "") << entry.path();
        ++files;
    }
    // An empty corpus folder would skip the loop and pass without checking anything, so at least
    // one input must have been read.
    EXPECT_GT(files, 0);
}
