// The SDL2_mixer output: one mixer channel per playback, polled every frame for its end. A long
// sound (music) is kept as its file and decoded while it plays, on the mixer's one music stream; a
// second playback of it at the same time decodes it whole onto a channel.
//
// The mixer library is opened when the mixer opens, after the first frame is shown: linked to the
// program, it and the decoders and sound servers it brings would be loaded before main().
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/Runtime.h"
#include "platform/media/Sound.h"

namespace platform {

namespace {

constexpr int kChannels = 16;
// Sounds that would decode to more than this are streamed (about six seconds at 44.1 kHz stereo).
constexpr double kStreamAboveBytes = 1 << 20;

// The functions of SDL2_mixer that the output calls, typed by its header.
struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_MusicDuration) MusicDuration;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_SetMusicPosition) SetMusicPosition;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
};

// The library of that name, opened once for the life of the process (a mixer may be opened again
// after it closed); nullptr with `why` when it is missing or lacks one of the functions.
const MixerLibrary* openMixerLibrary(const std::string& name, std::string& why) {
    static std::map<std::string, MixerLibrary> opened;
    if (auto it = opened.find(name); it != opened.end()) return &it->second;
    SharedLibrary so;
    if (!so.open(name, why)) return nullptr;
    MixerLibrary m{};
    so.bind(m.Init, "Mix_Init");
    so.bind(m.Quit, "Mix_Quit");
    so.bind(m.OpenAudio, "Mix_OpenAudio");
    so.bind(m.CloseAudio, "Mix_CloseAudio");
    so.bind(m.AllocateChannels, "Mix_AllocateChannels");
    so.bind(m.QuerySpec, "Mix_QuerySpec");
    so.bind(m.LoadMUS_RW, "Mix_LoadMUS_RW");
    so.bind(m.FreeMusic, "Mix_FreeMusic");
    so.bind(m.MusicDuration, "Mix_MusicDuration");
    so.bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    so.bind(m.FreeChunk, "Mix_FreeChunk");
    so.bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    so.bind(m.PlayMusic, "Mix_PlayMusic");
    so.bind(m.SetMusicPosition, "Mix_SetMusicPosition");
    so.bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    so.bind(m.HaltChannel, "Mix_HaltChannel");
    so.bind(m.HaltMusic, "Mix_HaltMusic");
    so.bind(m.Playing, "Mix_Playing");
    so.bind(m.PlayingMusic, "Mix_PlayingMusic");
    if (!so.missing().empty()) {
        why = "it has no " + so.missing();
        so.close();
        return nullptr;
    }
    return &(opened[name] = m);
}

