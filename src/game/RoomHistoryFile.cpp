#include "game/RoomHistoryFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <set>

#include "platform/storage/StorageDirs.h"

namespace game {

namespace {

constexpr std::string_view kMagic = "cosy-rooms history ";
constexpr RoomChange kKinds[] = {RoomChange::Added,      RoomChange::Moved,     RoomChange::Scaled,
                                 RoomChange::Turned,     RoomChange::Mirrored,  RoomChange::Recoloured,
                                 RoomChange::Restacked,  RoomChange::Deleted,   RoomChange::Reset};
// Far beyond a room's stacking: a step's place of an item is its index among the layer's children.
constexpr int kMaxIndex = 1 << 16;

template <class T>
void appendNumber(std::string& out, T v, int base = 10) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v, base);
    out.append(buf, res.ptr);
}

template <class T>
std::optional<T> number(std::string_view w, int base = 10) {
    T v{};
    const char* end = w.data() + w.size();
    auto res = std::from_chars(w.data(), end, v, base);
    if (w.empty() || res.ec != std::errc() || res.ptr != end) return std::nullopt;
    return v;
}

std::optional<RoomChange> kind(std::string_view w) {
    for (RoomChange k : kKinds)
        if (w == roomChangeName(k)) return k;
    return std::nullopt;
}

void appendStep(std::string& out, const Room::KeptStep& step) {
    out += "step ";
    out += roomChangeName(step.kind);
    out += ' ';
    appendNumber(out, step.before.size());
    out += '\n';
    for (const auto& t : step.before) {
        out += t.present ? "on " : "off ";
        appendNumber(out, t.item);
        out += ' ';
        if (t.present) {
            appendNumber(out, t.index);
            out += ' ';
            RoomFile::appendLook(out, t.look);
        } else {
            appendNumber(out, t.look.entry);
        }
        out += '\n';
    }
}

}  // namespace

std::optional<std::filesystem::path> RoomHistoryFile::path() {
    return platform::storagePath(platform::StorageDir::App, kFileName);
}

std::uint64_t RoomHistoryFile::fingerprint(const std::vector<ItemLook>& looks) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 0x100000001b3ull;
        h ^= h >> 29;
    };
    mix(looks.size());
    for (const auto& l : looks) {
        mix(static_cast<std::uint64_t>(l.entry) << 32 | l.tint);
        for (double v : {l.x, l.y, l.scaleX, l.scaleY, l.rotation}) mix(std::bit_cast<std::uint64_t>(v));
    }
    return h;
}

std::string RoomHistoryFile::Writer::text(const std::vector<Room*>& rooms, const std::vector<RoomFile::RoomRecord>& written,
                                          std::size_t maxBytes) {
    struct Part {
        std::string head, items;  // the room line up to its count of steps; the items line
        std::vector<const std::string*> steps;
        std::size_t from = 0, stepBytes = 0;
        std::size_t count() const { return steps.size() - from; }
    };
    auto digits = [](std::size_t n) { return std::to_string(n).size(); };
    std::vector<Part> parts(rooms.size());
    std::string out = std::string(kMagic) + std::to_string(kVersion) + "\n";
    const std::string end = "end\n";
    std::size_t total = out.size() + end.size();
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        Room& room = *rooms[r];
        Part& part = parts[r];
        part.head = "room ";
        appendNumber(part.head, room.number());
        part.head += ' ';
        part.head += room.itemClass();
        part.head += ' ';
        std::uint64_t fp = fingerprint(r < written.size() ? written[r].items : room.looks());
        for (int i = 15; i >= 0; --i) part.head += "0123456789abcdef"[(fp >> (4 * i)) & 0xF];
        part.head += ' ';
        part.items = "items";
        for (auto serial : room.itemSerials()) {
            part.items += ' ';
            appendNumber(part.items, serial);
        }
        part.items += '\n';
        // Step numbers grow from the oldest step to the newest, so the texts kept are found in
        // one pass beside the steps.
        auto& texts = steps_[room.number()];
        std::vector<std::pair<std::uint64_t, std::string>> now;
        now.reserve(room.undoSteps());
        std::size_t old = 0;
        for (std::size_t s = 0; s < room.undoSteps(); ++s) {
            const std::uint64_t id = room.stepId(s);
            while (old < texts.size() && texts[old].first < id) ++old;
            if (old < texts.size() && texts[old].first == id) {
                now.emplace_back(id, std::move(texts[old++].second));
            } else {
                now.emplace_back(id, std::string());
                appendStep(now.back().second, room.keptStep(s));
            }
        }
        texts = std::move(now);
        for (const auto& [id, text] : texts) {
            part.steps.push_back(&text);
            part.stepBytes += text.size();
        }
        total += part.head.size() + digits(part.count()) + 1 + part.items.size() + part.stepBytes;
    }
    // Over the bound (never near what a child makes): the oldest steps of the largest history go.
    while (total > maxBytes) {
        auto largest = std::max_element(parts.begin(), parts.end(),
                                        [](const Part& a, const Part& b) { return a.stepBytes < b.stepBytes; });
        if (largest == parts.end() || largest->count() == 0) break;
        std::size_t before = digits(largest->count());
        std::size_t n = largest->steps[largest->from++]->size();
        largest->stepBytes -= n;
        total -= n + before - digits(largest->count());
    }

    out.reserve(total);
    for (const Part& part : parts) {
        out += part.head;
        appendNumber(out, part.count());
        out += '\n';
        out += part.items;
        for (std::size_t s = part.from; s < part.steps.size(); ++s) out += *part.steps[s];
    }
    out += end;
    return out;
}

