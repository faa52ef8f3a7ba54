// The capture device: the mix a player would hear, made by the game's clock and written to a WAV file.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/master_bus.h"
#include "engine/core/files.h"

namespace engine {

namespace {

// Decoded clips are copied without conversion, so the mixer has to run at exactly this rate and
// channel count; OpenCaptureAudioDevice checks both.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Lowest byte first whatever the host's order: 44100 (0xAC44) in 4 bytes goes out as 44 AC 00 00.
void PutLE(std::FILE* f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

// Owns the file, and closes the mixer and SDL audio that were opened before it was made. Start
// only queues a play; samples reach the file when Advance runs. Queued plays point into the clip
// cache, so an entry must not be dropped while a play may use it.
class CaptureAudioDevice final : public AudioDevice {
  public:
    explicit CaptureAudioDevice(std::FILE* file) : file_(file), bus_(kRate) { WriteHeader(); }
    ~CaptureAudioDevice() override {
        // The length is known only now, so this replaces the header the constructor wrote with a
        // data length of 0.
        WriteHeader();
        std::fclose(file_);
        clips_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool real() const override { return true; }

    bool Prepare(const AudioClip& clip, std::string* error) override {
        return Samples(clip, error) != nullptr;
    }

    Playback Start(const AudioClip& clip, bool loop, float volume, float pitch) override {
        // Rounding the pitch first lets nearby pitches share one resampled copy.
        const std::vector<std::int16_t>* samples = Pitched(clip, QuantizedPitch(pitch));
        if (!samples || samples->empty()) return {};
        // Serials start at 1, so a default Playback, with serial 0, matches no play.
        Play play{.samples = samples, .loop = loop, .volume = volume, .serial = ++nextSerial_};
        plays_.push_back(play);
        // Channel 0 only makes the playback audible(); plays are told apart by serial.
        return {0, play.serial};
    }

    void Halt(const Playback& p) override {
        std::erase_if(plays_, [&](const Play& play) { return play.serial == p.serial; });
    }
    void SetPaused(const Playback& p, bool paused) override {
        if (Play* play = Find(p)) play->paused = paused;
    }
    void SetVolume(const Playback& p, float volume) override {
        if (Play* play = Find(p)) play->volume = volume;
    }

    // `due_` carries the part of a frame left over, so rounding does not build up into drift. A
    // step of 1/144 s is 306.25 frames: 306 are written and 0.25 waits for the next call.
    void Advance(double seconds) override {
        due_ += seconds * kRate;
        const auto frames = static_cast<std::size_t>(due_);
        due_ -= static_cast<double>(frames);
        if (frames == 0) return;
        // Starts as zeros and is written even with no plays, so silence takes up its time in the
        // file. 32 bits leave room for sums beyond the 16-bit range.
        std::vector<std::int32_t> sum(frames * kChannels, 0);
        for (Play& play : plays_)
            Mix(play, sum);
        std::erase_if(plays_, [](const Play& play) { return play.done; });
        std::vector<std::int16_t> out(sum.size());
        // The bus takes 16-bit samples, so the sum is clamped before it. Two full-scale plays at
        // 90/128 each add up to about 46078 and are cut to 32767 here; the limiter then lowers
        // that.
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], -32768, 32767));
        bus_.Process(out.data(), static_cast<int>(frames), kChannels);
        std::fwrite(out.data(), sizeof(std::int16_t), out.size(), file_);
        written_ += out.size() * sizeof(std::int16_t);
    }

  private:
    struct Play {
        const std::vector<std::int16_t>* samples = nullptr;
        // Counts single samples, not frames, so it moves by 2 for each stereo frame.
        std::size_t at = 0;
        bool loop = false;
        bool paused = false;
        bool done = false;
        float volume = 1.0f;
        std::uint64_t serial = 0;
    };

    // Null once the play has ended or been halted, which makes late pause and volume calls do
    // nothing.
    Play* Find(const Playback& p) {
        for (Play& play : plays_)
            if (play.serial == p.serial) return &play;
        return nullptr;
    }

    // Adds the play's next frames at its volume, as the mixer does each channel.
    static void Mix(Play& play, std::vector<std::int32_t>& sum) {
        // `at` stays put, so the play resumes on the sample where it was held.
        if (play.paused) return;
        // Volume in 128ths: a play at 1.0 gives 0.7 * 128 + 0.5 = 90.1, cut to 90.
        const int volume =
            static_cast<int>(std::clamp(play.volume * MasterBus::kHeadroom, 0.0f, 1.0f) * 128 + 0.5f);
        const std::vector<std::int16_t>& s = *play.samples;
        for (std::size_t i = 0; i < sum.size(); ++i) {
            // Tested before each read, so a loop wraps in the middle of a block without a gap.
            // Start turns away empty clips, so there is a sample at 0 after the wrap. A play that
            // ends exactly with the block is marked done on the next Advance.
            if (play.at >= s.size()) {
                if (!play.loop) {
                    play.done = true;
                    return;
                }
                play.at = 0;
            }
            sum[i] += s[play.at++] * volume / 128;
        }
    }

