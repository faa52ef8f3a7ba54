// Screenshots as PNG files: the pixels read back as written, and a failed write names the file and leaves
// nothing behind.
#include <png.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/png_writer.h"

#include <sys/stat.h>

#include <fstream>
#include "tests/support/headless.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(PngWriter, WritesTheOpaquePictureTopRowFirst) {
    test::Headless h;
    const fs::path file = h.dataDir() / "shot.png";
    // 3 x 2: red, green, blue over white, grey, black; the alpha is dropped.
    const std::vector<std::uint8_t> rgba = {255, 0,   0,   9, 0,   255, 0,   9, 0, 0, 255, 9,
                                            255, 255, 255, 0, 128, 128, 128, 0, 0, 0, 0,   0};
    std::string error;
    ASSERT_TRUE(WritePng(file, 3, 2, rgba, error)) << error;

    // libpng wants the struct zeroed and its version set before the read begins, or it refuses the
    // image.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // After the header is read, format describes what the file stores. This check has to come
    // before the next line, which overwrites the field with the layout wanted for the output.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format just set: 3 x 2 pixels of 3 bytes make 18. The row stride
    // of 0 below means tightly packed rows, top row first.
    std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    const std::vector<std::uint8_t> rgb = {255, 0,   0,   0,   255, 0,   0, 0, 255,
                                           255, 255, 255, 128, 128, 128, 0, 0, 0};
    EXPECT_EQ(back, rgb);
    EXPECT_FALSE(fs::exists(h.dataDir() / "shot.png.tmp"));
}

TEST(PngWriter, FailuresNameTheFileAndLeaveNothing) {
    test::Headless h;
    std::string error;
    const fs::path missing = h.dataDir() / "no such folder" / "shot.png";
    EXPECT_FALSE(WritePng(missing, 1, 1, {0, 0, 0, 255}, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;

    // A 2 x 2 picture needs 16 bytes of RGBA and gets 4, so the call has to fail on the pixel
    // count although the folder exists.
    const fs::path file = h.dataDir() / "short.png";
    EXPECT_FALSE(WritePng(file, 2, 2, {0, 0, 0, 255}, error));
    EXPECT_NE(error.find("short.png"), std::string::npos) << error;
    // Covers both failures: neither a partial picture, a temporary file nor the missing folder may
    // have been created.
    EXPECT_TRUE(fs::is_empty(h.dataDir()));
}

// A screenshot replaced whatever stood at its path: a device node, a FIFO, a link; a folder gave
// "cannot write: Success". Only a new name or a regular file is written, the rest refused untouched.
TEST(PngWriter, OnlyANewNameOrARegularFileIsWritten) {
    test::Headless h;
    const fs::path dir = h.dataDir();
    const std::vector<std::uint8_t> pixel = {0, 0, 0, 255};
    std::ofstream(dir / "old.png") << "old";
    std::ofstream(dir / "target") << "kept";
    fs::create_symlink(dir / "target", dir / "link.png");
    fs::create_directory(dir / "folder.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    const struct {
        fs::path path;
        const char* why;  // "" when it is written
    } cases[] = {{dir / "new.png", ""},
                 {dir / "old.png", ""},
                 {dir / "folder.png", "is a folder"},
                 {dir / "link.png", "is a symbolic link"},
                 {dir / "fifo.png", "is a device, FIFO or socket"},
                 {"/dev/null", "is a device, FIFO or socket"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_EQ(WritePng(c.path, 1, 1, pixel, error), std::string(c.why).empty());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        if (*c.why) {
            EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
        }
        EXPECT_FALSE(fs::exists(c.path.string() + ".tmp"));
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "new.png"));
    EXPECT_NE(fs::file_size(dir / "old.png"), 3u);
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(fs::file_size(dir / "target"), 4u);
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
