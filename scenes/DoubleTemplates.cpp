/*
 * Builds the boss double as a tree of game objects and paints its pictures pixel by pixel in code.
 * The painting functions return sprites, and the small object helpers turn them into layers,
 * outlines, hurting areas and shots. EvilDoubleTemplate puts these together and hands the parts to
 * two components: the animator gets the layers and frame lists, the enemy gets the spikes,
 * ammunition and effects. Shots, muzzle flash, after image and defeated body are templates kept in
 * static handles, so later calls share them, while the boss itself is not kept here.
 */
#include "scenes/DoubleTemplates.h"

#include <cmath>
#include <memory>
#include <string>

#include "_Scripts/_Enemies/DefeatedZelmo.h"
#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/_Enemies/EvilZelmoAnimator.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/VisualEffect.h"
#include "_Scripts/player/Projectile.h"
#include "_Scripts/player/SpeedEffect.h"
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

// Draw passes this as the sprite scale, so sizes in pixels turn into units by dividing by 32: the
// 12-pixel shot is 0.375 units wide, the 48-pixel spinning blade 1.5.
constexpr int kArt = 32;  // pixels per frame side and per unit, like the hero
constexpr int kOrder = 13;  // above the other enemies, below the hero
// The pose table, the power glow lists and the fill loop in EvilDoubleTemplate all use this count,
// so a new frame needs a pose here and a meaning in HeadFrame too.
constexpr int kFrames = 12;

const Color32 kClear{0, 0, 0, 0};
const Color32 kSkin{92, 45, 130, 255}, kSkinDark{50, 22, 75, 255}, kCap{30, 30, 38, 255};
const Color32 kEye{255, 50, 60, 255}, kLeg{35, 20, 45, 255}, kCrack{20, 10, 25, 255}, kRed{235, 40, 40, 255};

// Row 0 is the bottom of a picture: legs are painted at small y, and a pivot of {0.5, 0} lies on
// the lower edge.
template <class F>
std::shared_ptr<Sprite> Draw(int w, int h, F&& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    return DrawSprite(w, h, pixel, pivot, static_cast<float>(kArt));
}

// Body frames in the hero's numbering (0 idle, 1-4 walk, 5-6 jump, 7 fall, 8-9 landing
// squash, 10 lying lifeless, 11 standing): the lower half of the double, looking left.
// `damage` 0 whole, 1 cracked (stage 2), 2 broken and glowing red (stage 3).
std::shared_ptr<Sprite> BodyFrame(int frame, int damage) {
    // `squash` scales only the vertical radius, while the body's centre stays at row 12. `legA`
    // and `legB` are columns left of column 16, and `lift` raises the lower end of both legs,
    // which stops at row 1. Frame 0 has its body bottom at row 3 and legs over rows 1 to 4; frame
    // 6 (1.05, lift 4) has its bottom at row 2 and legs over rows 2 to 3.
    struct Pose {
        float squash;
        int legA, legB, lift;
    };
    static constexpr Pose kPoses[kFrames] = {{1, -3, 3, 0}, {1, -5, 4, 0}, {0.97f, -2, 1, 0}, {1, 4, -5, 0},
                                            {0.97f, 1, -2, 0}, {1.03f, -2, 3, 3}, {1.05f, -1, 2, 4}, {1, -4, 4, 1},
                                            {0.88f, -4, 4, 0}, {0.8f, -5, 5, 0}, {1, 0, 0, 0}, {1, -3, 3, 0}};
    const Pose& pose = kPoses[frame];
    const bool lying = frame == 10;
    return Draw(kArt, kArt, [&](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Lying ignores the pose's squash and uses a flat ellipse, 14 by 4 in radius, that covers
        // rows 1 to 8.
        const float cy = lying ? 4.5f : 12.0f, rx = lying ? 14.0f : 10.5f, ry = lying ? 4.0f : 9.0f * pose.squash;
        if (InEllipse(fx, fy, 15.5f, cy, rx, ry)) {
            // The pattern depends on the pixel position alone, so the cracks stay in place from
            // frame to frame. It marks one pixel in every 17 along a row, shifted from row to row.
            if (damage >= 1 && (x * 3 + y * 5) % 17 == 0) return damage == 2 ? kRed : kCrack;
            if (damage == 2 && x > 18 && x < 23 && fy > cy) return kCrack;  // a missing chunk
            // The inner ellipse is 1.5 pixels smaller, which leaves a dark rim around the skin.
            return InEllipse(fx, fy, 15.5f, cy, rx - 1.5f, ry - 1.5f) ? kSkin : kSkinDark;
        }
        if (lying) return kClear;
        const int bottom = static_cast<int>(cy - ry);
        for (const int leg : {pose.legA, pose.legB}) {
            // Positive offsets go left, the way the double looks. Each leg is three pixels wide,
            // and the body is tested first, so it covers the legs where they overlap.
            const int lx = 16 - leg;
            if (x >= lx - 1 && x <= lx + 1 && y <= bottom + 1 && y >= std::max(1, bottom - 4 + pose.lift)) return kLeg;
        }
        return kClear;
    });
}

