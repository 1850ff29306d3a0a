#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/Texture.h"

namespace kvx {

namespace {
RenderSystem* g_current = nullptr;
constexpr std::uint64_t kSweepInterval = 120; // frames between drops of dead textures' uploads
} // namespace

RenderSystem::RenderSystem(RenderConfig config)
    : config_(std::move(config)), previous_(g_current), self_(std::make_shared<RenderSystem*>(this)) {
    g_current = this;
}

RenderSystem::~RenderSystem() {
    self_.reset();
    Close();
    if (g_current == this) g_current = previous_;
}

RenderSystem* RenderSystem::Current() { return g_current; }

Input* RenderSystem::input() const {
    const Engine* engine = Engine::TryCurrent();
    if (InputSystem* is = engine ? engine->GetSystem<InputSystem>() : nullptr) return &is->input();
    return Input::Current();
}

void RenderSystem::ListenToInputSystem() {
    if (listening_) return;
    const Engine* engine = Engine::TryCurrent();
    InputSystem* is = engine ? engine->GetSystem<InputSystem>() : nullptr;
    if (!is) return;
    std::weak_ptr<RenderSystem*> self = self_;
    is->AddEventListener([self](const SDL_Event& e) {
        if (auto s = self.lock()) (*s)->HandleWindowEvent(e);
    });
    listening_ = true;
}

bool RenderSystem::Open() {
    if (isOpen()) return true;
    error_.clear();
    const bool ok = config_.offscreen ? OpenOffscreen() : OpenWindow();
    if (!ok) {
        Log::Warning("render: " + error_);
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    UpdateSize();
    if (Input* in = input()) {
        int w = width_, h = height_;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        in->SetScreenSize(w, h);
    }
    if (config_.platform) {
        config_.platform->ReportScreen(width_, height_, false);
        if (window_) {
            SDL_DisplayMode mode;
            const int display = SDL_GetWindowDisplayIndex(window_);
            std::vector<int> rates;
            for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i)
                if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.refresh_rate > 0 &&
                    std::find(rates.begin(), rates.end(), mode.refresh_rate) == rates.end())
                    rates.push_back(mode.refresh_rate);
            const int current =
                SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
            if (rates.empty()) rates.push_back(current);
            config_.platform->SetRefreshRates(current, rates);
        }
    }
    return true;
}

bool RenderSystem::OpenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot open a display: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (config_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, config_.width), std::max(1, config_.height), flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const Uint32 vsync = config_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!config_.software) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
        accelerated_ = renderer_ != nullptr;
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool RenderSystem::OpenOffscreen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, config_.width), std::max(1, config_.height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot create the offscreen surface: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
        return false;
    }
    return true;
}

void RenderSystem::Close() {
    for (auto& [key, e] : gpu_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    gpu_.clear();
    smallPixels_.clear();
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = nullptr;
    scaledWidth_ = scaledHeight_ = 0;
    if (maskShade_) SDL_DestroyTexture(maskShade_);
    if (maskColor_) SDL_DestroyTexture(maskColor_);
    maskShade_ = maskColor_ = nullptr;
    maskWidth_ = maskHeight_ = 0;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInit_ = false;
    accelerated_ = false;
    software_ = false;
}

std::string RenderSystem::driverName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name ? info.name : "";
}

void RenderSystem::UpdateSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) {
        width_ = w;
        height_ = h;
    }
}

void RenderSystem::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (!isOpen()) {
        config_.width = width;
        config_.height = height;
        return;
    }
    if (config_.offscreen) {
        Close();
        config_.width = width;
        config_.height = height;
        Open();
        return;
    }
    SDL_SetWindowSize(window_, width, height);
    UpdateSize();
}

// ---- events -------------------------------------------------------------------------

void RenderSystem::PollInput() {
    if (!isOpen() || !window_) return;
    ListenToInputSystem();
    if (!listening_) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!HandleWindowEvent(e))
                if (Input* in = Input::Current()) in->HandleSdlEvent(e);
    }
    if (config_.platform)
        if (auto request = config_.platform->TakeResolutionRequest()) {
            SDL_SetWindowFullscreen(window_, request->fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            if (!request->fullScreen && request->width > 0 && request->height > 0)
                SDL_SetWindowSize(window_, request->width, request->height);
            UpdateSize();
            config_.platform->ReportScreen(width_, height_, request->fullScreen);
        }
}

bool RenderSystem::HandleWindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        if (config_.platform) config_.platform->Notify(PlatformNotice::Quit);
        if (Engine* engine = Engine::TryCurrent()) engine->Quit();
        return true;
    }
    if (e.type != SDL_WINDOWEVENT || !window_ || e.window.windowID != SDL_GetWindowID(window_)) return false;
    Input* in = input();
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        UpdateSize();
        int w = width_, h = height_;
        SDL_GetWindowSize(window_, &w, &h);
        if (in) in->SetScreenSize(w, h);
        if (config_.platform)
            config_.platform->ReportScreen(width_, height_, (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (in) in->ReleaseAll();
        if (config_.platform) config_.platform->Notify(PlatformNotice::FocusLost);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (config_.platform) config_.platform->Notify(PlatformNotice::FocusGained);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (config_.platform) config_.platform->Notify(PlatformNotice::Paused);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (config_.platform) config_.platform->Notify(PlatformNotice::Resumed);
        break;
    default: break;
    }
    return true;
}

