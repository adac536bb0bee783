#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventDispatcher.h"

namespace platform {

class SoundChannel;
class AudioBackend;

// A decoded library sound (OGG or WAV).
class Sound {
public:
    // The library sound of that class name; nullptr when the library has none or it does not load.
    static std::shared_ptr<Sound> fromLibrary(const std::string& name);
    // A sound from a file's bytes; nullptr when they do not decode.
    static std::shared_ptr<Sound> fromBytes(const std::vector<unsigned char>& bytes, const std::string& name = {});
    ~Sound();

    // Starts playing at startMs, then repeats `loops` more times from the beginning. Returns the
    // channel, or nullptr when no channel is free.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0);
    double lengthMs() const { return lengthMs_; }
    const std::string& name() const { return name_; }

    // Backend handle of the decoded data.
    void* handle() const { return handle_; }
    Sound(void* handle, double lengthMs, std::string name);

private:
    void* handle_;
    double lengthMs_;
    std::string name_;
};

// One playback. Dispatches Event::COMPLETE ("soundComplete") when it ends by itself.
class SoundChannel : public EventDispatcher {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    explicit SoundChannel(int id) : id_(id) {}
    ~SoundChannel() override;
    void stop();
    bool playing() const { return id_ >= 0; }
    int id() const { return id_; }
    // From the backend when the playback ended by itself.
    void finished();

private:
    int id_;
};

class SoundMixer {
public:
    static void stopAll();
};

// Where sounds go: SDL2_mixer on a device, a silent backend that keeps time for headless runs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Decodes a file's bytes; nullptr when they are not a sound. lengthMs receives the duration.
    virtual void* load(const std::vector<unsigned char>& bytes, double& lengthMs) = 0;
    virtual void release(void* handle) = 0;
    // Starts a playback; returns a channel id, or -1 when none is free.
    virtual int play(void* handle, double lengthMs, double startMs, int loops) = 0;
    virtual void stop(int channel) = 0;
    virtual void stopAll() = 0;

    // The backend of the current context (silent until a host installs another).
    static AudioBackend& current();
    static void install(std::shared_ptr<AudioBackend> backend);
    static std::shared_ptr<AudioBackend> makeSilent();
    // SDL2_mixer on the default output; nullptr when no audio device opens.
    static std::shared_ptr<AudioBackend> makeMixer();
};

}  // namespace platform
