// Audio: clips by name, sources that play, overlap, loop and stop, on the silent device and the real one.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/master_bus.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "tests/support/headless.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every clip the game asks for by name.
const std::vector<std::string> kGameClips = {
    "heel",       "success", "failed",     "balloon",   "basketball",   "bread",  "can",
    "cup",        "color",   "color back", "colorball", "duck-octopus", "egg",    "milk",
    "honey",      "hotdog",  "keyboard",   "piano",     "magic cube",   "orange", "piggybank",
    "plant cube", "roach",   "sushi",      "diamond",   "lighter",
};

// Members are built from top to bottom and destroyed in reverse. `audio` and `source` are borrowed
// from the runtime in `h`, so they have to stay below it.
class AudioTest : public ::testing::Test {
  protected:
    std::vector<std::string> warnings;  // before the runtime: its shutdown may still log
    test::Headless h;
    Audio& audio = h.rt().Get<Audio>();
    AudioSource* source = GameObject::New("Speaker")->AddComponent<AudioSource>();

    void SetUp() override {
        h.rt().log.muted = true;
        // Subscribing here, after the members are built, leaves out whatever the runtime logged
        // while starting. Warnings and errors are both kept, so an empty list means neither was
        // logged.
        h.rt().log.Subscribe([this](const std::string& m, LogType t) {
            if (t != LogType::Info) warnings.push_back(m);
        });
    }
    // A failed load marks the test as failed but does not end it, so the result can be null and a
    // caller that reads its fields has to check first.
    std::shared_ptr<const AudioClip> Clip(const std::string& name) {
        auto c = audio.LoadClip(name);
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Steps frames until `seconds` of audio time have passed (frames of 1/30 s).
    void Run(double seconds) { h.Step(static_cast<int>(seconds * 30.0 + 0.5)); }
};

TEST_F(AudioTest, EveryGameClipIsAShortMonoOggVorbis) {
    for (const std::string& name : kGameClips) {
        auto clip = Clip(name);
        if (!clip) continue;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->path.extension(), ".ogg") << name;
        EXPECT_EQ(clip->frequency, 44100) << name;
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_GE(clip->length, 0.1f) << name;
        EXPECT_LE(clip->length, 1.5f) << name;
    }
    // The levels' music is the one long clip: a loop of several bars.
    auto music = Clip("music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->channels, 1);
    EXPECT_GE(music->length, 8.0f);
    EXPECT_EQ(Clip("can").get(), Clip("can").get()) << "loaded once, then cached";
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AudioTest, MissingClipIsLoggedOnceAndPlaysNothing) {
    EXPECT_EQ(audio.LoadClip("no such clip"), nullptr);
    EXPECT_EQ(audio.LoadClip("no such clip"), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no such clip"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Audio/no such clip.ogg"), std::string::npos)
        << "names the file: " << warnings[0];

    source->clip = audio.LoadClip("no such clip");
    source->Play();
    source->PlayOneShot(audio.LoadClip("no such clip"));
    h.Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.playsStarted(), 0u);
    EXPECT_EQ(warnings.size(), 1u) << "not logged again when played";
}

// Frames last 1/30 s. The can starts at 0 and the balloons at 0.1 s; one more frame puts them at
// 0.133 s and 0.033 s, all three still sounding. Nine frames later the balloons are at 0.333 s and
// gone, while the can is at 0.433 s. Nine more take the can to 0.733 s, past its end.
TEST_F(AudioTest, OneShotsOverlapUntilEachClipLengthPasses) {
    auto balloon = Clip("balloon");  // 0.3 s
    auto can = Clip("can");          // 0.7 s
    source->PlayOneShot(can);
    h.Step(3);  // 0.1 s
    source->PlayOneShot(balloon);
    source->PlayOneShot(balloon);
    h.Step();
    EXPECT_EQ(source->playingCount(), 3) << "a second sound never cuts off the first";
    EXPECT_TRUE(source->isPlaying());
    Run(0.3);  // can at 0.43 s, balloons past their 0.3 s
    ASSERT_EQ(audio.Playing().size(), 1u);
    EXPECT_EQ(audio.Playing()[0].clip, "can");
    EXPECT_NEAR(audio.Playing()[0].time, 0.1 + 1.0 / 30 + 0.3, 1e-3);
    Run(0.3);
    EXPECT_FALSE(source->isPlaying()) << "the can ends at 0.7 s";
    // This is a running total, so plays that have ended still count.
    EXPECT_EQ(audio.playsStarted(), 3u);
}

