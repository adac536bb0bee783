#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "EditorFixture.h"
#include "RoomsLibrary.h"
#include "game/BasicMC.h"
#include "game/Room.h"
#include "game/RoomFile.h"
#include "game/RoomKeeper.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"

using game::ItemLook;
using game::Room;
using game::RoomFile;
using game::RoomKeeper;

namespace {

using rooms_test::kLibrary;
using rooms_test::text;

// Two rooms over fresh storage, and a keeper as the game has one.
class RoomFileTest : public EditorFixture {
protected:
    RoomFileTest() {
        addManifest(kLibrary);
        for (auto& layer : {layer1, layer2}) root->addChild(layer);
        room1 = &Room::attach(1, "Mc1", layer1);
        room2 = &Room::attach(2, "Mc2", layer2);
        keeper = std::make_unique<RoomKeeper>();
    }
    std::filesystem::path file() const { return *RoomFile::path(); }
    void put(const std::string& bytes) { ASSERT_TRUE(platform::writeFile(file(), bytes)); }
    std::string onDisk() const {
        auto b = platform::readFile(file());
        return b ? text(*b) : "<none>";
    }
    static std::vector<std::string> roomLines(const platform::LogCapture& log) {
        std::vector<std::string> out;
        for (auto& l : log.lines)
            if (l.rfind("[Rooms]", 0) == 0) out.push_back(l);
        return out;
    }

