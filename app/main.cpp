// The game executable. Until the title screen exists it opens the window on a small engine
// scene: sprites, a tile map, a scrolling background and world text. Arrow keys move the
// camera, + and - zoom, D switches darkness with a light, Escape quits. With no display it
// says so and exits with code 1.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "_Scripts/data/StartUp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/AnimatedTile.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"

namespace {

using namespace kvx;

// A 16x16 picture drawn pixel by pixel from a function of (x, y).
template <class F>
std::shared_ptr<Sprite> Paint(F&& pixel, float pixelsPerUnit = 16, SpriteBorder border = {}) {
    auto tex = Texture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tex->SetPixel32(x, y, pixel(x, y));
    tex->Apply();
    return Sprite::Create(tex, Rect{0, 0, 16, 16}, {0.5f, 0.5f}, pixelsPerUnit, border);
}

Color32 Shade(Color32 c, int amount) {
    const auto f = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::max(0, std::min(255, v + amount))); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

class DemoController final : public Component {
    KVX_COMPONENT(DemoController)
public:
    Handle<Transform> camera;
    Handle<SpriteRenderer> darkness;

    void Update() override {
        Transform* cam = camera.get();
        if (!cam) return;
        Vector3 p = cam->position();
        const float speed = 1.2f * std::fabs(p.z) * Time::deltaTime();
        if (Input::GetKey(KeyCode::Left)) p.x -= speed;
        if (Input::GetKey(KeyCode::Right)) p.x += speed;
        if (Input::GetKey(KeyCode::Up)) p.y += speed;
        if (Input::GetKey(KeyCode::Down)) p.y -= speed;
        if (Input::GetKey(KeyCode::Equals) || Input::GetKey(KeyCode::Plus) || Input::GetKey(KeyCode::KeypadPlus))
            p.z = std::min(-4.0f, p.z + 8 * Time::deltaTime());
        if (Input::GetKey(KeyCode::Minus) || Input::GetKey(KeyCode::KeypadMinus))
            p.z = std::max(-40.0f, p.z - 8 * Time::deltaTime());
        p.z += Input::mouseScrollDelta().y;
        p.z = std::max(-40.0f, std::min(-4.0f, p.z));
        cam->SetPosition(p);
        if (Input::GetKeyDown(KeyCode::D))
            if (SpriteRenderer* d = darkness.get()) d->gameObject().SetActive(!d->gameObject().activeSelf());
        if (Input::GetKeyDown(KeyCode::Escape)) Engine::Current().Quit();
    }
};

void BuildDemo() {
    // Camera with a parallax sky behind it.
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({24, 10, -12});
    auto* camera = camObj->AddComponent<Camera>();
    camera->SetBackgroundColor({0.45f, 0.7f, 0.95f, 1});

    auto cloudTex = Texture::Create(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x - 16.0f, (y - 16.0f) * 2);
            cloudTex->SetPixel32(x, y, d < 10 ? Color32{255, 255, 255, 200} : Color32{115, 178, 242, 255});
        }
    cloudTex->Apply();
    cloudTex->SetWrapMode(TextureWrapMode::Repeat);
    auto sky = Material::Create(cloudTex);
    sky->mainTextureScale = {8, 4};
    GameObject* back = GameObject::Create("Sky", &camObj->transform());
    back->transform().SetLocalPosition({0, 0, 40});
    auto* skyRenderer = back->AddComponent<MeshRenderer>();
    skyRenderer->SetMesh(Mesh::CreateQuad({90, 50}));
    skyRenderer->SetSharedMaterial(sky);
    skyRenderer->SetSortingOrder(-100);

    // Tiles: grass, dirt, stone, an arrow and animated water.
    const Color32 grass{90, 180, 70, 255}, dirt{150, 100, 60, 255}, stone{130, 130, 140, 255};
    auto grassTile = Tile::Create(Paint([&](int x, int y) { return y > 11 ? Shade(grass, (x * 7 % 5) * 8) : Shade(dirt, (x + y) % 3 * 10); }));
    auto dirtTile = Tile::Create(Paint([&](int x, int y) { return Shade(dirt, ((x * 3 + y * 5) % 7) * 6 - 18); }));
    auto stoneTile = Tile::Create(Paint([&](int x, int y) { return (x % 8 == 0 || y % 8 == 0) ? Shade(stone, -40) : stone; }));
    stoneTile->flags = TileFlags::None; // colourable
    auto arrowTile = Tile::Create(Paint([](int x, int y) {
        const bool arrow = (y >= 6 && y <= 9 && x <= 10) || (x > 10 && std::abs(y - 7.5f) < 15 - x);
        return arrow ? Color32{250, 230, 60, 255} : Color32{0, 0, 0, 0};
    }), Color::white(), TileColliderType::None);
    arrowTile->flags = TileFlags::None;
    std::vector<std::shared_ptr<Sprite>> waves;
    for (int f = 0; f < 4; ++f)
        waves.push_back(Paint([f](int x, int y) {
            const bool crest = y > 12 + static_cast<int>(2 * std::sin((x + f * 4) * 0.4f));
            return crest ? Color32{200, 230, 255, 230} : Color32{40, 110, 220, 200};
        }));
    auto water = AnimatedTile::Create(waves, 4, TileColliderType::None);

