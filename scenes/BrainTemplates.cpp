/*
 * Builds in code the template objects for the boss fights: pixel-drawn sprites, colliders, bodies
 * and behaviour components, wired together by pointers. The public functions near the end pass an
 * Item to a private builder, which starts from EnemyObject or PlainPlayTemplate, then switches
 * parts off and adds its own. Shots, notes and bursts take no Item: they are built on first use
 * and kept in function-local static handles, so later bosses share them. Building the beat boss
 * also builds its four shot templates and its flash. FillBrainEffects stands apart from this path
 * and writes one effect straight into the game's table.
 */
#include "scenes/BrainTemplates.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "_Scripts/_Enemies/BeamNote.h"
#include "_Scripts/_Enemies/BossAxe.h"
#include "_Scripts/_Enemies/BossBlock.h"
#include "_Scripts/_Enemies/EBeatBoy.h"
#include "_Scripts/_Enemies/EBossBrain.h"
#include "_Scripts/_Enemies/EWeakSpot.h"
#include "_Scripts/_Enemies/FloatingNote.h"
#include "_Scripts/_Enemies/HomingNote.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/AnimationController.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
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
#include "scenes/EnemyTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

// Higher orders draw in front: blocks at 10 lie behind enemies at 12, and shots at 13 cover both.
// Bursts use 14, one above the shots.
constexpr int kEnemyOrder = 12, kShotOrder = 13, kBlockOrder = 10;
constexpr Color32 kClear{0, 0, 0, 0};

using Paint = std::function<Color32(int, int)>;

// A picture drawn pixel by pixel, y up, 16 pixels a cell.
std::shared_ptr<Sprite> Draw(int w, int h, const Paint& paint) { return DrawSprite(w, h, paint, {0.5f, 0.5f}, 16.0f); }

// Scales the three colour channels and keeps alpha. The cap matters for factors above 1: 150 at
// 1.4 gives 210, but 200 would give 280, which does not fit a byte. Factors are expected to be
// zero or more, as the clamp covers the upper end.
Color32 Shade(Color32 c, float f) {
    auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0f, static_cast<float>(v) * f)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// A shot of the boss's: a kinematic body that rays pass through.
GameObject* ShotObject(const char* name) {
    GameObject* t = GameObject::CreateTemplate(name);
    t->SetLayer(GameLayers::IgnoreRaycast);
    // Kinematic, so gravity and collisions do not push a shot off its course. The caller still has
    // to add the collider and whatever moves it.
    t->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Kinematic);
    return t;
}

// Paints a full disc of radius 3 with broken rays out to radius 7.5, made from diagonals four
// pixels apart. Pixel (10, 10) is 3.5 from the centre and its sum 20 divides by 4, so it is
// coloured; its neighbour (10, 11) is on neither set of diagonals and stays clear.
GameObject* Burst(const char* name, Color32 color, float life) {
    GameObject* t = GameObject::CreateTemplate(name);
    Renderer(*t, Draw(16, 16, [color](int x, int y) -> Color32 {
        const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) - 7.5f);
        const bool ray = (x + y) % 4 == 0 || (x - y + 16) % 4 == 0;
        return d < 7.5f && (d < 3 || ray) ? color : kClear;
    }), kShotOrder + 1);
    auto* fx = t->AddComponent<VisualEffect>();
    fx->lifeSpan = life;
    fx->growth = 1.5f;
    return t;
}

// ---- the brain boss ---------------------------------------------------------------------------

