#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/Context.h"
#include "platform/storage/Erase.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

void put(const fs::path& p, const std::string& bytes = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Everything the plan names goes, as far as it can: a shared registry keeps the other games'
// entries, one left empty goes, a path already gone is no failure, and what cannot be erased is
// counted and leaves the rest to go on.
TEST(Erase, ErasesWhatItCanKeepsOtherGamesEntriesAndCountsWhatItCannot) {
    Context ctx;
    TempStorage tmp;
    const fs::path b = tmp.base();
    put(b / "app/kv/consent.json");
    put(b / "app/rooms/rooms.dat");
    put(b / "documents/caches/list.jsn");
    put(b / "user/key/vendor.key");
    ASSERT_TRUE(writeTextRecord(b / "documents/registry", "otherGame1,ourGame,otherGame2"));
    ASSERT_TRUE(writeTextRecord(b / "user/registry", "ourGame"));
    ASSERT_TRUE(writeTextRecord(b / "user/unrelated", "otherGame3"));
    // A "file" that is a folder holding something: no one, root included, removes it as a file.
    put(b / "documents/stuck/inside");

    ErasePlan plan;
    plan.folders = {b / "app", b / "documents/caches", b / "nothing/here"};
    plan.files = {b / "user/key/vendor.key", b / "documents/stuck", b / "user/gone.key"};
    plan.entries = {{b / "documents/registry", "ourGame"}, {b / "user/registry", "ourGame"},
                    {b / "user/unrelated", "ourGame"}, {b / "user/missing", "ourGame"}};
    EXPECT_EQ(erase(plan), 1);  // the stuck one alone

    EXPECT_FALSE(fs::exists(b / "app"));
    EXPECT_FALSE(fs::exists(b / "documents/caches"));
    EXPECT_FALSE(fs::exists(b / "user/key/vendor.key"));
    EXPECT_EQ(readTextRecord(b / "documents/registry"), "otherGame1,otherGame2");
    EXPECT_FALSE(fs::exists(b / "user/registry"));
    EXPECT_EQ(readTextRecord(b / "user/unrelated"), "otherGame3");
    EXPECT_FALSE(fs::exists(b / "user/missing"));
    EXPECT_TRUE(fs::exists(b / "documents/stuck/inside"));

    // A folder that cannot be written (for anyone but root): its files stay, the rest still goes.
    if (geteuid() != 0) {
        put(b / "locked/file");
        put(b / "free/file");
        chmod((b / "locked").c_str(), 0500);
        ErasePlan locked;
        locked.files = {b / "locked/file"};
        locked.folders = {b / "free"};
        EXPECT_EQ(erase(locked), 1);
        EXPECT_TRUE(fs::exists(b / "locked/file"));
        EXPECT_FALSE(fs::exists(b / "free"));
        chmod((b / "locked").c_str(), 0700);
    }
}

}  // namespace

// Files written soon before the erase land before it, not in a folder made again after it.
TEST(Erase, WritesOnTheirWayLandBeforeTheErase) {
    Context ctx;
    TempStorage tmp;
    const fs::path caches = tmp.base() / "documents/caches";
    for (int i = 0; i < 30; ++i) writeFileSoon(caches / ("icon" + std::to_string(i)), Bytes(4096, 7));
    ErasePlan plan;
    plan.folders = {caches};
    EXPECT_EQ(erase(plan), 0);
    settleWrites();
    EXPECT_FALSE(fs::exists(caches));
}
