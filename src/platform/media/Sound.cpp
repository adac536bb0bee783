/*
 * Loads sounds, starts playbacks on the audio backend of the current context and tells channels
 * when a playback is over. A Sound shares ownership of its backend, while channel and backend
 * refer to each other weakly, linked by the playback id in `channels_`. An id of -1 marks a
 * channel whose playback has ended or been stopped. Until another backend is installed,
 * SilentBackend works out a file's length and lets a runtime timer stand for the playing.
 */
#include "platform/media/Sound.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Runtime.h"
#include "platform/storage/Files.h"

namespace platform {

// ---- sounds and channels ------------------------------------------------------------------------

std::shared_ptr<Sound> Sound::fromLibrary(const std::string& name) {
    if (!Context::exists()) return nullptr;
    std::optional<Bytes> bytes = readFile(Library::current().soundPath(name));
    return bytes ? fromBytes(*bytes, name) : nullptr;
}

std::shared_ptr<Sound> Sound::fromBytes(const std::vector<unsigned char>& bytes, const std::string& name) {
    auto backend = AudioBackend::currentShared();
    double length = 0;
    void* handle = backend->load(bytes, length);
    // No Sound is made without a handle, so its destructor has something to release.
    if (!handle) return nullptr;
    return std::make_shared<Sound>(backend, handle, length, name);
}

Sound::Sound(std::shared_ptr<AudioBackend> backend, void* handle, double lengthMs, std::string name)
    : backend_(std::move(backend)), handle_(handle), lengthMs_(lengthMs), name_(std::move(name)) {}

// Releasing also stops the playbacks of this sound, so the Sound has to be kept for as long as it
// should be heard. The shared pointer makes sure the handle goes back to the backend that loaded
// it, even after another was installed.
Sound::~Sound() { backend_->release(handle_); }

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops) {
    // A start beyond the end becomes the end, and negative loops count as none.
    int id = backend_->play(handle_, lengthMs_, std::clamp(startMs, 0.0, lengthMs_), std::max(0, loops));
    if (id < 0) return nullptr;
    auto channel = std::make_shared<SoundChannel>(id, backend_);
    // The link exists only from here on. An end reported from inside play() would find no channel,
    // and its event would be lost.
    backend_->track(id, channel);
    return channel;
}

SoundChannel::~SoundChannel() {
    // Removes just the link; the playback goes on. The backend may already be gone, hence the
    // lock.
    if (auto b = backend_.lock(); b && id_ >= 0) b->untrack(id_);
}

void SoundChannel::stop() {
    if (id_ < 0) return;
    int id = id_;
    // The id is cleared and the link removed before the backend stops, so a backend that reports
    // an end from within stop() finds no channel and no event is sent. A second stop() returns at
    // once.
    id_ = -1;
    if (auto b = backend_.lock()) {
        b->untrack(id);
        b->stop(id);
    }
}

void SoundMixer::stopAll() {
    auto& b = AudioBackend::current();
    // Channels are unlinked and marked before the backend stops anything, for the same reason as
    // in SoundChannel::stop().
    auto channels = std::move(b.channels_);
    b.channels_.clear();
    for (auto& [id, weak] : channels)
        if (auto ch = weak.lock()) ch->id_ = -1;
    b.stopAll();
}

void AudioBackend::ended(int id) {
    auto it = channels_.find(id);
    if (it == channels_.end()) return;
    // The strong pointer keeps the channel alive while its listeners run, even if one of them
    // drops the last other reference. The link and id are cleared first, so a listener sees
    // playing() as false and may start new sounds.
    auto ch = it->second.lock();
    channels_.erase(it);
    if (!ch) return;
    ch->id_ = -1;
    Event e(SoundChannel::SOUND_COMPLETE);
    ch->dispatchEvent(e);
}

void AudioBackend::dropped(int id) {
    auto it = channels_.find(id);
    if (it == channels_.end()) return;
    if (auto ch = it->second.lock()) ch->id_ = -1;
    channels_.erase(it);
}

// ---- the backend of a context -------------------------------------------------------------------

namespace {
struct BackendSlot {
    std::shared_ptr<AudioBackend> backend;
};
}  // namespace

std::shared_ptr<AudioBackend> AudioBackend::currentShared() {
    if (!Context::exists()) {
        // Without a context one silent backend serves the whole process.
        static auto fallback = makeSilent();
        return fallback;
    }
    auto& slot = Context::current().single<BackendSlot>();
    if (!slot.backend) slot.backend = makeSilent();
    return slot.backend;
}

AudioBackend& AudioBackend::current() { return *currentShared(); }

// Null brings back silence. Sounds already loaded stay with the backend they hold.
void AudioBackend::install(std::shared_ptr<AudioBackend> backend) {
    if (!backend) backend = makeSilent();
    Context::current().single<BackendSlot>().backend = std::move(backend);
}

// ---- silent output ------------------------------------------------------------------------------