    platform::TempStorage storage;
    std::shared_ptr<platform::Sprite> layer1 = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> layer2 = std::make_shared<platform::Sprite>();
    Room* room1 = nullptr;
    Room* room2 = nullptr;
    std::unique_ptr<RoomKeeper> keeper;
};

const std::string kGood =
    "cosy-rooms rooms 1\n"
    "room 1 Mc1 3\n"
    "item 3 0 -144 1 1 0 000000\n"
    "item 12 400.50 6 -1.05 1.05 -12 ff8800\n"
    "item 51 -40 256 1.157625 1.157625 174 33cc66\n"
    "room 2 Mc2 1\n"
    "item 4 0 230 1 1 0 000000\n"
    "end\n";

TEST_F(RoomFileTest, NumbersComeBackExactlyAndTheFormatIsItsOwn) {
    const double awkward[] = {0.1 + 0.2, -0.0, 1.0 / 3, 1.05 * 1.05 * 1.05, -179.99999999999997, 9999.999999999998, 0.001};
    RoomFile::RoomRecord room{1, "Mc1", {}};
    for (double v : awkward) room.items.push_back({7, v, -v, v == 0 ? 1 : v / 1000 + 0.01, -1.5, std::fmod(v, 180), 0xABCDEF});
    std::string t = RoomFile::encode({room, {2, "Mc2", {}}});
    EXPECT_EQ(t.rfind("cosy-rooms rooms 1\nroom 1 Mc1 7\nitem 7 ", 0), 0u) << t;
    auto back = RoomFile::decode(t, [](int, const std::string&, int) { return true; });
    EXPECT_TRUE(back.whole()) << back.problem;
    ASSERT_EQ(back.rooms.size(), 2u);
    EXPECT_EQ(back.rooms[0], room);
    EXPECT_TRUE(std::signbit(back.rooms[0].items[1].x));
    EXPECT_TRUE(back.rooms[1].items.empty());
}

struct Damaged {
    const char* what;
    std::string bytes;
    std::vector<int> room1, room2;  // the entries that come back
};

TEST_F(RoomFileTest, ADamagedFileGivesBackWhatItCanSaysSoOnceAndIsSetAside) {
    std::string huge = "cosy-rooms rooms 1\nroom 1 Mc1 1\nitem 3 0 0 1 1 0 000000\nend\n";
    huge += std::string(RoomFile::kMaxBytes, '\n');
    const Damaged cases[] = {
        {"cut in an item line", kGood.substr(0, kGood.find("item 51") + 12), {3, 12}, {}},
        {"cut after a whole line", kGood.substr(0, kGood.find("room 2")), {3, 12, 51}, {}},
        {"empty", "", {}, {}},
        {"another format", "{\"format\": \"cosy-kv\", \"entries\": {}}\n", {}, {}},
        {"another version", "cosy-rooms rooms 2\nroom 1 Mc1 1\nitem 3 0 0 1 1 0 000000\nend\n", {}, {}},
        {"over the cap", huge, {}, {}},
        {"not text at all", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, {}},
        {"entries the library does not hold",
         "cosy-rooms rooms 1\nroom 1 Mc1 3\nitem 3 0 0 1 1 0 000000\nitem 59 0 0 1 1 0 000000\nitem 0 0 0 1 1 0 000000\n"
         "room 2 Mc9 1\nitem 4 0 0 1 1 0 000000\nend\n",
         {3}, {}},
        {"the room's class not its own", "cosy-rooms rooms 1\nroom 2 Mc1 1\nitem 4 0 0 1 1 0 000000\nroom 1 Mc1 1\nitem 5 0 0 1 1 0 000000\nend\n", {5}, {}},
        {"numbers that are no looks",
         "cosy-rooms rooms 1\nroom 1 Mc1 8\nitem 3 nan 0 1 1 0 000000\nitem 4 0 inf 1 1 0 000000\nitem 5 1e300 0 1 1 0 000000\n"
         "item 6 0 0 0 1 0 000000\nitem 7 0 0 1 1 0 ff00\nitem 8 0 0 1 1 0 -fffff\nitem 9 0 0 1 1 0 000000 extra\nitem 10 0 0 -1 1 -90 0000ff\nend\n",
         {10}, {}},
        {"a room twice, lines after the end",
         "cosy-rooms rooms 1\nroom 1 Mc1 1\nitem 3 0 0 1 1 0 000000\nroom 1 Mc1 1\nitem 4 0 0 1 1 0 000000\nend\nitem 5 0 0 1 1 0 000000\n",
         {3}, {}},
        {"a count that does not match", "cosy-rooms rooms 1\nroom 1 Mc1 5\nitem 3 0 0 1 1 0 000000\nroom 2 Mc2 0\nitem 6 0 0 1 1 0 000000\nend\n", {3}, {6}},
    };
    for (const auto& c : cases) {
        keeper.reset();
        platform::removeFile(file());
        for (int n = 1; n <= RoomFile::kSetAsideCopies; ++n) platform::removeFile(platform::setAsidePath(file(), n));
        put(c.bytes);
        keeper = std::make_unique<RoomKeeper>();
        platform::LogCapture log;
        keeper->load();
        std::vector<int> got1, got2;
        for (auto& l : room1->looks()) got1.push_back(l.entry);
        for (auto& l : room2->looks()) got2.push_back(l.entry);
        EXPECT_EQ(got1, c.room1) << c.what;
        EXPECT_EQ(got2, c.room2) << c.what;
        auto lines = roomLines(log);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("rooms.txt.unreadable.1"), std::string::npos) << c.what << ": " << lines[0];
        auto aside = platform::readFile(platform::setAsidePath(file(), 1), 2 * RoomFile::kMaxBytes);
        ASSERT_TRUE(aside) << c.what;
        EXPECT_EQ(text(*aside), c.bytes) << c.what << ": the set-aside copy is the file as it was";
        EXPECT_FALSE(platform::fileExists(file())) << c.what;
        // What came back is written in its place; nothing at all is nothing to write.
        frames(1);
        keeper->finish();
        if (c.room1.empty() && c.room2.empty()) {
            EXPECT_FALSE(platform::fileExists(file())) << c.what;
            continue;
        }
        auto written = RoomFile::decode(onDisk(), [](int, const std::string&, int) { return true; });
        EXPECT_TRUE(written.whole()) << c.what << ": " << onDisk();
        EXPECT_EQ(written.rooms.size(), 2u) << c.what;
        EXPECT_FALSE(room1->canUndo()) << c.what;
    }
    // Copies set aside before move up; the oldest beyond the last goes.
    for (int i = 0; i < RoomFile::kSetAsideCopies + 1; ++i) {
        keeper.reset();
        put("damaged " + std::to_string(i) + "\n");
        keeper = std::make_unique<RoomKeeper>();
        keeper->load();
    }
    for (int n = 1; n <= RoomFile::kSetAsideCopies; ++n)
        EXPECT_EQ(text(*platform::readFile(platform::setAsidePath(file(), n))), "damaged " + std::to_string(RoomFile::kSetAsideCopies + 1 - n) + "\n");
}

// The keeper's writer keeps each item's line for the next write: whatever moved between two
// writes, its text is the one a fresh encoding makes.
TEST(RoomFileWriter, TheLinesKeptAreThoseOfTheRoomsNow) {
    RoomFile::Writer writer;
    std::vector<ItemLook> room = {{3, 0, 0, 1, 1, 0, 0}, {4, 1.5, 2, 1, 1, 0, 0}, {4, 1.5, 2, 1, 1, 0, 0}};
    auto same = [&](const char* after) {
        EXPECT_EQ(writer.text({{1, "Mc1", room}, {2, "Mc2", {}}}), RoomFile::encode({{1, "Mc1", room}, {2, "Mc2", {}}})) << after;
    };
    same("the first write, two items alike");
    room.insert(room.begin(), {7, -0.0, 5, 1, 1, 0, 0});
    same("an item put beneath the others");
    room[0].x = 0.0;
    same("-0 become 0");
    std::rotate(room.begin(), room.begin() + 1, room.end());
    same("the bottom item brought to the top");
    room.erase(room.begin() + 1);
    same("one of the two alike taken out");
    room.push_back(room[1]);
    room[0].rotation = 12;
    same("an item like another put on top, the bottom one turned");
    room.clear();
    same("the room emptied");
}