// The brain, 32 x 32, its pupils looking by (ex, ey).
std::shared_ptr<Sprite> BrainPicture(int ex, int ey) {
    const Color32 pink{236, 150, 176, 255}, fold{196, 98, 130, 255};
    return Draw(32, 32, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The eyes come before the outline and the fold, so neither can paint over them, and the
        // pupil is tested before its white for the same reason. A look of -1 moves the pupils from
        // 11 and 20 to 9.5 and 18.5; with radius 1.6 they still fit inside the white's radius of
        // 4.
        for (const float cx : {11.0f, 20.0f}) {
            const float px = cx + static_cast<float>(ex) * 1.5f, py = 13 + static_cast<float>(ey) * 1.5f;
            if (InEllipse(fx, fy, px, py, 1.6f, 1.6f)) return {20, 20, 30, 255};
            if (InEllipse(fx, fy, cx, 13, 4, 4)) return {255, 255, 255, 255};
        }
        if (!InEllipse(fx, fy, 15.5f, 16, 15, 13)) return kClear;
        if (x == 15 || x == 16) return fold;  // the two halves
        // The sine bends the creases by up to two rows, and they repeat every six rows in the
        // upper part. In column 9 the shift is nearly 0, so row 24 is a crease; in column 11 it is
        // about 1.98, and the crease drops to row 23.
        const bool crease = static_cast<int>(std::sin(fx * 0.7f) * 2 + fy) % 6 == 0 && y > 18;
        if (crease) return fold;
        return y < 7 ? Shade(pink, 0.85f) : pink;
    });
}

// The shape carries a null picture because the visible sprite goes on a child further down. Its
// width and height are copied to the boss, so a change of size belongs in the shape alone.
GameObject* BrainTemplateObject(const Item& item) {
    const EnemyShape shape{1.8f, 1.6f, nullptr, 3, true};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBossBrain>();
    e->type = item.type;
    e->isBoss = true;
    e->bossNames = {"BRAIN BOSS", "のうみその ボス", "CEREBRO JEFE"};
    e->bossColor = {0.9f, 0.56f, 0.69f, 1};
    e->bossMusic = 0;
    e->health = 6;
    e->damageType = "Top";
    e->width = shape.width;
    e->height = shape.height;
    e->brainCol = t->GetComponent<BoxCollider>();
    // Its jump speed and pull are tuned for a body of mass 1.
    if (auto* body = t->GetComponent<RigidBody>()) {
        body->SetUseAutoMass(false);
        body->SetMass(1);
    }
    // One picture for each look direction, differing just in where the pupils sit. The renderer
    // starts on the downward one.
    e->upSprite = BrainPicture(0, 1);
    e->downSprite = BrainPicture(0, -1);
    e->leftSprite = BrainPicture(-1, 0);
    e->rightSprite = BrainPicture(1, 0);
    // The picture sits on a child, so a hidden brain can switch it off alone.
    GameObject* look = DefaultLayerChild(*t, "Brain Sprite");
    e->sr = Renderer(*look, e->downSprite, kEnemyOrder);
    const auto frozen = Draw(32, 32, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 15.5f, 16, 15, 13) ? Color32{170, 220, 255, 255} : kClear;
    });
    // Both entries share one sprite, so the frozen look stands still. Its ellipse repeats the
    // outline in BrainPicture; change the two together or the ice will not match the body.
    e->frozenSprites = {frozen, frozen};
    return t;
}

// ---- weak spots -------------------------------------------------------------------------------

std::shared_ptr<Sprite> SpotPicture(Color32 body, bool boil) {
    // With boil set, a wide dark root is tested first and so covers the lower part of the ball.
    // Pixel (1, 2) lies outside the ball but inside the root: clear in the normal picture, dark in
    // the boil one.
    return Draw(16, 16, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (boil && y < 5 && InEllipse(fx, fy, 7.5f, 2, 7.5f, 3)) return Shade(body, 0.6f);  // its root in the host
        if (!InEllipse(fx, fy, 7.5f, 7.5f, 7, 7)) return kClear;
        if (InEllipse(fx, fy, 5, 10, 2, 1.5f)) return {255, 230, 240, 255};  // shine
        return InEllipse(fx, fy, 7.5f, 7.5f, 4.5f, 4.5f) ? body : Shade(body, 0.8f);
    });
}

