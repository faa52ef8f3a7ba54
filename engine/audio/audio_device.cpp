#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/master_bus.h"

namespace engine {

namespace {

constexpr int kMixChannels = 32;

int ToMixVolume(float v) {
    return static_cast<int>(std::clamp(v * MasterBus::kHeadroom, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice() {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        channels_ = channels;
        s16_ = format == AUDIO_S16SYS;
        bus_ = std::make_unique<MasterBus>(rate > 0 ? rate : 44100);
        if (s16_) Mix_SetPostMix(&SdlAudioDevice::PostMix, this);
    }
    ~SdlAudioDevice() override {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [key, pitched] : pitched_)
            if (pitched.chunk) Mix_FreeChunk(pitched.chunk);
        pitched_.clear();
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool real() const override { return true; }

    bool Prepare(const AudioClip& clip, std::string* error) override { return Chunk(clip, error) != nullptr; }

    Playback Start(const AudioClip& clip, bool loop, float volume, float pitch) override {
        Mix_Chunk* chunk = Pitched(clip, QuantizedPitch(pitch));
        if (!chunk) return {};
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kMixChannels) return {};
        Mix_Volume(channel, ToMixVolume(volume));
        const std::uint64_t serial = ++nextSerial_;
        owner_[static_cast<size_t>(channel)] = serial;
        return {channel, serial};
    }

    void Halt(const Playback& p) override {
        if (Owns(p)) Mix_HaltChannel(p.channel);
    }
    void SetPaused(const Playback& p, bool paused) override {
        if (!Owns(p)) return;
        if (paused)
            Mix_Pause(p.channel);
        else
            Mix_Resume(p.channel);
    }
    void SetVolume(const Playback& p, float volume) override {
        if (Owns(p)) Mix_Volume(p.channel, ToMixVolume(volume));
    }

  private:
    // On the mixer's thread, after every channel is summed: the bus is touched nowhere else.
    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / device->channels_;
        device->bus_->Process(reinterpret_cast<std::int16_t*>(stream), frames, device->channels_);
    }

    // The channel has not been handed to a later play since `p` started on it.
    bool Owns(const Playback& p) const {
        return p.audible() && p.channel < kMixChannels && owner_[static_cast<size_t>(p.channel)] == p.serial;
    }

    Mix_Chunk* Chunk(const AudioClip& clip, std::string* error) {
        const std::string key = clip.path.string();
        auto it = chunks_.find(key);
        if (it != chunks_.end()) return it->second;
        // The mixer decodes the bytes the clip's reader checked, not the file again.
        AudioClip checked;
        std::string why;
        Mix_Chunk* chunk = nullptr;
        if (std::optional<std::string> bytes = AudioClip::ReadFile(clip.path, checked, &why)) {
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
            if (!chunk) why = Mix_GetError();
        }
        if (!chunk && error) *error = why;
        // A clip the mixer cannot read is remembered as such and plays silently.
        chunks_[key] = chunk;
        return chunk;
    }

    // The clip's chunk played `pitch` times faster, made once per clip and pitch.
    Mix_Chunk* Pitched(const AudioClip& clip, float pitch) {
        Mix_Chunk* base = Chunk(clip, nullptr);
        if (!base || pitch == 1.0f || !s16_ || channels_ < 1) return base;
        const std::string key = clip.path.string() + "@" + std::to_string(pitch);
        auto it = pitched_.find(key);
        if (it != pitched_.end()) return it->second.chunk ? it->second.chunk : base;
        Repitched& made = pitched_[key];
        const std::size_t frames = base->alen / sizeof(std::int16_t) / static_cast<std::size_t>(channels_);
        made.samples = Repitch(reinterpret_cast<const std::int16_t*>(base->abuf), frames, channels_, pitch);
        // The chunk points into `samples`, which it does not own.
        if (!made.samples.empty())
            made.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made.samples.data()),
                                           static_cast<Uint32>(made.samples.size() * sizeof(std::int16_t)));
        return made.chunk ? made.chunk : base;
    }

    struct Repitched {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };

    int channels_ = 2;
    bool s16_ = false;
    std::unique_ptr<MasterBus> bus_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Repitched> pitched_;
    // The serial of the last play started on each channel.
    std::vector<std::uint64_t> owner_ = std::vector<std::uint64_t>(kMixChannels, 0);
    std::uint64_t nextSerial_ = 0;
};

#ifndef __EMSCRIPTEN__
// ALSA's library writes every step of a failed open to standard error (nine lines on a machine with no
// sound card) before SDL reports the failure, which the game logs in one line of its own. Its error handler
// is set to one that says nothing; the library is the one SDL loads, if it is installed at all.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
        if (!alsa) return true;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(SayNothing);
        // Kept loaded: the handler must outlive every later use of the library.
        return true;
    }();
    (void)done;
}
#else
// A page has neither ALSA nor shared libraries.
void QuietAlsa() {}
#endif

}  // namespace

std::unique_ptr<AudioDevice> MakeSilentAudioDevice() {
    return std::make_unique<AudioDevice>();
}

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string* error) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace engine
