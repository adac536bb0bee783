#include "game/Voice.h"

#include <map>

#include "game/BackSoundSpeaker.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/media/Sound.h"

namespace game {

namespace {
struct VoiceState {
    std::shared_ptr<platform::Sound> backVoice;
    std::shared_ptr<platform::SoundChannel> backVoiceCH;
    std::map<std::string, std::shared_ptr<platform::Sound>> effects;
};
VoiceState& state() { return platform::Context::current().single<VoiceState>(); }
}  // namespace

void Voice::startBackSound() {
    auto& s = state();
    // A failed lookup leaves the pointer null, so the next start tries the library again; a loaded
    // sound is reused.
    if (!s.backVoice) s.backVoice = platform::Sound::fromLibrary("BackVoice");
    if (!s.backVoice) {
        platform::log("[Voice] no library sound BackVoice");
        return;
    }
    s.backVoiceCH = s.backVoice->play(0, 1000);
}

void Voice::stopBackSound() {
    if (auto& ch = state().backVoiceCH) ch->stop();
}

void Voice::playEffect(const std::string& name) {
    if (BackSoundSpeaker::speakerIndex() != 1) return;
    auto& sound = state().effects[name];
    if (!sound) sound = platform::Sound::fromLibrary(name);
    if (!sound) {
        platform::log("[Voice] no library sound " + name);
        return;
    }
    sound->play();
}

std::shared_ptr<platform::Sound> Voice::backVoice() { return state().backVoice; }
std::shared_ptr<platform::SoundChannel> Voice::backVoiceCH() { return state().backVoiceCH; }

}  // namespace game
