#include "scenes/PlatformTemplates.h"

#include <cmath>
#include <memory>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/fire/WebStrand.h"
#include "_Scripts/objects/mechanisms/Platform.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/FireTemplates.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kPlatform = 6, kBridge = 54, kMineTrack = 55;
constexpr int kOrder = 9;
// The standing face is flush with the top of the end cells, like a block's top, so a
// bridge drawn on the ground row carries the hero straight across.
constexpr float kThickness = 0.4f;
constexpr float kFaceOffset = -(0.5f - kThickness / 2);  // local -x is the top face
const Color32 kClear{0, 0, 0, 0};

// The body's pictures are drawn with the length along local y (its up axis runs from the
// left end to the right one, so local -x is the top face); the end pieces stay upright.
std::shared_ptr<Sprite> Pixels(int w, int h, auto&& pixel) {
    auto tex = Paint(w, h, pixel);
    tex->SetFilterMode(FilterMode::Point);
    return Sprite::Create(tex, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, 16);
}

struct Look {
    std::shared_ptr<Sprite> middle, end;
};

// A light plank (white so the editor's colour tints it); its top face is local -x.
Look PlankLook() {
    auto mid = Pixels(16, 16, [](int x, int y) -> Color32 {
        if (x > 6) return kClear;
        if (x == 0 || x == 6) return {150, 150, 150, 255};
        return (y % 8 == 0) ? Color32{200, 200, 200, 255} : Color32{240, 240, 240, 255};
    });
    auto end = Pixels(16, 16, [](int x, int y) -> Color32 {
        if (y < 9) return kClear;
        const float dx = std::fabs(x - 7.5f);
        return (y == 9 || y == 15 || dx > 6) ? Color32{150, 150, 150, 255} : Color32{232, 232, 232, 255};
    });
    return {mid, end};
}

// Wooden slats on two ropes.
Look BridgeLook() {
    auto mid = Pixels(16, 16, [](int x, int y) -> Color32 {
        if (x > 6) return (x == 8 && y % 4 == 1) ? Color32{196, 164, 106, 255} : kClear;  // the rope below
        if (y % 4 == 3) return kClear;
        return (x == 0 || x == 6) ? Color32{110, 72, 36, 255} : Color32{165, 112, 58, 255};
    });
    auto end = Pixels(16, 16, [](int x, int y) -> Color32 {
        const float dx = std::fabs(x - 7.5f);
        if (dx <= 2) return {120, 82, 44, 255};  // the post, down through the cell
        if (y >= 9 && dx <= 7 && x % 4 != 3) return {165, 112, 58, 255};
        return kClear;
    });
    return {mid, end};
}

// Two iron rails on sleepers.
Look TrackLook() {
    auto rails = [](int x, int y) -> Color32 {
        if (x <= 1) return {150, 154, 164, 255};
        if (x >= 2 && x <= 5 && (y % 8 < 3)) return {104, 74, 48, 255};
        return kClear;
    };
    auto mid = Pixels(16, 16, rails);
    auto end = Pixels(16, 16, [](int x, int y) -> Color32 {
        if (y >= 14) return {150, 154, 164, 255};
        if (y >= 10 && y <= 13 && (x % 8 < 3)) return {104, 74, 48, 255};
        return kClear;
    });
    return {mid, end};
}

SpriteRenderer* Picture(GameObject& o, std::shared_ptr<Sprite> s, int order) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(s));
    r->SetSortingOrder(order);
    return r;
}

GameObject* TwoPoint(const Item& item, const Look& look, Platform*& out) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetTag("Platform");
    auto* p = t->AddComponent<Platform>();
    auto* cap = t->AddComponent<CapsuleCollider>();
    cap->SetSize({kThickness, 1});
    cap->SetOffset({kFaceOffset, 0});
    p->stretch.emplace_back(cap);
    GameObject* middle = GameObject::Create("Middle", &t->transform());
    auto* mr = Picture(*middle, look.middle, kOrder);
    mr->SetDrawMode(SpriteDrawMode::Tiled);
    p->middle = middle;
    p->scaleMiddle = true;
    p->stableEnds = true;  // the end pieces are drawn upright
    auto end = [&](const char* name) {
        GameObject* e = GameObject::Create(name, &t->transform());
        e->SetTag("Platform");
        Picture(*e, look.end, kOrder + 1);
        return e;
    };
    p->leftEnd = end("Left End");
    p->rightEnd = end("Right End");
    out = p;
    return t;
}

GameObject* PlatformTemplate(const Item& item) {
    Platform* p = nullptr;
    GameObject* t = TwoPoint(item, PlankLook(), p);
    p->colorChange = true;
    return t;
}

GameObject* BridgeTemplate(const Item& item) {
    Platform* p = nullptr;
    GameObject* t = TwoPoint(item, BridgeLook(), p);
    auto* strand = t->AddComponent<WebStrand>();
    strand->plat = p;
    strand->smolFlame = FlameTemplate();
    if (auto* r = p->middle->GetComponent<SpriteRenderer>()) strand->sprites.emplace_back(r);
    // Each end post catches fire: a trigger that notices the (body-less) fires.
    auto input = [&](GameObject& e, Handle<GameObject>& end, Handle<FireInput>& slot) {
        end = &e;
        if (auto* r = e.GetComponent<SpriteRenderer>()) strand->sprites.emplace_back(r);
        auto* box = e.AddComponent<BoxCollider>();
        box->SetSize({0.9f, 0.9f});
        box->SetIsTrigger(true);
        box->SetUseFullStaticContacts(true);
        slot = e.AddComponent<FireInput>();
    };
    input(*p->leftEnd, strand->leftEnd, strand->leftInput);
    input(*p->rightEnd, strand->rightEnd, strand->rightInput);
    return t;
}

GameObject* MineTrackTemplate(const Item& item) {
    Platform* p = nullptr;
    GameObject* t = TwoPoint(item, TrackLook(), p);
    p->mineTrack = true;
    return t;
}

} // namespace

void RegisterPlatformTemplates(ObjectTemplates& templates) {
    templates.RegisterTwoPoint(kPlatform, PlatformTemplate);
    templates.RegisterTwoPoint(kBridge, BridgeTemplate);
    templates.RegisterTwoPoint(kMineTrack, MineTrackTemplate);
}

} // namespace scenes