// Head frames: 0 awake, 1-7 the glitch settling, 8 blank (lifeless), 9 mouth open, 10 eyes
// narrowed, 11 the full grin of the chase. `red` gives the stage-3 look.
std::shared_ptr<Sprite> HeadFrame(int frame, bool red) {
    return Draw(kArt, kArt, [&](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The glitch frames tear rows sideways.
        const bool glitch = frame >= 1 && frame <= 7;
        // Rows are grouped in bands of three, and every third band is shifted by two pixels, right
        // on odd frames and left on even ones. Frame 1 moves rows 3-5, 12-14 and 21-23 to the
        // right.
        const int tear = glitch && (y / 3) % 3 == frame % 3 ? (frame % 2 ? 2 : -2) : 0;
        const float sx = fx - static_cast<float>(tear);
        // The shape tests below use the shifted column, so outline, eyes and mouth tear together.
        if (!InEllipse(sx, fy, 15.5f, 14.0f, 11.0f, 9.0f)) return kClear;
        const Color32 skin = red ? Color32{150, 40, 70, 255} : kSkin;
        const bool eyeRow = fy >= 14 && fy <= 18;
        // Both eyes lie left of the centre column 15.5, because the head looks left like the body.
        const bool eyeCol = (sx >= 8 && sx <= 10) || (sx >= 13 && sx <= 15);
        if (frame != 8 && eyeRow && eyeCol) {
            // Painting the upper two rows as skin cuts the eyes from five rows to three.
            if (frame == 10 && fy > 16) return skin;
            if (frame == 11) return {255, 230, 80, 255};
            // Odd glitch frames change the eye colour, so the eyes flicker while the glitch frames
            // play in turn.
            return glitch && frame % 2 ? Color32{80, 255, 240, 255} : kEye;
        }
        if ((frame == 9 || frame == 11) && InEllipse(sx, fy, 10.0f, 9.5f, frame == 11 ? 6.0f : 3.5f, 2.5f))
            return {20, 5, 15, 255};  // the mouth
        return InEllipse(sx, fy, 15.5f, 14.0f, 9.5f, 7.5f) ? skin : kSkinDark;
    });
}

// Head tops: 0 the cap, 1 the cap raised (mouth open), 2 tilted; `red` cracked and red.
std::shared_ptr<Sprite> HeadTop(int kind, bool red) {
    return Draw(kArt, 16, [&](int x, int y) -> Color32 {
        const float lift = kind == 1 ? 2.0f : 0.0f;
        // The slope is 0.15 pixels per column, so at the cap's edges, 9.5 columns out, the right
        // side is about 1.4 pixels higher and the left side as much lower.
        const float tilt = kind == 2 ? (static_cast<float>(x) - 15.5f) * 0.15f : 0.0f;
        const float fy = static_cast<float>(y) - lift - tilt;
        // Cutting the ellipse below row 3 gives a flat brim. With the pivot on the lower edge and
        // the cap placed at the head's centre, cap row 3 falls on head row 19, just above the
        // eyes, which end at row 18.
        if (!InEllipse(static_cast<float>(x), fy, 15.5f, 4.0f, 9.5f, 5.0f) || fy < 3) return kClear;
        if (red && (x + y) % 5 == 0) return kRed;
        return kCap;
    }, {0.5f, 0.0f});
}

// A power glow on the chest, the same on every body frame.
SpriteList PowerFrames(Color32 core, Color32 edge) {
    const auto glow = Draw(kArt, kArt, [&](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (InEllipse(fx, fy, 15.5f, 11.0f, 3.0f, 3.0f)) return core;
        if (InEllipse(fx, fy, 15.5f, 11.0f, 5.0f, 5.0f)) return edge;
        return kClear;
    });
    // All entries share one sprite, drawn once; the list is full length so that it can be indexed
    // with the body frame.
    return SpriteList(kFrames, glow);
}

