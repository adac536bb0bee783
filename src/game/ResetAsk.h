#pragma once
#include <memory>

#include "game/YesNoAsk.h"

namespace game {

class Room;

// The question the room's reset button asks before the room is emptied, in pictures as the leave
// panel asks: "yes" shows the room emptied, "no" the room kept. It covers the whole stage, so nothing
// beneath takes a press while it shows. Yes resets the room it was asked for (a step its undo takes
// back), no leaves it. The library symbol "ResetAsk" holds it.
class ResetAsk : public YesNoAsk {
public:
    static constexpr const char* kName = "resetAsk";

    // Puts the question on top of `host` for that room, unless it shows already or the room holds
    // nothing to lose. Returns the question shown, or null.
    static std::shared_ptr<ResetAsk> ask(platform::DisplayObjectContainer& host, Room& room);

    void constructed() override;

private:
    void answered(bool yes) override;
    int room_ = 0;
};

}  // namespace game
