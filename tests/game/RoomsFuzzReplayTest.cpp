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
        std::size_t undone = 0;
        EXPECT_EQ(rooms_fuzz::runRooms(bytes, &undone), "") << entry.path();
        // The seeds of whole histories reach the undo of every step they hold.
        const auto name = entry.path().filename().string();
        if (name == "reset-answered-yes") EXPECT_EQ(undone, 9u);
        if (name == "undone-after-a-start") EXPECT_EQ(undone, 7u);
        if (name == "every-kind-of-step") EXPECT_EQ(undone, 11u);
        if (name == "history-of-other-rooms" || name == "rooms-of-an-earlier-version") EXPECT_EQ(undone, 0u) << name;
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
