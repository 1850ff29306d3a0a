#pragma once
// A TrueType font at one pixel size (SDL2_ttf): measuring and rasterising UTF-8 text into a
// texture. The building block of world-space text and of the user interface's text.
//
// Fonts come from the system's font packages, found at run time.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

typedef struct _TTF_Font TTF_Font;

namespace kvx {

class Texture;

class Font {
public:
    static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDroidSansFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // Null with a log line when the file does not load.
    static std::shared_ptr<Font> Load(const std::string& path, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    int pixelSize() const { return size_; }
    int lineHeight() const;
    bool bold() const { return bold_; }
    void SetBold(bool bold);

    // Size in pixels of the text as Rasterize draws it; wrapWidth 0 keeps lines unbroken
    // (explicit line breaks still start new lines).
    Vector2Int Measure(std::string_view utf8, int wrapWidth = 0) const;
    // White-on-transparent text (tinted by whoever draws it) in a texture, pixel rows from
    // the bottom; null for empty text or a rasteriser failure.
    std::shared_ptr<Texture> Rasterize(std::string_view utf8, int wrapWidth = 0) const;

private:
    Font() = default;
    TTF_Font* font_ = nullptr;
    std::string path_;
    int size_ = 0;
    bool bold_ = false;
};

} // namespace kvx