TEST_F(AudioTest, PlayRestartsButTheCallerCanKeepMusicRunning) {
    auto heel = Clip("heel");
    source->clip = heel;
    source->Play();
    // The flag is set on a play already under way, so it has to be read while the clip runs and
    // not just when Play is called.
    source->loop = true;  // the game sets looping after starting the music
    Run(0.5);
    EXPECT_NEAR(source->time(), 0.5, 1e-3);

    // The game's "play the music unless it plays" rule, built on isPlaying and clip.
    auto playMusic = [&](std::shared_ptr<const AudioClip> c) {
        // The early return is what protects the running clip: assigning `clip` and calling Play
        // would start it over.
        if (source->isPlaying()) return;
        source->clip = c;
        source->Play();
    };
    playMusic(Clip("success"));
    Run(0.1);
    EXPECT_EQ(source->clip, heel) << "a request while the music plays leaves it running";
    EXPECT_NEAR(source->time(), 0.6, 1e-3);

    // 18 frames take the time from 0.6 to 1.2 s; one clip length of 1 s comes off at the wrap,
    // leaving 0.2.
    Run(0.6);  // past the clip's 1 s end: looping
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2, 1e-3);

    // Play replaces the source's own play instead of adding one as PlayOneShot does, so the count
    // stays at 1.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << "the engine's Play restarts";
    EXPECT_EQ(source->playingCount(), 1);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    playMusic(Clip("success"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip->name, "success") << "after Stop the requested clip starts";
}

TEST_F(AudioTest, StopPauseAndDeactivation) {
    source->clip = Clip("piano");
    source->Play();
    source->PlayOneShot(Clip("egg"));
    // Both plays advance 0.1 s before the pause, and that is the time expected after a whole
    // second spent paused.
    h.Step(3);
    // Pausing makes isPlaying false without dropping anything, so isPlaying alone cannot tell a
    // paused source from a stopped one; the Playing list can.
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio.Playing().size(), 2u) << "paused plays are kept";
    Run(1.0);
    source->UnPause();
    EXPECT_NEAR(source->time(), 0.1, 1e-3) << "time stood still while paused";
    EXPECT_EQ(source->playingCount(), 2);

    source->Stop();
    EXPECT_EQ(source->playingCount(), 0) << "Stop ends the one-shots too";

    source->Play();
    // The plays are dropped inside SetActive itself: no frame is stepped before the check.
    source->gameObject->SetActive(false);
    EXPECT_EQ(audio.Playing().size(), 0u) << "a deactivated source goes quiet";
    source->Play();
    EXPECT_EQ(audio.Playing().size(), 0u) << "an inactive source does not play";
    // The source has to be active again before the next Play, which would otherwise start nothing
    // and leave the destruction check with nothing to prove.
    source->gameObject->SetActive(true);

    source->Play();
    // Destruction waits for the end of the frame, hence the step. `source` dangles after it, so
    // only `audio` is asked.
    Destroy(source->gameObject);
    h.Step();
    EXPECT_TRUE(audio.Playing().empty()) << "a destroyed source's plays end";
}

TEST_F(AudioTest, LoopingCanBeSwitchedOnAndOffWhilePlaying) {
    source->clip = Clip("sushi");  // 0.3 s
    source->loop = true;
    source->Play();
    // One second is three turns of 0.3 s plus 0.1 s of a fourth. With looping off, that turn has
    // 0.2 s left, and the 0.4 s run below covers it.
    Run(1.0);
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    Run(0.4);
    EXPECT_FALSE(source->isPlaying()) << "ends at the end of the current turn";
}

