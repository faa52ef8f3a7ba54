// stompwalk-synth OUTDIR [NAME...]: writes the game's sound clips as 16-bit mono WAV files into OUTDIR
// (all of them, or the ones named). The output is the same on every run.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "tools/synth/clips.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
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
        const synth::Sound sound = clip.make(noise);
        std::string error;
        if (!synth::WriteWav(out / (clip.name + ".wav"), sound, &error)) {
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
