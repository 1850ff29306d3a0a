/*
 * Assembles the hero as one inactive object tree that live heroes can be made from, and draws its
 * placeholder body frames in code. Physics comes first, then the controller, the ground sensor,
 * the picture stack and finally the weapons, because each stage stores pointers to parts made
 * before it. Controller, Grounder and PlayerAnimator share the same colliders and renderers, so a
 * part replaced in one of them has to be replaced in the others too. Numbers that shape movement
 * come from HeroTuning, while drawing orders and pixel sizes are fixed here.
 */
#include "scenes/HeroTemplate.h"

#include <cmath>
#include <memory>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/GameLayers.h"
#include "scenes/WeaponTemplates.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kArt = 32;  // pixels per frame side and per unit

// One body frame: a round yellow body with a red cap band and eyes looking left (the unflipped facing), legs
// and lean per frame (0 idle, 1-4 walk, 5-6 jump, 7 fall, 8-9 landing squash).
std::shared_ptr<Sprite> BodyFrame(int frame, float scale) {
    // Row y = 0 is the bottom of the picture. The frame number indexes this table unchecked, so it
    // must lie in 0 to 9.
    struct Pose {
        float squash;  // vertical squash of the body
        int legA, legB;  // leg offsets in pixels (forward positive)
        int lift;        // legs drawn up (jumping)
    };
    static constexpr Pose kPoses[10] = {{1, -3, 3, 0}, {1, -5, 4, 0}, {0.97f, -2, 1, 0}, {1, 4, -5, 0}, {0.97f, 1, -2, 0},
                                        {1.03f, -2, 3, 3}, {1.05f, -1, 2, 4}, {1, -4, 4, 1}, {0.88f, -4, 4, 0},
                                        {0.8f, -5, 5, 0}};
    const Pose& pose = kPoses[frame];
    auto tex = Texture::Create(kArt, kArt);
    const float cx = 15.5f, cy = 17.0f, rx = 11.0f, ry = 10.5f * pose.squash;
    // A squashed body shrinks around its fixed centre, so its lower edge rises: 6.5 at squash 1,
    // 8.6 at 0.8. The legs hang from this edge and rise with it.
    const float bottom = cy - ry;
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
            Color32 c{0, 0, 0, 0};
            const float d = dx * dx + dy * dy;
            if (d <= 1.0f) {
                c = d > 0.8f ? Color32{120, 80, 20, 255} : Color32{250, 206, 70, 255};
                if (dy > 0.45f && d <= 0.8f) c = Color32{220, 55, 50, 255};
                // Tested after the cap so the eyes win where they meet: at squash 0.8, row 21 has
                // dy of about 0.48, already inside the cap band.
                const bool eye = (x == 7 || x == 8 || x == 12 || x == 13) && y >= static_cast<int>(cy + 1) &&
                                 y <= static_cast<int>(cy + 4);
                if (eye) c = Color32{25, 25, 40, 255};
            }
            // Legs: two dark stubs under the body.
            for (const int leg : {pose.legA, pose.legB}) {
                // Forward is left, hence the minus: leg 3 is centred on column 13, leg -3 on
                // column 19. In frame 0 the stubs fill rows 2 to 7, overlapping the body's lowest
                // row so that no gap shows; in frame 6 the lift of 4 leaves just rows 5 and 6.
                const int lx = 16 - leg;
                const int top = static_cast<int>(bottom) + 1, low = static_cast<int>(bottom) - 4 + pose.lift;
                if (x >= lx - 1 && x <= lx + 1 && y <= top && y >= std::max(1, low)) c = Color32{90, 50, 30, 255};
            }
            tex->SetPixel32(x, y, c);
        }
    tex->Apply();
    // A larger scale means fewer pixels per unit and so a bigger picture: scale 1 gives one unit
    // per side, scale 2 gives two.
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kArt) / scale);
}

// Each picture layer gets a child object of its own, so it can be moved, tinted or disabled apart
// from the others.
SpriteRenderer* Renderer(GameObject& parent, const char* name, int order) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(order);
    return r;
}

// Looks the player up on every call instead of keeping a pointer, so a replaced player is picked
// up; null without a game or a player.
GameObject* HeroObject() {
    return GameVar::g && GameVar::g->player ? &GameVar::g->player->gameObject() : nullptr;
}

} // namespace

const HeroTuning& DefaultHeroTuning() {
    static const HeroTuning tuning;
    return tuning;
}