GameObject* WeakSpot(const Item& item, EWeakSpot::WeakSpotType kind) {
    // Indexed by the integer value of the kind, so the enum's values must stay within 0 to 2. A
    // further kind needs a colour here first.
    static const Color32 colors[3] = {{250, 110, 150, 255}, {250, 190, 80, 255}, {255, 90, 120, 255}};
    const Color32 c = colors[static_cast<int>(kind)];
    const EnemyShape shape{0.85f, 0.85f, SpotPicture(c, false)};
    GameObject* t = EnemyObject(item, shape);
    // It stays where it was put, or on what it hangs on.
    t->GetComponent<RigidBody>()->SetBodyType(RigidBodyType::Kinematic);
    // The round picture gets a round collider, and the box is disabled so that its corners do not
    // register contacts beside the ball.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    t->AddComponent<CircleCollider>()->SetRadius(0.42f);
    auto* e = t->AddComponent<EWeakSpot>();
    e->type = item.type;
    e->weakType = kind;
    e->health = 3;
    e->noFreeze = true;
    e->sr = t->GetComponent<SpriteRenderer>();
    e->boilSprite = SpotPicture(c, true);
    // One pop effect serves all three kinds. The handle is tested on each call, so the effect is
    // built again if the handle has become empty.
    static Handle<GameObject> pop;
    if (!pop) pop = Burst("Weak Spot Pop", {255, 255, 255, 255}, 0.3f);
    e->popEffect = pop;
    return t;
}

// ---- boss axe and boss blocks -----------------------------------------------------------------

GameObject* AxeTemplate(const Item& item) {
    // Swaps the plain template's box for a round trigger, so the axe senses overlaps without
    // blocking anything. The renderer and the PlayObject come from the plain template and are
    // handed on to the speed effect and the axe.
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    auto* area = t->AddComponent<CircleCollider>();
    area->SetRadius(0.45f);
    area->SetIsTrigger(true);
    auto* axe = t->AddComponent<BossAxe>();
    axe->po = t->GetComponent<PlayObject>();
    auto* fx = t->AddComponent<SpeedEffect>();
    fx->renderers = {t->GetComponent<SpriteRenderer>()};
    axe->speed = fx;
    return t;
}

// Splits the block in two: the root keeps the PlayObject and BossBlock, while a child carries the
// picture, the collider and the Solid tag component. The root's own box and renderer are switched
// off, or the block would be drawn and collide twice.
GameObject* BlockTemplate(const Item& item, bool flip) {
    GameObject* t = PlainPlayTemplate(item);
    auto* own = t->GetComponent<SpriteRenderer>();
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    const Color32 face = flip ? Color32{60, 150, 110, 255} : Color32{150, 50, 50, 255};
    GameObject* piece = DefaultLayerChild(*t, "Block");
    auto* r = Renderer(*piece, Draw(16, 16, [face](int x, int y) -> Color32 {
        if (x == 0 || y == 0 || x == 15 || y == 15) return Shade(face, 0.6f);
        // A lighter cross on both diagonals, from 3 to 12, so it stops short of the dark border.
        // The red face's 150 becomes 210 here and 90 on the border.
        if ((x == y || x == 15 - y) && x > 2 && x < 13) return Shade(face, 1.4f);
        return face;
    }), kBlockOrder);
    if (own) own->SetEnabled(false);
    piece->AddComponent<BoxCollider>()->SetSize({1, 1});
    piece->AddComponent<Solid>();
    auto* block = t->AddComponent<BossBlock>();
    block->block = r;
    block->flip = flip;
    // Set on the root because its own box is off and the solid part is on the child. The plain
    // template must supply a PlayObject, as the pointer is used unchecked.
    t->GetComponent<PlayObject>()->solid = true;
    return t;
}

// ---- the beat boss ----------------------------------------------------------------------------

enum class Pose { Stand, StepA, StepB, Shoot, AimUp, ShootUp, Run, Beam };

