#include "game/RoomFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <set>

#include "platform/storage/StorageDirs.h"

namespace game {

namespace {

constexpr std::string_view kMagic = "cosy-rooms rooms ";

template <class T>
void appendNumber(std::string& out, T v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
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

}  // namespace

std::vector<std::string_view> RoomFile::words(std::string_view line) {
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

std::optional<ItemLook> RoomFile::readLook(const std::vector<std::string_view>& w, std::size_t from, std::string& why) {
    if (w.size() != from + 7) {
        why = "an item line of " + std::to_string(w.size()) + " words";
        return std::nullopt;
    }
    auto entry = number<int>(w[from]);
    auto x = finiteWithin(w[from + 1], kMaxCoordinate), y = finiteWithin(w[from + 2], kMaxCoordinate);
    auto sx = scale(w[from + 3]), sy = scale(w[from + 4]);
    auto rotation = finiteWithin(w[from + 5], 360);
    auto tint = w[from + 6].size() == 6 ? number<std::uint32_t>(w[from + 6], 16) : std::nullopt;
    if (!entry || !x || !y || !sx || !sy || !rotation || !tint) {
        why = "an item line out of bounds";
        return std::nullopt;
    }
    return ItemLook{*entry, *x, *y, *sx, *sy, *rotation, *tint};
}

void RoomFile::appendLook(std::string& out, const ItemLook& look) {
    appendNumber(out, look.entry);
    for (double v : {look.x, look.y, look.scaleX, look.scaleY, look.rotation}) {
        out += ' ';
        appendNumber(out, v);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    char tint[7] = {' '};
    for (int i = 0; i < 6; ++i) tint[6 - i] = kHex[(look.tint >> (4 * i)) & 0xF];
    out.append(tint, 7);
}

std::optional<std::filesystem::path> RoomFile::path() { return platform::storagePath(platform::StorageDir::App, kFileName); }

std::string RoomFile::encode(const std::vector<RoomRecord>& rooms) { return Writer().text(rooms); }

namespace {
// Looks told apart by their bits, as their lines are (-0 and 0 are written apart).
bool sameBits(const ItemLook& a, const ItemLook& b) {
    auto same = [](double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); };
    return a.entry == b.entry && a.tint == b.tint && same(a.x, b.x) && same(a.y, b.y) && same(a.scaleX, b.scaleX) &&
           same(a.scaleY, b.scaleY) && same(a.rotation, b.rotation);
}
}  // namespace

std::string RoomFile::Writer::text(const std::vector<RoomRecord>& rooms) {
    std::string out;
    std::size_t items = 0;
    for (const auto& room : rooms) items += room.items.size();
    out.reserve(64 + 32 * rooms.size() + 64 * items);
    out += kMagic;
    out += std::to_string(kVersion) + "\n";
    rooms_.resize(rooms.size());
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        const auto& room = rooms[r];
        std::size_t n = std::min(room.items.size(), kMaxItemsPerRoom);
        out += "room " + std::to_string(room.number) + " " + room.itemClass + " " + std::to_string(n) + "\n";
        std::vector<Line>& old = rooms_[r];
        std::vector<Line> lines(n);
        for (std::size_t i = 0; i < n; ++i) {
            Line& line = lines[i];
            line.look = room.items[i];
            for (std::size_t at : {i, i + 1, i - 1}) {
                // A line taken already is empty.
                if (at < old.size() && !old[at].text.empty() && sameBits(old[at].look, line.look)) {
                    line.text = std::move(old[at].text);
                    old[at].text.clear();
                    break;
                }
            }
            if (line.text.empty()) {
                line.text = "item ";
                appendLook(line.text, line.look);
                line.text += '\n';
            }
            out += line.text;
        }
        old = std::move(lines);
    }
    out += "end\n";
    return out;
}

std::vector<std::string_view> RoomFile::wholeLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string_view::npos) break;  // a last line without its end is cut short
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

RoomFile::Reading RoomFile::decode(std::string_view text, const Holds& holds) {
    Reading r;
    auto problem = [&](std::size_t line, const std::string& what) {
        if (r.problem.empty()) r.problem = line ? "line " + std::to_string(line) + ": " + what : what;
    };
    const std::vector<std::string_view> lines = wholeLines(text);
    const bool cut = !text.empty() && text.back() != '\n';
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
            auto look = readLook(w, 1, why);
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
