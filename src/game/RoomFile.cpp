#include "game/RoomFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/storage/StorageDirs.h"

namespace game {

namespace {

constexpr std::string_view kMagic = "cosy-rooms rooms ";

void appendNumber(std::string& out, double v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

template <class T>
std::optional<T> number(std::string_view w, int base = 10) {
    T v{};
    const char* end = w.data() + w.size();
    std::from_chars_result res;
    if constexpr (std::is_floating_point_v<T>) res = std::from_chars(w.data(), end, v);
    else res = std::from_chars(w.data(), end, v, base);
    if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
    return v;
}

std::optional<double> finiteWithin(std::string_view w, double bound) {
    auto v = number<double>(w);
    if (!v || !std::isfinite(*v) || std::abs(*v) > bound) return std::nullopt;
    return v;
}

std::optional<double> scale(std::string_view w) {
    auto v = finiteWithin(w, RoomFile::kMaxScale);
    if (!v || std::abs(*v) < RoomFile::kMinScale) return std::nullopt;
    return v;
}

// An item line's look, or why it is not one.
std::optional<ItemLook> item(const std::vector<std::string_view>& w, std::string& why) {
    if (w.size() != 8) {
        why = "an item line of " + std::to_string(w.size()) + " words";
        return std::nullopt;
    }
    ItemLook look;
    auto entry = number<int>(w[1]);
    auto x = finiteWithin(w[2], RoomFile::kMaxCoordinate), y = finiteWithin(w[3], RoomFile::kMaxCoordinate);
    auto sx = scale(w[4]), sy = scale(w[5]);
    auto rotation = finiteWithin(w[6], 360);
    auto tint = w[7].size() == 6 ? number<std::uint32_t>(w[7], 16) : std::nullopt;
    if (!entry || !x || !y || !sx || !sy || !rotation || !tint) {
        why = "an item line out of bounds";
        return std::nullopt;
    }
    look.entry = *entry;
    look.x = *x;
    look.y = *y;
    look.scaleX = *sx;
    look.scaleY = *sy;
    look.rotation = *rotation;
    look.tint = *tint;
    return look;
}

}  // namespace

std::optional<std::filesystem::path> RoomFile::path() { return platform::storagePath(platform::StorageDir::App, kFileName); }

std::string RoomFile::encode(const std::vector<RoomRecord>& rooms) {
    std::string out;
    out += kMagic;
    out += std::to_string(kVersion) + "\n";
    for (const auto& room : rooms) {
        std::size_t n = std::min(room.items.size(), kMaxItemsPerRoom);
        out += "room " + std::to_string(room.number) + " " + room.itemClass + " " + std::to_string(n) + "\n";
        for (std::size_t i = 0; i < n; ++i) {
            const auto& look = room.items[i];
            out += "item " + std::to_string(look.entry);
            for (double v : {look.x, look.y, look.scaleX, look.scaleY, look.rotation}) {
                out += ' ';
                appendNumber(out, v);
            }
            char tint[8];
            std::snprintf(tint, sizeof tint, " %06x", static_cast<unsigned>(look.tint & 0xFFFFFF));
            out += tint;
            out += '\n';
        }
    }
    out += "end\n";
    return out;
}

RoomFile::Reading RoomFile::decode(std::string_view text, const Holds& holds) {
    Reading r;
    auto problem = [&](std::size_t line, const std::string& what) {
        if (r.problem.empty()) r.problem = line ? "line " + std::to_string(line) + ": " + what : what;
    };
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string_view::npos) break;  // a last line without its end is cut short
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    bool cut = start < text.size();
    if (text.empty()) {
        problem(0, "empty");
        return r;
    }
    if (lines.empty() || lines[0].substr(0, kMagic.size()) != kMagic) {
        problem(0, "not a rooms file");
        return r;
    }
    if (lines[0].substr(kMagic.size()) != std::to_string(kVersion)) {
        problem(0, "version " + std::string(lines[0].substr(kMagic.size())) + ", this game reads " + std::to_string(kVersion));
        return r;
    }
    RoomRecord* room = nullptr;
    std::size_t announced = 0, seen = 0;
    bool takeItems = false, ended = false;
    std::set<int> numbers;
    auto closeRoom = [&](std::size_t line) {
        if (room && seen != announced) problem(line, "room " + std::to_string(room->number) + " announced " +
                                                         std::to_string(announced) + " items, " + std::to_string(seen) + " follow");
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::size_t lineNo = i + 1;
        auto w = words(lines[i]);
        if (ended) {
            problem(lineNo, "text after the end");
            break;
        }
        if (w.empty()) {
            problem(lineNo, "an empty line");
            continue;
        }
        if (w[0] == "end" && w.size() == 1) {
            closeRoom(lineNo);
            ended = true;
        } else if (w[0] == "room") {
            closeRoom(lineNo);
            room = nullptr;
            takeItems = false;
            seen = 0;
            auto n = w.size() == 4 ? number<int>(w[1]) : std::nullopt;
            auto count = w.size() == 4 ? number<std::size_t>(w[3]) : std::nullopt;
            if (!n || !count) {
                problem(lineNo, "a room line that cannot be read");
                continue;
            }
            if (!numbers.insert(*n).second) {
                problem(lineNo, "room " + std::to_string(*n) + " a second time");
                room = nullptr;
                continue;
            }
            r.rooms.push_back({*n, std::string(w[2]), {}});
            room = &r.rooms.back();
            announced = *count;
            takeItems = true;
        } else if (w[0] == "item") {
            std::string why;
            auto look = item(w, why);
            if (room) ++seen;
            if (!room || !takeItems) {
                ++r.skipped;
                problem(lineNo, "an item outside a room");
            } else if (!look) {
                ++r.skipped;
                problem(lineNo, why);
            } else if (!holds(room->number, room->itemClass, look->entry)) {
                ++r.skipped;
                problem(lineNo, "room " + std::to_string(room->number) + ": " + room->itemClass + " entry " + std::to_string(look->entry) + " is not in the library");
            } else if (room->items.size() >= kMaxItemsPerRoom) {
                ++r.skipped;
                problem(lineNo, "more than " + std::to_string(kMaxItemsPerRoom) + " items in room " + std::to_string(room->number));
            } else {
                room->items.push_back(*look);
            }
        } else {
            problem(lineNo, "a line that cannot be read");
        }
    }
    if (!ended) {
        problem(0, cut ? "cut short" : "no end");
        if (room && seen < announced) r.skipped += announced - seen;
    }
    return r;
}

}  // namespace game
