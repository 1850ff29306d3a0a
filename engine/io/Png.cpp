#include "engine/io/Png.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kvx {
namespace {

// The simplified libpng API keeps its setjmp/longjmp inside libpng and reports
// errors through the image's message, so no jump ever crosses C++ frames here.
png_int_32 RowStride(int width, PngRows rows) {
    const png_int_32 stride = static_cast<png_int_32>(width) * 4;
    return rows == PngRows::BottomFirst ? -stride : stride;
}

void AppendData(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

// The fast encoding: no row filters, entropy coding only. libpng reports errors
// by longjmp, so this function holds nothing that needs destroying besides the
// libpng structures themselves, and every C++ object it uses belongs to the caller.
// Whether entropy coding would make the bytes at least a tenth smaller, by the entropy
// of their values: speckled pictures of busy levels barely shrink, and storing them as
// they are costs a tenth of the time; plainer pictures shrink far more.
bool WorthCoding(const std::vector<std::uint8_t>& pixels, bool opaque) {
    std::uint32_t counts[256] = {};
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        ++counts[pixels[i]];
        ++counts[pixels[i + 1]];
        ++counts[pixels[i + 2]];
        if (!opaque) ++counts[pixels[i + 3]];
    }
    const std::size_t n = pixels.size() / 4 * (opaque ? 3 : 4);
    double bits = 0;
    for (const std::uint32_t c : counts)
        if (c) bits -= static_cast<double>(c) * std::log2(static_cast<double>(c) / static_cast<double>(n));
    return bits < 0.9 * 8.0 * static_cast<double>(n);
}

bool EncodeFast(int width, int height, png_bytepp rowPointers, bool opaque, bool code,
                std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendData, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Speckled pictures hold few repeats: entropy coding alone is as small and far faster.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, code ? 1 : 0);
    png_set_compression_strategy(png, Z_HUFFMAN_ONLY);
    png_write_info(png, info);
    // An opaque picture is stored without its alpha bytes: a quarter less to encode, and
    // a reader gives the same pixels back (alpha 255).
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rowPointers);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<std::uint8_t> Png::Encode(const PngImage& image, PngRows rows, bool fast) {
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
    if (fast) {
        std::vector<png_bytep> rowPointers(static_cast<std::size_t>(image.height));
        const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
        for (std::size_t r = 0; r < rowPointers.size(); ++r) {
            const std::size_t source = rows == PngRows::BottomFirst ? rowPointers.size() - 1 - r : r;
            rowPointers[r] = const_cast<png_bytep>(image.pixels.data() + source * stride);
        }
        bool opaque = true;
        for (std::size_t i = 3; i < image.pixels.size() && opaque; i += 4) opaque = image.pixels[i] == 255;
        std::vector<std::uint8_t> out;
        out.reserve(image.pixels.size() / 2);
        if (!EncodeFast(image.width, image.height, rowPointers.data(), opaque, WorthCoding(image.pixels, opaque),
                        &out)) {
            Log::Error("PNG encode: libpng failed");
            return {};
        }
        return out;
    }
    png.format = PNG_FORMAT_RGBA;

    const png_int_32 stride = RowStride(image.width, rows);
    // Encoded once into a buffer of the largest size the image can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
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
