#pragma once
// One start of the game on rooms' files that an earlier run, another version or another program
// left: the keeper reads them, every room is undone to its first step, and the rooms are written
// again. Shared by the fuzz target and the replay of its corpus in test_game.
//
// An input is the rooms' file, then a line "@history" and the history's file (without that line,
// all of it is the rooms' file and there is no history).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "../../fuzz-support/FuzzSetup.h"
#include "game/GameClasses.h"
#include "game/Room.h"
#include "game/RoomFile.h"
#include "game/RoomHistoryFile.h"
#include "game/RoomKeeper.h"
#include "platform/assets/Library.h"
#include "platform/storage/Files.h"

namespace rooms_fuzz {

// The history with each room line's fingerprint made that of the room the rooms' file gives back,
// so that the fuzzer reaches what follows a fingerprint: no mutation would find one by chance.
inline std::string followingRooms(std::string_view rooms, std::string_view history) {
    auto reading = game::RoomFile::decode(rooms, [](int number, const std::string& itemClass, int entry) {
        auto* library = &platform::Library::current();
        auto* timeline = library->timeline(itemClass);
        return (number == 1 ? itemClass == "Mc1" : number == 2 && itemClass == "Mc2") && timeline && entry >= 1 &&
               entry <= timeline->totalFrames;
    });
    std::string out;
    std::size_t start = 0;
    while (start < history.size()) {
        auto end = history.find('\n', start);
        std::string line(history.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        auto w = game::RoomFile::words(line);
        if (w.size() == 5 && w[0] == "room" && w[3].size() == 16) {
            std::vector<game::ItemLook> looks;
            for (const auto& room : reading.rooms)
                if (std::to_string(room.number) == w[1]) looks = room.items;
            char print[17];
            std::snprintf(print, sizeof print, "%016llx",
                          static_cast<unsigned long long>(game::RoomHistoryFile::fingerprint(looks)));
            line = std::string(w[0]) + " " + std::string(w[1]) + " " + std::string(w[2]) + " " + print + " " + std::string(w[4]);
        }
        out += line;
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// What went wrong, empty when nothing did; `undone` counts the steps taken back.
inline std::string runRooms(std::string_view input, std::size_t* undone = nullptr) {
    using game::Room;
    fuzz_setup::Run run;
    game::registerGameClasses();
    constexpr std::string_view kMark = "@history\n";
    std::string_view rooms = input, history;
    bool hasHistory = false;
    if (input.substr(0, kMark.size()) == kMark) {
        rooms = {};
        history = input.substr(kMark.size());
        hasHistory = true;
    } else if (auto at = input.find("\n" + std::string(kMark)); at != std::string_view::npos) {
        rooms = input.substr(0, at + 1);
        history = input.substr(at + 1 + kMark.size());
        hasHistory = true;
    }
    platform::writeFile(*game::RoomFile::path(), rooms);
    if (hasHistory) platform::writeFile(*game::RoomHistoryFile::path(), followingRooms(rooms, history));

    auto layer1 = std::make_shared<platform::Sprite>(), layer2 = std::make_shared<platform::Sprite>();
    run.stage->addChild(layer1);
    run.stage->addChild(layer2);
    Room::attach(1, "Mc1", layer1);
    Room::attach(2, "Mc2", layer2);
    game::RoomKeeper keeper;
    keeper.load();
    for (auto* room : Room::all()) {
        std::size_t n = 0;
        while (room->undo())
            if (++n > Room::kUndoSteps) return "room " + std::to_string(room->number()) + ": more steps than are kept";
        if (undone) *undone += n;
    }
    keeper.saveNow();
    keeper.finish();
    if (keeper.blocked() || keeper.writesQueued() == 0) return "";
    // What is written is read whole at the next start.
    auto all = [](int, const std::string&, int) { return true; };
    auto read = [](const std::filesystem::path& p) {
        auto b = platform::readFile(p, 4 * game::RoomFile::kMaxBytes);
        return b ? std::string(b->begin(), b->end()) : std::string();
    };
    auto again = game::RoomFile::decode(read(*game::RoomFile::path()), all);
    if (!again.whole()) return "the rooms written do not read whole: " + again.problem;
    auto kept = game::RoomHistoryFile::decode(read(*game::RoomHistoryFile::path()), all);
    if (!kept.problem.empty() || kept.rooms.size() != 2) return "the history written does not read whole: " + kept.problem;
    return "";
}

}  // namespace rooms_fuzz