// ---- frame ----------------------------------------------------------------------------

void RenderSystem::Render() { DrawFrame(); }

void RenderSystem::EndFrame() {
    if (!isOpen()) return;
    if (window_) SDL_RenderPresent(renderer_);
    if (frame_ % kSweepInterval == 0) SweepTextures();
}

void RenderSystem::DrawFrame() {
    if (!isOpen()) return;
    ++frame_;
    stats_ = {};
    UpdateSize();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const Color32 clear = config_.clearColor;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    for (Camera* camera : Camera::allCameras()) DrawCamera(*camera);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Renderer::SetRenderedFrame(frame_);
}

void RenderSystem::DrawCamera(const Camera& camera) {
    const CameraView view(camera, width_, height_);
    SDL_Rect clip = view.pixelClip();
    SDL_RenderSetClipRect(renderer_, &clip);
    if (camera.clearFlags() == CameraClearFlags::SolidColor) {
        const Color32 bg = camera.backgroundColor();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(renderer_, &clip);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    std::vector<DrawItem> items;
    const std::uint32_t mask = camera.cullingMask();
    for (Renderer* r : Renderer::All()) {
        if (!r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject().layer();
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
        Bounds b;
        if (!r->GetWorldBounds(b)) continue;
        if (!view.IsVisible(b)) {
            ++stats_.renderersCulled;
            continue;
        }
        items.push_back({r, SortingLayer::GetLayerValueFromID(r->sortingLayerID()), r->sortingOrder(),
                         view.Depth(b.center()), r->creationOrder()});
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth; // farther first
        return a.creation < b.creation;
    });

    RenderContext ctx(*this, view, frame_);
    for (std::size_t i = 0; i < items.size();) {
        if (items[i].renderer->maskInteraction() == SpriteMaskInteraction::VisibleOutsideMask) {
            std::size_t j = i;
            while (j < items.size() && items[j].renderer->maskInteraction() == SpriteMaskInteraction::VisibleOutsideMask)
                ++j;
            DrawMaskedRun(ctx, items, i, j);
            i = j;
            continue;
        }
        items[i].renderer->Draw(ctx);
        items[i].renderer->MarkVisible(frame_);
        ++stats_.renderersDrawn;
        ++i;
    }
    ctx.Flush();
}

bool RenderSystem::EnsureMaskTargets() {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    if (maskShade_ && maskWidth_ == width_ && maskHeight_ == height_) return true;
    if (maskShade_) SDL_DestroyTexture(maskShade_);
    if (maskColor_) SDL_DestroyTexture(maskColor_);
    maskShade_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    maskColor_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!maskShade_ || !maskColor_) {
        Log::Warning(std::string("render: no mask targets: ") + SDL_GetError());
        if (maskShade_) SDL_DestroyTexture(maskShade_);
        if (maskColor_) SDL_DestroyTexture(maskColor_);
        maskShade_ = maskColor_ = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(maskShade_, SDL_BLENDMODE_MOD);
    SDL_SetTextureBlendMode(maskColor_, SDL_BLENDMODE_ADD);
    maskWidth_ = width_;
    maskHeight_ = height_;
    return true;
}

// A masked renderer of alpha a under masks of coverage m must end up drawn with alpha
// a * (1 - m). Blend modes that scale the target's alpha are not available everywhere (the
// software renderer has none), so the result is composed in two screen-sized passes:
// the target is multiplied by 1 - a(1 - m) (white, the renderers in black, the masks in
// white) and then gets c * a * (1 - m) added (black, the renderers in colour, the masks
// in black) - which is exactly alpha blending with the cut-out alpha.
void RenderSystem::DrawMaskedRun(RenderContext& ctx, const std::vector<DrawItem>& items, std::size_t begin,
                                 std::size_t end) {
    ctx.Flush();
    const auto drawItems = [&] {
        for (std::size_t k = begin; k < end; ++k) items[k].renderer->Draw(ctx);
        ctx.Flush();
    };
    for (std::size_t k = begin; k < end; ++k) {
        items[k].renderer->MarkVisible(frame_);
        ++stats_.renderersDrawn;
    }
    if (!EnsureMaskTargets()) {
        drawItems();
        return;
    }
    const Camera& camera = ctx.view().camera();
    std::vector<const SpriteMask*> masks;
    for (const SpriteMask* m : SpriteMask::All()) {
        if (!m->isActiveAndEnabled()) continue;
        const int layer = m->gameObject().layer();
        if (layer >= 0 && layer < 32 && !(camera.cullingMask() & (1u << layer))) continue;
        Bounds b;
        if (m->GetWorldBounds(b) && ctx.view().IsVisible(b)) masks.push_back(m);
    }
    const auto drawMasks = [&] {
        for (const SpriteMask* m : masks) m->DrawMask(ctx);
        ctx.Flush();
    };
    SDL_Rect clip = ctx.view().pixelClip();
    const auto beginTarget = [&](SDL_Texture* target, Uint8 level) {
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, level, level, level, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(renderer_, &clip);
    };

    beginTarget(maskShade_, 255);
    ctx.SetColorMode(RenderContext::ColorMode::Black);
    drawItems();
    ctx.SetColorMode(RenderContext::ColorMode::White);
    drawMasks();

    beginTarget(maskColor_, 0);
    ctx.SetColorMode(RenderContext::ColorMode::Normal);
    drawItems();
    ctx.SetColorMode(RenderContext::ColorMode::Black);
    drawMasks();
    ctx.SetColorMode(RenderContext::ColorMode::Normal);

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_RenderCopy(renderer_, maskShade_, nullptr, nullptr);
    SDL_RenderCopy(renderer_, maskColor_, nullptr, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    stats_.drawCalls += 2;
    ++stats_.maskPasses;
}

// ---- textures and geometry -----------------------------------------------------------

namespace {
// Uploads in the software target's own format (ARGB8888) and with the top row first, as SDL
// keeps textures; the texture's rows start at the bottom. Marks the SDL texture opaque (its
// user data) when no pixel is transparent: the software renderer then copies without
// blending, which is much faster.
std::vector<Uint32> Upload(SDL_Texture* target, const Texture& texture) {
    const int w = texture.width(), h = texture.height();
    std::vector<Uint32> argb(static_cast<std::size_t>(w) * h);
    const Color32* src = texture.GetPixels32().data();
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        const Color32* row = src + static_cast<std::size_t>(y) * w;
        Uint32* out = argb.data() + static_cast<std::size_t>(h - 1 - y) * w;
        for (int x = 0; x < w; ++x) {
            const Color32 c = row[x];
            opaque &= c.a == 255;
            out[x] = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
        }
    }
    SDL_UpdateTexture(target, nullptr, argb.data(), w * 4);
    SDL_SetTextureScaleMode(target, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest
                                                                              : SDL_ScaleModeLinear);
    SDL_SetTextureUserData(target, opaque ? target : nullptr);
    return argb;
}

// A row with each colour channel times the tint over 255, alpha kept: the software
// renderer's own colour modulation.
void TintRow(const Uint32* row, int n, Uint8 r, Uint8 g, Uint8 b, Uint32* out) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane; alpha times 255 over 255 stays
    // itself. t / 255 is exactly (t + 1 + (t >> 8)) >> 8 for t up to 255 * 255.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i tint = _mm_setr_epi16(b, g, r, 255, b, g, r, 255);
    const auto times = [&](__m128i v) {
        const __m128i t = _mm_mullo_epi16(v, tint);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i lo = times(_mm_unpacklo_epi8(p, zero)), hi = times(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const Uint32 p = row[i];
        out[i] = (p & 0xFF000000u) | ((((p >> 16) & 0xFF) * r / 255u) << 16) | ((((p >> 8) & 0xFF) * g / 255u) << 8) |
                 ((p & 0xFF) * b / 255u);
    }
}

// One row of a nearest-pixel stretch from 16.16 position `posx` in steps of `incx`:
// stretched a long way, the row is runs of one source pixel, each filled at once.
void StretchRow(const Uint32* row, Uint32 posx, Uint32 incx, int width, Uint32* out) {
    for (int i = 0; i < width;) {
        const Uint32 sx = posx >> 16;
        // The last destination pixel of this source pixel: posx + k * incx stays below (sx + 1) << 16.
        const Uint32 room = ((sx + 1) << 16) - posx;
        const int run = std::min<int>(width - i, static_cast<int>((room + incx - 1) / incx));
        std::fill_n(out + i, run, row[sx]);
        i += run;
        posx += incx * static_cast<Uint32>(run);
    }
}

// A row of source pixels blended over the target's as the software renderer's own copy
// with blending (and no tint) does: a transparent pixel leaves the target, an opaque one
// replaces it, any other takes each channel, its alpha too, as (s * k >> 8) + (d * (255 - a)
// >> 8), k the source alpha for the colours and 255 for the alpha.
void BlendRow(const Uint32* row, int n, Uint32* out) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane (a product of two bytes fits).
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255), alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto spread = [](__m128i v) {  // a byte in the low byte of each pixel, to its four bytes
        return _mm_or_si128(_mm_or_si128(v, _mm_slli_epi32(v, 8)), _mm_or_si128(_mm_slli_epi32(v, 16), _mm_slli_epi32(v, 24)));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        // Pictures are mostly runs of clear or of opaque pixels.
        const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i k = _mm_or_si128(_mm_andnot_si128(alphaByte, spread(a)), alphaByte);  // a, a, a and 255
        const __m128i keep = spread(_mm_sub_epi32(full, a));
        const auto half = [&](__m128i sh, __m128i kh, __m128i dh, __m128i keeph) {
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sh, kh), 8), _mm_srli_epi16(_mm_mullo_epi16(dh, keeph), 8));
        };
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(k, zero), _mm_unpacklo_epi8(d, zero),
                                _mm_unpacklo_epi8(keep, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(k, zero), _mm_unpackhi_epi8(d, zero),
                                _mm_unpackhi_epi8(keep, zero));
        __m128i mixed = _mm_packus_epi16(lo, hi);
        mixed = _mm_or_si128(_mm_andnot_si128(clear, mixed), _mm_and_si128(clear, d));
        mixed = _mm_or_si128(_mm_andnot_si128(opaque, mixed), _mm_and_si128(opaque, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixed);
    }
