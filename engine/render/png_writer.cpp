/*
 * Turns a block of RGBA bytes into a PNG on disk. WritePng checks the size and the path, opens a
 * temporary stream, hands it to Encode, which feeds libpng row by row, and moves the result into
 * place only after the stream has closed without error. A failure at any of these steps returns
 * false with a message in `error`.
 */
#include "engine/render/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "engine/core/files.h"

namespace engine {
namespace {

// libpng reports errors by longjmp; the handler stores the message first.
void OnError(png_structp png, png_const_charp message) {
    // This is the string Encode registered with png_create_write_struct. It must be filled before
    // the jump, because png_longjmp does not come back here.
    auto* out = static_cast<std::string*>(png_get_error_ptr(png));
    if (out) *out = message;
    png_longjmp(png, 1);
}

// Warnings are dropped: encoding goes on and can still succeed.
void OnWarning(png_structp, png_const_charp) {}

bool Encode(std::FILE* f, int width, int height, const std::vector<std::uint8_t>& rgba, bool alpha,
            std::string& error) {
    const int channels = alpha ? 4 : 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(std::size_t(width) * std::size_t(channels));
    // An error in a libpng call below comes back to this test with a nonzero value, so those calls
    // need no checks of their own. `row` is built earlier so that the jump does not pass over its
    // construction.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty()) error = "the encoder failed";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        // Source pixels are always 4 bytes apart. With 3 channels, pixel 2 copies source bytes 8
        // to 10 into row bytes 6 to 8 and leaves out byte 11, the alpha.
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < channels; ++k)
                row[std::size_t(x * channels + k)] = src[std::size_t(x) * 4 + std::size_t(k)];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error, bool alpha) {
    error.clear();
    // The signs are tested first, since a negative size would turn into a huge unsigned one. A 2
    // by 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        error = file.string() + ": the picture's size does not match its pixels";
        return false;
    }
    if (std::string why = Files::RefuseOutputPath(file); !why.empty()) {
        error = file.string() + ": " + why;
        return false;
    }
    std::filesystem::path temp = file;
    temp += ".tmp";
    // A new file of our own: an old temporary is replaced only when it is a plain file, never written
    // through.
    if (Files::RefuseOutputPath(temp).empty()) ::unlink(temp.c_str());
    // O_EXCL makes this fail if the name still exists, so a leftover that was not unlinked stops
    // the write.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!f) {
        error = temp.string() + ": cannot write: " + std::generic_category().message(errno);
        // Without a stream, nothing else would close the descriptor; otherwise fclose does it.
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string why;
    const bool encoded = Encode(f, width, height, rgba, alpha, why);
    // Closing flushes buffered bytes, so a full disk may show up only here. It runs after a failed
    // encode too, to release the stream.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!encoded || !closed) {
        std::filesystem::remove(temp, ec);
        error = file.string() + ": " + (encoded ? "cannot finish the file" : why);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = file.string() + ": cannot write: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
