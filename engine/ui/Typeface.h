#pragma once
// Typefaces for text widgets, read with SDL_ttf, and their glyph caches.
//
// A Typeface is a font at every size: a regular file and, when there is one, a bold file
// (without one bold is drawn emboldened). A GlyphFace is that typeface at one pixel size
// and weight: its line metrics and a cache of glyphs, each measured once and, when first
// drawn, rendered once into a shared atlas texture, so unchanged text is never rendered
// again. (kvx::Font of engine/render is one size rendered a whole text at a time, for
// world-space text renderers; widgets need per-character colours and wrapping.)
//
// The shared Latin and Japanese fonts are looked up among the usual system font folders at
// first use. Each falls back on the other for characters it lacks (the Japanese font has no
// Latin letters). When no file is found the font still measures text, with estimated
// metrics, but draws nothing; this is logged once.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect.h"

typedef struct _TTF_Font TTF_Font;

namespace kvx {

class Typeface;
class Texture;

struct Glyph {
    float advance = 0;
    bool provided = false;   // the font has this character
    bool rasterized = false; // rendered into the atlas (or found empty)
    // Drawn box relative to the pen on the baseline (y up), in pixels; empty for blanks.
    float x0 = 0, y0 = 0, width = 0, height = 0;
    std::shared_ptr<Texture> page; // atlas page (null for blanks)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphFace {
public:
    GlyphFace(Typeface& font, int pixelSize, bool bold);
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    bool bold() const { return bold_; }
    Typeface& font() const { return font_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // negative: below the baseline
    float lineHeight() const { return lineHeight_; }

    // The glyph of a character, from this face or its fallback; measured, not rendered.
    // Characters no font has come from this face (the missing-glyph box).
    const Glyph& Measure(char32_t c, GlyphFace** from = nullptr);
    // The same, rendered into the atlas.
    const Glyph& Raster(char32_t c);

    std::uint64_t lastUse = 0;

private:
    Glyph& Own(char32_t c);
    void Rasterize(char32_t c, Glyph& g);
    bool Place(int w, int h, int& x, int& y);

    Typeface& font_;
    int pixelSize_;
    bool bold_;
    TTF_Font* ttf_ = nullptr;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // Atlas: shelves filled left to right, bottom to top, on the last page.
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

class Typeface {
public:
    // The shared fonts of the system (see above).
    static std::shared_ptr<Typeface> Latin();
    static std::shared_ptr<Typeface> Japanese();
    // A font from files; a missing file gives a font that measures but does not draw.
    static std::shared_ptr<Typeface> FromFiles(std::string name, std::string regularPath, std::string boldPath = {});
    // The first existing file of the list, or "".
    static std::string FindFile(const std::vector<std::string>& candidates);

    explicit Typeface(std::string name, std::string regularPath, std::string boldPath);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return regularPath_; }
    bool available() const { return !regularPath_.empty(); }

    // Characters this font lacks come from the fallback.
    void SetFallback(const std::shared_ptr<Typeface>& fallback) { fallback_ = fallback; }
    std::shared_ptr<Typeface> fallback() const { return fallback_.lock(); }

    // This font at a pixel size (clamped to 1..kMaxPixelSize).
    GlyphFace& Face(int pixelSize, bool bold);
    static constexpr int kMaxPixelSize = 400;

    // Marks a new frame of drawing; faces unused for a while may then be dropped.
    static void NextFrame() { ++useClock_; }

private:
    friend class GlyphFace;
    TTF_Font* Open(int pixelSize, bool bold, bool& synthesizeBold);

    std::string name_;
    std::string regularPath_;
    std::string boldPath_;
    std::weak_ptr<Typeface> fallback_;
    std::list<std::unique_ptr<GlyphFace>> faces_; // most recently used first
    bool warned_ = false;
    static inline std::uint64_t useClock_ = 1;
    static constexpr std::size_t kMaxFaces = 24;
};

} // namespace kvx