TEST_F(RoomFileTest, AGoodFileIsReadAsItIsAndNotWrittenUntilTheRoomsChange) {
    put(kGood);
    platform::LogCapture log;
    keeper->load();
    EXPECT_TRUE(roomLines(log).empty());
    auto looks = room1->looks();
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[1], (ItemLook{12, 400.5, 6, -1.05, 1.05, -12, 0xFF8800}));
    EXPECT_EQ(room2->looks().size(), 1u);
    EXPECT_EQ(game::BasicMC::mc(), nullptr);
    // Quitting without a change leaves the file as it was (its "400.50" would be written "400.5").
    frames(90);
    ctx.app().deactivate();
    ctx.app().exit();
    EXPECT_EQ(onDisk(), kGood);
    EXPECT_EQ(keeper->writesQueued(), 0u);
}

TEST_F(RoomFileTest, ChangesAreWrittenAtMostOnceASecondAndAtOnceWhenTheAppIsLeft) {
    keeper->load();
    // Before any start nothing is written, whatever happens.
    EXPECT_FALSE(platform::fileExists(file()));
    auto item = room1->add(5);
    frames(1);
    keeper->finish();
    EXPECT_EQ(keeper->writesQueued(), 1u);
    // Three seconds of a change every frame (each write waited for: these frames run faster than the disk).
    for (int i = 0; i < 90; ++i) {
        room1->change(game::RoomChange::Turned, item, [](game::BasicMC& m) { m.setRotation(m.rotation() + 1); });
        frames(1);
        keeper->finish();
    }
    EXPECT_GE(keeper->writesQueued(), 3u);
    EXPECT_LE(keeper->writesQueued(), 5u);
    // Deactivated: written at once, not a frame later.
    keeper->finish();
    room1->change(game::RoomChange::Turned, item, [](game::BasicMC& m) { m.setRotation(33); });
    ctx.app().deactivate();
    keeper->finish();
    EXPECT_NE(onDisk().find(" 33 000000\n"), std::string::npos) << onDisk();
    // Quitting: written before the app is gone.
    ctx.app().activate();
    room2->add(7);
    ctx.app().exit();
    auto kept = RoomFile::decode(onDisk(), [](int, const std::string&, int) { return true; });
    ASSERT_EQ(kept.rooms.size(), 2u);
    EXPECT_EQ(kept.rooms[1].items.size(), 1u);
    // The lines kept from write to write are those of the rooms as they are now.
    EXPECT_EQ(onDisk(), RoomFile::encode({{1, "Mc1", room1->looks()}, {2, "Mc2", room2->looks()}}));
}

TEST_F(RoomFileTest, TheNextStartFindsBothRoomsAsTheyWere) {
    keeper->load();
    auto a = room1->add(3), b = room1->add(12);
    auto c = room2->add(40);
    frames(20);
    room1->change(game::RoomChange::Mirrored, b, [](game::BasicMC& m) { m.setScaleX(-m.scaleX() * 1.1); });
    room1->change(game::RoomChange::Turned, a, [](game::BasicMC& m) { m.setRotation(-96); });
    room1->change(game::RoomChange::Moved, a, [](game::BasicMC& m) { m.setPosition(-123.25, 77.125); });
    room1->change(game::RoomChange::Recoloured, b, [](game::BasicMC& m) { game::showTint(m, 0x33CC66); });
    room1->change(game::RoomChange::Restacked, b, [](game::BasicMC& m) { m.parent()->setChildIndex(&m, 0); });
    auto before1 = room1->looks(), before2 = room2->looks();
    ctx.app().exit();
    keeper.reset();

    // A new run: a fresh context on the same storage.
    platform::Context next;
    storage.apply();
    addManifest(kLibrary);
    auto l1 = std::make_shared<platform::Sprite>(), l2 = std::make_shared<platform::Sprite>();
    auto& r1 = Room::attach(1, "Mc1", l1);
    auto& r2 = Room::attach(2, "Mc2", l2);
    RoomKeeper again;
    again.load();
    EXPECT_EQ(r1.looks(), before1);
    EXPECT_EQ(r2.looks(), before2);
    auto first = std::dynamic_pointer_cast<game::BasicMC>(l1->getChildAt(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tint, 0x33CC66u);
    ASSERT_FALSE(first->filterList().empty());
}

}  // namespace