TEST_F(AudioTest, UnreadableClipIsLoggedWithItsReason) {
    const fs::path dir = h.dataDir() / "assets";
    fs::create_directories(dir / "Audio");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the load. The RIFF and WAVE marks are in place, but too few bytes follow for even one
    // chunk header.
    std::ofstream(dir / "Audio" / "broken.wav") << "RIFF....WAVEjunk";
    // A second runtime is needed because the assets folder is handed over at construction; the
    // fixture's own runtime reads a different one.
    test::Headless other(1, dir);
    other.rt().log.muted = true;
    std::vector<std::string> lines;
    other.rt().log.Subscribe([&](const std::string& m, LogType) { lines.push_back(m); });
    EXPECT_EQ(other.rt().Get<Audio>().LoadClip("broken"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken"), std::string::npos) << lines[0];
}

// A WAV header as the tools write one: "fmt " of 16 bytes, then "data" claiming `dataBytes`, holding `held`.
std::string Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                std::uint32_t dataBytes, std::size_t held) {
    std::string out;
    // Numbers in a WAV are stored low byte first: 200 becomes C8 00 00 00.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8 bytes: of the 44-byte header 36 remain, plus the data.
    u32(static_cast<std::uint32_t>(36 + dataBytes));
    out += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 44100 Hz in 16-bit mono gives 88200 and 2.
    u32(rate * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    out += "data";
    u32(dataBytes);
    // The samples are zeros. Their number is independent of `dataBytes`, which lets a header claim
    // more than the file holds.
    return out + std::string(held, '\0');
}

// The header decides what the mixer will hold for the whole run: a file that claims gigabytes, a rate or a
// length far from a sound effect's is refused or cut to what it holds before the mixer sees it.
TEST(AudioClipTest, AHeaderIsCheckedAgainstTheBytesAndTheMixersLimits) {
    struct Case {
        const char* name;
        std::string bytes;
        std::int64_t frames;  // -1: refused
    };
    // Frames are data bytes divided by channels times bytes per sample: 200 / 2 = 100, 80 / (2 *
    // 4) = 10, and 101 / 2 = 50 with the odd byte dropped. The over-long clip uses 1 byte per
    // frame at 4000 Hz and really holds 601 s of data, so cutting it to its bytes does not shorten
    // it. Offset 36 is where the data chunk begins, so the inserted chunk is met first.
    const std::vector<Case> cases = {
        {"whole 16-bit mono", Wav(1, 1, 44100, 16, 200, 200), 100},
        {"float stereo", Wav(3, 2, 48000, 32, 80, 80), 10},
        {"data claims 3 GB, holds 101 bytes: cut to whole frames", Wav(1, 1, 8000, 16, 0xC6464952u, 101), 50},
        {"rate of 1 Hz", Wav(1, 1, 1, 16, 2, 2), -1},
        {"rate of 4 GHz", Wav(1, 1, 0xFFFFFFFFu, 16, 2, 2), -1},
        {"no channels", Wav(1, 0, 44100, 16, 2, 2), -1},
        {"12-bit samples", Wav(1, 1, 44100, 12, 2, 2), -1},
        {"ADPCM", Wav(2, 1, 44100, 4, 2, 2), -1},
        {"longer than the limit", Wav(1, 1, 4000, 8, 4000 * (AudioClip::kMaxSeconds + 1), 4000 * 601), -1},
        {"a chunk before data runs past the end",
         Wav(1, 1, 44100, 16, 2, 2).insert(36, "LIST\xff\xff\x00\x00"), -1},
    };
    for (const Case& c : cases) {
        // ParseWav may rewrite the bytes it is given, so each case is parsed from a copy.
        std::string bytes = c.bytes;
        std::string why;
        const std::optional<AudioClip> clip = AudioClip::ParseWav(bytes, &why);
        EXPECT_EQ(clip ? clip->frames : -1, c.frames) << c.name << ": " << why;
        // A reason is given exactly when the clip is refused.
        EXPECT_EQ(why.empty(), clip.has_value()) << c.name;
    }
    // The cut is in the bytes the mixer gets, so it reserves what the file holds.
    std::string cut = Wav(1, 1, 8000, 16, 0xC6464952u, 101);
    ASSERT_TRUE(AudioClip::ParseWav(cut));
    // Bytes 40 to 43 hold the data size. 0x64 is 100, the 101 held bytes rounded down to 50 frames
    // of 2. The length 4 is passed explicitly because the text contains zero bytes.
    EXPECT_EQ(cut.substr(40, 4), std::string("\x64\0\0\0", 4));
}

// The game's Ogg clips: the length is the last whole page's sample position, so a file cut short plays what
// it holds; a file that is not Ogg Vorbis, or holds no sound, is refused.
TEST(AudioClipTest, AnOggHeaderGivesTheRateChannelsAndTheLengthOfWhatTheFileHolds) {
    const std::optional<std::string> music =
        Files::ReadFile(test::Headless::AssetsRoot() / "Audio" / "music.ogg");
    ASSERT_TRUE(music);
    const std::optional<AudioClip> whole = AudioClip::ParseOgg(*music);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frequency, 44100);
    EXPECT_EQ(whole->channels, 1);
    EXPECT_EQ(whole->frames, 16 * 44100) << "the synth's 16 s loop, to the sample";
    // The identification header alone: the first page, ended by the writer for the headers.
    const auto firstPage = [&] {
        const std::size_t next = music->find("OggS", 4);
        return music->substr(0, next);
    };
    std::string noVorbis = *music;
    noVorbis.replace(29, 6, "theora");
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"the first half", music->substr(0, music->size() / 2), false},
        {"the headers' page and no sound", firstPage(), true},
        {"an Ogg stream of another codec", noVorbis, true},
        {"a WAV", Wav(1, 1, 44100, 16, 2, 2), true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<AudioClip> clip = AudioClip::ParseOgg(c.bytes, &why);
        EXPECT_EQ(!clip, c.refused) << c.name << ": " << why;
        if (clip) {
            EXPECT_GT(clip->frames, whole->frames / 4) << c.name;
            EXPECT_LT(clip->frames, whole->frames) << c.name;
        }
    }
}