    // The clip as 16-bit stereo at the capture's rate, read once.
    const std::vector<std::int16_t>* Samples(const AudioClip& clip, std::string* error) {
        const std::string key = clip.path.string();
        auto it = clips_.find(key);
        if (it != clips_.end()) return it->second.get();
        std::unique_ptr<std::vector<std::int16_t>> samples = Decode(clip, error);
        // A failed decode is stored as null, so the file is not read again at each play.
        return (clips_[key] = std::move(samples)).get();
    }

    // Resampled copies share the cache with the originals, under the path, "@" and the pitch. Each
    // vector sits behind its own unique_ptr, so pointers held by plays stay good when the map
    // grows.
    const std::vector<std::int16_t>* Pitched(const AudioClip& clip, float pitch) {
        const std::vector<std::int16_t>* base = Samples(clip, nullptr);
        if (!base || pitch == 1.0f || !(pitch > 0.0f)) return base;
        const std::string key = clip.path.string() + "@" + std::to_string(pitch);
        auto& made = clips_[key];
        if (!made)
            made = std::make_unique<std::vector<std::int16_t>>(
                Repitch(base->data(), base->size() / kChannels, kChannels, pitch));
        return made.get();
    }

    // The mixer decodes (it reads Ogg Vorbis and WAV alike, into its own format, which is the capture's).
    static std::unique_ptr<std::vector<std::int16_t>> Decode(const AudioClip& clip, std::string* error) {
        AudioClip checked;
        std::optional<std::string> bytes = AudioClip::ReadFile(clip.path, checked, error);
        if (!bytes) return nullptr;
        // SDL reads straight from `bytes`, without a copy, so `bytes` must outlive this call. The
        // final 1 makes the mixer free the SDL_RWops itself.
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!chunk) {
            if (error) *error = Mix_GetError();
            return nullptr;
        }
        // `alen` counts bytes, hence the division. The samples are copied out because freeing the
        // chunk frees its buffer.
        auto out = std::make_unique<std::vector<std::int16_t>>(chunk->alen / sizeof(std::int16_t));
        std::memcpy(out->data(), chunk->abuf, out->size() * sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        return out;
    }

    // Goes to the start and then back to the end, so it can run before the first sample and after
    // the last without disturbing where audio is appended.
    void WriteHeader() {
        // The size fields hold 32 bits; the cap keeps 36 + data from wrapping round.
        const auto data = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(written_, std::numeric_limits<std::uint32_t>::max() - 36));
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite("RIFF", 1, 4, file_);
        // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36.
        PutLE(file_, 36 + data, 4);
        std::fwrite("WAVEfmt ", 1, 8, file_);
        PutLE(file_, 16, 4);
        PutLE(file_, 1, 2);
        PutLE(file_, kChannels, 2);
        PutLE(file_, kRate, 4);
        // Bytes per second: 44100 * 2 channels * 2 bytes = 176400.
        PutLE(file_, kRate * kChannels * 2, 4);
        PutLE(file_, kChannels * 2, 2);
        PutLE(file_, 16, 2);
        std::fwrite("data", 1, 4, file_);
        PutLE(file_, data, 4);
        std::fflush(file_);
        std::fseek(file_, 0, SEEK_END);
    }

    std::FILE* file_;
    MasterBus bus_;
    std::unordered_map<std::string, std::unique_ptr<std::vector<std::int16_t>>> clips_;
    std::vector<Play> plays_;
    double due_ = 0.0;
    // Bytes of samples, header not counted.
    std::uint64_t written_ = 0;
    std::uint64_t nextSerial_ = 0;
};

}  // namespace

namespace {

// The capture is written as it is made, so it cannot go through a temporary: the file is opened new or over
// a regular one, never through a link, and a FIFO or device at the path is refused without blocking on it.
std::FILE* OpenOutput(const std::string& path, std::string* error) {
    if (std::string why = Files::RefuseOutputPath(path); !why.empty()) {
        if (error) *error = path + ": " + why;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    // The earlier check saw only the name; fstat judges what was really opened. Emptying the file
    // waits until it is known to be regular, which is why open has no O_TRUNC. The fcntl then
    // clears O_NONBLOCK, needed only for the open.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, 0) != 0) {
        if (fd >= 0) ::close(fd);
        if (error) *error = path + ": cannot be written as a new or a regular file";
        return nullptr;
    }
    // On success the stream owns `fd`, and fclose closes both.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        if (error) *error = "cannot write " + path;
    }
    return file;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenCaptureAudioDevice(const std::string& path, std::string* error) {
    // Refused before the mixer opens: nothing is made for a path that cannot take it.
    std::FILE* file = OpenOutput(path, error);
    if (!file) return nullptr;
    // The mixer opens on SDL's dummy driver only to decode the clips: it plays nothing, and the game's clock,
    // not a sound card's, paces the capture.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // Reset whether or not the start worked, so that a later audio start is not left on the dummy
    // driver.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!open) {
        if (error) *error = std::string("SDL audio: ") + SDL_GetError();
        std::fclose(file);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) != 0 ||
        !Mix_QuerySpec(&rate, &format, &channels) || rate != kRate || format != AUDIO_S16SYS ||
        channels != kChannels) {
        if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::fclose(file);
        return nullptr;
    }
    // From here the device closes the file, the mixer and SDL audio; each failure above had to
    // undo its own steps.
    return std::make_unique<CaptureAudioDevice>(file);
}

}  // namespace engine
