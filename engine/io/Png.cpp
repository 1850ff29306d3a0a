#include "engine/io/Png.h"

#include <png.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace kvx {
namespace {

// The simplified libpng API keeps its setjmp/longjmp inside libpng and reports
// errors through the image's message, so no jump ever crosses C++ frames here.
png_int_32 RowStride(int width, PngRows rows) {
    const png_int_32 stride = static_cast<png_int_32>(width) * 4;
    return rows == PngRows::BottomFirst ? -stride : stride;
}

} // namespace

std::vector<std::uint8_t> Png::Encode(const PngImage& image, PngRows rows) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        Log::Error("PNG encode: bad image (" + std::to_string(image.width) + " x " + std::to_string(image.height) +
                   ", " + std::to_string(image.pixels.size()) + " bytes)");
        return {};
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;

    const png_int_32 stride = RowStride(image.width, rows);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), stride, nullptr)) {
        Log::Error(std::string("PNG encode: ") + png.message);
        png_image_free(&png);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), stride, nullptr)) {
        Log::Error(std::string("PNG encode: ") + png.message);
        png_image_free(&png);
        return {};
    }
    out.resize(size);
    return out;
}

PngImage Png::Decode(std::span<const std::uint8_t> bytes, PngRows rows) {
    if (bytes.empty()) {
        Log::Error("PNG decode: no data");
        return {};
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        Log::Error(std::string("PNG decode: ") + png.message);
        png_image_free(&png);
        return {};
    }
    const std::size_t pixels = static_cast<std::size_t>(png.width) * png.height;
    if (png.width == 0 || png.height == 0 || pixels > kMaxDecodePixels) {
        Log::Error("PNG decode: refused image size " + std::to_string(png.width) + " x " + std::to_string(png.height));
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    PngImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(pixels * 4);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), RowStride(image.width, rows), nullptr)) {
        Log::Error(std::string("PNG decode: ") + png.message);
        png_image_free(&png);
        return {};
    }
    return image;
}

} // namespace kvx