// The beat boss, 32 x 32, facing left (the controller flips it): a round blue body with
// a visor, arms by pose; the penguin runs bent forward.
std::shared_ptr<Sprite> BeatBoyPicture(Pose pose, int frame) {
    // The first test that matches decides the pixel, so the order below is the layering: feet in
    // front, then arms, the glow at the hand, the body and last the head.
    const Color32 body{70, 110, 210, 255}, belly{235, 240, 250, 255}, visor{250, 220, 60, 255}, dark{25, 30, 60, 255};
    return Draw(32, 32, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const bool run = pose == Pose::Run;
        // The lean grows with height, and moving left is forward for a picture that faces left. At
        // row 4 the centre stays at 16; at row 24 the lean is 5 and the centre is 11. The feet use
        // fixed columns and stay put.
        const float lean = run ? (fy - 4) * 0.25f : 0;
        const float bx = 16 - lean;
        // Feet.
        const int lift = pose == Pose::StepA || (run && frame % 2 == 0) ? 2 : 0;
        const int lift2 = pose == Pose::StepB || (run && frame % 2 == 1) ? 2 : 0;
        if (y <= 3 && ((x >= 9 && x <= 14 && y >= lift) || (x >= 18 && x <= 23 && y >= lift2))) return visor;
        // Arms.
        const bool up = pose == Pose::AimUp || pose == Pose::ShootUp;
        const bool forward = pose == Pose::Shoot || pose == Pose::Beam;
        if (up && x >= 5 && x <= 7 && y >= 14 && y <= 28) return body;
        if (forward && y >= 13 && y <= 15 && x >= 1 && x <= 8) return body;
        if (!up && !forward && !run && x >= 4 && x <= 6 && y >= 8 && y <= 15) return body;
        // Tested after the arm, so the flash shows around the hand and not over it: the arm ends
        // at row 28, and the rows above it turn yellow. The beam's glow frames the outstretched
        // hand in the same way.
        if (pose == Pose::ShootUp && InEllipse(fx, fy, 6, 29, 2.5f, 2.5f)) return visor;
        if (pose == Pose::Beam && InEllipse(fx, fy, 1.5f, 14, 2, 2.5f)) return {255, 120, 220, 255};
        // Body and head.
        if (InEllipse(fx, fy, bx, 13, 10, 10)) {
            if (InEllipse(fx, fy, bx - 1, 10, 6, 6)) return belly;
            return body;
        }
        if (InEllipse(fx, fy, bx - 1, 24, 7.5f, 6.5f)) {
            // Nested in the head test, so the visor is clipped to the head's outline. It follows
            // the lean through bx: columns 8 to 17 when upright, but 2 to 11 on row 25 of a run.
            if (y >= 23 && y <= 26 && x >= static_cast<int>(bx) - 8 && x <= static_cast<int>(bx) + 1) return y == 25 ? dark : visor;
            return body;
        }
        return kClear;
    });
}

// Drawn on the same 32 by 32 grid as the boss, with the band centred on the upright head at (15,
// 24), so the picture needs hardly any offset when laid over him.
std::shared_ptr<Sprite> HeadphonesPicture(int frame) {
    const Color32 band{40, 40, 50, 255}, cup{240, 80, 120, 255};
    return Draw(32, 32, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Widens the cups with the frame, from a radius of 2.5 to 3 and then 3.5, while their
        // height stays at 3. Played in turn, the three frames pulse.
        const float glow = static_cast<float>(frame) * 0.5f;
        if (InEllipse(fx, fy, 15, 24, 9, 7) && !InEllipse(fx, fy, 15, 24, 7.5f, 5.5f) && y >= 24) return band;
        if (InEllipse(fx, fy, 7, 23, 2.5f + glow, 3)) return cup;
        if (InEllipse(fx, fy, 23, 23, 2.5f + glow, 3)) return cup;
        return kClear;
    });
}

