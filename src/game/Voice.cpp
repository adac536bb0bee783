/*
 * Loads the background music on first use and keeps the sound and its latest channel in
 * per-context state, which the static methods share.
 */
#include "game/Voice.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/media/Sound.h"

namespace game {

namespace {
struct VoiceState {
    std::shared_ptr<platform::Sound> backVoice;
    std::shared_ptr<platform::SoundChannel> backVoiceCH;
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

std::shared_ptr<platform::Sound> Voice::backVoice() { return state().backVoice; }
std::shared_ptr<platform::SoundChannel> Voice::backVoiceCH() { return state().backVoiceCH; }

}  // namespace game
