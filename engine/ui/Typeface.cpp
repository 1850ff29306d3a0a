/*
 * Opens font files and turns characters into measured glyphs and, on first drawing, into pixels of
 * atlas pages. A caller asks a typeface for a face of one size and weight, then measures or
 * rasterises characters through it; the face tries its own glyph cache first and the fallback's
 * face of the same size second. Faces sit in a list ordered by use, and a frame clock shared by
 * the typefaces decides which may be dropped. A face holds a plain reference to its typeface, so
 * it must not outlive it.
 */
#include "engine/ui/Typeface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextGenerator.h"

namespace kvx {
namespace {

bool EnsureTtf() {
    // TTF_Init counts its callers; this reference is never given back, so another user's
    // TTF_Quit cannot close the library under the open faces.
    static const bool ok = [] {
        if (TTF_Init() == 0) return true;
        Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

struct SystemFonts {
    std::shared_ptr<Typeface> latin, japanese;
};

const std::vector<std::string> kFontDirs = {
    "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/",
    "/usr/share/fonts/dejavu-sans-fonts/", "/usr/share/fonts/truetype/droid/", "/usr/share/fonts/google-droid/",
    "/usr/share/fonts/droid/", "/usr/local/share/fonts/"};

std::vector<std::string> InFontDirs(std::initializer_list<const char*> files) {
    std::vector<std::string> out;
    for (const char* f : files)
        for (const std::string& d : kFontDirs) out.push_back(d + f);
    return out;
}

// Never returns null: without a regular file the typeface gets an empty path, so available() is
// false and its faces estimate their metrics. A missing bold file is not logged, since bold can be
// synthesised from the regular one.
std::shared_ptr<Typeface> FindSystemFont(const std::string& name, std::initializer_list<const char*> regular,
                                     std::initializer_list<const char*> bold) {
    const auto candidates = InFontDirs(regular);
    std::string path = Typeface::FindFile(candidates);
    if (path.empty()) {
        std::string files;
        for (const char* f : regular) files += std::string(files.empty() ? "" : ", ") + f;
        std::string dirs;
        for (const std::string& d : kFontDirs) dirs += std::string(dirs.empty() ? "" : " ") + d;
        Log::Error("Text: no " + name + " font found (looked for " + files + " in " + dirs +
                   "); such text is measured but not drawn");
    }
    return std::make_shared<Typeface>(name, path, bold.size() ? Typeface::FindFile(InFontDirs(bold)) : std::string());
}

// Built once, at first use. The two typefaces name each other as fallback, which makes no
// ownership cycle because a fallback is held weakly.
SystemFonts& System() {
    static SystemFonts fonts = [] {
        SystemFonts f;
        f.latin = FindSystemFont("Latin", {"DejaVuSans.ttf"}, {"DejaVuSans-Bold.ttf"});
        f.japanese = FindSystemFont("Japanese", {"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"}, {});
        f.latin->SetFallback(f.japanese);
        f.japanese->SetFallback(f.latin);
        return f;
    }();
    return fonts;
}

} // namespace

// ---- Typeface -----------------------------------------------------------------------------

std::shared_ptr<Typeface> Typeface::Latin() { return System().latin; }
std::shared_ptr<Typeface> Typeface::Japanese() { return System().japanese; }

std::shared_ptr<Typeface> Typeface::FromFiles(std::string name, std::string regularPath, std::string boldPath) {
    // With an error_code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    if (!regularPath.empty() && !std::filesystem::is_regular_file(regularPath, ec)) {
        Log::Error("Text: font file " + regularPath + " of " + name + " not found; such text is measured but not drawn");
        regularPath.clear();
    }
    if (!boldPath.empty() && !std::filesystem::is_regular_file(boldPath, ec)) boldPath.clear();
    return std::make_shared<Typeface>(std::move(name), std::move(regularPath), std::move(boldPath));
}

std::string Typeface::FindFile(const std::vector<std::string>& candidates) {
    std::error_code ec;
    for (const std::string& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

Typeface::Typeface(std::string name, std::string regularPath, std::string boldPath)
    : name_(std::move(name)), regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {}

Typeface::~Typeface() = default;

// The caller owns the returned font and must close it, as GlyphFace does. Null means no file, no
// SDL_ttf or a failed open; the face then works from estimates.
TTF_Font* Typeface::Open(int pixelSize, bool bold, bool& synthesizeBold) {
    synthesizeBold = false;
    if (!available() || !EnsureTtf()) return nullptr;
    const bool useBoldFile = bold && !boldPath_.empty();
    TTF_Font* f = TTF_OpenFont((useBoldFile ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (!f) {
        // Logged once per typeface, because each new size would otherwise repeat the message.
        if (!warned_) Log::Error("Text: font " + name_ + " failed to open: " + TTF_GetError());
        warned_ = true;
        return nullptr;
    }
    if (bold && !useBoldFile) {
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        synthesizeBold = true;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

// The clamp comes before the lookup, so sizes 0 and 1 share one face. Splicing a hit to the front
// does not move the face in memory, so references to it stay good. A reference lasts only while
// the face stays cached, and asking for the face again is what marks it as used.
GlyphFace& Typeface::Face(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    for (auto it = faces_.begin(); it != faces_.end(); ++it)
        if ((*it)->pixelSize() == pixelSize && (*it)->bold() == bold) {
            if (it != faces_.begin()) faces_.splice(faces_.begin(), faces_, it);
            faces_.front()->lastUse = useClock_;
            return *faces_.front();
        }
    faces_.push_front(std::make_unique<GlyphFace>(*this, pixelSize, bold));
    // Stamped before the trimming below, which therefore cannot drop the new face. A face last
    // asked for at clock 5 may go at 7 but not at 6. The oldest is at the back, so trimming stops
    // at the first recent face, and more than kMaxFaces remain while that many are in use.
    faces_.front()->lastUse = useClock_;
    // Zooming world text makes many sizes; drop the ones not drawn this frame or the last.
    while (faces_.size() > kMaxFaces && faces_.back()->lastUse + 1 < useClock_) faces_.pop_back();
    return *faces_.front();
}

// ---- GlyphFace -------------------------------------------------------------------------

GlyphFace::GlyphFace(Typeface& font, int pixelSize, bool bold) : font_(font), pixelSize_(pixelSize), bold_(bold) {
    bool synthesized = false;
    ttf_ = font.Open(pixelSize, bold, synthesized);
    const float s = static_cast<float>(pixelSize);
    if (ttf_) {
        ascent_ = static_cast<float>(TTF_FontAscent(ttf_));
        descent_ = static_cast<float>(TTF_FontDescent(ttf_));
        lineHeight_ = static_cast<float>(std::max(TTF_FontLineSkip(ttf_), TTF_FontHeight(ttf_)));
    } else {
        // Estimates in proportion to the size: 20 pixels give ascent 16, descent -4 and line
        // height 23.
        ascent_ = std::round(s * 0.8f);
        descent_ = -std::round(s * 0.2f);
        lineHeight_ = std::round(s * 1.17f);
    }
}

GlyphFace::~GlyphFace() {
    if (ttf_) TTF_CloseFont(ttf_);
}

// Looks at this face alone, not at the fallback. The reference stays valid while the face lives,
// since unordered_map does not move its elements when it grows and none are erased; Measure and
// Raster rely on that.
Glyph& GlyphFace::Own(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    const float s = static_cast<float>(pixelSize_);
    if (ttf_) {
        g.provided = TTF_GlyphIsProvided32(ttf_, c) != 0;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(ttf_, c, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = static_cast<float>(advance);
    } else {
        g.provided = false;
        // At 20 pixels a space is 6 wide, an East Asian character 20 and any other 11.
        g.advance = c == U' ' ? std::round(s * 0.3f) : std::round(s * (TextGenerator::IsWide(c) ? 1.0f : 0.55f));
        g.rasterized = true; // nothing to draw
    }
    return glyphs_.emplace(c, std::move(g)).first->second;
}

const Glyph& GlyphFace::Measure(char32_t c, GlyphFace** from) {
    Glyph& own = Own(c);
    GlyphFace* source = this;
    const Glyph* result = &own;
    if (!own.provided)
        if (auto fb = font_.fallback(); fb && fb->available() && fb.get() != &font_) {
            // Asks the other face through Own, not Measure: typefaces may be each other's
            // fallback, as the shared pair is, and Measure would then recurse without end for a
            // character neither has.
            GlyphFace& face = fb->Face(pixelSize_, bold_);
            const Glyph& other = face.Own(c);
            if (other.provided) {
                source = &face;
                result = &other;
            }
        }
    if (from) *from = source;
    return *result;
}

const Glyph& GlyphFace::Raster(char32_t c) {
    GlyphFace* source = this;
    const Glyph& g = Measure(c, &source);
    // The face that owns the glyph must render it, since the font handle and the atlas pages are
    // there.
    if (!g.rasterized) source->Rasterize(c, const_cast<Glyph&>(g));
    return g;
}

// Reserves a w by h box on the last page and returns its lower left corner in x and y. The padding
// keeps a pixel free between neighbours, so bilinear filtering does not mix them. On false, for a
// box too big or a page that could not be made, the glyph keeps its advance but has no page.
bool GlyphFace::Place(int w, int h, int& x, int& y) {
    constexpr int pad = 1;
    const int size = pixelSize_ > 100 ? 1024 : 512;
    if (w + pad > size || h + pad > size) return false;
    if (pages_.empty() || shelfX_ + w + pad > size) {
        // The next shelf starts above the tallest glyph of the finished one: from 0 with height 20
        // it moves to 21.
        shelfY_ += shelfHeight_ + pad;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // Checked after the shelf move, as the new shelf may be the one that no longer fits. Earlier
    // pages are not filled further.
    if (pages_.empty() || shelfY_ + h + pad > size) {
        auto page = Texture::Create(size, size);
        if (!page) return false;
        // Transparent white, so filtered edges do not darken.
        page->Fill(Color32{255, 255, 255, 0});
        page->SetFilterMode(FilterMode::Bilinear);
        page->name = "glyphs " + font_.name() + " " + std::to_string(pixelSize_);
        pages_.push_back(std::move(page));
        shelfX_ = 0;
        shelfY_ = 0;
        shelfHeight_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + pad;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void GlyphFace::Rasterize(char32_t c, Glyph& g) {
    // Set before the early returns, so a blank or a glyph that failed to render is not tried again
    // at each drawing.
    g.rasterized = true;
    if (!ttf_ || c == U' ' || c == U'\t') return;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(ttf_, c, &minx, &maxx, &miny, &maxy, &advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(ttf_, c, SDL_Color{255, 255, 255, 255});
    if (!rendered) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return;
    SDL_LockSurface(s);
    auto alpha = [&](int x, int y) {
        // Rows are pitch bytes apart, which can be more than the pixels take. Alpha is the top
        // eight bits of an ARGB8888 value.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return static_cast<std::uint8_t>(row[x] >> 24);
    };
    // Starts as an inverted box; bx1 is still -1 afterwards if no pixel is visible, and then
    // nothing is placed.
    int bx0 = s->w, bx1 = -1, by0 = s->h, by1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alpha(x, y)) {
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
            }
    int px = 0, py = 0;
    const int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
    if (bx1 >= 0 && Place(w, h, px, py)) {
        Texture& page = *pages_.back();
        // Surface rows run down, texture rows up.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                page.SetPixel32(px + x, py + (h - 1 - y), Color32{255, 255, 255, alpha(bx0 + x, by0 + y)});
        page.Apply();
        // The surface's pen starts at -min(0, minx); its top row is the ascent.
        g.x0 = static_cast<float>(std::min(0, minx) + bx0);
        // With ascent 16, first visible row 4 and height 12, y0 is 0 and the glyph stands on the
        // baseline.
        g.y0 = ascent_ - static_cast<float>(by0 + h);
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(h);
        g.page = pages_.back();
        const float size = static_cast<float>(page.width());
        g.u0 = static_cast<float>(px) / size;
        g.v0 = static_cast<float>(py) / size;
        g.u1 = static_cast<float>(px + w) / size;
        g.v1 = static_cast<float>(py + h) / size;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

} // namespace kvx