#endif
    for (; i < n; ++i) {
        const Uint32 s = row[i];
        const Uint32 a = s >> 24;
        if (a == 0) continue;
        if (a == 255) {
            out[i] = s;
            continue;
        }
        const Uint32 d = out[i], keep = 255 - a;
        const auto mix = [&](int shift, Uint32 k) {
            return ((((s >> shift) & 0xFF) * k >> 8) + (((d >> shift) & 0xFF) * keep >> 8)) << shift;
        };
        out[i] = mix(24, 255) | mix(16, a) | mix(8, a) | mix(0, a);
    }
}

// Textures up to this many pixels keep their pixels on the side (see CopyClippedScaled).
constexpr int kSmallTexturePixels = 128 * 128;
} // namespace

void RenderSystem::ForgetTexture(SDL_Texture* texture) {
    smallPixels_.erase(texture);
    solid_.erase(texture);
}

void RenderSystem::NoteSolid(SDL_Texture* texture, const std::vector<Uint32>& pixels) {
    if (!pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [&](Uint32 p) { return p == pixels[0]; }))
        solid_[texture] = pixels[0];
    else
        solid_.erase(texture);
}

// The software renderer copies a texture with a colour tint through its generic blitter,
// which takes every channel times the tint over 255 and blends as its rectangle fills do
// (source over destination, both over 255). So a one-colour texture, tinted or not
// blended, lands on the same pixels as a fill of its tinted colour, at a fraction of the
// cost: a veil over the whole view is then one fill. An untinted blended copy goes
// through another blitter with its own rounding and stays a copy.
bool RenderSystem::FillSolid(SDL_Texture* texture, const SDL_Rect& dst, SDL_Color c, bool opaque) {
    const auto it = solid_.find(texture);
    if (it == solid_.end()) return false;
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
    if (!opaque && !tinted) return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    const Uint32 p = it->second;
    const auto mul = [](Uint32 v, Uint8 m) { return static_cast<Uint8>((v * m) / 255u); };
    const SDL_Color fill{mul((p >> 16) & 0xFF, c.r), mul((p >> 8) & 0xFF, c.g), mul(p & 0xFF, c.b), mul(p >> 24, c.a)};
    if (!opaque && BlendFillInView(dst, fill)) return true;
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRect(renderer_, &dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// The software renderer blends a fill into each pixel of the target channel by channel:
// the colour first taken times its alpha over 255, then every channel d becomes
// d * (255 - alpha) / 255 plus the colour's (alpha too). A veil over the whole view is a
// million such pixels; here a row goes as plain bytes (which the compiler runs many at a
// time), with the division by 255 done exactly as (t + 1 + (t >> 8)) >> 8 for t up to
// 255 * 255, so the pixels are the renderer's.
bool RenderSystem::BlendFillInView(const SDL_Rect& dst, SDL_Color c) {
    if (!surface_ || window_ || SDL_GetRenderTarget(renderer_) != nullptr || SDL_MUSTLOCK(surface_) ||
        surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || dst.w <= 0 || dst.h <= 0)
        return false;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != surface_->w || viewport.h != surface_->h) return false;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    if (SDL_RectEmpty(&clip)) clip = whole;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&clip, &whole, &clip) || !SDL_IntersectRect(&dst, &clip, &shown)) return true;
    // What the renderer has queued lands first.
    SDL_RenderFlush(renderer_);
    const unsigned a = c.a, inva = 255u - a;
    const auto premultiplied = [a](unsigned v) { return static_cast<Uint8>((v * a) / 255u); };
    // The colour's share of each byte of a row, in the pixels' byte order in memory.
    const Uint32 add = (Uint32{a} << 24) | (Uint32{premultiplied(c.r)} << 16) | (Uint32{premultiplied(c.g)} << 8) |
                       premultiplied(c.b);
    const std::size_t bytes = static_cast<std::size_t>(shown.w) * 4;
    fillRow_.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) std::memcpy(fillRow_.data() + i, &add, 4);
    const Uint8* share = fillRow_.data();
    auto* target = static_cast<Uint8*>(surface_->pixels);
    for (int j = 0; j < shown.h; ++j) {
        Uint8* out = target + static_cast<std::ptrdiff_t>(shown.y + j) * surface_->pitch + static_cast<std::ptrdiff_t>(shown.x) * 4;
        for (std::size_t i = 0; i < bytes; ++i) {
            const auto t = static_cast<std::uint16_t>(out[i] * inva);
            out[i] = static_cast<Uint8>(((t + 1u + (t >> 8)) >> 8) + share[i]);
        }
    }
    return true;
}

