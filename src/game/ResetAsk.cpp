#include "game/ResetAsk.h"

#include "game/BasicMC.h"
#include "game/Room.h"
#include "game/Voice.h"
#include "platform/assets/Library.h"
#include "platform/display/MouseEvent.h"
#include "platform/tween/Tween.h"

namespace game {

std::shared_ptr<ResetAsk> ResetAsk::ask(platform::DisplayObjectContainer& host, Room& room) {
    if (host.getChildByName(kName) || room.looks().empty()) return nullptr;
    // Whatever a finger holds stays where it is: the question takes the whole screen.
    if (auto& mc = BasicMC::mc()) mc->letGo();
    auto question = platform::Library::current().createAs<ResetAsk>("ResetAsk");
    if (!question) throw platform::LibraryError("ResetAsk must be the reset's question");
    question->name = kName;
    question->room_ = room.number();
    host.addChild(question);
    question->setAlpha(0);
    platform::TweenVars v;
    v.alpha = 1;
    platform::Tween::to(question, 0.2, v);
    return question;
}

void ResetAsk::constructed() {
    buttonMode = false;
    for (bool yes : {true, false}) {
        auto button = child<platform::DisplayObjectContainer>(yes ? "yes" : "no");
        if (!button) throw platform::LibraryError("ResetAsk needs yes and no");
        button->buttonMode = true;
        std::weak_ptr<ResetAsk> weak = std::static_pointer_cast<ResetAsk>(shared_from_this());
        button->addEventListener(platform::MouseEvent::CLICK, [weak, yes](platform::Event&) {
            if (auto self = weak.lock()) self->answer(yes);
        });
    }
}

void ResetAsk::answer(bool yes) {
    auto keep = shared_from_this();
    auto* host = parent();
    if (!host) return;  // answered already
    Voice::clickBtnSound();
    host->removeChild(this);
    if (yes)
        if (auto* room = Room::numbered(room_)) room->reset();
}

}  // namespace game
