#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/Room.h"
#include "game/RoomFile.h"

namespace game {

// The rooms' undo history, kept beside the rooms' file so that undo after a start takes back what
// it would have taken back before the game ended (a reset, an item deleted or dropped off the
// room). A file of its own, so that the rooms' file stays what earlier versions read and write:
//
//   cosy-rooms history 1
//   room 1 Mc1 9f3c0a17e2b4d611 2      number, item class, fingerprint of the items it follows, steps
//   items 3 7 9                        the serial numbers of the room's items, bottom to top
//   step deleted 1                     oldest first: the kind, how many items it took back
//   on 5 2 12 400 6 -1.05 1.05 -12 ff8800   serial, index, entry, x, y, scaleX, scaleY, rotation,
//                                           tint: an item in the room before the step
//   step added 1
//   off 9 14                           serial, entry: an item not in the room before the step
//   end
//
// A room's history is taken whole or not at all, and only while the room holds exactly the items
// it follows (the fingerprint of their looks): a history the rooms' file does not match (a run of
// an earlier version wrote only that, or the game ended between the two writes) is let go, and
// undo starts afresh. The history is written first, so the rooms' file never runs ahead of it.
class RoomHistoryFile {
public:
    static constexpr const char* kFileName = "rooms-history.txt";
    static constexpr int kVersion = 1;
    // Read with the rooms' file's bound; the oldest steps are left out to keep within it.
    static constexpr std::size_t kMaxBytes = RoomFile::kMaxBytes;

    static std::optional<std::filesystem::path> path();
    // What the history of a room follows: the looks of its items, bottom to top.
    static std::uint64_t fingerprint(const std::vector<ItemLook>& looks);

    // Makes the file's text from the rooms' histories; each step's text is made once and kept for
    // the writes after it (a step does not change once recorded), so a write costs little more
    // than the steps recorded since the last.
    class Writer {
    public:
        // `written` holds each room's items as the rooms' file is written with them.
        std::string text(const std::vector<Room*>& rooms, const std::vector<RoomFile::RoomRecord>& written,
                         std::size_t maxBytes = kMaxBytes);

    private:
        // Each room's steps' texts by step number, oldest first as the steps are.
        std::map<int, std::vector<std::pair<std::uint64_t, std::string>>> steps_;
    };

    struct Record {
        int number = 0;
        std::string itemClass;
        std::uint64_t fingerprint = 0;
        std::vector<std::uint32_t> items;
        std::vector<Room::KeptStep> steps;
    };
    struct Reading {
        std::vector<Record> rooms;  // only rooms read whole
        std::string problem;        // the first thing found wrong; empty when the file was whole
    };
    static Reading decode(std::string_view text, const RoomFile::Holds& holds);
};

}  // namespace game
