// Replays every input the JSON fuzzer keeps (fuzz/corpus): each must pass its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/JsonCheck.h"

TEST(JsonFuzzCorpus, EveryKeptInputPasses) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "tests/platform/fuzz/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(json_fuzz::checkJsonBytes(bytes), "") << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}
