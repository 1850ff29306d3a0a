/*
 * Builds the frog boss in code, painting each picture pixel by pixel. FrogBossTemplate creates the
 * enemy object, sets its fighting values, then hangs the tongue, its tip and two side triggers on
 * it as children. FrogPose supplies the first sprite as well as the frames of the named
 * animations. EBossFrog receives the parts through its fields, and the tongue pieces and side
 * triggers start switched off, so the template begins with its mouth shut and no weak side.
 */
#include "scenes/FrogBossTemplates.h"

#include "scenes/CarrierTemplates.h"

#include <memory>
#include <string>

#include "_Scripts/_Enemies/EBossFrog.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/AnimationController.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/ScenePictures.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kOrder = 12;     // with the other enemies
constexpr int kPixels = 16;    // a cell is 16 pixels
constexpr Color32 kClear{0, 0, 0, 0};

template <class F>
std::shared_ptr<Sprite> Draw(int w, int h, F&& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    // With 16 pixels to a unit, a 48 x 40 pose is 3 units wide and 2.5 high.
    return DrawSprite(w, h, pixel, pivot, static_cast<float>(kPixels));
}

// The boss facing left, 48 x 40: `crouch` lowers it (0 sitting, 1 crouched, -1 stretched
// in a leap), `mouth` opens its mouth from 0 (shut) to 2 (wide), `step` moves the feet.
std::shared_ptr<Sprite> FrogPose(float crouch, int mouth, int step) {
    // The tests run from front to back and the first match wins, so crown, eyes and mouth must
    // come before the body, or the body would paint over them.
    const Color32 skin{70, 160, 70, 255}, belly{200, 225, 130, 255}, dark{40, 110, 50, 255};
    const Color32 crown{250, 205, 60, 255};
    return Draw(48, 40, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // A crouch of 1 drops the body by 3 pixels and -1 raises it by 3. The feet tests leave
        // lift out, so the feet stay on the ground while the body moves.
        const float lift = -crouch * 3;
        // Crown between the eyes.
        if (fy >= 30 + lift && fy <= 34 + lift && fx >= 18 && fx <= 27 && (x % 3 != 2 || fy <= 31 + lift)) return crown;
        // Eyes on top, looking left.
        for (const float ex : {14.0f, 30.0f})
            if (InEllipse(fx, fy, ex, 27 + lift, 4.5f, 4.5f))
                return InEllipse(fx, fy, ex - 1.5f, 27.5f + lift, 1.8f, 2.2f) ? Color32{20, 20, 20, 255} : Color32{250, 250, 240, 255};
        // The mouth opens at the left end.
        if (mouth > 0 && fx <= 12 && fy >= 14 + lift - static_cast<float>(mouth) && fy <= 16 + lift + static_cast<float>(mouth))
            return fx <= 3 ? kClear : Color32{200, 60, 90, 255};
        // The spot test picks one pixel in eleven of each row, which scatters dark dots without
        // any stored pattern.
        if (InEllipse(fx, fy, 23.5f, 15 + lift, 21, 11)) {
            if (fy < 11 + lift && fx > 6 && fx < 40) return belly;
            return (x * 7 + y * 3) % 11 == 0 ? dark : skin;
        }
        // Feet.
        const int shift = step % 2 ? 2 : 0;
        // An odd step moves the feet 2 pixels towards each other: the left one from 8-15 to 10-17,
        // the right one from 32-39 to 30-37. Steps 0 and 2 look the same.
        if (crouch >= 0 && fy <= 4 && ((fx >= 8 + static_cast<float>(shift) && fx <= 15 + static_cast<float>(shift)) ||
                                       (fx >= 32 - static_cast<float>(shift) && fx <= 39 - static_cast<float>(shift))))
            return dark;
        if (crouch < 0 && fy <= 6 && fx >= 34 && fx <= 46) return dark;  // legs trailing in a leap
        return kClear;
    });
}

void AddAnimations(GameObject& t, SpriteRenderer& r) {
    auto* ac = t.AddComponent<AnimationController>();
    // The controller keeps a reference to r, so r has to sit on an object that lives as long as t;
    // here it is t itself.
    ac->sr = &r;
    auto& sets = ac->animationFrames;
    sets["Idle"] = {FrogPose(0, 0, 0)};
    sets["Bubble"] = {FrogPose(0, 1, 0), FrogPose(0.3f, 2, 0), FrogPose(0.3f, 2, 0), FrogPose(0, 1, 0), FrogPose(0, 0, 0)};
    sets["Walk"] = {FrogPose(0, 0, 0), FrogPose(0.2f, 0, 1), FrogPose(0, 0, 2), FrogPose(0.2f, 0, 3)};
    // Jump runs from crouched over sitting to stretched, and EndJump starts crouched again and
    // rises to sitting, so it ends on the idle pose.
    sets["Jump"] = {FrogPose(1, 0, 0), FrogPose(0, 0, 0), FrogPose(-1, 0, 0)};
    sets["EndJump"] = {FrogPose(1, 0, 0), FrogPose(0.5f, 0, 0), FrogPose(0, 0, 0)};
    sets["Mouth"] = {FrogPose(0, 1, 0), FrogPose(0, 2, 0)};
    sets["EndMouth"] = {FrogPose(0, 1, 0), FrogPose(0, 0, 0)};
}

