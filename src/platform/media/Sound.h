#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform {

class SoundChannel;
class AudioBackend;

// A decoded library sound (OGG or WAV), held by the backend that decoded it.
class Sound {
public:
    // The library sound of that class name; nullptr when the library has none or it does not load.
    static std::shared_ptr<Sound> fromLibrary(const std::string& name);
    // A sound from a file's bytes; nullptr when they do not decode.
    static std::shared_ptr<Sound> fromBytes(const std::vector<unsigned char>& bytes, const std::string& name = {});
    Sound(std::shared_ptr<AudioBackend> backend, void* handle, double lengthMs, std::string name);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts playing at startMs, then repeats `loops` more times from the beginning. Returns the
    // channel, or nullptr when no channel is free.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0);
    double lengthMs() const { return lengthMs_; }
    const std::string& name() const { return name_; }

private:
    std::shared_ptr<AudioBackend> backend_;
    void* handle_;
    double lengthMs_;
    std::string name_;
};

// One playback. Dispatches SOUND_COMPLETE when it ends by itself (not after stop() or
// SoundMixer::stopAll()). Dropping the channel does not stop the sound.
class SoundChannel : public EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    SoundChannel(int id, std::weak_ptr<AudioBackend> backend) : id_(id), backend_(std::move(backend)) {}
    ~SoundChannel() override;
    void stop();
    bool playing() const { return id_ >= 0; }
    int id() const { return id_; }

private:
    friend class AudioBackend;
    friend class SoundMixer;
    int id_;
    std::weak_ptr<AudioBackend> backend_;
};

class SoundMixer {
public:
    // Stops every playback of the current backend.
    static void stopAll();
};

// Where sounds go: SDL2_mixer on a device, a silent backend that keeps time on the run clock for
// headless runs and tests. Playback ids are unique per backend and never reused.
class AudioBackend : public std::enable_shared_from_this<AudioBackend> {
public:
    virtual ~AudioBackend() = default;
    // Decodes a file's bytes; nullptr when they are not a sound. lengthMs receives the duration.
    virtual void* load(const std::vector<unsigned char>& bytes, double& lengthMs) = 0;
    // Frees decoded data; its playbacks stop without completing.
    virtual void release(void* handle) = 0;
    // Starts a playback; returns its id, or -1 when no channel is free.
    virtual int play(void* handle, double lengthMs, double startMs, int loops) = 0;
    virtual void stop(int id) = 0;
    virtual void stopAll() = 0;

    // The backend of the current context (silent until a host installs another).
    static AudioBackend& current();
    static std::shared_ptr<AudioBackend> currentShared();
    static void install(std::shared_ptr<AudioBackend> backend);
    static std::shared_ptr<AudioBackend> makeSilent();
    // SDL2_mixer on the default output, the library opened now; nullptr, with a logged line, when
    // the library is missing or no audio device opens (sounds then stay silent).
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
    static std::shared_ptr<AudioBackend> makeMixer(const std::string& library = kMixerLibrary);

    // Links a playback to its channel (the channel learns about its end through ended()).
    void track(int id, const std::shared_ptr<SoundChannel>& channel) { channels_[id] = channel; }
    void untrack(int id) { channels_.erase(id); }

protected:
    // Main thread: playback `id` ended by itself; its channel dispatches SOUND_COMPLETE.
    void ended(int id);
    // Main thread: playback `id` stopped without completing.
    void dropped(int id);

private:
    friend class SoundMixer;
    std::map<int, std::weak_ptr<SoundChannel>> channels_;
};

}  // namespace platform