// Kind 0 is a bare head and stem, kind 1 adds a flag, and kind 2 adds a second head and stem
// joined by a bar along the top.
std::shared_ptr<Sprite> NotePicture(int kind, Color32 color) {
    return Draw(16, 16, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const bool head = InEllipse(fx, fy, 5, 4, 3.2f, 2.4f) || (kind == 2 && InEllipse(fx, fy, 12, 6, 3.2f, 2.4f));
        const bool stem = x == 8 && y >= 4 && y <= 14;
        const bool stem2 = kind == 2 && x == 15 && y >= 6 && y <= 15;
        // The flag widens downwards: on row 14 it covers columns 8 and 9, on row 11 columns 8 to
        // 12.
        const bool flag = (kind == 1 && x >= 8 && x <= 12 && y >= 11 && y <= 14 && x - 8 <= 14 - y + 1) ||
                          (kind == 2 && y >= 13 && y <= 15 && x >= 8 && x <= 15);
        return head || stem || stem2 || flag ? color : kClear;
    });
}

// Built once and then returned from the handle, so callers share one object and must not alter it
// for a single boss. The beam, floating and homing templates below work the same way.
GameObject* WaveTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = ShotObject("Beat Wave");
    auto* area = t->AddComponent<BoxCollider>();
    area->SetSize({0.9f, 0.5f});
    area->SetIsTrigger(true);
    // Sound rings travelling along the wave's up axis.
    Renderer(*t, Draw(16, 16, [](int x, int y) -> Color32 {
        // The rings are centred two pixels below the picture, so they show as arcs bulging
        // upwards. Near the middle column, rows 8 and 13 are about 10 and 15 away, both multiples
        // of 5, which gives two arcs.
        const float d = std::hypot(static_cast<float>(x) - 7.5f, static_cast<float>(y) + 2);
        const int ring = static_cast<int>(d) % 5;
        return d < 16 && y > 5 && ring == 0 ? Color32{120, 230, 255, 255} : kClear;
    }), kShotOrder);
    // It ends at a wall; in open space it goes after a few seconds or once out of view.
    auto* shot = t->AddComponent<Projectile>();
    shot->speed = 7;
    // Used here for its life span and not for a look: it is what removes a wave that meets no
    // wall.
    t->AddComponent<VisualEffect>()->lifeSpan = 4;
    t->AddComponent<DamageDealer>()->triggerDamage = true;
    made = t;
    return t;
}

GameObject* BeamTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = ShotObject("Beat Beam");
    auto* area = t->AddComponent<BoxCollider>();
    // A little inside the picture, which at 16 pixels a cell measures 0.5 by 1.5, so the faint
    // edge of the beam does not hit.
    area->SetSize({0.4f, 1.4f});
    area->SetIsTrigger(true);
    // Long along its up axis, the way it flies.
    Renderer(*t, Draw(8, 24, [](int x, int y) -> Color32 {
        const float d = std::abs(static_cast<float>(x) - 3.5f), e = std::abs(static_cast<float>(y) - 11.5f);
        if (d > 3 || e > 11) return kClear;
        return d < 1.5f && e < 10 ? Color32{255, 240, 255, 255} : Color32{255, 110, 220, 220};
    }), kShotOrder);
    auto* shot = t->AddComponent<Projectile>();
    shot->speed = 12;
    // Unlike the wave, the beam is set to pass through, so its end comes from the projectile's own
    // timer and needs no VisualEffect.
    shot->passThrough = true;
    shot->deathTimer = 2;
    t->AddComponent<DamageDealer>()->triggerDamage = true;
    t->AddComponent<BeamNote>();
    made = t;
    return t;
}