TEST(AudioDevice, HeadlessRunsAreSilent) {
    test::Headless h;
    EXPECT_EQ(h.rt().Get<Audio>().device(), Audio::Device::Silent);
}

// The real SDL_mixer device on SDL's dummy driver: it opens, plays a generated clip and keeps the same time.
TEST(AudioDevice, RealDeviceOpensAndPlaysOnTheDummyDriver) {
    // SDL reads this variable when its audio starts, so it has to be set before OpenDevice.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::Headless h;
    h.rt().log.muted = true;
    Audio& audio = h.rt().Get<Audio>();
    ASSERT_EQ(audio.OpenDevice(Audio::Device::Real), Audio::Device::Real);
    auto* speaker = GameObject::New("Speaker")->AddComponent<AudioSource>();
    speaker->PlayOneShot(audio.LoadClip("balloon"));
    speaker->PlayOneShot(audio.LoadClip("can"));
    ASSERT_EQ(audio.Playing().size(), 2u);
    EXPECT_TRUE(audio.Playing()[0].audible) << "the mixer took the play";
    EXPECT_TRUE(audio.Playing()[1].audible);
    // Changing volume and mute in the middle of a play must neither end it nor disturb its time;
    // the can is still listed half a second later.
    speaker->volume = 0.5f;
    speaker->mute = true;
    h.Step(15);  // 0.5 s
    ASSERT_EQ(audio.Playing().size(), 1u) << "the balloon ended after 0.3 s, on the real device too";
    EXPECT_EQ(audio.Playing()[0].clip, "can");

    // Switching back closes the mixer; the same clips play silently.
    EXPECT_EQ(audio.OpenDevice(Audio::Device::Silent), Audio::Device::Silent);
    speaker->PlayOneShot(audio.LoadClip("can"));
    EXPECT_FALSE(audio.Playing().at(0).audible);
}

