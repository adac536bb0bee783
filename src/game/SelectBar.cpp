#include "game/SelectBar.h"

#include "game/Main.h"
#include "game/Voice.h"
#include "platform/display/MouseEvent.h"

namespace game {

void SelectBar::constructed() {
    for (int room : {1, 2}) {
        auto thumb = child<platform::MovieClip>("d" + std::to_string(room));
        if (!thumb) continue;
        thumb->gotoAndStop(1);
        thumb->buttonMode = true;
        thumb->addEventListener(platform::MouseEvent::CLICK, [this, room](platform::Event&) { choose(room); });
    }
    if (auto more = child<platform::MovieClip>("moreBtn")) {
        more->buttonMode = true;
        more->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) {
            if (auto* main = dynamic_cast<Main*>(root())) main->btnLinkHandler(dynamic_cast<platform::MouseEvent*>(&e));
        });
    }
}

void SelectBar::choose(int room) {
    Voice::clickBtnSound();
    auto chosen = child<platform::MovieClip>("d" + std::to_string(room));
    // Rooms are numbered 1 and 2, so 3 - room gives the other: 3 - 1 = 2, 3 - 2 = 1.
    auto other = child<platform::MovieClip>("d" + std::to_string(3 - room));
    if (chosen) chosen->gotoAndStop(2);
    if (other) other->gotoAndStop(1);
    // Copied: the callback may replace itself.
    auto call = room == 1 ? d1Call : d2Call;
    if (call) call();
}

}  // namespace game
