/*
 * Builds two field objects in code, each as a template whose behaviour component is handed the
 * parts it works on. The lock zone is a trigger on a kinematic body with a child frame of walls,
 * and the bubble is a world-space canvas with a backdrop that holds the text. Each builder creates
 * the root first, hangs children under it and stores pointers to them in the behaviour's fields.
 * The one thing kept between calls is the wall picture, painted once and shared.
 */
#include "scenes/PlayScreenTemplates.h"

#include <string>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/objects/SpeechBubble.h"
#include "_Scripts/play/CameraLock.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"
#include "engine/ui/WorldCanvasRenderer.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

// World units. The trigger and the wall positions both derive from these two, so the frame follows
// when they change.
constexpr float kZoneWidth = 19, kZoneHeight = 11;
constexpr float kWallThickness = 0.5f;
// Power parts are drawn at up to 11 (their object order 10 plus 1), so a lower value would let
// them cover the walls.
constexpr int kWallOrder = 12;    // over the placed objects
constexpr int kBubbleOrder = 40;  // over the field and the hero

std::shared_ptr<Sprite> WallPicture() {
    static std::shared_ptr<Sprite> sprite = [] {
        // Stone blocks with a light top edge, one cell of 16 pixels, tiled along the wall.
        auto tex = Paint(16, 16, [](int x, int y) {
            if (y >= 14) return Color32{170, 178, 196, 255};
            // The horizontal joint is row 7. The vertical one sits at x 3 below it and x 11 above
            // it, half a cell apart, which staggers the two courses.
            const bool joint = y == 7 || (y < 7 ? x == 3 : x == 11);
            return joint ? Color32{52, 56, 70, 255} : Color32{96, 102, 122, 255};
        });
        // At 16 pixels per unit one tile is one world unit, so a wall 0.5 thick shows half a tile
        // across.
        return Sprite::Create(tex, {0.5f, 0.5f}, 16);
    }();
    return sprite;
}

// The centre is relative to the frame. One size serves both picture and collider, so what is seen
// is what blocks; tiled drawing repeats the stones instead of stretching them.
void Wall(Transform& frame, const std::string& name, Vector2 centre, Vector2 size) {
    GameObject* w = GameObject::Create(name, &frame);
    w->SetTag("Ground");
    w->transform().SetLocalPosition({centre.x, centre.y, 0});
    auto* r = w->AddComponent<SpriteRenderer>();
    r->SetSprite(WallPicture());
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize(size);
    r->SetSortingOrder(kWallOrder);
    w->AddComponent<BoxCollider>()->SetSize(size);
}

} // namespace

GameObject* CameraLockTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Kinematic);
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({kZoneWidth, kZoneHeight});
    area->SetIsTrigger(true);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    auto* lock = t->AddComponent<CameraLock>();

    // The frame lies just inside the area, so a hero held in by it stays in the trigger.
    GameObject* frame = GameObject::Create("Walls", &t->transform());
    // Half the zone less half a wall: hx is 9.5 - 0.25 = 9.25 and hy is 5.5 - 0.25 = 5.25. The
    // outer faces meet the trigger's edge, leaving 18 by 10 inside.
    const float hx = kZoneWidth / 2 - kWallThickness / 2, hy = kZoneHeight / 2 - kWallThickness / 2;
    // Side walls run the full height and the others the full width, so they overlap at the corners
    // and leave no gap.
    Wall(frame->transform(), "Left", {-hx, 0}, {kWallThickness, kZoneHeight});
    Wall(frame->transform(), "Right", {hx, 0}, {kWallThickness, kZoneHeight});
    Wall(frame->transform(), "Bottom", {0, -hy}, {kZoneWidth, kWallThickness});
    Wall(frame->transform(), "Top", {0, hy}, {kZoneWidth, kWallThickness});
    // Switching off the parent hides all four walls and their colliders at once, so the lock needs
    // just this one object.
    frame->SetActive(false);
    lock->walls = {frame};
    return t;
}

GameObject* SpeechBubbleTemplate() {
    constexpr float kCanvasScale = 0.02f;  // canvas units of the text to world units
    // The label is scaled down, so its width is given in canvas units: each world unit of the
    // bubble's width less its padding becomes 50.
    constexpr float kWrapWidth = (SpeechBubble::kMaxWidth - SpeechBubble::kPadding) / kCanvasScale;
    GameObject* t = GameObject::CreateTemplate("Speech Bubble");
    auto* canvas = t->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    if (auto* r = t->GetComponent<WorldCanvasRenderer>()) r->SetSortingOrder(kBubbleOrder);
    // With a root of no size, the backdrop's anchor falls on the root's own position.
    RectTransform::Ensure(*t).SetSizeDelta({0, 0});
    auto* bubble = t->AddComponent<SpeechBubble>();

    // The backdrop grows up from a point just above the speaker.
    RectTransform* back = RectTransform::Create("Backdrop", &t->transform());
    back->SetAnchors({0.5f, 0}, {0.5f, 0});
    back->SetPivot({0.5f, 0});
    // A starting size only; the bubble gets the backdrop below to fit it to the text.
    back->SetSizeDelta({1, 1});
    auto* image = back->gameObject().AddComponent<Image>();
    image->SetSprite(RoundedSprite());
    image->SetType(Image::Type::Sliced);
    image->SetPixelsPerUnitMultiplier(3);  // small round corners at world scale
    image->SetColor({1, 1, 1, 0.95f});
    RectTransform* label = RectTransform::Create("Text", &back->gameObject().transform());
    label->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Height 0 works because vertical overflow is allowed below; the width alone decides where
    // lines wrap.
    label->SetSizeDelta({kWrapWidth, 0});
    label->transform().SetLocalScale({kCanvasScale, kCanvasScale, 1});
    auto* text = label->gameObject().AddComponent<Text>();
    text->SetFont(Typeface::Latin());
    // 24 canvas units at scale 0.02 make letters about 0.48 world units high.
    text->SetFontSize(24);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor({0.1f, 0.1f, 0.14f, 1});
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    auto* kvxText = label->gameObject().AddComponent<KVXText>();
    kvxText->initText = false;
    bubble->textObj = text;
    bubble->text = kvxText;
    bubble->backdrop = back;
    return t;
}

} // namespace scenes