// The capture device mixes by the game's clock: as many frames as the game ran, the loudest pile-up held
// under the bus's ceiling, a higher pitch over sooner.
TEST(AudioDevice, CaptureWritesTheMixHeldUnderTheCeiling) {
    const fs::path file = fs::temp_directory_path() / ("capture-" + std::to_string(getpid()) + ".wav");
    {
        test::Headless h;
        h.rt().log.muted = true;
        Audio& audio = h.rt().Get<Audio>();
        ASSERT_TRUE(audio.CaptureTo(file.string()));
        auto* speaker = GameObject::New("Speaker")->AddComponent<AudioSource>();
        for (const char* clip : {"can", "can", "duck-octopus", "balloon", "success", "basketball"})
            speaker->PlayOneShot(audio.LoadClip(clip));
        speaker->PlayOneShot(audio.LoadClip("lighter"), 1.0f, 2.0f);
        h.Step(12);
        std::vector<std::string> clips;
        for (const Audio::Sound& s : audio.Playing())
            clips.push_back(s.clip);
        EXPECT_EQ(std::count(clips.begin(), clips.end(), "lighter"), 0)
            << "at twice the speed, done in 0.3 s";
        h.Step(18);  // 1 s in all
    }
    AudioClip clip;
    std::optional<std::string> bytes = AudioClip::ReadFile(file, clip);
    fs::remove(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frequency, 44100);
    EXPECT_NEAR(static_cast<double>(clip.frames), 44100.0, 1500.0);
    int peak = 0;
    for (std::size_t i = 44; i + 1 < bytes->size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>((*bytes)[i]) |
                                                 static_cast<std::uint8_t>((*bytes)[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 16000) << "the pile-up is loud";
    EXPECT_LE(peak, static_cast<int>(MasterBus::kCeiling * 32768.0f) + 1);
}

// A capture is written only to a new name or over a regular file: a folder, a link or a FIFO at the path is
// refused, and what was there is left as it was (a FIFO would have blocked the run on its open).
TEST(AudioDevice, CaptureIsWrittenOnlyToANewNameOrARegularFile) {
    const fs::path dir = fs::temp_directory_path() / ("capture-paths-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    { std::ofstream(dir / "target") << "keep"; }
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    { std::ofstream(dir / "old.wav") << "an older capture"; }
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"new.wav", true}, {"old.wav", true}, {"folder", false}, {"link", false}, {"fifo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Headless h;
        h.rt().log.muted = true;
        EXPECT_EQ(h.rt().Get<Audio>().CaptureTo((dir / c.name).string()), c.taken);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(Files::ReadFile(dir / "target").value_or(""), "keep");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_GE(fs::file_size(dir / "new.wav"), 44u) << "the header is written";
    fs::remove_all(dir);
}

TEST(AudioDevice, RealDeviceFallsBackToSilentWhenItCannotOpen) {
    // The value is copied at once, because setenv below may invalidate the pointer getenv
    // returned. The null case is kept apart from an empty value.
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string keep = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::Headless h;
    h.rt().log.muted = true;
    std::vector<std::string> lines;
    h.rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) lines.push_back(m);
    });
    // The call returns the device actually in use, not the one asked for, and the failure shows up
    // as a single warning.
    EXPECT_EQ(h.rt().Get<Audio>().OpenDevice(Audio::Device::Real), Audio::Device::Silent);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playing silently"), std::string::npos) << lines[0];
    // A variable that was not set before is removed again, since an empty one is not the same to a
    // reader as an absent one.
    if (saved)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    auto* speaker = GameObject::New("Speaker")->AddComponent<AudioSource>();
    speaker->PlayOneShot(h.rt().Get<Audio>().LoadClip("egg"));
    EXPECT_TRUE(speaker->isPlaying());
}

}  // namespace