GameObject* Child(GameObject& parent, const char* name, Vector3 at) {
    GameObject* c = GameObject::Create(name, &parent.transform());
    c->SetLayer(GameLayers::DynamicEnemy);
    c->transform().SetLocalPosition(at);
    return c;
}

// A fire-weak side: a trigger the fire can reach only while the tongue is out.
Collider* FireSide(GameObject& t, const char* name, float x) {
    GameObject* side = Child(t, name, {x, -0.2f, 0});
    // Centred 1.2 from the middle and 0.6 wide, a side reaches from 0.9 to 1.5, which is the edge
    // of the 3 unit wide picture.
    auto* box = side->AddComponent<BoxCollider>();
    box->SetSize({0.6f, 1.2f});
    box->SetIsTrigger(true);
    box->SetEnabled(false);
    return box;
}

} // namespace

GameObject* FrogBossTemplate(const Item& item) {
    const EnemyShape shape{2.6f, 2.0f, nullptr, 5};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBossFrog>();
    e->type = item.type;
    e->isBoss = true;
    e->bossNames = {"FROG KING", "カエルの おう", "REY RANA"};
    // The same green as the skin in FrogPose: 70/255 is about 0.27 and 160/255 about 0.63.
    e->bossColor = {0.27f, 0.63f, 0.27f, 1};
    e->bossMusic = 2;
    e->health = 8;
    e->walkSpeed = 2.5f;
    e->wallBounce = true;
    e->damageType = "None";  // a stomp counts only while the tongue is out
    e->com = {0, -0.3f};
    // The grounder gets the same shape as EnemyObject, so change the size in that one place.
    AttachGrounder(*t, *e, shape);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(FrogPose(0, 0, 0));
    r->SetSortingOrder(kOrder);
    e->sr = r;
    AddAnimations(*t, *r);
    const Color32 ice{170, 220, 255, 255};
    const auto frozen = Draw(48, 40, [ice](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 23.5f, 16, 22, 14) ? ice : kClear;
    });
    e->frozenSprites = {frozen, frozen};
    // The tongue: a middle one unit long at scale 1 that grows from its foot at the mouth
    // height, and a tip that hurts the hero.
    GameObject* mid = Child(*t, "Tongue", {0, -0.3f, 0});
    auto* midR = mid->AddComponent<SpriteRenderer>();
    // The pivot at the bottom edge keeps the foot in place while the y scale grows. The picture is
    // 16 pixels high, one unit, so the y scale is the tongue's length; it starts at 0.
    midR->SetSprite(Draw(6, 16, [](int x, int) -> Color32 {
        return x == 2 || x == 3 ? Color32{240, 120, 150, 255} : Color32{215, 75, 110, 255};
    }, {0.5f, 0}));
    midR->SetSortingOrder(kOrder - 1);
    mid->transform().SetLocalScale({1, 0, 1});
    GameObject* tip = Child(*t, "Tongue Tip", {0, -0.3f, 0});
    auto* tipR = tip->AddComponent<SpriteRenderer>();
    tipR->SetSprite(Draw(10, 10, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 4.5f, 4.5f, 4.8f, 4.8f) ? Color32{230, 85, 120, 255} : kClear;
    }));
    // The tip is drawn at 13, over the body at 12, and the middle at 11, behind it.
    tipR->SetSortingOrder(kOrder + 1);
    auto* tipArea = tip->AddComponent<CircleCollider>();
    tipArea->SetRadius(0.35f);
    tipArea->SetIsTrigger(true);
    tip->AddComponent<DamageDealer>()->triggerDamage = true;
    mid->SetActive(false);
    tip->SetActive(false);
    e->tongueMid = mid;
    e->tongueEnd = tip;
    e->weakToFire = {FireSide(*t, "Fire Weak Left", -1.2f), FireSide(*t, "Fire Weak Right", 1.2f)};
    e->bubbleTemplate = SpatBubbleTemplate();
    return t;
}

} // namespace scenes
