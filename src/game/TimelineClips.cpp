#include "game/TimelineClips.h"

#include "game/Main.h"
#include "game/neighbours/ConsentGate.h"
#include "platform/core/Runtime.h"
#include "platform/display/MouseEvent.h"

namespace game {

void TitleClip::constructed() {
    stop();
    if (auto play = child<platform::MovieClip>("playBtn")) {
        play->buttonMode = true;
        play->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) {
            // Without an interstitial, leaving the title takes this clip off the timeline at once,
            // while the click still bubbles through it: keep it alive until the next frame.
            platform::Runtime::current().post([keep = shared_from_this()] {});
            if (auto* main = dynamic_cast<Main*>(root())) main->goTwoEvt();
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
