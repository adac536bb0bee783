#include "game/ResetAsk.h"

#include "game/Room.h"
#include "game/Voice.h"

namespace game {

std::shared_ptr<ResetAsk> ResetAsk::ask(platform::DisplayObjectContainer& host, Room& room) {
    if (room.looks().empty()) return nullptr;
    auto question = show<ResetAsk>(host, "ResetAsk");
    if (question) question->room_ = room.number();
    return question;
}

void ResetAsk::constructed() {
    buttonMode = false;
    listenForAnswers("ResetAsk");
}

void ResetAsk::answered(bool yes) {
    Voice::clickBtnSound();
    if (yes)
        if (auto* room = Room::numbered(room_)) room->reset();
}

}  // namespace game