GameObject* FloatTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Floating Note");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    // No gravity lets the note hover, and drag slows it after a push. Rotation is frozen so that
    // bumps do not tilt the picture.
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    body->SetDrag(1);
    auto* col = t->AddComponent<CircleCollider>();
    col->SetRadius(0.3f);
    auto* note = t->AddComponent<FloatingNote>();
    note->rb = body;
    note->col = col;
    const Color32 ink{250, 250, 255, 255};
    for (int i = 0; i < 3; ++i) note->sprites[static_cast<std::size_t>(i)] = NotePicture(i, ink);
    GameObject* look = DefaultLayerChild(*t, "Note Sprite");
    note->sr = Renderer(*look, note->sprites[0], kShotOrder);
    // It hurts through a sensor of its own, which stays on while a hurled note flies
    // through walls.
    GameObject* hurt = DefaultLayerChild(*t, "Note Hurt");
    hurt->SetLayer(GameLayers::IgnoreRaycast);
    auto* area = hurt->AddComponent<CircleCollider>();
    // Slightly wider than the solid circle of 0.3, so the sensor already overlaps something that
    // the solid circle is merely touching.
    area->SetRadius(0.32f);
    area->SetIsTrigger(true);
    auto* dealer = hurt->AddComponent<DamageDealer>();
    dealer->triggerDamage = true;
    // The dealer sits on a child, so it needs this link to reach the note component on the root.
    dealer->listener = note;
    auto* fx = t->AddComponent<SpeedEffect>();
    fx->renderers = {note->sr};
    note->speedEffect = fx;
    note->po = t->AddComponent<PlayObject>();
    made = t;
    return t;
}

// Two pictures hang on a shared pivot at equal distances from the centre, so turning the pivot
// swings both around the root. The trigger sits on the root and is not affected by that turn.
GameObject* HomingTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = ShotObject("Homing Note");
    auto* area = t->AddComponent<CircleCollider>();
    area->SetRadius(0.45f);
    area->SetIsTrigger(true);
    auto* homing = t->AddComponent<HomingNote>();
    homing->speed = 5;
    GameObject* pivot = DefaultLayerChild(*t, "Pivot");
    homing->pivot = &pivot->transform();
    const Color32 gold{255, 215, 70, 255};
    GameObject* a = DefaultLayerChild(*pivot, "Note 1", {0.35f, 0, 0});
    GameObject* b = DefaultLayerChild(*pivot, "Note 2", {-0.35f, 0, 0});
    Renderer(*a, NotePicture(1, gold), kShotOrder);
    Renderer(*b, NotePicture(0, gold), kShotOrder);
    homing->note1 = &a->transform();
    homing->note2 = &b->transform();
    made = t;
    return t;
}

// Passes each pose its position in the list as the frame number. This matters for Run, whose two
// equal entries come out with opposite feet raised; the other poses ignore the number.
SpriteList Frames(std::initializer_list<Pose> poses) {
    SpriteList list;
    int i = 0;
    for (const Pose p : poses) list.push_back(BeatBoyPicture(p, i++));
    return list;
}

GameObject* BeatBoyObject(const Item& item) {
    const EnemyShape shape{1.4f, 1.7f, nullptr, 0, true};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBeatBoy>();
    e->type = item.type;
    e->isBoss = true;
    e->bossNames = {"BEAT BOY", "ビートボーイ", "CHICO RITMO"};
    e->bossColor = {0.29f, 0.44f, 0.82f, 1};
    e->bossMusic = 3;
    e->bpm = 120;
    e->health = 5;
    // Its touch neither hurts nor is hurt by the shared rule: the beat boss's own rule acts.
    e->damageType = "Solid";
    e->noFreeze = true;
    e->poisonDamage = false;
    e->blockBoomerang = true;
    e->blockSword = true;
    e->com = {0, -0.3f};
    // Has to follow the creation of the boss component, which it takes by reference together with
    // the shape.
    AttachGrounder(*t, *e, shape);
    GameObject* look = DefaultLayerChild(*t, "Beat Sprite", {0, 0.15f, 0});
    e->sr = Renderer(*look, BeatBoyPicture(Pose::Stand, 0), kEnemyOrder);
    e->spriteObject = look;
    auto* ac = look->AddComponent<AnimationController>();
    ac->sr = e->sr;
    // A repeated pose holds a frame longer, as in Shoot. Shots end on Stand to bring the arm down,
    // while Beam ends on the outstretched arm without its glow, and AimUp is a single held frame.
    ac->animationFrames = {
        {"Step1", Frames({Pose::StepA, Pose::Stand})},
        {"Step2", Frames({Pose::StepB, Pose::Stand})},
        {"Shoot", Frames({Pose::Shoot, Pose::Shoot, Pose::Stand})},
        {"AimUp", Frames({Pose::AimUp})},
        {"ShootUp", Frames({Pose::ShootUp, Pose::AimUp, Pose::Stand})},
        {"Run", Frames({Pose::Run, Pose::Run})},
        {"Beam", Frames({Pose::Beam, Pose::Shoot})},
    };
    // A child of the body's picture, so the headphones move and flip with it. The higher order
    // keeps them in front of the head.
    GameObject* phones = DefaultLayerChild(*look, "Headphones", {0.05f, 0, -0.01f});
    auto* pr = Renderer(*phones, HeadphonesPicture(0), kEnemyOrder + 1);
    auto* anim = phones->AddComponent<SpriteAnimation>();
    anim->sprites = {HeadphonesPicture(0), HeadphonesPicture(1), HeadphonesPicture(2)};
    anim->sr = pr;
    e->headphones = anim;
    e->waveTemplate = WaveTemplate();
    e->beamTemplate = BeamTemplate();
    e->floatTemplate = FloatTemplate();
    e->homingTemplate = HomingTemplate();
    static Handle<GameObject> flash;
    if (!flash) flash = Burst("Beat Flash", {255, 240, 150, 255}, 0.2f);
    e->shootEffect = flash;
    const auto frozen = Draw(32, 32, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 16, 15, 11, 14) ? Color32{170, 220, 255, 255} : kClear;
    });
    e->frozenSprites = {frozen, frozen};
    return t;
}

} // namespace

