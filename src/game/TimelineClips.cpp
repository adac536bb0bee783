#include "game/TimelineClips.h"

#include "game/Main.h"
#include "game/ConsentGate.h"
#include "platform/display/MouseEvent.h"

namespace game {

void TitleClip::constructed() {
    stop();
    if (auto play = child<platform::MovieClip>("playBtn")) {
        play->buttonMode = true;
        play->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) {
            if (auto* main = dynamic_cast<Main*>(root())) main->goTwoEvt();
        });
    }
    if (auto more = child<platform::MovieClip>("moreBtn")) {
        more->buttonMode = true;
        more->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) {
            if (auto* main = dynamic_cast<Main*>(root())) main->btnLinkHandler(dynamic_cast<platform::MouseEvent*>(&e));
        });
    }
}

void PrivacyTxtMc::constructed() { ConsentGate::addConfigBtn(*this); }

void TransitionClip::constructed() {
    stop();
    addFrameScript(28, [](MovieClip& mc) { mc.dispatchEvent(TRANSITION_MIDDLE, true); });
    addFrameScript(34, [](MovieClip& mc) {
        mc.stop();
        mc.dispatchEvent(TRANSITION_COMPLETE, true);
    });
}

}  // namespace game