SDL_Texture* RenderSystem::GpuTexture(const Texture& texture) {
    if (!renderer_) return nullptr;
    auto it = gpu_.find(&texture);
    if (it != gpu_.end()) {
        GpuEntry& e = it->second;
        if (e.owner.expired()) { // another texture now lives at this address
            if (e.texture) {
                ForgetTexture(e.texture);
                SDL_DestroyTexture(e.texture);
            }
            gpu_.erase(it);
        } else if (e.version == texture.version()) {
            return e.texture;
        } else if (e.texture && e.width == texture.width() && e.height == texture.height()) {
            std::vector<Uint32> pixels = Upload(e.texture, texture);
            NoteSolid(e.texture, pixels);
            if (smallPixels_.count(e.texture)) smallPixels_[e.texture] = std::move(pixels);
            e.version = texture.version();
            return e.texture;
        } else {
            if (e.texture) {
                ForgetTexture(e.texture);
                SDL_DestroyTexture(e.texture);
            }
            gpu_.erase(it);
        }
    }
    GpuEntry e;
    e.owner = texture.weak_from_this();
    e.version = texture.version();
    e.width = texture.width();
    e.height = texture.height();
    if (texture.width() > 0 && texture.height() > 0)
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                      texture.height());
    if (e.texture) {
        std::vector<Uint32> pixels = Upload(e.texture, texture);
        NoteSolid(e.texture, pixels);
        if (texture.width() * texture.height() <= kSmallTexturePixels) smallPixels_[e.texture] = std::move(pixels);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    } else {
        // Kept as a failed entry so the warning comes once per version, not every frame.
        Log::Warning("render: cannot upload texture \"" + texture.name + "\" (" + std::to_string(texture.width()) +
                     "x" + std::to_string(texture.height()) + "): " + SDL_GetError());
    }
    SDL_Texture* result = e.texture;
    gpu_[&texture] = std::move(e);
    return result;
}

