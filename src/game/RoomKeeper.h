#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "game/RoomFile.h"
#include "game/RoomHistoryFile.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"

namespace game {

// Keeps the rooms across starts. At game start it fills every room from the rooms' file
// (RoomFile); from then on it writes the file through the storage's writing thread
// (platform::writeFileSoon), so that no frame waits for the disk, at most once a second while the
// rooms change, and at once when the app goes to the background or quits (waiting for the write
// then).
//
// A file that cannot be read whole gives back what it can; the rest is named in one log line
// ("[Rooms] ...") and the file is set aside (RoomFile::kSetAsideCopies are kept) before anything is
// written in its place. A file that can be neither read nor set aside is never written over in
// that run.
//
// Each room's undo history goes with it (RoomHistoryFile), written just before the rooms' file and
// taken back at the start where it follows the rooms read; where it does not, undo starts afresh
// and the rooms are as their file holds them.
class RoomKeeper {
public:
    static constexpr double kWriteEveryMs = 1000;

    // Listens to the app and the frames of the current context.
    RoomKeeper();
    // Waits for a write under way.
    ~RoomKeeper();
    RoomKeeper(const RoomKeeper&) = delete;
    RoomKeeper& operator=(const RoomKeeper&) = delete;

    // Fills every room from the file, and its history from the history's file where that follows
    // it (else it has none); nothing is written before.
    void load();
    // Queues the file now when the rooms changed since it was last queued.
    void saveNow();
    // Waits for the writes queued.
    void finish();

    bool loaded() const { return loaded_; }
    // Writes queued in this run.
    std::size_t writesQueued() const { return writes_; }
    // The file may not be written in this run (it could be neither read nor set aside).
    bool blocked() const { return blocked_; }

private:
    void frame();
    void takeOutcomes();
    // Gives each room the undo history kept with it, where it follows the room read; `tell`: log
    // what was not taken.
    void loadHistory(bool tell);
    std::uint64_t revision() const;

    // How the writes went, heard in the frames after them (it outlives the keeper, for a write
    // heard once it is gone); `awaited` counts the writes not heard yet.
    struct Outcomes {
        struct Outcome {
            std::uint64_t revision;
            bool ok;
        };
        std::vector<Outcome> heard;
        int awaited = 0;
    };
    std::shared_ptr<Outcomes> outcomes_ = std::make_shared<Outcomes>();
    std::optional<std::filesystem::path> path_, historyPath_;
    RoomFile::Writer rooms_;
    RoomHistoryFile::Writer history_;
    bool loaded_ = false, blocked_ = false;
    // The rooms' revision written last, and queued last.
    std::optional<std::uint64_t> written_, queued_;
    double lastQueuedMs_ = -1e18;
    std::size_t writes_ = 0;
    platform::Runtime* runtime_ = nullptr;
    platform::Runtime::HookId hook_ = 0;
    platform::ListenerId onDeactivate_ = 0, onExiting_ = 0;
};

}  // namespace game
