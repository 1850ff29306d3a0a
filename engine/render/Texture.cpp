/*
 * Holds a picture as RGBA pixels in memory and moves it to and from image files and bytes. Rows
 * are stored bottom first while SDL surfaces have the top row first, so FromSurface and ToSurface
 * each turn the rows over. Both ways of loading end in FromSurface, and both ways of writing a PNG
 * start from ToSurface. SetPixel32, SetPixels32 and Fill change pixels without touching version_,
 * whereas a new filter mode or Reinitialize raises it.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace kvx {

namespace {

// Growable in-memory SDL stream for IMG_SavePNG_RW.
struct MemoryWriter {
    // Not owned: the vector must outlive the stream that writes into it.
    std::vector<std::uint8_t>* out;
    std::size_t pos = 0;
};

Sint64 WriterSize(SDL_RWops* rw) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    return static_cast<Sint64>(w->out->size());
}
Sint64 WriterSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(w->pos)
                                                                     : static_cast<Sint64>(w->out->size());
    // A position past the end is allowed; the next write grows the vector and the gap is filled
    // with zeros.
    const Sint64 p = base + offset;
    if (p < 0) return -1;
    w->pos = static_cast<std::size_t>(p);
    return p;
}
// The stream is for writing only, so a read reports that nothing was read.
size_t WriterRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t WriterWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    const std::size_t n = size * num;
    // Grows only when the write passes the end, so writing after a seek back overwrites bytes in
    // place.
    if (w->pos + n > w->out->size()) w->out->resize(w->pos + n);
    std::memcpy(w->out->data() + w->pos, ptr, n);
    w->pos += n;
    // SDL expects the number of objects here, not the number of bytes.
    return num;
}
int WriterClose(SDL_RWops* rw) {
    // Frees just the stream structure; the bytes stay with the caller's vector.
    SDL_FreeRW(rw);
    return 0;
}

// A top-row-first RGBA surface of the pixels, for the PNG writers.
SDL_Surface* ToSurface(int width, int height, const std::vector<Color32>& pixels) {
    // RGBA32 means the byte order R, G, B, A on any machine, which the raw copy below relies on to
    // match Color32. The caller frees the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Copied row by row because the pitch may be wider than the pixels. With a height of 4,
        // row 0 goes to surface row 3.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(s->pitch) * (height - 1 - y);
        std::memcpy(row, pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 4);
    }
    return s;
}

} // namespace

// Does not check the size; callers do that first, or pass 0 x 0 for an empty texture that
// FromSurface then fills.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, Color32{0, 0, 0, 0}) {}

bool Texture::ValidSize(int width, int height) {
    // Multiplied in 64 bits, as 65536 x 65536 would overflow an int before it could be compared
    // with the limit.
    return width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= kMaxPixels;
}

std::shared_ptr<Texture> Texture::Create(int width, int height) {
    if (!ValidSize(width, height)) {
        Log::Warning("texture: refused size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(width, height));
}

// Takes over the surface and frees it on every path, and accepts null so that callers can pass a
// loader's result straight in. The members change only after all checks and the conversion
// succeed, so a failed load leaves the previous picture in place. The text in what is used for log
// lines alone.
bool Texture::FromSurface(SDL_Surface* surface, const std::string& what) {
    if (!surface) {
        Log::Warning("texture: cannot read " + what + ": " + IMG_GetError());
        return false;
    }
    if (!ValidSize(surface->w, surface->h)) {
        Log::Warning("texture: " + what + " has a refused size " + std::to_string(surface->w) + "x" +
                     std::to_string(surface->h));
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The converted surface has its own pixels, so the source can go before the result is even
    // checked.
    SDL_FreeSurface(surface);
    if (!rgba) {
        Log::Warning("texture: cannot convert " + what + ": " + SDL_GetError());
        return false;
    }
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32{});
    SDL_LockSurface(rgba);
    for (int y = 0; y < height_; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(rgba->pitch) * (height_ - 1 - y);
        std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * width_, row, static_cast<std::size_t>(width_) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    Apply();
    return true;
}

std::shared_ptr<Texture> Texture::LoadFromFile(const std::string& path) {
    std::shared_ptr<Texture> t(new Texture(0, 0));
    if (!t->FromSurface(IMG_Load(path.c_str()), path)) return nullptr;
    t->name = path;
    return t;
}

std::shared_ptr<Texture> Texture::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<Texture> t(new Texture(0, 0));
    if (!t->LoadImage(bytes)) return nullptr;
    return t;
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        Log::Warning("texture: no image bytes");
        return false;
    }
    // The stream reads the caller's bytes without copying them; they are needed only during this
    // call, since the picture is decoded at once. The 1 below makes the loader close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "image bytes");
}

void Texture::SetFilterMode(FilterMode mode) {
    // Setting the same mode again leaves version_ as it is.
    if (filter_ == mode) return;
    filter_ = mode;
    ++version_;
}

Color32 Texture::GetPixel32(int x, int y) const {
    // Needed before the clamps: with a width of 0 the upper limit would be -1, below the lower
    // one, which std::clamp does not allow.
    if (pixels_.empty()) return Color32{0, 0, 0, 0};
    // Outside positions read the nearest edge pixel: in a width of 4, x = -1 reads column 0 and x
    // = 9 reads column 3.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel32(int x, int y, Color32 c) {
    // Unlike reading, writing outside is ignored, so shapes drawn over the edge do not smear along
    // it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

bool Texture::SetPixels32(std::span<const Color32> pixels) {
    // All or nothing: the span must cover the whole texture, in the same order as pixels_, bottom
    // row first.
    if (pixels.size() != pixels_.size()) {
        Log::Warning("texture: SetPixels32 with " + std::to_string(pixels.size()) + " pixels for " +
                     std::to_string(width_) + "x" + std::to_string(height_));
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    return true;
}

void Texture::Fill(Color32 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

bool Texture::Reinitialize(int width, int height) {
    if (!ValidSize(width, height)) {
        Log::Warning("texture: refused size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    width_ = width;
    height_ = height;
    // The old picture is not scaled or kept; every pixel becomes transparent black. A refused size
    // returns earlier and leaves the old one untouched.
    pixels_.assign(static_cast<std::size_t>(width) * height, Color32{0, 0, 0, 0});
    ++version_;
    return true;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    SDL_Surface* s = pixels_.empty() ? nullptr : ToSurface(width_, height_, pixels_);
    SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
    // Reached for an empty texture as well as for a failed surface or stream, so the surface may
    // or may not exist here.
    if (!rw) {
        Log::Warning("texture: cannot encode PNG");
        if (s) SDL_FreeSurface(s);
        return out;
    }
    MemoryWriter writer{&out};
    rw->size = WriterSize;
    rw->seek = WriterSeek;
    rw->read = WriterRead;
    rw->write = WriterWrite;
    rw->close = WriterClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The callbacks find their state through this pointer to a local, so the stream must be closed
    // before the function returns.
    rw->hidden.unknown.data1 = &writer;
    // The 1 closes the stream through WriterClose even on failure, so rw must not be used or freed
    // afterwards.
    const int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Warning(std::string("texture: cannot encode PNG: ") + IMG_GetError());
        // Drops a partly written picture, so the caller gets either a whole PNG or an empty
        // vector.
        out.clear();
    }
    return out;
}

bool Texture::SavePNG(const std::string& path) const {
    SDL_Surface* s = pixels_.empty() ? nullptr : ToSurface(width_, height_, pixels_);
    // An empty texture has no surface and counts as a failure, without a file being written.
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Warning("texture: cannot write " + path + ": " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

} // namespace kvx
