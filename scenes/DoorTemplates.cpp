#include "scenes/DoorTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/mechanisms/Door.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kW = 32, kH = 64;  // one cell wide, two high, at 32 pixels a cell
constexpr int kLeafFrames = 5, kFlashFrames = 4;

Color32 Shade(Color c, float f) {
    auto ch = [f](float v) { return static_cast<std::uint8_t>(std::clamp(v * f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

enum class Mark { None, Lock, Star };

// Inside a five-pointed star, point up, of outer radius `outer` and inner radius `inner`
// around the origin (crossing test over its ten corners).
bool InStar(float px, float py, float outer, float inner) {
    float xs[10], ys[10];
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707964f + i * 0.62831855f;
        const float r = i % 2 == 0 ? outer : inner;
        xs[i] = r * std::cos(a);
        ys[i] = r * std::sin(a);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((ys[i] > py) != (ys[j] > py) && px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
    return inside;
}

// The door in its frame: the leaf swings inward, so it narrows from the hinge side as
// `open` goes from 0 to 1 and the dark doorway shows behind it. `glow` lights the star
// of the exit doors.
std::shared_ptr<Sprite> DoorPicture(Color leaf, float open, Mark mark, Color markColor, float glow) {
    const Color frameColor{0.30f, 0.22f, 0.16f, 1};
    auto tex = Paint(kW, kH, [&](int x, int y) -> Color32 {
        const Color32 clear{0, 0, 0, 0};
        // Arched top: the outer frame's corners are cut.
        const float cx = (kW - 1) * 0.5f;
        const float archY = kH - 12.0f;
        if (y > archY) {
            const float dx = x - cx, dy = y - archY;
            if (dx * dx + dy * dy > 15.5f * 15.5f) return clear;
            if (dx * dx + dy * dy > 12.5f * 12.5f) return Shade(frameColor, 1);
        } else if (x < 3 || x > kW - 4) {
            return Shade(frameColor, 1);
        }
        if (y < 2) return Shade(frameColor, 0.8f);
        // Inside the frame: the leaf covers [3, right), the doorway the rest.
        const int right = 3 + static_cast<int>(std::lround((kW - 6) * (1 - open)));
        if (x >= right) return Color32{18, 14, 24, 255};
        const bool edge = x == right - 1 || x == 3 || y == 2;
        Color32 c = Shade(leaf, edge ? 0.7f : 1.0f);
        // Panels on the leaf.
        const int leafW = right - 3;
        if (leafW > 8) {
            const int px0 = 3 + leafW / 5, px1 = right - 1 - leafW / 5;
            if (x >= px0 && x <= px1 && ((y >= 8 && y <= 26) || (y >= 32 && y <= 46))) c = Shade(leaf, 0.85f);
        }
        // The knob, on the free edge of the leaf.
        if (open < 0.5f && leafW > 6) {
            const float kx = right - 5.0f, ky = 27;
            if ((x - kx) * (x - kx) + (y - ky) * (y - ky) <= 3.2f) c = Color32{238, 196, 64, 255};
        }
        if (mark == Mark::Lock) {
            // A padlock over the middle of the leaf.
            const float lx = cx, ly = 30;
            const float sx = x - lx, sy = y - ly;
            const bool body = std::fabs(sx) <= 7 && sy >= -7 && sy <= 4;
            const float r = std::sqrt(sx * sx + (sy - 4) * (sy - 4));
            const bool shackle = sy > 4 && r >= 3.5f && r <= 6;
            const bool hole = (std::fabs(sx) <= 1 && sy >= -5 && sy <= -1) || (sx * sx + (sy + 0.5f) * (sy + 0.5f) <= 3);
            if (hole && body) c = Color32{30, 24, 20, 255};
            else if (body) c = Shade(markColor, std::fabs(sx) >= 6 ? 0.75f : 1.05f);
            else if (shackle) c = Shade(markColor, 0.9f);
        } else if (mark == Mark::Star && InStar(x - cx, y - 50.0f, 7.5f, 3.2f)) {
            // A five-pointed star above the panels that pulses with `glow`.
            c = Shade(Color::Lerp(markColor, Color{1, 1, 1, 1}, glow), 1);
        }
        return c;
    });
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kW));
}

GameObject* DoorTemplate(const Item& item, const char* type, bool secret) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetIsTrigger(true);
    const Color wood{0.55f, 0.35f, 0.17f, 1};
    const Color own = item.thumbnailColor.a > 0 ? item.thumbnailColor : wood;
    const bool exit = std::string(type) == Door::kExit;
    const bool lock = std::string(type) == Door::kSilverLock || std::string(type) == Door::kGoldLock;
    // A lock door is a wooden door with a padlock of its colour, which unlocking takes off.
    const Color leaf = lock ? wood : own;
    auto* sr = t->GetComponent<SpriteRenderer>();
    if (exit) {
        // The exit doors flash their star; their leaf never opens.
        auto* anim = t->AddComponent<SpriteAnimator>();
        for (int i = 0; i < kFlashFrames; ++i) {
            const float glow = 0.5f - 0.5f * std::cos(6.2831855f * i / kFlashFrames);
            anim->sprites.push_back(DoorPicture(wood, 0, Mark::Star, own, glow));
        }
        anim->sr = sr;
        if (sr) sr->SetSprite(anim->sprites[0]);
    } else {
        auto* anim = t->AddComponent<SpriteAnimation>();
        for (int i = 0; i < kLeafFrames; ++i)
            anim->sprites[static_cast<std::size_t>(i)] = DoorPicture(leaf, static_cast<float>(i) / (kLeafFrames - 1), Mark::None, leaf, 0);
        anim->sr = sr;
        if (sr) sr->SetSprite(lock ? DoorPicture(wood, 0, Mark::Lock, own, 0) : anim->sprites[0]);
    }
    if (auto* po = t->GetComponent<PlayObject>()) po->locked = lock;
    auto* door = t->AddComponent<Door>();
    door->type = type;
    door->secret = secret;
    return t;
}

} // namespace

void RegisterDoorTemplates(ObjectTemplates& templates) {
    templates.Register(110, [](const Item& i) { return DoorTemplate(i, Door::kExit, false); });
    templates.Register(111, [](const Item& i) { return DoorTemplate(i, Door::kExit, true); });
    templates.Register(112, [](const Item& i) { return DoorTemplate(i, "", false); });
    templates.Register(113, [](const Item& i) { return DoorTemplate(i, Door::kSilverLock, false); });
    templates.Register(114, [](const Item& i) { return DoorTemplate(i, Door::kGoldLock, false); });
}

} // namespace scenes
