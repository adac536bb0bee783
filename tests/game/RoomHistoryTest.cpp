// The rooms' undo history across starts: what a child took away before the game ended comes back
// with undo after the next start, and a history file that is damaged, stale or from elsewhere
// never costs the rooms themselves.
#include <gtest/gtest.h>

#include <functional>

#include "RoomsLibrary.h"
#include "game/BasicMC.h"
#include "game/ForgetEverything.h"
#include "game/GameClasses.h"
#include "game/Room.h"
#include "game/RoomFile.h"
#include "game/RoomHistoryFile.h"
#include "game/RoomKeeper.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/storage/Erase.h"
#include "platform/storage/Files.h"
#include "platform/storage/TempStorage.h"

using game::BasicMC;
using game::ItemLook;
using game::Room;
using game::RoomChange;
using game::RoomFile;
using game::RoomHistoryFile;
using game::RoomKeeper;

namespace {

using rooms_test::kLibrary;
using rooms_test::text;

void put(const std::filesystem::path& path, const std::string& bytes) { ASSERT_TRUE(platform::writeFile(path, bytes)); }
std::string read(const std::filesystem::path& path) {
    auto b = platform::readFile(path, 4 * RoomFile::kMaxBytes);
    return b ? text(*b) : "<none>";
}

// One start of the game over the storage the starts share: its own context, both rooms, and the
// keeper having read them. It ends as the game quits, or as it is killed (nothing written then).
struct Start {
    explicit Start(const platform::TempStorage& storage) {
        storage.apply();
        ctx.set<platform::Stage>(stage);
        game::registerGameClasses();
        platform::Library::current().addManifest(platform::Json::parse(kLibrary), "test");
        for (auto& layer : {layer1, layer2}) stage->addChild(layer);
        room1 = &Room::attach(1, "Mc1", layer1);
        room2 = &Room::attach(2, "Mc2", layer2);
        keeper.load();
    }
    ~Start() {
        if (!killed) ctx.app().exit();
    }
    void frames(int n) { ctx.runFrames(n); }
    std::shared_ptr<BasicMC> item(Room& room, int i) {
        return std::dynamic_pointer_cast<BasicMC>(room.layer().getChildAt(i));
    }