// The renderer comes back without a sprite, which the caller has to set.
SpriteRenderer* Layer(GameObject& parent, const char* name, int order, Vector3 local = {0, 0, 0}) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->transform().SetLocalPosition(local);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(order);
    return r;
}

// The outline copy of a layer: a dark, slightly larger renderer behind it.
SpriteRenderer* Outline(SpriteRenderer& front, const char* name) {
    // Three steps back puts the outlines of body, head and head top at 10, 11 and 12, all behind
    // the body at 13, so no outline darkens another part. As a child of its layer the outline
    // moves with it, but its sprite has to be set separately.
    SpriteRenderer* r = Layer(front.gameObject(), name, front.sortingOrder() - 3);
    r->transform().SetLocalScale({1.12f, 1.12f, 1});
    r->SetColor({0.05f, 0.0f, 0.1f, 0.8f});
    return r;
}

// A hurting trigger of `size` whose centre sits at `offset` on `o`.
void Hurts(GameObject& o, Vector2 size, Vector2 offset) {
    // This changes the layer of the whole object, so it is meant for objects that are nothing but
    // a hurting part.
    o.SetLayer(GameLayers::DynamicEnemy);
    auto* area = o.AddComponent<BoxCollider>();
    area->SetSize(size);
    area->SetOffset(offset);
    area->SetIsTrigger(true);
    o.AddComponent<DamageDealer>()->triggerDamage = true;
}

std::shared_ptr<Sprite> SpikePicture(Vector2 pivot, bool alongX) {
    const int w = alongX ? kArt : 8, h = alongX ? 8 : kArt;
    // With `alongX` the base is at the right edge and the tip points left, otherwise the base is
    // at the bottom and the tip points up. The half width shrinks evenly from 4 pixels to 0, so
    // halfway along the spike is four pixels thick.
    return Draw(w, h, [=](int x, int y) -> Color32 {
        // A cone from its base (the pivot side) to its tip.
        const float along = alongX ? static_cast<float>(kArt - 1 - x) / kArt : static_cast<float>(y) / kArt;
        const float across = alongX ? std::abs(static_cast<float>(y) - 3.5f) : std::abs(static_cast<float>(x) - 3.5f);
        if (across > 4.0f * (1 - along)) return kClear;
        return across < 1 ? Color32{235, 225, 245, 255} : Color32{170, 150, 190, 255};
    }, pivot);
}

GameObject* Flash() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Double Muzzle Flash");
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(16, 16, [](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (InEllipse(fx, fy, 7.5f, 7.5f, 3, 3)) return {255, 255, 255, 255};
        if (InEllipse(fx, fy, 7.5f, 7.5f, 7, 7)) return {230, 140, 255, 170};
        return kClear;
    }));
    r->SetSortingOrder(31);
    auto* fx = t->AddComponent<VisualEffect>();
    fx->lifeSpan = 0.1f;
    fx->growth = 1.5f;
    made = t;
    return t;
}

// A shot that flies along its up axis and hurts the hero; it ends at ground or after 6 s.
GameObject* Shot(Handle<GameObject>& made, const char* name, Color32 core, Color32 edge, bool acid) {
    // The caller owns the handle, one for each kind of shot. Once it is set, the other arguments
    // are ignored, so a handle must not be shared between kinds.
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate(name);
    t->SetLayer(GameLayers::DynamicEnemy);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(12, 12, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (InEllipse(fx, fy, 5.5f, 5.5f, 2.5f, 2.5f)) return core;
        if (InEllipse(fx, fy, 5.5f, 5.5f, 5.5f, 5.5f)) return edge;
        return kClear;
    }));
    r->SetSortingOrder(30);
    auto* body = t->AddComponent<RigidBody>();
    // Kinematic and without gravity, the shot does not drop on its way.
    body->SetBodyType(RigidBodyType::Kinematic);
    body->SetGravityScale(0);
    auto* c = t->AddComponent<CircleCollider>();
    // Slightly less than half the picture's width of 0.375 units, so the hit area stays within the
    // painted ball.
    c->SetRadius(0.18f);
    c->SetIsTrigger(true);
    auto* p = t->AddComponent<Projectile>();
    p->speed = 9;
    p->isAcid = acid;
    // An acid shot carries no DamageDealer and is marked by `isAcid` alone; the other kinds do
    // their damage on touch and end when they hit the hero.
    if (!acid) {
        auto* dmg = t->AddComponent<DamageDealer>();
        dmg->triggerDamage = true;
        dmg->playerHitDestroy = true;
    }
    // Its lifetime: a shot into open sky does not fly for ever.
    t->AddComponent<VisualEffect>()->lifeSpan = 6;
    made = t;
    return t;
}

