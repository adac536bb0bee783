/*
 * Draws the speaker from the shared setting and, on a click, changes the setting, the frame and
 * the background sound together.
 */
#include "game/BackSoundSpeaker.h"

#include "game/Voice.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"

namespace game {

namespace {
struct SpeakerState {
    int speakerIndex = 1;
};
}  // namespace

int& BackSoundSpeaker::speakerIndex() { return platform::Context::current().single<SpeakerState>().speakerIndex; }

void BackSoundSpeaker::constructed() {
    gotoAndStop(speakerIndex());
    buttonMode = true;
    addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { toggle(); });
}

void BackSoundSpeaker::toggle() {
    // The shown frame decides the direction: from 1 a click stores 2 and stops the sound.
    if (currentFrame() == 1) {
        speakerIndex() = 2;
        gotoAndStop(2);
        Voice::stopBackSound();
    } else {
        speakerIndex() = 1;
        Voice::startBackSound();
        gotoAndStop(1);
    }
}

}  // namespace game
