#include "scenes/PlayScreen.h"

#include <cmath>
#include <memory>

#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/SoundPlayer.h"
#include "_Scripts/play/TouchButton.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kControlsOrder = 10;  // over the play field, under menus
constexpr float kButtonSize = 190;
constexpr float kMargin = 40;
const Color kButtonColor{1, 1, 1, 0.75f};

enum class Glyph { Left, Right, Jump };

// A round pad with a white arrow, drawn at 128 pixels and scaled to the button.
std::shared_ptr<Sprite> ButtonPicture(Glyph glyph) {
    constexpr int kSize = 128;
    auto tex = Texture::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, py = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(px * px + py * py);
            Color32 c{0, 0, 0, 0};
            if (r <= 0.97f) c = r > 0.88f ? Color32{235, 240, 250, 230} : Color32{40, 48, 64, 170};
            // The arrow: a triangle pointing along +x (left and jump are turned copies).
            float ax = px, ay = py;
            if (glyph == Glyph::Left) ax = -px;
            if (glyph == Glyph::Jump) {
                ax = py;
                ay = px;
            }
            const bool head = ax > -0.05f && ax < 0.5f && std::fabs(ay) < (0.5f - ax) * 0.95f;
            const bool shaft = ax > -0.45f && ax <= -0.05f && std::fabs(ay) < 0.15f;
            if (head || shaft) c = Color32{250, 250, 255, 255};
            tex->SetPixel32(x, y, c);
        }
    tex->SetFilterMode(FilterMode::Bilinear);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, 100);
}

TouchButton* Button(const char* name, Transform* canvas, Glyph glyph, Vector2 anchor, Vector2 position) {
    RectTransform* rt = RectTransform::Create(name, canvas);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta({kButtonSize, kButtonSize});
    rt->SetAnchoredPosition(position);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->SetSprite(ButtonPicture(glyph));
    image->SetColor(kButtonColor);
    return rt->gameObject().AddComponent<TouchButton>();
}

} // namespace

Canvas* BuildTouchControls(PlayMode& pm, Game& g) {
    GameObject* o = GameObject::Create("Touch Controls");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({kPlayCanvasWidth, kPlayCanvasHeight});
    canvas->SetMatchWidthOrHeight(0);  // always 1600 units across
    canvas->SetSortingOrder(kControlsOrder);
    auto* raycaster = o->AddComponent<GraphicRaycaster>();
    Transform* t = &o->transform();
    TouchButton* left = Button("Move Left", t, Glyph::Left, {0, 0}, {kMargin, kMargin});
    TouchButton* right = Button("Move Right", t, Glyph::Right, {0, 0}, {kMargin * 2 + kButtonSize, kMargin});
    TouchButton* jump = Button("Jump", t, Glyph::Jump, {1, 0}, {-kMargin, kMargin});
    pm.leftTouch = left;
    pm.rightTouch = right;
    pm.jumpTouch = jump;
    pm.touchButtons = {left, right, jump};
    g.mRaycaster = raycaster;
    return canvas;
}

SoundPlayer* BuildSoundPlayer() {
    GameObject* templ = GameObject::CreateTemplate("Sound Source");
    templ->AddComponent<AudioSourceComponent>();
    GameObject* o = GameObject::Create("Sound Player");
    o->SetActive(false);  // fields first: the player registers and sets up when it wakes
    auto* player = o->AddComponent<SoundPlayer>();
    player->audioTemplate = templ->GetComponent<AudioSourceComponent>();
    for (int i = 0; i < kSoundPoolSize; ++i) {
        GameObject* s = GameObject::Create("Pool Source " + std::to_string(i), &o->transform());
        player->soundPlayers.emplace_back(s->AddComponent<AudioSourceComponent>());
    }
    o->SetActive(true);
    return player;
}

} // namespace scenes