RoomHistoryFile::Reading RoomHistoryFile::decode(std::string_view text, const RoomFile::Holds& holds) {
    Reading r;
    auto problem = [&](std::size_t line, const std::string& what) {
        if (r.problem.empty()) r.problem = line ? "line " + std::to_string(line) + ": " + what : what;
    };
    const std::vector<std::string_view> lines = RoomFile::wholeLines(text);
    if (lines.empty() || lines[0].substr(0, kMagic.size()) != kMagic) {
        problem(0, text.empty() ? "empty" : "not a history file");
        return r;
    }
    if (lines[0].substr(kMagic.size()) != std::to_string(kVersion)) {
        problem(0, "version " + std::string(lines[0].substr(kMagic.size())) + ", this game reads " + std::to_string(kVersion));
        return r;
    }

    // The room being read: taken when its last step's last item is read, let go at its first fault.
    std::optional<Record> room;
    std::size_t stepsLeft = 0, tracesLeft = 0;
    bool haveItems = false, ended = false;
    std::set<int> numbers;
    auto fault = [&](std::size_t line, const std::string& what) {
        problem(line, room ? "room " + std::to_string(room->number) + ": " + what : what);
        room.reset();
    };
    auto takeIfWhole = [&] {
        if (room && haveItems && stepsLeft == 0 && tracesLeft == 0) {
            r.rooms.push_back(std::move(*room));
            room.reset();
        }
    };
    for (std::size_t i = 1; i < lines.size() && !ended; ++i) {
        const std::size_t lineNo = i + 1;
        auto w = RoomFile::words(lines[i]);
        if (w.empty()) {
            fault(lineNo, "an empty line");
        } else if (w[0] == "end" && w.size() == 1) {
            if (room) fault(lineNo, "cut short");
            ended = true;
        } else if (w[0] == "room") {
            if (room) fault(lineNo, "cut short");
            auto n = w.size() == 5 ? number<int>(w[1]) : std::nullopt;
            auto print = w.size() == 5 && w[3].size() == 16 ? number<std::uint64_t>(w[3], 16) : std::nullopt;
            auto steps = w.size() == 5 ? number<std::size_t>(w[4]) : std::nullopt;
            if (!n || !print || !steps) {
                fault(lineNo, "a room line that cannot be read");
            } else if (!numbers.insert(*n).second) {
                fault(lineNo, "room " + std::to_string(*n) + " a second time");
            } else {
                room = Record{*n, std::string(w[2]), *print, {}, {}};
                stepsLeft = *steps;
                tracesLeft = 0;
                haveItems = false;
            }
        } else if (!room) {
            // The rest of a room let go, or lines outside any room.
            problem(lineNo, "a line outside a room");
        } else if (w[0] == "items" && !haveItems) {
            for (std::size_t k = 1; k < w.size() && room; ++k) {
                auto serial = number<std::uint32_t>(w[k]);
                if (!serial || *serial == 0) fault(lineNo, "an items line that cannot be read");
                else room->items.push_back(*serial);
            }
            if (room && room->items.size() > RoomFile::kMaxItemsPerRoom) fault(lineNo, "too many items");
            haveItems = room.has_value();
            takeIfWhole();
        } else if (w[0] == "step" && haveItems && stepsLeft > 0 && tracesLeft == 0) {
            auto k = w.size() == 3 ? kind(w[1]) : std::nullopt;
            auto count = w.size() == 3 ? number<std::size_t>(w[2]) : std::nullopt;
            if (!k || !count || *count == 0 || *count > RoomFile::kMaxItemsPerRoom) {
                fault(lineNo, "a step line that cannot be read");
            } else {
                room->steps.push_back({*k, {}});
                --stepsLeft;
                tracesLeft = *count;
                takeIfWhole();
            }
        } else if ((w[0] == "on" || w[0] == "off") && tracesLeft > 0) {
            Room::KeptTrace t;
            t.present = w[0] == "on";
            auto serial = number<std::uint32_t>(w.size() > 1 ? w[1] : std::string_view());
            std::optional<ItemLook> look;
            std::string why = "an item line that cannot be read";
            if (t.present && w.size() > 2) {
                auto index = number<int>(w[2]);
                look = index && *index >= 0 && *index < kMaxIndex ? RoomFile::readLook(w, 3, why) : std::nullopt;
                if (index) t.index = *index;
            } else if (!t.present && w.size() == 3) {
                if (auto entry = number<int>(w[2])) look = ItemLook{.entry = *entry};
            }
            if (!serial || *serial == 0 || !look) {
                fault(lineNo, why);
            } else if (!holds(room->number, room->itemClass, look->entry)) {
                fault(lineNo, room->itemClass + " entry " + std::to_string(look->entry) + " is not in the library");
            } else {
                t.item = *serial;
                t.look = *look;
                room->steps.back().before.push_back(t);
                --tracesLeft;
                takeIfWhole();
            }
        } else {
            fault(lineNo, "a line out of place");
        }
    }
    if (room) fault(0, "cut short");
    else if (!ended) problem(0, "no end");
    return r;
}

}  // namespace game
