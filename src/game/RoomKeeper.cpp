#include "game/RoomKeeper.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "game/BasicMC.h"
#include "game/Room.h"
#include "game/RoomFile.h"
#include "game/RoomHistoryFile.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace game {

namespace {
std::string itemsCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); }

// What both files' readers ask: whether that room's library holds the entry of its item class.
bool roomHolds(int number, const std::string& itemClass, int entry) {
    auto* room = Room::numbered(number);
    return room && room->itemClass() == itemClass && room->holdsEntry(entry);
}

// The file's bytes, or nothing with why: larger than `max` (not read at all) or unreadable.
std::optional<platform::Bytes> readAtMost(const std::filesystem::path& path, std::size_t max, std::string& why) {
    if (auto size = platform::fileSize(path); size && *size > max) {
        why = "larger than " + std::to_string(max) + " bytes, not read";
        return std::nullopt;
    }
    auto bytes = platform::readFile(path, max);
    if (!bytes) why = "cannot be read";
    return bytes;
}

// An item held as the app is left stays where the finger had it, its move so far one step: else
// the rooms written would hold the item where it was before the drag (or, written as it is drawn,
// a place no step of the history leads back from).
void letGoOfItem() {
    if (auto& mc = BasicMC::mc()) mc->letGo();
}
}  // namespace

RoomKeeper::RoomKeeper() : runtime_(&platform::Runtime::current()) {
    hook_ = runtime_->addFrameHook([this] { frame(); });
    auto& app = platform::Context::current().app();
    onDeactivate_ = app.addEventListener(platform::Event::DEACTIVATE, [this](platform::Event&) {
        letGoOfItem();
        saveNow();
    });
    onExiting_ = app.addEventListener(platform::Event::EXITING, [this](platform::Event&) {
        letGoOfItem();
        saveNow();
        finish();
    });
}

RoomKeeper::~RoomKeeper() {
    if (platform::Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
    if (platform::Context::exists()) {
        auto& app = platform::Context::current().app();
        app.removeEventListener(onDeactivate_);
        app.removeEventListener(onExiting_);
    }
    platform::settleWrites();
}

std::uint64_t RoomKeeper::revision() const {
    // Each room's revision only grows, so their sum changes with every change of either.
    std::uint64_t sum = 0;
    for (auto* room : Room::all()) sum += room->revision();
    return sum;
}

void RoomKeeper::load() {
    loaded_ = true;
    path_ = RoomFile::path();
    historyPath_ = RoomHistoryFile::path();
    for (auto* room : Room::all()) room->restore({});
    written_ = revision();
    if (!path_) {
        blocked_ = true;
        platform::log("[Rooms] no storage for the rooms: they are not kept in this run");
        return;
    }
    if (!platform::fileExists(*path_)) {
        loadHistory(true);
        return;
    }

    const std::string name = RoomFile::kFileName;
    auto setAside = [&](const std::string& why) {
        auto aside = platform::setAside(*path_, RoomFile::kSetAsideCopies);
        if (!aside) {
            blocked_ = true;
            platform::log("[Rooms] " + name + ": " + why + "; it could not be set aside, so it is not written over in this run");
            return;
        }
        platform::log("[Rooms] " + name + ": " + why + "; the file is kept as " + aside->filename().string());
    };
    std::string unread;
    auto bytes = readAtMost(*path_, RoomFile::kMaxBytes, unread);
    if (!bytes) {
        setAside(unread);
        return;
    }
    auto reading = RoomFile::decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                    roomHolds);
    std::size_t back = 0;
    for (const auto& record : reading.rooms)
        if (auto* room = Room::numbered(record.number)) back += room->restore(record.items);
    // A rooms' file that is not whole says so itself; the histories that do not follow it go unsaid.
    loadHistory(reading.whole());
    written_ = revision();
    if (reading.whole()) return;
    setAside(reading.problem + "; " + itemsCount(back) + " back, " + itemsCount(reading.skipped) + " skipped");
    // What came back is written anew in its place (nothing at all needs no file).
    if (back > 0) written_.reset();
}

