#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/boot.h"
#include "engine/core/runtime.h"

namespace {

const char* kUsage =
    "usage: stompwalk [options]\n"
    "  (no options)            play in a window\n"
    "  --headless              run without a window and without sound\n"
    "  --frames N              stop after N frames\n"
    "  --data-dir D            the folder of the save files\n"
    "  --assets A              the folder of the game's content\n"
    "  --seed S                seed of the random numbers\n"
    "  --help                  this text\n";

struct Args {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    std::string assets;
    unsigned long long seed = 1;
};

bool ParseNumber(const char* text, long long min, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || text[0] == '-' || static_cast<long long>(v) < min) return false;
    out = v;
    return true;
}

// Returns 0 to go on, otherwise the exit status + 1.
int Parse(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "stompwalk: %s needs a value\n%s", flag, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        } else if (a == "--headless") {
            args.headless = true;
        } else if (a == "--frames" || a == "--seed") {
            const char* v = value(a.c_str());
            unsigned long long n = 0;
            if (!v) return 3;
            if (!ParseNumber(v, 0, n)) {
                std::fprintf(stderr, "stompwalk: %s wants a whole number, not \"%s\"\n", a.c_str(), v);
                return 3;
            }
            if (a == "--frames")
                args.frames = static_cast<long>(n);
            else
                args.seed = n;
        } else if (a == "--data-dir" || a == "--assets") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            (a == "--data-dir" ? args.dataDir : args.assets) = v;
        } else {
            std::fprintf(stderr, "stompwalk: unknown option \"%s\"\n%s", a.c_str(), kUsage);
            return 3;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (int r = Parse(argc, argv, args); r != 0) return r - 1;

    engine::Runtime rt({.assetsRoot = engine::Files::FindAssetsRoot(args.assets, argv[0]),
                        .dataDir = engine::Files::FindDataDir(args.dataDir),
                        .seed = args.seed,
                        .headless = args.headless});
    stompwalk::RegisterGame(rt);
    if (!args.headless) rt.log.Write(engine::LogType::Warning, "no window in this build: running headless");
    return stompwalk::RunHeadless(rt, args.frames >= 0 ? args.frames : 0);
}