    platform::Context ctx;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
    std::shared_ptr<platform::Sprite> layer1 = std::make_shared<platform::Sprite>(), layer2 = std::make_shared<platform::Sprite>();
    Room* room1 = nullptr;
    Room* room2 = nullptr;
    RoomKeeper keeper;
    bool killed = false;
};

struct Looks {
    std::vector<ItemLook> room1, room2;
    bool operator==(const Looks&) const = default;
};
Looks looksOf(const Start& run) { return {run.room1->looks(), run.room2->looks()}; }

std::vector<std::string> historyLines(const platform::LogCapture& log) {
    std::vector<std::string> out;
    for (auto& l : log.lines)
        if (l.rfind("[Rooms]", 0) == 0) out.push_back(l);
    return out;
}

// Furnishes both rooms in a few steps, each item grown in, and returns the looks after each step.
std::vector<Looks> furnish(Start& run) {
    std::vector<Looks> after;
    auto step = [&] { after.push_back(looksOf(run)); };
    auto bed = run.room1->add(12);
    run.frames(20);
    step();
    run.room1->add(40);
    run.frames(20);
    step();
    run.room1->change(RoomChange::Moved, bed, [](BasicMC& m) { m.setPosition(-210.5, 96.25); });
    step();
    run.room1->change(RoomChange::Recoloured, bed, [](BasicMC& m) { game::showTint(m, 0x33CC66); });
    step();
    run.room2->add(7);
    run.frames(20);
    step();
    run.room1->change(RoomChange::Restacked, bed, [](BasicMC& m) { m.parent()->setChildIndex(&m, 1); });
    step();
    return after;
}

struct Path {
    const char* what;
    // Plays the first run on from a furnished room; each step it adds is pushed onto `after`.
    std::function<void(Start&, std::vector<Looks>& after)> play;
};

// What undo brings back after a start is what it would have brought back in the same run: every
// step, newest first, down to the empty rooms. Two starts in a row, with an undo between them,
// change nothing of that.
TEST(RoomHistory, UndoAfterAStartTakesBackWhatTheLastRunDid) {
    const Path paths[] = {
        {"the reset, answered yes",
         [](Start& run, std::vector<Looks>& after) {
             run.room1->reset();
             after.push_back(looksOf(run));
         }},
        {"an item deleted",
         [](Start& run, std::vector<Looks>& after) {
             run.room1->remove(run.item(*run.room1, 0));
             after.push_back(looksOf(run));
         }},
        {"an item dragged off the room",
         [](Start& run, std::vector<Looks>& after) {
             auto lamp = run.item(*run.room1, 1);
             run.room1->beginChange(RoomChange::Moved, lamp);
             lamp->setPosition(900, 420);
             run.room1->remove(lamp);
             after.push_back(looksOf(run));
         }},
        {"an item deleted, then the reset",
         [](Start& run, std::vector<Looks>& after) {
             run.room1->remove(run.item(*run.room1, 1));
             after.push_back(looksOf(run));
             run.room1->add(33);
             run.frames(20);
             after.push_back(looksOf(run));
             run.room1->reset();
             after.push_back(looksOf(run));
         }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        platform::Context outer;
        platform::TempStorage storage;
        std::vector<Looks> after;
        {
            Start first(storage);
            after = furnish(first);
            path.play(first, after);
            // Killed a little later: what the once-a-second write put down is all there is (the
            // disk kept up, as it does with a frame in 33 ms).
            first.keeper.finish();
            first.frames(40);
            first.keeper.finish();
            first.killed = true;
        }
        // An earlier version reads the rooms' file as it always did.
        auto rooms = platform::readFile(*RoomFile::path());
        ASSERT_TRUE(rooms);
        EXPECT_TRUE(RoomFile::decode(text(*rooms), [](int, const std::string&, int) { return true; }).whole());

        after.insert(after.begin(), Looks{});
        {
            platform::LogCapture log;
            Start second(storage);
            EXPECT_TRUE(historyLines(log).empty()) << historyLines(log)[0];
            EXPECT_EQ(looksOf(second), after.back());
            ASSERT_TRUE(second.room1->canUndo());
            // Room 1's last step first (room 2's one step stays with room 2).
            ASSERT_TRUE(second.room1->undo());
            EXPECT_EQ(looksOf(second).room1, after[after.size() - 2].room1);
            after.pop_back();
        }
        Start third(storage);
        EXPECT_EQ(looksOf(third), after.back());
        for (std::size_t i = after.size() - 1; i-- > 0;) {
            // Steps of room 2 are undone in room 2; here only room 1's are taken back.
            if (after[i].room1 == after[i + 1].room1) continue;
            ASSERT_TRUE(third.room1->undo()) << "step " << i;
            EXPECT_EQ(third.room1->looks(), after[i].room1) << "step " << i;
        }
        EXPECT_FALSE(third.room1->canUndo());
        EXPECT_TRUE(third.room1->looks().empty());
        ASSERT_TRUE(third.room2->undo());
        EXPECT_TRUE(third.room2->looks().empty());
        EXPECT_FALSE(third.room2->canUndo());
    }
}

// A drag under way as the game goes to the background (and is killed there) or quits is kept as
// the step it is: the next start finds the item where the finger had it, and undo takes it back.
TEST(RoomHistory, ADragUnderWayAsTheGameIsLeftIsKept) {
    const std::pair<const char*, std::function<void(Start&)>> ways[] = {
        {"deactivated, then killed",
         [](Start& run) {
             run.ctx.app().deactivate();
             run.keeper.finish();
             run.killed = true;
         }},
        {"quit", [](Start&) {}},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        platform::Context outer;
        platform::TempStorage storage;
        ItemLook before, held;
        {
            Start first(storage);
            furnish(first);
            first.frames(40);
            auto bed = first.item(*first.room1, 1);
            ASSERT_EQ(bed->currentFrame(), 12);
            before = first.room1->looks()[1];
            auto at = bed->getBounds(first.stage.get());
            double x = at.x + at.width / 2, y = at.y + at.height / 2;
            first.stage->pointerMove(x, y);
            first.stage->pointerDown(x, y);
            first.stage->pointerMove(x + 120, y - 30);
            first.frames(1);
            ASSERT_EQ(first.stage->dragging(), bed.get());
            held = first.room1->looks()[1];
            ASSERT_NE(held, before);
            leave(first);
        }
        Start second(storage);
        ASSERT_EQ(second.room1->looks().size(), 2u);
        EXPECT_EQ(second.room1->looks()[1], held);
        ASSERT_TRUE(second.room1->undo());
        EXPECT_EQ(second.room1->looks()[1], before);
    }
}

struct Damage {
    const char* what;
    std::function<void(const std::filesystem::path& history, const std::filesystem::path& rooms)> make;
    // The history of a room whose part is whole and follows its items is taken all the same.
    bool room1Undoes = false, room2Undoes = false;
};


// A history that cannot be taken costs nothing but itself: the rooms come back as their file holds
// them, that file stays where it is, undo starts afresh (one log line says so), and the next change
// writes a history that works again.
TEST(RoomHistory, ADamagedOrStaleHistoryNeverCostsTheRooms) {
    auto lineEnd = [](const std::string& t, std::size_t at) { return t.find('\n', at); };
    const Damage damages[] = {
        {"cut short in room 2's part",
         [](auto& h, auto&) {
             auto t = read(h);
             put(h, t.substr(0, t.find("step", t.find("room 2"))));
         },
         true, false},
        {"cut short in room 1's part",
         [](auto& h, auto&) {
             auto t = read(h);
             put(h, t.substr(0, t.find("step", t.find("step") + 1) + 3));
         }},
        {"garbled",
         [](auto& h, auto&) {
             auto t = read(h);
             for (std::size_t i = t.find("step"); i < t.size(); i += 7) t[i] = static_cast<char>('!' + i % 60);
             put(h, t);
         }},
        {"an item numbered twice",
         [lineEnd](auto& h, auto&) {
             auto t = read(h);
             auto at = t.find("items ") + 6;
             put(h, t.substr(0, lineEnd(t, at)) + " " + t.substr(at, t.find_first_of(" \n", at) - at) + t.substr(lineEnd(t, at)));
         },
         false, true},
        {"an entry the library does not hold",
         [lineEnd](auto& h, auto&) {
             auto t = read(h);
             auto at = t.find("off ");
             put(h, t.substr(0, lineEnd(t, at)) + "9" + t.substr(lineEnd(t, at)));
         },
         false, true},
        {"huge", [](auto& h, auto&) { put(h, read(h) + std::string(RoomHistoryFile::kMaxBytes, '\n')); }},
        {"from a later version",
         [](auto& h, auto&) {
             auto t = read(h);
             put(h, "cosy-rooms history 2" + t.substr(t.find('\n')));
         }},
        {"not text at all", [](auto& h, auto&) { put(h, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
        {"the rooms' file written by an earlier version since",
         [](auto&, auto& r) {
             auto t = read(r);
             // The bed moved a little: the same items, another look.
             auto at = t.find("item 12 -210.5 ");
             put(r, t.substr(0, at) + "item 12 -200 " + t.substr(at + 15));
         },
         false, true},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        platform::Context outer;
        platform::TempStorage storage;
        Looks before;
        {
            Start first(storage);
            furnish(first);
            first.room1->remove(first.item(*first.room1, 0));
        }
        auto historyPath = *RoomHistoryFile::path(), roomsPath = *RoomFile::path();
        damage.make(historyPath, roomsPath);
        const std::string rooms = read(roomsPath);
        {
            platform::LogCapture log;
            Start second(storage);
            auto lines = historyLines(log);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("[Rooms] rooms-history.txt: ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find("undo starts afresh"), std::string::npos) << lines[0];
            EXPECT_EQ(second.room1->looks().size(), 1u);
            EXPECT_EQ(second.room2->looks().size(), 1u);
            EXPECT_EQ(second.room1->canUndo(), damage.room1Undoes);
            EXPECT_EQ(second.room2->canUndo(), damage.room2Undoes);
            EXPECT_EQ(read(roomsPath), rooms) << "the rooms' file is not written over";
            EXPECT_FALSE(platform::fileExists(platform::setAsidePath(roomsPath, 1)));
            second.room1->remove(second.item(*second.room1, 0));
            before = looksOf(second);
        }
        Start third(storage);
        EXPECT_EQ(looksOf(third), before);
        ASSERT_TRUE(third.room1->undo());
        EXPECT_EQ(third.room1->looks().size(), 1u);
        EXPECT_EQ(third.room1->canUndo(), damage.room1Undoes);
    }
}

// A history that would not fit the bound it is read with leaves out its oldest steps, and what is
// written still reads whole.
TEST(RoomHistory, OverTheBoundTheOldestStepsAreLeftOut) {
    platform::Context outer;
    platform::TempStorage storage;
    Start run(storage);
    furnish(run);
    std::vector<RoomFile::RoomRecord> records;
    for (auto* room : {run.room1, run.room2}) records.push_back({room->number(), room->itemClass(), room->looks()});
    RoomHistoryFile::Writer writer;
    const std::string whole = writer.text({run.room1, run.room2}, records);
    EXPECT_EQ(writer.text({run.room1, run.room2}, records, whole.size()), whole) << "at the bound, nothing goes";
    const std::string cut = writer.text({run.room1, run.room2}, records, whole.size() - 1);
    auto reading = RoomHistoryFile::decode(cut, [](int, const std::string&, int) { return true; });
    EXPECT_TRUE(reading.problem.empty()) << reading.problem << "\n" << cut;
    ASSERT_EQ(reading.rooms.size(), 2u);
    // Room 1's history was the larger: its oldest step went, the newest are all there.
    const auto& steps = reading.rooms[0].steps;
    ASSERT_EQ(steps.size(), run.room1->undoSteps() - 1);
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], run.room1->keptStep(i + 1)) << i;
    EXPECT_EQ(reading.rooms[1].steps.size(), run.room2->undoSteps());
}

// The grown-up's erase takes the history with the rooms: the next start has nothing to take back.
TEST(RoomHistory, ForgettingEverythingErasesTheHistoryToo) {
    platform::Context outer;
    platform::TempStorage storage;
    {
        Start first(storage);
        furnish(first);
        first.room1->reset();
    }
    ASSERT_TRUE(platform::fileExists(*RoomHistoryFile::path()));
    platform::erase(game::ForgetEverything::plan());
    Start second(storage);
    EXPECT_TRUE(looksOf(second) == Looks{});
    EXPECT_FALSE(second.room1->canUndo());
    EXPECT_FALSE(second.room2->canUndo());
}

}  // namespace