void RoomKeeper::loadHistory(bool tell) {
    if (!historyPath_ || !platform::fileExists(*historyPath_)) return;
    const std::string name = RoomHistoryFile::kFileName;
    std::string problem;
    RoomHistoryFile::Reading reading;
    auto bytes = readAtMost(*historyPath_, RoomHistoryFile::kMaxBytes, problem);
    if (bytes) {
        reading = RoomHistoryFile::decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                          roomHolds);
        problem = reading.problem;
    }
    std::string fresh;
    for (auto* room : Room::all()) {
        auto record = std::find_if(reading.rooms.begin(), reading.rooms.end(), [&](const auto& r) { return r.number == room->number(); });
        std::string why;
        if (record == reading.rooms.end()) {
            if (room->looks().empty()) continue;  // nothing to take back, nothing lost
            why = "none read";
        } else if (record->itemClass != room->itemClass()) {
            why = "of " + record->itemClass;
        } else if (record->fingerprint != RoomHistoryFile::fingerprint(room->looks())) {
            why = "it follows other items than " + std::string(RoomFile::kFileName) + " holds";
        } else if (room->restoreHistory(record->items, record->steps, why)) {
            continue;
        }
        fresh += (fresh.empty() ? "" : "; ") + ("room " + std::to_string(room->number()) + ": " + why);
    }
    // The file is written anew at the next change; nothing of it is set aside: the rooms are whole.
    if (tell && (!problem.empty() || !fresh.empty()))
        platform::log("[Rooms] " + name + ": " + (problem.empty() ? "" : problem + "; ") + "undo starts afresh" +
                      (fresh.empty() ? "" : " (" + fresh + ")"));
}

void RoomKeeper::saveNow() {
    if (!loaded_ || blocked_ || !path_) return;
    takeOutcomes();
    auto now = revision();
    if (written_ == now || queued_ == now) return;
    auto rooms = Room::all();
    std::vector<RoomFile::RoomRecord> records;
    for (auto* room : rooms) records.push_back({room->number(), room->itemClass(), room->looks()});
    std::string text = rooms_.text(records);
    std::string history = history_.text(rooms, records);
    // The history first, so that the rooms' file never runs ahead of it: should the game end
    // between the two writes, the next start finds the rooms of the write before (a reset not yet
    // in them), and a history that does not follow them, let go.
    ++outcomes_->awaited;
    auto both = std::make_shared<std::pair<int, bool>>(2, true);
    auto done = [outcomes = outcomes_, now, both](bool ok) {
        both->second = both->second && ok;
        if (--both->first > 0) return;
        --outcomes->awaited;
        outcomes->heard.push_back({now, both->second});
    };
    if (historyPath_) platform::writeFileSoon(*historyPath_, platform::Bytes(history.begin(), history.end()), done);
    else done(true);
    platform::writeFileSoon(*path_, platform::Bytes(text.begin(), text.end()), done);
    queued_ = now;
    ++writes_;
    lastQueuedMs_ = runtime_->getTimer();
}

void RoomKeeper::finish() {
    platform::settleWrites();
    takeOutcomes();
}

void RoomKeeper::takeOutcomes() {
    for (auto& o : std::exchange(outcomes_->heard, {})) {
        if (o.ok) written_ = o.revision;
        // A failed write (logged by the storage) is tried again at the next turn.
        else if (queued_ == o.revision) queued_.reset();
    }
}

void RoomKeeper::frame() {
    if (!loaded_ || blocked_) return;
    takeOutcomes();
    if (revision() == written_ || outcomes_->awaited > 0) return;
    if (runtime_->getTimer() - lastQueuedMs_ < kWriteEveryMs) return;
    saveNow();
}

}  // namespace game
