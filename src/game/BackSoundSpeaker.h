#pragma once
#include "platform/display/MovieClip.h"

namespace game {

// The speaker toggle on the game screens: frame 1 sound on, frame 2 sound off. The setting is
// class-wide, so every new speaker shows it; it is not stored between runs.
class BackSoundSpeaker : public platform::MovieClip {
public:
    // 1 = sound on, 2 = sound off.
    static int& speakerIndex();

    void constructed() override;
    void toggle();
};

}  // namespace game
