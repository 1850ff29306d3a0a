#pragma once
// A picture held as pixels in memory, shared by sprites and materials.
//
// Pixel (0, 0) is the lower left corner and rows run upwards, so a picture built cell by
// cell shows its area upright. Writes change the memory copy only; Apply publishes them
// and the renderer uploads the new pixels the next time the texture is drawn. Textures are
// made through Create or the loaders and always live in a shared_ptr.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

struct SDL_Surface;

namespace kvx {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // Pictures larger than this are refused (a small file can claim a huge size).
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

    // Transparent black; a bad size gives null with a log line.
    static std::shared_ptr<Texture> Create(int width, int height);
    // Any format SDL_image reads (PNG, JPEG, BMP ...); null with a log line on failure.
    static std::shared_ptr<Texture> LoadFromFile(const std::string& path);
    static std::shared_ptr<Texture> LoadFromMemory(std::span<const std::uint8_t> bytes);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode mode) { wrap_ = mode; }

    // Outside the picture: reads give the nearest edge pixel, writes are ignored.
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color c) { SetPixel32(x, y, c); }
    void SetPixel32(int x, int y, Color32 c);
    // Row after row from the bottom; the count must be width * height.
    bool SetPixels32(std::span<const Color32> pixels);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    Color32* data() { return pixels_.data(); }
    void Fill(Color32 c);
    // New size, transparent; false (unchanged) for a bad size.
    bool Reinitialize(int width, int height);

    // Publishes the pixel writes for drawing.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }

    // PNG bytes in the standard top-row-first file order; empty with a log line on failure.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Replaces size and pixels with a decoded picture and applies; false with a log line.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    // Writes a PNG file; false with a log line.
    bool SavePNG(const std::string& path) const;

    std::string name;

private:
    Texture(int width, int height);
    static bool ValidSize(int width, int height);
    bool FromSurface(::SDL_Surface* surface, const std::string& what);

    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
    FilterMode filter_ = FilterMode::Point;
    TextureWrapMode wrap_ = TextureWrapMode::Clamp;
    std::uint64_t version_ = 1;
};

} // namespace kvx