void RenderSystem::SweepTextures() {
    for (auto it = gpu_.begin(); it != gpu_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.texture) {
                ForgetTexture(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
            }
            it = gpu_.erase(it);
        } else {
            ++it;
        }
    }
}

// The software renderer's triangle filler samples textures inexactly (a texture's last
// column and row get almost no room), so there every quad that is a screen-aligned
// rectangle - upright, mirrored or turned by quarter turns - is drawn as a rectangle copy,
// which is exact; only other shapes go through the triangle filler.
void RenderSystem::SubmitGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                                  const std::vector<int>& indices, bool quads) {
    if (!renderer_ || indices.empty()) return;
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(indices.size() / 3);
    if (!software_ || !quads) {
        SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        return;
    }
    std::vector<int> rest;
    const auto flushRest = [&] {
        if (rest.empty()) return;
        SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), rest.data(),
                           static_cast<int>(rest.size()));
        rest.clear();
    };
    for (std::size_t i = 0; i + 5 < indices.size(); i += 6) {
        const int base = indices[i];
        if (CopyQuad(texture, &vertices[static_cast<std::size_t>(base)])) continue;
        rest.insert(rest.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                    indices.begin() + static_cast<std::ptrdiff_t>(i) + 6);
    }
    flushRest();
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

// q: four corners in the order the context writes them (texture's lower left, lower right,
// upper right, upper left). False when the quad is no screen-aligned rectangle.
bool RenderSystem::CopyQuad(SDL_Texture* texture, const SDL_Vertex* q) {
    constexpr float eps = 1e-3f;
    const auto same = [](float a, float b) { return std::fabs(a - b) < eps; };
    for (int k = 1; k < 4; ++k)
        if (std::memcmp(&q[k].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    // The texture's own axes in the quad: along u (corner 0 to 1) and along v (corner 0 to 3).
    const SDL_FPoint du{q[1].position.x - q[0].position.x, q[1].position.y - q[0].position.y};
    const SDL_FPoint dv{q[3].position.x - q[0].position.x, q[3].position.y - q[0].position.y};
    if (!same(q[2].position.x, q[1].position.x + dv.x) || !same(q[2].position.y, q[1].position.y + dv.y)) return false;
    const bool uHorizontal = same(du.y, 0) && same(dv.x, 0);
    const bool uVertical = same(du.x, 0) && same(dv.y, 0);
    if (!uHorizontal && !uVertical) return false;
    // Texture coordinates must be a plain rectangle along the same corners.
    if (!same(q[0].tex_coord.y, q[1].tex_coord.y) || !same(q[3].tex_coord.y, q[2].tex_coord.y) ||
        !same(q[0].tex_coord.x, q[3].tex_coord.x) || !same(q[1].tex_coord.x, q[2].tex_coord.x))
        return false;
    const SDL_Color c = q[0].color;

    if (!texture) {
        const float x0 = std::round(std::min(q[0].position.x, q[2].position.x));
        const float y0 = std::round(std::min(q[0].position.y, q[2].position.y));
        SDL_FRect r{x0, y0, std::round(std::max(q[0].position.x, q[2].position.x)) - x0,
                    std::round(std::max(q[0].position.y, q[2].position.y)) - y0};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
        ++stats_.quadCopies;
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float u0 = std::min(q[0].tex_coord.x, q[1].tex_coord.x), u1 = std::max(q[0].tex_coord.x, q[1].tex_coord.x);
    const float t0 = std::min(q[0].tex_coord.y, q[3].tex_coord.y), t1 = std::max(q[0].tex_coord.y, q[3].tex_coord.y);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(t0 * th)), 0, 0};
    src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
    src.h = static_cast<int>(std::lround(t1 * th)) - src.y;
    if (src.w <= 0 || src.h <= 0) return true; // nothing to show
    // Screen directions in which the picture's columns and rows advance.
    const float sgnU = q[1].tex_coord.x >= q[0].tex_coord.x ? 1.0f : -1.0f;
    const float sgnV = q[3].tex_coord.y >= q[0].tex_coord.y ? 1.0f : -1.0f;
    const SDL_FPoint colDir{du.x * sgnU, du.y * sgnU}, rowDir{dv.x * sgnV, dv.y * sgnV};
    if (std::hypot(du.x, du.y) < eps || std::hypot(dv.x, dv.y) < eps) return true;
    // SDL mirrors the picture horizontally, then turns it clockwise (y down) by the angle.
    double angle = 0;
    bool mirror = false, found = false;
    for (int turn = 0; turn < 4 && !found; ++turn)
        for (int m = 0; m < 2 && !found; ++m) {
            float cx = m ? -1.0f : 1.0f, cy = 0, rx = 0, ry = 1;
            for (int k = 0; k < turn; ++k) {
                std::swap(cx, cy);
                cx = -cx;
                std::swap(rx, ry);
                rx = -rx;
            }
            if (cx * colDir.x + cy * colDir.y > 0 && rx * rowDir.x + ry * rowDir.y > 0) {
                angle = 90.0 * turn;
                mirror = m != 0;
                found = true;
            }
        }
    if (!found) return false;
    // Edges snap to whole pixels, so quads that share an edge meet without a gap or overlap.
    const float x0 = std::round(std::min(q[0].position.x, q[2].position.x));
    const float x1 = std::round(std::max(q[0].position.x, q[2].position.x));
    const float y0 = std::round(std::min(q[0].position.y, q[2].position.y));
    const float y1 = std::round(std::max(q[0].position.y, q[2].position.y));
    if (x1 <= x0 || y1 <= y0) return true;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_RectEmpty(&clip)) clip = {0, 0, width_, height_};
    if (x1 <= static_cast<float>(clip.x) || y1 <= static_cast<float>(clip.y) ||
        x0 >= static_cast<float>(clip.x + clip.w) || y0 >= static_cast<float>(clip.y + clip.h))
        return true; // outside the view
    const bool sideways = angle == 90 || angle == 270;
    const float bw = x1 - x0, bh = y1 - y0;
    const float dw = sideways ? bh : bw, dh = sideways ? bw : bh; // the rectangle before turning
    const SDL_FRect dst{(x0 + x1 - dw) * 0.5f, (y0 + y1 - dh) * 0.5f, dw, dh};
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // Blending with no alpha leaves every pixel as it was (a veil faded out, say).
    if (c.a == 0) return true;
    const bool opaque = c.a == 255 && SDL_GetTextureUserData(texture) != nullptr;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (angle == 0 && !mirror) {
        const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                             static_cast<int>(dst.h)};
        if (!FillSolid(texture, whole, c, opaque) && !(opaque && CopyOpaqueInView(texture, src, whole, c)) &&
            !CopyClippedScaled(texture, src, whole))
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
    }
    else SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++stats_.quadCopies;
    return true;
}

