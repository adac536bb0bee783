// Replays every input the stored-file fuzzer keeps (fuzz/corpus): each must pass its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/FileDecoders.h"
#include "platform/core/Log.h"

TEST(FileFuzzCorpus, EveryKeptInputPasses) {
    namespace fs = std::filesystem;
    fs::path corpus = fs::path(IO_TEST_SOURCE_DIR) / "fuzz" / "corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    // The sink is swapped for the whole loop. The check inside is an EXPECT, so a failing input
    // does not skip the line that puts the old sink back.
    auto old = platform::setLogSink(nullptr);
    bool any = false;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(io_fuzz::checkFileBytes(bytes), "") << entry.path();
        any = true;
    }
    platform::setLogSink(old);
    // An empty folder would pass the loop without checking anything.
    EXPECT_TRUE(any);
}