// Undoes a successful OpenAudio and the set-up before it.
void closeAudio(const MixerLibrary& mix) {
    mix.CloseAudio();
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

class MixerBackend : public AudioBackend {
public:
    MixerBackend(const MixerLibrary& mix, int freq, int frameBytes) : mix_(mix), freq_(freq), frameBytes_(frameBytes) {}

    ~MixerBackend() override {
        if (hook_ && Runtime::alive(hookRuntime_)) hookRuntime_->removeFrameHook(hook_);
        mix_.HaltChannel(-1);
        mix_.HaltMusic();
        for (auto& [id, p] : playbacks_)
            if (p.head) mix_.FreeChunk(p.head);
        closeAudio(mix_);
    }

    void* load(const std::vector<unsigned char>& bytes, double& lengthMs) override {
        if (bytes.empty() || bytes.size() > INT32_MAX) return nullptr;
        auto clip = std::make_unique<Clip>();
        clip->file = bytes;
        // The music reads the file as it plays, so the clip keeps the bytes it reads from.
        SDL_RWops* rw = SDL_RWFromConstMem(clip->file.data(), int(clip->file.size()));
        clip->music = rw ? mix_.LoadMUS_RW(rw, 1) : nullptr;
        double seconds = clip->music ? mix_.MusicDuration(clip->music) : -1;
        if (seconds > 0 && seconds * freq_ * frameBytes_ > kStreamAboveBytes) {
            lengthMs = seconds * 1000;
            return clip.release();
        }
        if (clip->music) mix_.FreeMusic(clip->music);
        clip->music = nullptr;
        if (!decodeWhole(*clip)) return nullptr;
        clip->file.clear();
        clip->file.shrink_to_fit();
        lengthMs = double(clip->chunk->alen / frameBytes_) / freq_ * 1000;
        return clip.release();
    }

    void release(void* handle) override {
        auto* clip = static_cast<Clip*>(handle);
        std::vector<int> ids;
        for (auto& [id, p] : playbacks_)
            if (p.clip == clip) ids.push_back(id);
        for (int id : ids) {
            stop(id);
            dropped(id);
        }
        if (clip->music) mix_.FreeMusic(clip->music);
        if (clip->chunk) mix_.FreeChunk(clip->chunk);
        delete clip;
    }

    int play(void* handle, double lengthMs, double startMs, int loops) override {
        reap();
        auto* clip = static_cast<Clip*>(handle);
        Playback p{clip};
        if (clip->music && !musicTaken()) {
            // Plays loops + 1 passes, the first from the start position.
            if (mix_.PlayMusic(clip->music, loops + 1) != 0) return -1;
            if (startMs > 0) mix_.SetMusicPosition(startMs / 1000);
            p.onMusic = true;
            return track(p);
        }
        if (!clip->chunk && !decodeWhole(*clip)) return -1;
        Mix_Chunk* chunk = clip->chunk;
        // The mixer has no start position: the first pass plays the chunk's tail as a chunk of
        // its own (sharing the samples), the repeats the whole chunk.
        Uint32 offset = Uint32(std::floor(startMs / 1000 * freq_)) * frameBytes_;
        if (offset > 0) {
            p.headPass = true;
            p.repeats = loops;
            if (offset < chunk->alen) {
                p.head = mix_.QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
                if (!p.head) return -1;
                p.channel = startOn(p.head, 0);
                if (p.channel < 0) {
                    mix_.FreeChunk(p.head);
                    return -1;
                }
            }
        } else {
            p.channel = startOn(chunk, loops);
            if (p.channel < 0) return -1;
        }
        return track(p);
    }

    void stop(int id) override {
        auto it = playbacks_.find(id);
        if (it == playbacks_.end()) return;
        if (it->second.channel >= 0) mix_.HaltChannel(it->second.channel);
        if (it->second.onMusic) mix_.HaltMusic();
        if (it->second.head) mix_.FreeChunk(it->second.head);
        playbacks_.erase(it);
    }

    void stopAll() override {
        while (!playbacks_.empty()) stop(playbacks_.begin()->first);
        mix_.HaltChannel(-1);
        mix_.HaltMusic();
    }

private:
    struct Clip {
        std::vector<unsigned char> file;  // what the music reads (empty once decoded whole)
        Mix_Music* music = nullptr;       // a long sound, streamed
        Mix_Chunk* chunk = nullptr;       // decoded whole: a short sound, or a second playback of music
    };
    struct Playback {
        Clip* clip;
        Mix_Chunk* head = nullptr;  // the first pass from a start position (null when empty)
        int channel = -1;           // -1 once quiet
        bool onMusic = false;       // playing on the music stream, until it goes quiet
        bool headPass = false;      // the current pass is the one from the start position
        int repeats = 0;            // whole passes to start after it
    };

    bool decodeWhole(Clip& clip) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip.file.data(), int(clip.file.size()));
        clip.chunk = rw ? mix_.LoadWAV_RW(rw, 1) : nullptr;
        return clip.chunk != nullptr;
    }

    bool musicTaken() const {
        return std::any_of(playbacks_.begin(), playbacks_.end(), [](auto& e) { return e.second.onMusic; });
    }

    int track(const Playback& p) {
        ensureHook();
        int id = nextId_++;
        playbacks_[id] = p;
        return id;
    }

    void ensureHook() {
        if (hook_ && Runtime::alive(hookRuntime_)) return;
        if (!Runtime::exists()) return;
        hookRuntime_ = &Runtime::current();
        hook_ = hookRuntime_->addFrameHook([this] { poll(); });
    }

    // Every mixer channel belongs to at most one playback: a playback keeps its channel until it
    // is reaped, so a new one never takes over a channel whose end was not yet seen.
    int startOn(Mix_Chunk* chunk, int loops) {
        std::vector<bool> used(kChannels);
        for (auto& [id, p] : playbacks_)
            if (p.channel >= 0) used[p.channel] = true;
        auto free = std::find(used.begin(), used.end(), false);
        if (free == used.end()) return -1;
        return mix_.PlayChannelTimed(int(free - used.begin()), chunk, loops, -1);
    }

    // Forgets the mixer channels that went quiet, before a new playback may take one over.
    void reap() {
        for (auto& [id, p] : playbacks_) {
            if (p.channel >= 0 && !mix_.Playing(p.channel)) p.channel = -1;
            if (p.onMusic && !mix_.PlayingMusic()) p.onMusic = false;
        }
    }

    void poll() {
        reap();
        std::vector<int> done;
        for (auto& [id, p] : playbacks_) {
            if (p.channel >= 0 || p.onMusic) continue;
            if (p.head) {
                mix_.FreeChunk(p.head);
                p.head = nullptr;
            }
            if (p.headPass && p.repeats > 0) {
                p.headPass = false;
                p.channel = startOn(p.clip->chunk, p.repeats - 1);
                if (p.channel >= 0) continue;
            }
            done.push_back(id);
        }
        for (int id : done) {
            playbacks_.erase(id);
            ended(id);
        }
    }

    const MixerLibrary& mix_;
    int freq_, frameBytes_;
    std::map<int, Playback> playbacks_;
    int nextId_ = 1;
    Runtime* hookRuntime_ = nullptr;
    Runtime::HookId hook_ = 0;
};

}  // namespace

std::shared_ptr<AudioBackend> AudioBackend::makeMixer(const std::string& library) {
    std::string why;
    const MixerLibrary* found = openMixerLibrary(library, why);
    if (!found) {
        log("[Sound] no sound: the mixer library " + library + " cannot be loaded (" + why + ")");
        return nullptr;
    }
    const MixerLibrary& mix = *found;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("[Sound] no audio: ") + SDL_GetError());
        return nullptr;
    }
    mix.Init(MIX_INIT_OGG);
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(std::string("[Sound] no audio device: ") + Mix_GetError());
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix.AllocateChannels(kChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    mix.QuerySpec(&freq, &format, &channels);
    int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (freq <= 0 || frameBytes <= 0) {
        closeAudio(mix);
        return nullptr;
    }
    return std::make_shared<MixerBackend>(mix, freq, frameBytes);
}

}  // namespace platform