// The software renderer draws a scaled copy that reaches past its target in two steps:
// the whole picture is scaled into a new cleared surface of the full destination size,
// then that surface is copied (with the colour, alpha and blending of the texture) into
// the part of the target in view. A sky or veil that stretches a tiny texture over
// several screens thus costs tens of megabytes of clearing and scaling a frame. Here
// the scaling, done the same way (nearest pixel, 16.16 fixed-point steps starting half a
// step in), covers only the part in view, which is then copied as the renderer would:
// the same pixels land on the target.
bool RenderSystem::CopyClippedScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst) {
    if (src.w == dst.w && src.h == dst.h) return false;  // not scaled: copied directly anyway
    int tw = 0, th = 0;
    if (SDL_GetRendererOutputSize(renderer_, &tw, &th) != 0) return false;
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= tw && dst.y + dst.h <= th) return false;  // wholly inside
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    const auto pixels = smallPixels_.find(texture);
    if (pixels == smallPixels_.end()) return false;
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, &format, nullptr, &w, &h);
    if (format != SDL_PIXELFORMAT_ARGB8888 || src.x < 0 || src.y < 0 || src.x + src.w > w || src.y + src.h > h ||
        dst.w > 0xFFFF || dst.h > 0xFFFF || src.w > 0xFFFF || src.h > 0xFFFF)
        return false;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_RectEmpty(&clip)) clip = {0, 0, tw, th};
    SDL_Rect shown;
    const SDL_Rect target{0, 0, tw, th};
    if (!SDL_IntersectRect(&clip, &target, &clip) || !SDL_IntersectRect(&dst, &clip, &shown)) return true;
    const Uint32 incx = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(dst.w);
    const Uint32 incy = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(dst.h);
    const int i0 = shown.x - dst.x, j0 = shown.y - dst.y;
    const Uint32* from = pixels->second.data();
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_GetTextureBlendMode(texture, &blend);
    // Into the offscreen target, the second step copies each scaled pixel unblended with
    // its colour times the tint over 255 (as CopyOpaqueInView), or untinted and blended
    // as BlendRow: the scaled pixels go there straight, without the pass through the
    // scratch texture.
    const bool tinted = r != 255 || g != 255 || b != 255;
    const bool plainCopy = blend == SDL_BLENDMODE_NONE && a == 255;
    const bool plainBlend = blend == SDL_BLENDMODE_BLEND && a == 255 && !tinted;
    if ((plainCopy || plainBlend) && surface_ && !window_ && SDL_GetRenderTarget(renderer_) == nullptr &&
        !SDL_MUSTLOCK(surface_) && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && shown.x >= 0 && shown.y >= 0 &&
        shown.x + shown.w <= surface_->w && shown.y + shown.h <= surface_->h) {
        SDL_RenderFlush(renderer_);  // what the renderer has queued lands first
        auto* targetPixels = static_cast<Uint8*>(surface_->pixels);
        const std::ptrdiff_t targetPitch = surface_->pitch;
        tintedRow_.resize(static_cast<std::size_t>(src.w));
        if (plainBlend) stretchedRow_.resize(static_cast<std::size_t>(shown.w));
        const Uint32* previous = nullptr;
        Uint32 previousRow = 0xFFFFFFFFu;
        for (int j = 0; j < shown.h; ++j) {
            auto* out = reinterpret_cast<Uint32*>(targetPixels + (shown.y + j) * targetPitch) + shown.x;
            const Uint32 sy = (incy / 2 + incy * static_cast<Uint32>(j0 + j)) >> 16;
            if (sy != previousRow) {
                const Uint32* row = from + static_cast<std::size_t>(src.y + static_cast<int>(sy)) * w + src.x;
                if (tinted) {
                    TintRow(row, src.w, r, g, b, tintedRow_.data());
                    row = tintedRow_.data();
                }
                // Blended, the stretched row is kept aside: the rows below that repeat it
                // blend it over their own pixels.
                Uint32* stretched = plainBlend ? stretchedRow_.data() : out;
                StretchRow(row, incx / 2 + incx * static_cast<Uint32>(i0), incx, shown.w, stretched);
                previous = stretched;
                previousRow = sy;
                if (!plainBlend) continue;
            }
            if (plainBlend) BlendRow(previous, shown.w, out);
            else std::memcpy(out, previous, static_cast<std::size_t>(shown.w) * 4);
        }
        return true;
    }
    if (shown.w > scaledWidth_ || shown.h > scaledHeight_) {
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaledWidth_ = std::max(shown.w, scaledWidth_);
        scaledHeight_ = std::max(shown.h, scaledHeight_);
        scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scaledWidth_,
                                    scaledHeight_);
        if (!scaled_) {
            scaledWidth_ = scaledHeight_ = 0;
            return false;
        }
    }
    const SDL_Rect part{0, 0, shown.w, shown.h};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scaled_, &part, &locked, &pitch) != 0) return false;
    // Stretched a long way, neighbouring rows come from one source row and a row is runs
    // of one source pixel: such rows are copied whole and runs filled.
    const Uint32* previous = nullptr;
    Uint32 previousRow = 0xFFFFFFFFu;
    for (int j = 0; j < shown.h; ++j) {
        const Uint32 sy = (incy / 2 + incy * static_cast<Uint32>(j0 + j)) >> 16;
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(locked) + static_cast<std::ptrdiff_t>(j) * pitch);
        if (sy == previousRow) {
            std::memcpy(out, previous, static_cast<std::size_t>(shown.w) * 4);
            continue;
        }
        const Uint32* row = from + static_cast<std::size_t>(src.y + static_cast<int>(sy)) * w + src.x;
        StretchRow(row, incx / 2 + incx * static_cast<Uint32>(i0), incx, shown.w, out);
        previous = out;
        previousRow = sy;
    }
    SDL_UnlockTexture(scaled_);
    SDL_SetTextureColorMod(scaled_, r, g, b);
    SDL_SetTextureAlphaMod(scaled_, a);
    SDL_SetTextureBlendMode(scaled_, blend);
    SDL_RenderCopy(renderer_, scaled_, &part, &shown);
    return true;
}

