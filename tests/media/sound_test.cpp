/*
 * Plays silent sounds without an audio device, on a virtual clock. WAV bytes built in memory
 * become a Sound, its channels play while the tests run frames, and listeners record how often and
 * when each playback completes. A Context comes first in each test, since playback time passes
 * only as its frames run. Completion, stopping, release of the sound and refusal of bad bytes are
 * checked this way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/media/Sound.h"

using namespace platform;

namespace {
// A mono 16-bit PCM WAV file of `ms` milliseconds at 8 kHz.
std::vector<unsigned char> wav(int ms) {
    // 8 kHz gives 8 samples per millisecond: wav(500) holds 4000 samples, so 8000 bytes of data.
    int samples = 8 * ms;
    std::uint32_t data = samples * 2;
    std::vector<unsigned char> out;
    auto put = [&](const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    };
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    // The RIFF size leaves out its own 8 leading bytes, hence 36 rather than the full 44-byte
    // header. Integers are copied in host byte order, so the header is right only on a
    // little-endian machine.
    put("RIFF", 4), u32(36 + data), put("WAVE", 4);
    put("fmt ", 4), u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    put("data", 4), u32(data);
    out.resize(out.size() + data, 0);
    return out;
}

// Runs frames of the context's virtual clock for `ms` milliseconds.
void run(Context& ctx, double ms) {
    // The loop stops at the first step at or past the target, so a run may overshoot slightly.
    double end = ctx.clock().nowMs() + ms;
    while (ctx.clock().nowMs() < end) ctx.runFrames();
}

struct Completions {
    int count = 0;
    // Stays -1 until a completion arrives.
    double atMs = -1;
};
// The listener keeps references to `c` and `ctx`, so both must live as long as events can arrive.
void listen(SoundChannel& ch, Completions& c, Context& ctx) {
    ch.addEventListener(SoundChannel::SOUND_COMPLETE, [&c, &ctx](Event&) {
        ++c.count;
        c.atMs = ctx.clock().nowMs();
    });
}
}  // namespace

// Headless, a playback lasts as long as on a device: the rest of the first pass plus the repeats.
TEST(SilentSound, CompletesAfterTheRemainingLengthAndRepeats) {
    struct Case {
        double startMs;
        int loops;
        // The rest of the first pass plus 500 ms per repeat: start 200 with one repeat gives 300 +
        // 500 = 800. A start past the end, 900, adds nothing, leaving just the repeat's 500.
        double endsAtMs;
    } cases[] = {{0, 0, 500}, {0, 2, 1500}, {200, 0, 300}, {200, 1, 800}, {900, 1, 500}};
    for (auto c : cases) {
        Context ctx;
        auto sound = Sound::fromBytes(wav(500), "beep");
        ASSERT_TRUE(sound);
        EXPECT_NEAR(sound->lengthMs(), 500, 0.01);
        auto ch = sound->play(c.startMs, c.loops);
        ASSERT_TRUE(ch);
        Completions done;
        listen(*ch, done, ctx);
        // Stops 40 ms short of the expected end, then goes 40 ms beyond it, so both an early and a
        // late completion fail.
        run(ctx, c.endsAtMs - 40);
        EXPECT_TRUE(ch->playing()) << c.startMs << "/" << c.loops;
        run(ctx, 80);
        EXPECT_FALSE(ch->playing());
        EXPECT_EQ(done.count, 1) << c.startMs << "/" << c.loops;
        EXPECT_NEAR(done.atMs, c.endsAtMs, ctx.runtime().frameIntervalMs());
    }
}

TEST(SilentSound, StopAndStopAllEndWithoutCompletion) {
    Context ctx;
    auto sound = Sound::fromBytes(wav(300));
    auto a = sound->play(), b = sound->play(), c = sound->play();
    Completions da, db, dc;
    listen(*a, da, ctx), listen(*b, db, ctx), listen(*c, dc, ctx);
    a->stop();
    EXPECT_FALSE(a->playing());
    EXPECT_TRUE(b->playing());
    c.reset();  // a dropped channel keeps playing until stopAll
    SoundMixer::stopAll();
    EXPECT_FALSE(b->playing());
    // Well past the 300 ms length, so a completion still pending would show up.
    run(ctx, 1000);
    EXPECT_EQ(da.count + db.count + dc.count, 0);
    // The sound still plays afterwards, and its playbacks complete again.
    auto d = sound->play();
    Completions dd;
    listen(*d, dd, ctx);
    run(ctx, 400);
    EXPECT_EQ(dd.count, 1);
}

TEST(SilentSound, ReleasedSoundEndsItsPlaybacks) {
    Context ctx;
    auto sound = Sound::fromBytes(wav(300));
    auto ch = sound->play(0, 5);
    Completions done;
    listen(*ch, done, ctx);
    // The channel is still held here, yet it ends with its sound. Six passes would last 1800 ms,
    // so the 3000 ms below would reveal a late completion.
    sound.reset();
    EXPECT_FALSE(ch->playing());
    run(ctx, 3000);
    EXPECT_EQ(done.count, 0);
}

TEST(Sound, LibrarySoundAndBadBytes) {
    Context ctx;
    Library::current().load(std::string(COSY_SOURCE_DIR) + "/assets");
    auto voice = Sound::fromLibrary("BackVoice");
    ASSERT_TRUE(voice);
    EXPECT_GT(voice->lengthMs(), 1000);
    EXPECT_EQ(voice->name(), "BackVoice");
    EXPECT_FALSE(Sound::fromLibrary("NoSuchSound"));

    std::ifstream in(std::string(COSY_SOURCE_DIR) + "/assets/sounds/back_voice.ogg", std::ios::binary);
    std::vector<unsigned char> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto truncatedWav = wav(100);
    // 30 bytes end inside the format chunk, before any sample data.
    truncatedWav.resize(30);
    auto brokenOgg = ogg;
    brokenOgg.resize(60);
    for (const auto& bytes : {std::vector<unsigned char>{}, std::vector<unsigned char>{'O', 'g', 'g', 'S'},
                              truncatedWav, brokenOgg, std::vector<unsigned char>(1000, 0xAB)})
        EXPECT_FALSE(Sound::fromBytes(bytes)) << bytes.size();
}
