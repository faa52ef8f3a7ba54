// The soak run: the bot plays many levels headless in one process, and the resident memory after the first
// win is compared with the memory at the end. A run that keeps something per level for ever (a history, a
// cache without a bound) shows up as growth. One JSON line on standard output:
//   {"levels":..,"frames":..,"seconds":..,"rssAfterFirstLevelKiB":..,"rssEndKiB":..,"growthKiB":..,
//    "rssAfterEveryLevelOnceKiB":..,"growthSinceKiB":..,
//    "heapInUseEndKiB":..,"marks":[[levels, rssKiB, anonymousKiB, heapInUseKiB, arenaKiB, freeKiB,
//    mappedKiB],...]}
// Usage: soak [LEVELS (2000)] [--data-dir D]
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/content_fault.h"
#include "core/level_manager.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"

namespace {

long HeapInUseKiB() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// The allocator's own view, beside the heap in use: its main heap's size (arena), what it holds free there
// (fordblks), and the chunks it mapped on their own (hblkhd), which it gives back whole when freed.
std::string AllocatorKiB() {
    const struct mallinfo2 m = mallinfo2();
    return std::to_string(m.arena / 1024) + "," + std::to_string(m.fordblks / 1024) + "," +
           std::to_string(m.hblkhd / 1024);
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory that is not a mapped file: the heap, stacks and anonymous maps. The rest of RSS is the
// program's and its libraries' pages, which grow as more of their code runs for the first time.
long AnonymousKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "RssAnon:" && status >> value) return value;
        status.ignore(256, '\n');
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 2000;
    std::filesystem::path data;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc)
            data = argv[++i];
        else
            levels = std::atoi(argv[i]);
    }
    if (levels < 1) {
        std::fprintf(stderr, "usage: soak [LEVELS] [--data-dir D]\n");
        return 2;
    }
    const bool ownData = data.empty();
    if (ownData)
        data = std::filesystem::temp_directory_path() / ("stompwalk-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);

    long first = 0;
    // Once every level file has been played: each later level is one already seen, so resident memory from
    // here on should stay where it is (the first level is the smallest, and memory rises to the largest).
    long allLevels = 0;
    // [levels won, resident, anonymous resident, heap in use, the allocator's heap, free and mapped (KiB)]
    // after 1, 2, 4, 8 ... levels and every thousandth: growth that stops once every level and panel has been
    // seen is warm-up; growth that goes on is a leak.
    std::string marks;
    int nextMark = 1;
    int marked = 0;
    long frames = 0;
    int won = 0;
    {
        engine::Runtime rt({.assetsRoot = engine::Files::FindAssetsRoot("", argv[0]), .dataDir = data});
        rt.log.printLevel = engine::LogType::Error;
        stompwalk::RegisterGame(rt);
        if (!rt.Boot() || stompwalk::GameStopped(rt)) return 1;
        stompwalk::Autoplay& bot = rt.Get<stompwalk::Autoplay>();
        const int levelFiles = stompwalk::LevelManager::LevelFileCount(rt.options.assetsRoot);
        // Generous: a level takes about 500 frames.
        for (long frame = 0; frame < 5000L * levels; ++frame) {
            if (bot.levelsWon() >= levels && bot.betweenLevels()) break;
            const int fps = rt.time.targetFrameRate > 0 ? rt.time.targetFrameRate : 60;
            rt.Frame(1.0f / static_cast<float>(fps));
            if (stompwalk::GameStopped(rt)) break;
            if (first == 0 && bot.levelsWon() >= 1 && bot.betweenLevels()) first = ResidentKiB();
            if (allLevels == 0 && bot.levelsWon() >= levelFiles && bot.betweenLevels())
                allLevels = ResidentKiB();
            const int wonNow = bot.levelsWon();
            if (wonNow > marked && (wonNow == nextMark || wonNow % 1000 == 0) && bot.betweenLevels()) {
                marks += std::string(marks.empty() ? "" : ",") + "[" + std::to_string(wonNow) + "," +
                         std::to_string(ResidentKiB()) + "," + std::to_string(AnonymousKiB()) + "," +
                         std::to_string(HeapInUseKiB()) + "," + AllocatorKiB() + "]";
                marked = wonNow;
                if (wonNow == nextMark) nextMark *= 2;
            }
        }
        frames = rt.time.frameCount;
        won = bot.levelsWon();
        const long end = ResidentKiB();
        std::printf(
            "{\"levels\":%d,\"frames\":%ld,\"seconds\":%.1f,\"rssAfterFirstLevelKiB\":%ld,\"rssEndKiB\":%ld,"
            "\"growthKiB\":%ld,\"rssAfterEveryLevelOnceKiB\":%ld,\"growthSinceKiB\":%ld,\"heapInUseEndKiB\":%"
            "ld,"
            "\"marks\":[%s]}\n",
            won, frames, rt.time.time, first, end, end - first, allLevels, allLevels ? end - allLevels : 0,
            HeapInUseKiB(), marks.c_str());
    }
    if (ownData) std::filesystem::remove_all(data);
    return won >= levels ? 0 : 1;
}