// Tiles are small pictures stretched a little and tinted, hundreds a frame. The software
// renderer sends each through its generic blitter, which takes every channel times the
// tint over 255 at each destination pixel; here a source row is tinted once and its
// pixels repeated, rows that map to the same source row copied whole. Only where the
// renderer's own arithmetic is plain: no blending (opaque texture and tint), nearest
// pixel, the whole copy inside the clip (a clipped scaled copy picks its pixels anew).
bool RenderSystem::CopyOpaqueInView(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c) {
    if (!surface_ || window_ || SDL_GetRenderTarget(renderer_) != nullptr || SDL_MUSTLOCK(surface_) ||
        surface_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    const auto pixels = smallPixels_.find(texture);
    if (pixels == smallPixels_.end()) return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, &format, nullptr, &w, &h);
    if (format != SDL_PIXELFORMAT_ARGB8888 || src.x < 0 || src.y < 0 || src.x + src.w > w || src.y + src.h > h ||
        dst.w <= 0 || dst.h <= 0 || dst.w > 0xFFFF || dst.h > 0xFFFF || src.w > 0xFFFF || src.h > 0xFFFF)
        return false;
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (SDL_RectEmpty(&clip)) clip = {0, 0, surface_->w, surface_->h};
    if (dst.x < clip.x || dst.y < clip.y || dst.x + dst.w > clip.x + clip.w || dst.y + dst.h > clip.y + clip.h ||
        dst.x < 0 || dst.y < 0 || dst.x + dst.w > surface_->w || dst.y + dst.h > surface_->h)
        return false;
    // What the renderer has queued lands first.
    SDL_RenderFlush(renderer_);
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
    const Uint32 incx = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(dst.w);
    const Uint32 incy = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(dst.h);
    const Uint32* from = pixels->second.data();
    tintedRow_.resize(static_cast<std::size_t>(src.w));
    auto* target = static_cast<Uint8*>(surface_->pixels);
    const std::ptrdiff_t pitch = surface_->pitch;
    const std::size_t rowBytes = static_cast<std::size_t>(dst.w) * 4;
    Uint32* previous = nullptr;
    int previousRow = -1;
    for (int j = 0; j < dst.h; ++j) {
        auto* out = reinterpret_cast<Uint32*>(target + (dst.y + j) * pitch) + dst.x;
        const int sy = static_cast<int>((incy / 2 + incy * static_cast<Uint32>(j)) >> 16);
        if (sy == previousRow) {
            std::memcpy(out, previous, rowBytes);
            continue;
        }
        const Uint32* row = from + static_cast<std::size_t>(src.y + sy) * w + src.x;
        if (tinted) {
            TintRow(row, src.w, c.r, c.g, c.b, tintedRow_.data());
            row = tintedRow_.data();
        }
        Uint32 posx = incx / 2;
        for (int i = 0; i < dst.w; ++i, posx += incx) out[i] = row[posx >> 16];
        previous = out;
        previousRow = sy;
    }
    return true;
}

// ---- read-back ------------------------------------------------------------------------

std::shared_ptr<Texture> RenderSystem::CaptureFrame() {
    if (!isOpen()) {
        Log::Warning("render: nothing to capture, the renderer is not open");
        return nullptr;
    }
    if (window_) DrawFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    auto tex = Texture::Create(width_, height_);
    if (!tex) return nullptr;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), width_ * 4) != 0) {
        Log::Warning(std::string("render: cannot read the frame: ") + SDL_GetError());
        return nullptr;
    }
    Color32* out = tex->data();
    for (int y = 0; y < height_; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * width_,
                    rows.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4,
                    static_cast<std::size_t>(width_) * 4);
    tex->Apply();
    tex->name = "frame";
    return tex;
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    auto frame = CaptureFrame();
    return frame && frame->SavePNG(path);
}

} // namespace kvx
