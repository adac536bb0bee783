// Replays every input the rooms' fuzzer keeps (fuzz/corpus): each loads, undoes to its first step
// and writes rooms that read whole. The seeds are the files real runs left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/RoomsRun.h"
#include "platform/core/Log.h"

TEST(RoomsFuzzReplay, EveryKeptInputLoadsUndoesAndIsWrittenWhole) {
    namespace fs = std::filesystem;
    platform::LogCapture quiet;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "tests/game/fuzz/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(rooms_fuzz::runRooms(bytes), "") << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
