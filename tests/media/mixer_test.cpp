#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/media/Sound.h"

using namespace platform;

namespace {
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frames until `done` holds, on wall time since the mixer plays in real time (at most 10 s).
template <class F>
bool framesUntil(Context& ctx, F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        ctx.runtime().advanceFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
}  // namespace

// The SDL2_mixer output on SDL's silent "dummy" device, which consumes samples as a device would.
class MixerOutput : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer_ = AudioBackend::makeMixer();
        if (!mixer_) GTEST_SKIP() << "no SDL audio driver";
        AudioBackend::install(mixer_);
    }
    void TearDown() override {
        if (mixer_) AudioBackend::install(nullptr);
    }
    Context ctx_;
    std::shared_ptr<AudioBackend> mixer_;
};

TEST_F(MixerOutput, PlaysLibrarySoundsToTheirEnd) {
    auto ogg = fileBytes(std::string(COSY_SOURCE_DIR) + "/assets/sounds/back_voice.ogg");
    auto voice = Sound::fromBytes(ogg, "BackVoice");
    ASSERT_TRUE(voice);
    EXPECT_GT(voice->lengthMs(), 1000);
    EXPECT_FALSE(Sound::fromBytes(std::vector<unsigned char>(500, 7)));

    // Started near its end and repeated once: the tail, then the whole sound would follow; stopped
    // during the tail, it never completes.
    auto stopped = voice->play(voice->lengthMs() - 200, 1);
    ASSERT_TRUE(stopped);
    int stoppedDone = 0;
    stopped->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++stoppedDone; });
    // Started 150 ms before the end, without repeats: completes once the tail has played.
    auto tail = voice->play(voice->lengthMs() - 150, 0);
    ASSERT_TRUE(tail);
    int tailDone = 0;
    tail->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++tailDone; });
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    ASSERT_TRUE(framesUntil(ctx_, [&] { return tailDone > 0; }));
    EXPECT_FALSE(tail->playing());
    EXPECT_EQ(tailDone, 1);
    EXPECT_EQ(stoppedDone, 0);

    // Every channel in use: play answers nullptr instead of cutting another sound off.
    std::vector<std::shared_ptr<SoundChannel>> all;
    while (auto ch = voice->play(0, 5)) {
        all.push_back(ch);
        ASSERT_LT(all.size(), 100u);
    }
    EXPECT_GE(all.size(), 8u);
    SoundMixer::stopAll();
    for (auto& ch : all) EXPECT_FALSE(ch->playing());
    EXPECT_TRUE(voice->play());
}

// Without the mixer library (missing, or another library in its place) the output does not open,
// the log says why, and sounds keep their time on the silent backend: the game plays on, silent.
TEST(MixerLibrary, MissingLeavesSoundsSilentWithAMessage) {
    struct Case {
        const char* library;
        const char* why;
    } cases[] = {{"libcosy-no-such-mixer.so.0", "libcosy-no-such-mixer.so.0"}, {"libm.so.6", "no Mix_Init"}};
    auto ogg = fileBytes(std::string(COSY_SOURCE_DIR) + "/assets/sounds/back_voice.ogg");
    for (const Case& c : cases) {
        Context ctx;
        LogCapture log;
        EXPECT_FALSE(AudioBackend::makeMixer(c.library)) << c.library;
        EXPECT_TRUE(log.contains("no sound: the mixer library")) << c.library;
        EXPECT_TRUE(log.contains(c.why)) << c.library;
        auto voice = Sound::fromBytes(ogg, "BackVoice");
        ASSERT_TRUE(voice);
        auto channel = voice->play(voice->lengthMs() - 100);
        ASSERT_TRUE(channel);
        int done = 0;
        channel->addEventListener(SoundChannel::SOUND_COMPLETE, [&](Event&) { ++done; });
        for (int i = 0; i < 30 && !done; ++i) ctx.runFrames();
        EXPECT_EQ(done, 1) << c.library;
    }
}
