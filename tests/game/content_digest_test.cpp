// The content's digest is the same in every build (this suite also runs in the page's build, where a
// size_t has 32 bits): a recording made on the desktop names the content the page has.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/replay_file.h"

namespace stompwalk {
namespace {

TEST(ContentDigest, IsTheFnvOfTheNamesAndBytesWithTheirLengthsInEveryBuild) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("content-digest-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "a");
    std::ofstream(root / "b.txt") << "hi";
    std::ofstream(root / "a" / "x.json") << "{}";
    // Worked out apart from the game: FNV-1a 64 over "a/x.json", "{}", "b.txt", "hi", each followed by
    // its length as 8 little-endian bytes.
    EXPECT_EQ(ContentDigest(root), "312a657071996f0b");
    fs::remove_all(root);
}

}  // namespace
}  // namespace stompwalk
