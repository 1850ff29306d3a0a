#pragma once
// The window and the renderer: an engine system that owns the SDL window and renderer (or,
// offscreen, a software renderer drawing into a surface, which needs no display), draws every
// live camera in Render and shows the frame in EndFrame, so other systems can draw overlays
// in their own Render.
//
// Window events (quit, resize, focus) come through the InputSystem's event pump, which this
// system listens to; without an InputSystem it pumps the queue itself and passes the other
// events to Input::Current().
//
// Offscreen runs the same drawing code, so tests and the headless runner see exactly what a
// window would show, and can read the frame back (CaptureFrame, SaveScreenshot).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineSystem.h"
#include "engine/render/RenderContext.h"

namespace kvx {

class Input;
class Platform;
class Renderer;
class Texture;

struct RenderConfig {
    std::string title = "kvx";
    int width = 1280;
    int height = 720;
    // Draw into a memory surface with the software renderer: no window, no display.
    bool offscreen = false;
    bool resizable = true;
    bool vsync = false;
    // Skip the accelerated renderer even where one exists.
    bool software = false;
    // Told about the window's size and refresh rate, quit and focus; may be null.
    Platform* platform = nullptr;
    // Drawn where no camera draws.
    Color clearColor = Color::black();
};

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(RenderConfig config = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The last render system made that is still alive.
    static RenderSystem* Current();

    // Opens the window (or the offscreen surface). False with error() set, e.g. when there
    // is no display; the system then draws nothing.
    bool Open();
    bool isOpen() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    bool offscreen() const { return config_.offscreen; }
    bool accelerated() const { return accelerated_; }
    // Name of the SDL render driver in use ("software", "opengl" ...).
    std::string driverName() const;

    // The render target's size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Offscreen: a new surface of that size. Windowed: asks the window for it.
    void Resize(int width, int height);

    void PollInput() override;
    void Render() override;
    void EndFrame() override;

    // Draws every live camera into the target now (Render calls this).
    void DrawFrame();
    // The target's pixels as a texture: pixel (x, y) is the screen point (x, y), origin at
    // the lower left. Windowed, the frame is drawn again first (the shown one is gone).
    std::shared_ptr<Texture> CaptureFrame();
    // The captured frame as a PNG file; false with a log line.
    bool SaveScreenshot(const std::string& path);

    // Figures of the last drawn frame.
    const RenderStats& stats() const { return stats_; }
    std::uint64_t frameNumber() const { return frame_; }

    // ---- for renderers and overlay drawing ----
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    // The uploaded copy of a texture, refreshed when it was applied since; null on failure.
    SDL_Texture* GpuTexture(const Texture& texture);
    // Draws projected triangles with a texture (or none) in alpha blending. quads: the
    // vertices come four to a quad (indices 0 1 2, 0 2 3 of each four).
    void SubmitGeometry(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                        bool quads = false);
    // The software renderer is in use (offscreen always).
    bool software() const { return software_; }
    RenderStats& mutableStats() { return stats_; }

private:
    struct GpuEntry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
    };
    struct DrawItem {
        Renderer* renderer;
        int layer;
        int order;
        float depth;
        std::uint64_t creation;
    };

    bool CopyQuad(SDL_Texture* texture, const SDL_Vertex* q);
    // A scaled copy that reaches past the target, drawn as the software renderer draws it
    // but with only the part in view scaled; false when it cannot be (the caller copies).
    bool CopyClippedScaled(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst);
    // An opaque scaled copy wholly in view, written straight into the offscreen target as
    // the renderer would write it; false when it cannot be (the caller copies).
    bool CopyOpaqueInView(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c);
    void ForgetTexture(SDL_Texture* texture);
    // Notes whether an uploaded texture is of one colour.
    void NoteSolid(SDL_Texture* texture, const std::vector<std::uint32_t>& pixels);
    // A copy of a one-colour texture as the fill it amounts to; false when the fill
    // would not give the copy's pixels.
    bool FillSolid(SDL_Texture* texture, const SDL_Rect& dst, SDL_Color c, bool opaque);
    // A blended fill written straight into the offscreen target with the renderer's own
    // arithmetic; false when it cannot be (the caller fills through the renderer).
    bool BlendFillInView(const SDL_Rect& dst, SDL_Color c);
    bool OpenWindow();
    bool OpenOffscreen();
    void Close();
    void UpdateSize();
    // True when the event was the window's own (quit, resize, focus).
    bool HandleWindowEvent(const SDL_Event& e);
    void ListenToInputSystem();
    void DrawCamera(const class Camera& camera);
    void DrawMaskedRun(RenderContext& ctx, const std::vector<DrawItem>& items, std::size_t begin, std::size_t end);
    bool EnsureMaskTargets();
    void SweepTextures();
    Input* input() const;

    RenderConfig config_;
    RenderSystem* previous_ = nullptr;
    std::shared_ptr<RenderSystem*> self_; // lets the event listener notice that this system is gone
    bool listening_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool videoInit_ = false;
    bool accelerated_ = false;
    bool software_ = false;
    std::string error_;
    int width_ = 0, height_ = 0;
    std::uint64_t frame_ = 0;
    RenderStats stats_;
    std::unordered_map<const Texture*, GpuEntry> gpu_;
    // The pixels (ARGB, top row first) of small textures, which stretch over whole
    // screens as skies and veils; and the texture their part in view is scaled into.
    std::unordered_map<SDL_Texture*, std::vector<std::uint32_t>> smallPixels_;
    // Textures whose pixels are all one ARGB value (veils, fades, plain boxes).
    std::unordered_map<SDL_Texture*, std::uint32_t> solid_;
    std::vector<std::uint32_t> tintedRow_;
    std::vector<std::uint32_t> stretchedRow_;  // scratch of a blended stretch (CopyClippedScaled)
    std::vector<std::uint8_t> fillRow_;  // scratch of BlendFillInView
    SDL_Texture* scaled_ = nullptr;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    SDL_Texture* maskShade_ = nullptr; // multiplies what lies beneath a masked renderer
    SDL_Texture* maskColor_ = nullptr; // adds the masked renderer's own colour
    int maskWidth_ = 0, maskHeight_ = 0;
    bool drawnThisFrame_ = false;
};

} // namespace kvx
