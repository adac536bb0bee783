#include "game/YesNoAsk.h"

#include "platform/display/MouseEvent.h"
#include "platform/tween/Tween.h"

namespace game {

void YesNoAsk::fadeIn() {
    setAlpha(0);
    platform::TweenVars v;
    v.alpha = 1;
    platform::Tween::to(shared_from_this(), kFadeInSeconds, v);
}

void YesNoAsk::listenForAnswers(const std::string& symbol) {
    for (bool yes : {true, false}) {
        auto button = child<platform::DisplayObjectContainer>(yes ? "yes" : "no");
        if (!button) throw platform::LibraryError(symbol + " needs yes and no");
        button->buttonMode = true;
        std::weak_ptr<YesNoAsk> weak = std::static_pointer_cast<YesNoAsk>(shared_from_this());
        button->addEventListener(platform::MouseEvent::CLICK, [weak, yes](platform::Event&) {
            if (auto self = weak.lock()) self->answer(yes);
        });
    }
}

void YesNoAsk::answer(bool yes) {
    auto keep = shared_from_this();
    auto* host = parent();
    if (!host) return;  // answered already
    host->removeChild(this);
    answered(yes);
}

}  // namespace game