namespace {

// A read position over bytes owned by the caller. memRead and memSeek keep `pos` within `size`,
// which the subtraction in memRead relies on.
struct MemoryFile {
    const unsigned char* data;
    std::size_t size, pos = 0;
};

std::size_t memRead(void* ptr, std::size_t size, std::size_t n, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    if (size == 0) return 0;
    // Whole items only, as with fread: with 10 bytes left and items of 4, two are read and 2 bytes
    // remain.
    std::size_t count = std::min(n, (f->size - f->pos) / size);
    std::memcpy(ptr, f->data + f->pos, count * size);
    f->pos += count * size;
    return count;
}
int memSeek(void* src, ogg_int64_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->pos) : ogg_int64_t(f->size);
    ogg_int64_t to = base + off;
    // The position just past the last byte is allowed, since vorbisfile seeks to the end to learn
    // the size. A refused seek leaves `pos` alone.
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->pos = std::size_t(to);
    return 0;
}
long memTell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }

// Duration of an Ogg Vorbis stream, or a negative value when it is not one.
double oggLengthMs(const std::vector<unsigned char>& bytes) {
    MemoryFile f{bytes.data(), bytes.size()};
    OggVorbis_File vf;
    // There is no close callback because the bytes belong to the caller.
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    if (ov_open_callbacks(&f, &vf, nullptr, 0, cb) != 0) return -1;
    // -1 asks for the whole stream, with all its chained parts.
    double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return seconds < 0 ? -1 : seconds * 1000;
}

// Duration of a WAV file, or a negative value when it is not one.
double wavLengthMs(const std::vector<unsigned char>& bytes) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 lets SDL close `rw`, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) return -1;
    SDL_FreeWAV(buf);
    // For 16-bit stereo a frame is 2 * 2 = 4 bytes, so 176400 bytes at 44100 Hz last 1000 ms.
    double frameBytes = double(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) return -1;
    return len / frameBytes / wav.freq * 1000;
}

// Plays nothing, but every playback lasts as long as on a device, timed on the run clock, so
// headless runs and tests see the same completions.
class SilentBackend : public AudioBackend {
public:
    // Cancels the timers still pending. A Sound holds its backend, so its clip has been released
    // before this runs.
    ~SilentBackend() override { stopAll(); }

    void* load(const std::vector<unsigned char>& bytes, double& lengthMs) override {
        // The readers above pass the size on as int and long.
        if (bytes.size() > INT32_MAX) return nullptr;
        double ms = -1;
        if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) ms = oggLengthMs(bytes);
        else if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0) ms = wavLengthMs(bytes);
        if (ms < 0) return nullptr;
        lengthMs = ms;
        return new Clip{ms};
    }

    void release(void* handle) override {
        auto* clip = static_cast<Clip*>(handle);
        // Ids are collected first because stop() erases from the map being walked. The clip is
        // deleted last, when no playback refers to it.
        std::vector<int> ids;
        for (auto& [id, p] : playbacks_)
            if (p.clip == clip) ids.push_back(id);
        for (int id : ids) {
            stop(id);
            dropped(id);
        }
        delete clip;
    }

    int play(void* handle, double lengthMs, double startMs, int loops) override {
        // Without a runtime there is no clock to time the end, so the playback is refused.
        if (!Runtime::exists()) return -1;
        auto& rt = Runtime::current();
        int id = nextId_++;
        // The first pass runs from startMs and the repeats in full: 1000 ms from 400 with 2 loops
        // gives 600 + 2000 = 2600.
        double duration = std::max(0.0, lengthMs - startMs) + lengthMs * loops;
        // A weak pointer, so a pending timer neither keeps the backend alive nor calls into one
        // that is gone.
        std::weak_ptr<AudioBackend> self = shared_from_this();
        auto timer = rt.setTimeout(
            [self, id] {
                if (auto b = self.lock()) static_cast<SilentBackend&>(*b).finish(id);
            },
            duration);
        playbacks_[id] = {static_cast<Clip*>(handle), &rt, timer};
        return id;
    }

    void stop(int id) override {
        auto it = playbacks_.find(id);
        if (it == playbacks_.end()) return;
        // The runtime may have ended before the backend, so the stored pointer is checked before
        // use.
        if (Runtime::alive(it->second.runtime)) it->second.runtime->clearTimeout(it->second.timer);
        playbacks_.erase(it);
    }

    void stopAll() override {
        while (!playbacks_.empty()) stop(playbacks_.begin()->first);
    }

private:
    struct Clip {
        double lengthMs;
    };
    struct Playback {
        Clip* clip;
        Runtime* runtime;
        Scheduler::Id timer;
    };
    void finish(int id) {
        // Erased before ended() runs listeners, which may start or stop playbacks themselves.
        playbacks_.erase(id);
        ended(id);
    }
    std::map<int, Playback> playbacks_;
    int nextId_ = 1;
};

}  // namespace

std::shared_ptr<AudioBackend> AudioBackend::makeSilent() { return std::make_shared<SilentBackend>(); }

}  // namespace platform