GameObject* AfterImage() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Double After Image");
    auto* r = t->AddComponent<SpriteRenderer>();
    // Order 9 lies behind the outlines, the lowest of which is at 10.
    r->SetSortingOrder(kOrder - 4);
    t->AddComponent<SpeedShadow>()->sr = r;
    made = t;
    return t;
}

} // namespace

GameObject* DefeatedDoubleTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Defeated Double");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    body->SetFreezeRotation(true);
    t->AddComponent<BoxCollider>()->SetSize({0.9f, 0.35f});
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(kOrder);
    auto* anim = t->AddComponent<SpriteAnimation>();
    anim->sprites = {BodyFrame(10, 2), BodyFrame(10, 1)};
    anim->sr = r;
    r->SetSprite(anim->sprites.front());
    // It twitches for a while before it bursts: four passes of 0.6 s.
    anim->immediate = true;
    // The string alternates between the two damaged lying pictures. Four steps of 0.15 s make one
    // pass, and the four passes last 2.4 s together.
    anim->animationString = "0101";
    anim->startDuration = 0.15f;
    anim->startLoop = 4;
    t->AddComponent<DefeatedZelmo>();
    made = t;
    return t;
}

GameObject* EvilDoubleTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 1.0f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    // There is no null check: this relies on EnemyObject having added the rigid body.
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    auto* e = t->AddComponent<EEvilZelmo>();
    e->type = item.type;
    e->isBoss = true;
    e->isEvilZelmo = true;
    e->bossNames = {"EVIL ZELMO", "わるい ゼルモ", "ZELMO MALVADO"};
    e->bossColor = {0.35f, 0.18f, 0.51f, 1};
    e->bossMusic = -1;  // the level's music plays on while it lies; it starts its own when it wakes
    e->com = {0, -0.2f};
    // Frozen for good it could no longer be stomped: the fight could not be won.
    e->noFreeze = true;
    AttachGrounder(*t, *e, shape);

    // The picture stack: body and head on the animator's object, the head top on the neck.
    GameObject* look = GameObject::Create("Look", &t->transform());
    look->transform().SetLocalPosition({0, -0.1f, 0});
    auto* a = look->AddComponent<EvilZelmoAnimator>();
    a->body = Layer(*look, "Body", kOrder);
    a->bodyS = Outline(*a->body, "Body Outline");
    // The neck, head top, spike, crown and late spike are all children of this object, so they
    // follow when the head moves.
    a->head = Layer(*look, "Head", kOrder + 1, {0, 0.4f, 0});
    a->headS = Outline(*a->head, "Head Outline");
    GameObject& headObj = a->head->gameObject();
    SpriteRenderer* neck = Layer(headObj, "Tendon", kOrder, {0, 0.1f, 0});
    neck->SetSprite(Draw(4, kArt, [](int, int) { return kSkinDark; }, {0.5f, 0}));
    // Zero height hides the neck until it is stretched. Its pivot is at the bottom, so a larger y
    // scale makes it grow upwards, up to one unit at scale 1.
    neck->transform().SetLocalScale({1, 0, 1});
    a->tendon = &neck->gameObject();
    a->headTop = Layer(headObj, "Head Top", kOrder + 2);
    a->headTopS = Outline(*a->headTop, "Head Top Outline");
    GameObject* spike = GameObject::Create("Head Spike", &headObj.transform());
    spike->transform().SetLocalPosition({-0.15f, 0, 0});
    auto* spikeR = spike->AddComponent<SpriteRenderer>();
    spikeR->SetSprite(SpikePicture({1, 0.5f}, true));
    spikeR->SetSortingOrder(kOrder - 1);
    // The picture's pivot is at its base on the right, so the box is moved half a unit left to
    // cover the one-unit spike from base to tip.
    Hurts(*spike, {1, 0.2f}, {-0.5f, 0});
    a->spike = spike;
    // Hurts adds this component, so it has to run first.
    e->spikeDmg = spike->GetComponent<DamageDealer>();
    a->power = Layer(*look, "Power", kOrder + 3);
    a->power->gameObject().SetActive(false);

    // The three body lists use the same frame index for the three stages of damage, so the
    // animator can change stage without changing frame.
    for (int f = 0; f < kFrames; ++f) {
        a->bodySprites.push_back(BodyFrame(f, 0));
        a->bodySprites2.push_back(BodyFrame(f, 1));
        a->bodySprites3.push_back(BodyFrame(f, 2));
        a->headSprites.push_back(HeadFrame(f, false));
    }
    a->headTopSprites = {HeadTop(0, false), HeadTop(1, false), HeadTop(2, false)};
    // The red look has single sprites for the open mouth, the grin and the raised cap, not a full
    // list of frames.
    a->red9 = HeadFrame(9, true);
    a->red11 = HeadFrame(11, true);
    a->red1 = HeadTop(1, true);
    // The glow colours match the fire, ice and acid shots below apart from their opacity, so
    // change both together.
    a->fireSprites = PowerFrames({255, 240, 120, 255}, {250, 110, 30, 200});
    a->iceSprites = PowerFrames({240, 255, 255, 255}, {120, 200, 255, 200});
    a->acidSprites = PowerFrames({220, 255, 170, 255}, {90, 200, 40, 200});
    // It starts lying with a blank face. Each outline gets the same sprite as its layer, or the
    // dark edge would not fit the shape.
    a->body->SetSprite(a->bodySprites[10]);
    a->bodyS->SetSprite(a->bodySprites[10]);
    a->head->SetSprite(a->headSprites[8]);
    a->headS->SetSprite(a->headSprites[8]);
    a->headTop->SetSprite(a->headTopSprites[0]);
    a->headTopS->SetSprite(a->headTopSprites[0]);
    e->anim = a;
    e->sr = a->body;

    // Spikes: a crown around the head while chasing, a late spike out of the head in stage
    // 2 and a spinning blade behind the body from stage 3.
    GameObject* crown = GameObject::Create("Head Spikes", &headObj.transform());
    for (int i = 0; i < 5; ++i) {
        SpriteRenderer* s = Layer(*crown, "Crown Spike", kOrder - 1);
        s->SetSprite(SpikePicture({0.5f, 0}, false));
        s->transform().SetLocalScale({1, 0.45f, 1});
        // The five spikes share one base point and fan out at -70, -35, 0, 35 and 70 degrees.
        s->transform().SetLocalEulerAngles({0, 0, -70.0f + 35.0f * static_cast<float>(i)});
    }
    // One box on the parent serves all five spikes. It reaches 0.55 units up, a little past the
    // tip of the upright spike at 0.45.
    Hurts(*crown, {1.1f, 0.9f}, {0, 0.1f});
    e->headSpikes = crown;
    GameObject* late = GameObject::Create("Late Spike", &headObj.transform());
    auto* lateR = late->AddComponent<SpriteRenderer>();
    lateR->SetSprite(SpikePicture({0.5f, 0}, false));
    lateR->SetSortingOrder(kOrder - 1);
    Hurts(*late, {0.15f, 1}, {0, 0.5f});
    e->lateSpike = late;
    // The blade hangs on the look object and not on the head, so head movement does not carry it
    // along.
    GameObject* spin = GameObject::Create("Spin Spike", &look->transform());
    auto* spinR = spin->AddComponent<SpriteRenderer>();
    spinR->SetSprite(Draw(48, 48, [](int x, int y) -> Color32 {
        const float dx = static_cast<float>(x) - 23.5f, dy = static_cast<float>(y) - 23.5f;
        const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // The outer edge swings between radius 11 and 23, six times per turn. Nothing is painted
        // inside radius 13, so where the edge dips below that the ring breaks, leaving six
        // separate blades.
        const float blade = 17 + 6 * std::cos(a * 6);
        if (r > blade || r < 13) return kClear;
        return {200, 60, 90, 200};
    }));
    spinR->SetSortingOrder(kOrder - 5);
    e->spinSpike = spin;

    // Shots and effects.
    static Handle<GameObject> plain, fire, ice, acid;
    e->ammo = Shot(plain, "Double Shot", {250, 230, 255, 255}, {150, 70, 200, 230}, false);
    e->fireAmmo = Shot(fire, "Double Fire Shot", {255, 240, 120, 255}, {250, 110, 30, 230}, false);
    e->iceAmmo = Shot(ice, "Double Ice Shot", {240, 255, 255, 255}, {120, 200, 255, 230}, false);
    e->acidAmmo = Shot(acid, "Double Acid Shot", {220, 255, 170, 255}, {90, 200, 40, 230}, true);
    e->ammoEff = Flash();
    e->defeat = DefeatedDoubleTemplate();
    auto* fx = t->AddComponent<SpeedEffect>();
    // Only the three front layers are listed, without their outlines or the spikes.
    fx->renderers = {a->body, a->head, a->headTop};
    fx->shadowTemplate = AfterImage();
    e->speedEffect = fx;
    return t;
}

} // namespace scenes