    GameObject* gridObj = GameObject::Create("Grid");
    gridObj->AddComponent<Grid>();
    GameObject* groundObj = GameObject::Create("Ground", &gridObj->transform());
    auto* ground = groundObj->AddComponent<Tilemap>();
    groundObj->AddComponent<TilemapRenderer>();
    GameObject* iconObj = GameObject::Create("Icons", &gridObj->transform());
    auto* icons = iconObj->AddComponent<Tilemap>();
    iconObj->AddComponent<TilemapRenderer>()->SetSortingOrder(10);

    constexpr int width = 160;
    std::vector<std::shared_ptr<TileBase>> cells(width * 24);
    for (int x = 0; x < width; ++x) {
        const int top = 6 + static_cast<int>(3 * std::sin(x * 0.15f) + 2 * std::sin(x * 0.05f));
        const bool pool = x >= 40 && x < 52;
        for (int y = 0; y < 24; ++y) {
            auto& c = cells[static_cast<std::size_t>(y * width + x)];
            if (pool && y > 2 && y <= 7) c = water;
            else if (y < top - 3 || (pool && y <= 2)) c = stoneTile;
            else if (y < top) c = dirtTile;
            else if (y == top && !pool) c = grassTile;
        }
    }
    ground->SetTilesBlock({{0, 0, 0}, {width, 24, 1}}, cells);
    for (int x = 0; x < width; x += 3)
        for (int y = 0; y < 3; ++y) ground->SetColor({x, y, 0}, Color::HSVToRGB(x / 160.0f, 0.3f, 1));
    for (int i = 0; i < 8; ++i) {
        const Vector3Int cell{60 + i * 3, 14, 0};
        icons->SetTile(cell, arrowTile);
        icons->SetTransformMatrix(cell, Matrix4x4::TRS({}, Quaternion::Euler(0, 0, i * -90.0f), Vector3::one()));
    }

    // Sprites in front of and behind the ground, some farther away (smaller).
    auto ball = Paint([](int x, int y) {
        const float d = std::hypot(x - 7.5f, y - 7.5f);
        return d < 7.5f ? Color32{255, static_cast<std::uint8_t>(120 + d * 12), 60, 255} : Color32{0, 0, 0, 0};
    });
    for (int i = 0; i < 12; ++i) {
        GameObject* o = GameObject::Create("Ball");
        o->transform().SetPosition({10.0f + i * 4, 15.0f + (i % 3), static_cast<float>(i % 4) * 3});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(ball);
        r->SetSortingOrder(i % 4 == 0 ? 20 : -10);
        r->SetFlipX(i % 2 == 1);
    }
    auto panel = Paint([](int x, int y) {
        const bool edge = x < 3 || y < 3 || x > 12 || y > 12;
        return edge ? Color32{60, 40, 30, 255} : Color32{240, 220, 180, 255};
    }, 16, SpriteBorder{3, 3, 3, 3});
    GameObject* sign = GameObject::Create("Panel");
    sign->transform().SetPosition({24, 15.5f, -0.1f});
    auto* signRenderer = sign->AddComponent<SpriteRenderer>();
    signRenderer->SetSprite(panel);
    signRenderer->SetDrawMode(SpriteDrawMode::Sliced);
    signRenderer->SetSize({11, 2});
    signRenderer->SetSortingOrder(30);
    if (auto font = Font::Load(Font::kDejaVuSans, 28)) {
        GameObject* label = GameObject::Create("Label", &sign->transform());
        label->transform().SetLocalPosition({0, 0, -0.01f});
        auto* text = label->AddComponent<TextRenderer>();
        text->SetFont(font);
        text->SetPixelsPerUnit(40);
        text->SetWrapWidth(10);
        text->SetColor({0.2f, 0.12f, 0.08f, 1});
        text->SetText("Arrows: move   + / -: zoom   D: darkness   Esc: quit");
        text->SetSortingOrder(31);
    }

    // Darkness over the view (off at first) with a light cut out around a lamp.
    GameObject* darkObj = GameObject::Create("Darkness", &camObj->transform());
    darkObj->transform().SetLocalPosition({0, 0, 12});
    auto* dark = darkObj->AddComponent<SpriteRenderer>();
    dark->SetSprite(Paint([](int, int) { return Color32{0, 0, 20, 230}; }, 16.0f / 60));
    dark->SetSortingOrder(100);
    dark->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    auto glow = Paint([](int x, int y) {
        const float d = std::hypot(x - 7.5f, y - 7.5f) / 8;
        return Color32{255, 255, 255, static_cast<std::uint8_t>(255 * std::max(0.0f, std::min(1.0f, 1.5f - 1.5f * d)))};
    }, 16.0f / 8);
    glow->texture()->SetFilterMode(FilterMode::Bilinear);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform().SetPosition({30, 12, 0});
    lamp->AddComponent<SpriteMask>()->SetSprite(glow);
    darkObj->SetActive(false);

    GameObject* controller = GameObject::Create("Demo");
    auto* demo = controller->AddComponent<DemoController>();
    demo->camera = &camObj->transform();
    demo->darkness = dark;
}

} // namespace

int main(int, char**) {
    StartUp::InstallHooks();
    kvx::Engine engine;
    engine.AddSystem<kvx::InputSystem>();
    kvx::RenderConfig config;
    config.title = "kvx";
    config.platform = &kvx::Platform::Main();
    auto& render = engine.AddSystem<kvx::RenderSystem>(config);
    if (!render.Open()) {
        std::fprintf(stderr, "kvx: no display to open a window on (%s)\n", render.error().c_str());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        std::fprintf(stderr, "kvx: no display to open a window on (SDL video driver \"%s\")\n", driver);
        return 1;
    }
    BuildDemo();
    engine.Run();
    return 0;
}
