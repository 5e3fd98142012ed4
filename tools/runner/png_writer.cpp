#include "png_writer.h"

#include <png.h>

namespace k8::runner {

namespace {

// zlib's fastest level: a screenshot is written at once, often many in a script.
constexpr int kCompressionLevel = 1;

void appendToVector(png_structp writer, png_bytep data, std::size_t length) {
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out.insert(out.end(), data, data + length);
}

// The bytes go to memory: there is nothing to flush.
void flushNothing(png_structp) {}

// libpng's error handler: keeps the message for encodePng and jumps back to its setjmp.
void keepError(png_structp writer, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(writer)) = message;
    png_longjmp(writer, 1);
}

}  // namespace

bool encodePng(int width, int height, std::span<const uint8_t> rgb, std::vector<uint8_t>& png,
               std::string& error) {
    png.clear();
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepError, nullptr);
    if (writer == nullptr) {
        error = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        error = "libpng cannot start";
        return false;
    }
    // Every libpng call below that fails comes back here through keepError.
    if (setjmp(png_jmpbuf(writer)) != 0) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &png, appendToVector, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(writer, kCompressionLevel);
    // The renderer draws each line twice, so every other row repeats the one above: Up turns it
    // into zeros, and costs less time than letting libpng try every filter.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(writer, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        png_write_row(writer, rgb.data() + y * rowBytes);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace k8::runner
