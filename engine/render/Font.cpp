/*
 * Turns UTF-8 text into textures through SDL_ttf. The library starts with the first font loaded
 * and shuts down after the last one is gone, by a use count that the fonts share. Text is drawn to
 * a temporary surface and copied into a new texture; measuring does the same work and reads the
 * texture's size.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace kvx {

namespace {
int g_ttfUsers = 0;

bool AcquireTtf() {
    // Only successful starts are counted, so after a failed TTF_Init the count is still 0 and the
    // next call tries again.
    if (g_ttfUsers == 0 && TTF_Init() != 0) {
        Log::Warning(std::string("font: cannot start the font rasteriser: ") + TTF_GetError());
        return false;
    }
    ++g_ttfUsers;
    return true;
}

void ReleaseTtf() {
    if (--g_ttfUsers == 0) TTF_Quit();
}
} // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) {
        Log::Warning("font: bad size " + std::to_string(pixelSize) + " for " + path);
        return nullptr;
    }
    if (!AcquireTtf()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Warning("font: cannot load " + path + ": " + TTF_GetError());
        // Gives back the use taken above, as no Font exists yet whose destructor would do it.
        ReleaseTtf();
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->font_ = f;
    font->path_ = path;
    font->size_ = pixelSize;
    return font;
}

Font::~Font() {
    if (!font_) return;
    // The font is closed first because the release may call TTF_Quit.
    TTF_CloseFont(font_);
    ReleaseTtf();
}

int Font::lineHeight() const { return TTF_FontLineSkip(font_); }

void Font::SetBold(bool bold) {
    bold_ = bold;
    TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
}

Vector2Int Font::Measure(std::string_view utf8, int wrapWidth) const {
    auto tex = Rasterize(utf8, wrapWidth);
    if (!tex) return {0, utf8.empty() ? 0 : lineHeight()};
    return {tex->width(), tex->height()};
}

std::shared_ptr<Texture> Font::Rasterize(std::string_view utf8, int wrapWidth) const {
    if (utf8.empty()) return nullptr;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    if (!s) {
        Log::Warning(std::string("font: cannot draw text: ") + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    auto tex = Texture::Create(rgba->w, rgba->h);
    if (tex) {
        SDL_LockSurface(rgba);
        // Surface rows run from the top and texture rows from the bottom: with h = 20, texture row
        // 0 takes surface row 19. Going row by row also skips any padding where pitch exceeds w *
        // 4.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(tex->data() + static_cast<std::size_t>(y) * rgba->w,
                        static_cast<const std::uint8_t*>(rgba->pixels) +
                            static_cast<std::ptrdiff_t>(rgba->pitch) * (rgba->h - 1 - y),
                        static_cast<std::size_t>(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        tex->SetFilterMode(FilterMode::Bilinear);
        tex->Apply();
        tex->name = "text";
    }
    SDL_FreeSurface(rgba);
    return tex;
}

} // namespace kvx