GameObject* BrainBossTemplate(const Item& item) { return BrainTemplateObject(item); }
GameObject* PopWeakSpotTemplate(const Item& item) { return WeakSpot(item, EWeakSpot::WeakSpotType::Pop); }
GameObject* DamageWeakSpotTemplate(const Item& item) { return WeakSpot(item, EWeakSpot::WeakSpotType::Damage); }
GameObject* SquishWeakSpotTemplate(const Item& item) { return WeakSpot(item, EWeakSpot::WeakSpotType::Squish); }
GameObject* BossAxeTemplate(const Item& item) { return AxeTemplate(item); }
GameObject* BossBlockTemplate(const Item& item, bool flip) { return BlockTemplate(item, flip); }
GameObject* BeatBoyTemplate(const Item& item) { return BeatBoyObject(item); }

// Can run more than once, for one game or several: the effect is built once, and a slot that
// already holds it is simply written again.
void FillBrainEffects(Game& g) {
    // The beat boss's headphones, knocked off by a stomp: they fly up spinning. The effect
    // is shown at twice the boss's scale, so the picture is half size to match the pair it
    // wore.
    static Handle<GameObject> made;
    if (!made) {
        GameObject* t = GameObject::CreateTemplate("Flying Headphones");
        GameObject* picture = DefaultLayerChild(*t, "Picture");
        Renderer(*picture, HeadphonesPicture(0), kEnemyOrder + 2);
        picture->transform().SetLocalScale({0.5f, 0.5f, 1});
        auto* fx = t->AddComponent<VisualEffect>();
        fx->lifeSpan = 0.6f;
        fx->spinSpeed = 720;
        fx->move = true;
        fx->moveTo = {0, 4, 0};
        fx->moveSpeed = 6;
        made = t;
    }
    const auto n = static_cast<std::size_t>(EBeatBoy::kHeadphonesEffect);
    // Grows the table just when it is too short, so longer tables keep their entries. With a slot
    // number of 5 and three entries, it becomes six long and the slots between stay empty.
    if (g.vEffects.size() <= n) g.vEffects.resize(n + 1);
    // A named effect standing there keeps its name at the end of the table.
    if (GameObject* before = g.vEffects[n].get(); before && before != made.get() && before->name().rfind("Effect ", 0) != 0)
        g.vEffects.emplace_back(before);
    // Indexes the table afresh, since the append above may have moved its storage. An entry whose
    // name begins with "Effect " is overwritten without being kept.
    g.vEffects[n] = made.get();
}

} // namespace scenes
