// stompwalk-synth [--wav] OUTDIR [NAME...]: writes the game's sound clips as mono Ogg Vorbis files into
// OUTDIR (all of them, or the ones named), or as 16-bit WAV files with --wav, the samples themselves for
// listening closely. The output is the same on every run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/synth/clips.h"
#include "tools/synth/ogg_writer.h"

// Vorbis's quality scale: 0.4 keeps the clicks and crunches crisp at about 70 kbit/s mono.
constexpr float kQuality = 0.4f;

int main(int argc, char** argv) {
    const bool wav = argc > 1 && std::string(argv[1]) == "--wav";
    if (wav) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: stompwalk-synth [--wav] OUTDIR [NAME...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::set<std::string> wanted(argv + 2, argv + argc);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const auto& clip : synth::Clips()) {
        if (!wanted.empty() && !wanted.erase(clip.name)) continue;
        synth::Noise noise(synth::SeedOf(clip.name));
        synth::Sound sound = clip.make(noise);
        if (clip.crush) sound.Loudness(synth::kCrushRmsDb, synth::kCrushCeiling);
        std::string error;
        const bool ok = wav ? synth::WriteWav(out / (clip.name + ".wav"), sound, &error)
                            : synth::WriteOgg(out / (clip.name + ".ogg"), sound, kQuality,
                                              std::uint32_t(synth::SeedOf(clip.name)), &error);
        if (!ok) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%-14s %.2f s\n", clip.name.c_str(), sound.seconds());
        ++written;
    }
    for (const auto& name : wanted)
        std::fprintf(stderr, "no clip named \"%s\"\n", name.c_str());
    return wanted.empty() && written > 0 ? 0 : 1;
}