GameObject* BuildHeroTemplate(const HeroTuning& t) {
    // A static hook shared by all animators, not a part of this template; each build sets it to
    // the same function.
    PlayerAnimator::sceneHero = &HeroObject;
    GameObject* hero = GameObject::CreateTemplate("Hero");
    hero->SetTag("Player");
    hero->SetLayer(GameLayers::Player);

    auto* body = hero->AddComponent<RigidBody>();
    body->SetGravityScale(0);
    body->SetMass(t.mass);
    body->SetDrag(t.drag);
    body->SetAngularDrag(t.angularDrag);
    body->SetInterpolation(RigidBodyInterpolation::Interpolate);
    // With the default tuning this box spans -0.11 to 0.39 in height and the feet -0.45 to -0.09,
    // so they overlap by 0.02 and leave no notch between them.
    auto* box = hero->AddComponent<BoxCollider>();
    box->SetSize(t.bodySize);
    box->SetOffset(t.bodyOffset);
    box->SetSharedMaterial(PhysicsMaterial::Create("Hero Body", t.bodyFriction));

    auto* pc = hero->AddComponent<PlayerController>();
    pc->walkSpeed = t.walkSpeed;
    pc->walkAcceleration = t.walkAcceleration;
    pc->com = t.centerOfMass;
    pc->conveyDelay = t.conveyDelay;
    pc->moveMaterial = PhysicsMaterial::Create("Hero Move", t.moveFriction);
    pc->stopMaterial = PhysicsMaterial::Create("Hero Stop", t.stopFriction);
    pc->rb = body;

    // Ground sensor: the feet collider (its contacts are read) and the trigger below.
    GameObject* sensor = GameObject::Create("Grounder", &hero->transform());
    sensor->SetTag("Grounder");
    sensor->SetLayer(GameLayers::Player);
    auto* feet = sensor->AddComponent<BoxCollider>();
    feet->SetSize(t.feetSize);
    feet->SetOffset(t.feetOffset);
    // The feet start on the standing friction, so stopMaterial has to be created before this
    // point.
    feet->SetSharedMaterial(pc->stopMaterial);
    auto* trigger = sensor->AddComponent<BoxCollider>();
    // By default the trigger spans -0.52 to -0.42: it reaches 0.07 below the sole, so ground
    // directly under the feet falls inside it. Moving the feet means moving this too.
    trigger->SetSize(t.sensorSize);
    trigger->SetOffset(t.sensorOffset);
    trigger->SetIsTrigger(true);
    auto* grounder = sensor->AddComponent<Grounder>();
    // Sensor and controller point at each other, and the feet collider is known to both, as col
    // and as groundCollider.
    grounder->player = pc;
    grounder->col = feet;
    grounder->trigger = trigger;
    pc->grounder = grounder;
    pc->groundCollider = feet;

    // Picture stack: shadow under the body, body, overlays, hats.
    auto* pa = hero->AddComponent<PlayerAnimator>();
    for (int i = 0; i < 10; ++i) {
        pc->normalSprites.push_back(BodyFrame(i, 1.0f));
        pc->smolSprites.push_back(BodyFrame(i, 1.0f));
    }
    // Has to follow the loop, which fills the list.
    pa->sprites = pc->normalSprites;
    pa->sr = Renderer(*hero, "Body", 20);
    pa->dsr = Renderer(*hero, "Shadow", 1);
    // Fully transparent at first, so no shadow shows until something gives it a colour.
    pa->dsr->SetColor({0, 0, 0, 0});
    const char* overlays[] = {"Armor", "Jump", "Bottom", "Hand", "Wheel"};
    // Paired by index with the names above: Armor draws at 21, Wheel at 25. A sixth overlay would
    // need an entry in both arrays, a higher loop limit and new hat orders, since 26 belongs to
    // the hat shadows.
    Handle<SpriteRenderer>* slots[] = {&pa->armorSr, &pa->jumpSr, &pa->bottomSr, &pa->handSr, &pa->wheelSr};
    for (int i = 0; i < 5; ++i) *slots[i] = Renderer(*hero, overlays[i], 21 + i);
    pa->hatSr = Renderer(*hero, "Hat", 27);
    // A child of the hat rather than of the hero, so it follows when the hat moves.
    pa->hatDsr = Renderer(pa->hatSr->gameObject(), "Hat Shadow", 26);
    pa->smHatSr = Renderer(*hero, "Small Hat", 27);
    pa->smHatDsr = Renderer(pa->smHatSr->gameObject(), "Small Hat Shadow", 26);
    // Hat and shadow are separate renderers on separate objects, so each is switched off by
    // itself.
    pa->smHatSr->SetEnabled(false);
    pa->smHatDsr->SetEnabled(false);
    pc->pa = pa;
    pc->sr = pa->sr;
    pc->dsr = pa->dsr;
    pc->hat = pa->hatSr;
    pc->hatS = pa->hatDsr;
    pc->smHat = pa->smHatSr;
    pc->smHatS = pa->smHatDsr;
    pa->sr->SetSprite(pc->normalSprites[0]);
    // Runs last, when the controller's references to body, sensor and pictures are already filled
    // in.
    AttachHeroWeapons(*hero, *pc);
    return hero;
}

} // namespace scenes
