#pragma once
#include <memory>
#include <string>

namespace platform {
class Sound;
class SoundChannel;
}  // namespace platform

namespace game {

// The game's one piece of background music, its short effects and the click-sound hook of its
// buttons. Class-wide: the state lives in the application context.
class Voice {
public:
    // Starts the music from its beginning, repeated 1000 times. An earlier playback keeps playing.
    static void startBackSound();
    static void stopBackSound();
    // The buttons' click-sound hook; the game has no click sound, so it plays nothing.
    static void clickBtnSound() {}
    // A short library sound answering what the child just did ("Poof", "Shutter"), once; none while
    // the speaker is off.
    static void playEffect(const std::string& name);

    static std::shared_ptr<platform::Sound> backVoice();
    static std::shared_ptr<platform::SoundChannel> backVoiceCH();
};

}  // namespace game
