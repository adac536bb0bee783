#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Room.h"

namespace game {

// The rooms' file in the app's storage directory, a text of its own:
//
//   cosy-rooms rooms 1              the format and its version
//   room 1 Mc1 2                    a room: its number, its item class, how many items follow
//   item 3 0 -144 1 1 0 000000      entry, x, y, scaleX, scaleY, rotation, tint (RRGGBB), bottom first
//   item 12 400 6 -1.05 1.05 -12 ff8800
//   room 2 Mc2 0
//   end
//
// Numbers are written in their shortest form that reads back to the same value, so a room comes
// back exactly. Reading takes every item line that is whole and names an entry the library holds,
// and says what it skipped: a file cut short still gives the items before the cut.
class RoomFile {
public:
    // The file's name in the app's storage (the one place that names it) and the copies of
    // unreadable files kept beside it.
    static constexpr const char* kFileName = "rooms.txt";
    static constexpr int kSetAsideCopies = 3;
    static constexpr int kVersion = 1;
    // Nothing the game writes comes near these: a larger file is not read, more items in a room are
    // skipped (and not written).
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxItemsPerRoom = 2000;
    // Bounds of a readable look, well beyond what the editor makes.
    static constexpr double kMaxCoordinate = 10000, kMinScale = 0.001, kMaxScale = 100;

    // The file, or std::nullopt when the storage directory cannot be named.
    static std::optional<std::filesystem::path> path();

    struct RoomRecord {
        int number = 0;
        std::string itemClass;
        std::vector<ItemLook> items;
        bool operator==(const RoomRecord&) const = default;
    };
    static std::string encode(const std::vector<RoomRecord>& rooms);
    // Makes the text as encode() does, keeping each item's line for the next write, so that a
    // write makes anew only the lines of the items changed since the last (what the frame feels).
    // A line is taken again from the item at the same place in its room, or one place off (an item
    // added, taken out or restacked shifts the rest by one).
    class Writer {
    public:
        std::string text(const std::vector<RoomRecord>& rooms);

    private:
        struct Line {
            ItemLook look;
            std::string text;
        };
        std::vector<std::vector<Line>> rooms_;
    };

    struct Reading {
        std::vector<RoomRecord> rooms;
        std::size_t skipped = 0;  // items not taken
        std::string problem;      // the first thing found wrong; empty when the file was whole
        bool whole() const { return problem.empty(); }
    };
    // `holds` says whether the library holds that entry of that room's item class.
    using Holds = std::function<bool(int room, const std::string& itemClass, int entry)>;
    static Reading decode(std::string_view text, const Holds& holds);
    // The text's lines, each without its newline; a last line without its end (a file cut short
    // there) is left out. The history file is read the same way.
    static std::vector<std::string_view> wholeLines(std::string_view text);

    // What the history's file (RoomHistoryFile) shares with this one: a look written as an item
    // line's words after "item" (entry, x, y, scaleX, scaleY, rotation, tint), read back from
    // `w[from]` on within the same bounds, and a line's words.
    static void appendLook(std::string& out, const ItemLook& look);
    static std::optional<ItemLook> readLook(const std::vector<std::string_view>& w, std::size_t from, std::string& why);
    static std::vector<std::string_view> words(std::string_view line);
};

}  // namespace game
