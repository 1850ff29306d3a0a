/*
 * Builds the enemy templates that play spawns from, with pictures painted pixel by pixel in code.
 * RegisterEnemyTemplates hands the table in Kinds to ObjectTemplates, which can then call a
 * builder with its Item. The enemy builders here share one path: EnemyObject makes the body, box
 * and PlayObject, the builder adds the enemy's own component and values, AttachGrounder adds the
 * ground sensor, and Animated gives it frames. Shots, puffs and rolling things are separate
 * templates kept in static handles, so enemies of a kind share them and a lost one is built anew.
 */
#include "scenes/EnemyTemplates.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "_Scripts/_Enemies/Boss.h"
#include "_Scripts/_Enemies/EBeetle.h"
#include "_Scripts/_Enemies/EKingCrab.h"
#include "_Scripts/_Enemies/ECocoCrab.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/_Enemies/EBarrel.h"
#include "_Scripts/_Enemies/EFlameBoy.h"
#include "_Scripts/_Enemies/ERat.h"
#include "_Scripts/_Enemies/ERoomba.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/player/Projectile.h"
#include "_Scripts/player/SpeedEffect.h"
#include "engine/core/GameObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "_Scripts/_Enemies/EBombo.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/BrainTemplates.h"
#include "scenes/CharacterTemplates.h"
#include "scenes/FlyerTemplates.h"
#include "scenes/DoubleTemplates.h"
#include "scenes/FrogBossTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/HazardTemplates.h"
#include "scenes/RootedTemplates.h"
#include "scenes/VariantTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

enum class FlameKind { Fire, Acid, Electric };

constexpr int kEnemyOrder = 12;  // above the placed objects, below the hero
constexpr int kPixels = 16;      // pictures are drawn 16 pixels a cell

// A picture drawn pixel by pixel: `paint` gives the colour of (x, y), y up.
template <class Paint>
std::shared_ptr<Sprite> Draw(int w, int h, Paint paint) {
    // The scale is fixed at 16 pixels a cell, so the pixel size sets the size in the world: 32
    // wide gives 2 cells, 10 wide 0.625. Apply comes after the last pixel so that the texture
    // shows them.
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, paint(x, y));
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    return Sprite::Create(tex, {0.5f, 0.5f}, static_cast<float>(kPixels));
}

// The edge counts as inside, and rx and ry must not be zero. Painters call it in a fixed order and
// return at the first hit, so an earlier shape covers a later one.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// Walking frames: a shell on legs whose feet step with the frame; frames 0-4 face left,
// 5-9 right.
SpriteList BeetleFrames(Color32 shell) {
    SpriteList frames;
    for (int f = 0; f < 10; ++f) {
        const bool right = f >= 5;
        const int step = f % 5;
        frames.push_back(Draw(kPixels, kPixels, [&](int x, int y) -> Color32 {
            // Shapes are laid out facing right; for left frames the column is mirrored, so x 15 is
            // read as 0 and the head at 13 appears at 2.
            const float fx = right ? static_cast<float>(x) : static_cast<float>(kPixels - 1 - x);
            if (InEllipse(fx, static_cast<float>(y), 7, 8, 6.5f, 5)) return shell;
            if (InEllipse(fx, static_cast<float>(y), 13, 7, 2.5f, 2.5f)) return {40, 40, 40, 255};  // head
            // Even steps put legs at columns 3, 7, 11 and 15, odd steps at 1, 5, 9 and 13. Raw x
            // is used, so legs are not mirrored with the body.
            if (y <= 3 && (x % 4 == (step % 2 ? 1 : 3))) return {30, 30, 30, 255};            // legs
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

SpriteList CrabFrames(Color32 body, Color32 claws) {
    SpriteList frames;
    for (int f = 0; f < 2; ++f)
        frames.push_back(Draw(kPixels, kPixels, [&](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (InEllipse(fx, fy, 7.5f, 7, 6, 4.5f)) return body;
            // The claw centres sit at row 10 in frame 0 and row 11 in frame 1, which makes them
            // bob.
            if (InEllipse(fx, fy, 2, 10 + f, 2, 2) || InEllipse(fx, fy, 13, 10 + f, 2, 2)) return claws;
            if (y <= 2 && (x % 3 == f)) return {60, 30, 20, 255};
            if ((x == 5 || x == 10) && y == 8) return {0, 0, 0, 255};
            return {0, 0, 0, 0};
        }));
    return frames;
}

// Sprites and animation of a walking kind: `sr` shows frame 0.
void Animated(GameObject& t, Enemy& e, const SpriteList& frames) {
    // EnemyObject adds a renderer just when the shape has a picture, so one may have to be made
    // here. frames must not be empty, since the first one is shown at once.
    auto* r = t.GetComponent<SpriteRenderer>();
    if (!r) {
        r = t.AddComponent<SpriteRenderer>();
        r->SetSortingOrder(kEnemyOrder);
    }
    r->SetSprite(frames.front());
    // Code that reads e.sr, such as the AddSpeedEffect calls, has to come after this.
    e.sr = r;
    auto* anim = t.AddComponent<SpriteAnimation>();
    anim->sprites = frames;
    anim->sr = r;
}

GameObject* BeetleTemplate(const Item& item) {
    const EnemyShape shape{0.85f, 0.7f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBeetle>();
    e->type = item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->enemyBounce = true;
    e->com = {0, -0.15f};
    // Held upright until its start delay runs out.
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    Animated(*t, *e, BeetleFrames({70, 120, 200, 255}));
    return t;
}

// Walking frames of the walking bomb: a round bomb on stepping feet with its fuse on top;
// frames 0-5 face left, 6-11 right.
SpriteList BomboFrames(Color32 body) {
    SpriteList frames;
    for (int f = 0; f < 12; ++f) {
        const bool right = f >= 6;
        const int step = f % 6;
        frames.push_back(Draw(kPixels, kPixels, [&](int x, int y) -> Color32 {
            const float fx = right ? static_cast<float>(x) : static_cast<float>(kPixels - 1 - x);
            const float fy = static_cast<float>(y);
            // Tested first so the fuse covers the body; its spark alternates with each step
            // between yellow and brown.
            if (x >= 7 && x <= 8 && y >= 13) return step % 2 ? Color32{255, 200, 60, 255} : Color32{150, 110, 70, 255};  // fuse
            if (InEllipse(fx, fy, 7.5f, 7.5f, 5.5f, 5.5f)) {
                if (InEllipse(fx, fy, 10.5f, 8.5f, 1.2f, 1.6f)) return {255, 255, 255, 255};  // eye
                return body;
            }
            // The feet stand at columns 4 and 11, then 5 and 10, then 6 and 9, and repeat after
            // three steps. The pairs mirror each other, so raw x suits both directions.
            if (y <= 2 && (x == 4 + step % 3 || x == 11 - step % 3)) return {230, 170, 60, 255};  // feet
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

GameObject* BomboTemplate(const Item& item, bool red) {
    const EnemyShape shape{0.85f, 0.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBombo>();
    e->type = item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->enemyBounce = true;
    e->com = {0, -0.15f};
    e->red = red;
    e->bombTemplate = DroppedBombTemplate();
    // Power from the cells around it and from sources it walks into.
    GameObject* input = GameObject::Create("Input", &t->transform());
    auto* in = input->AddComponent<PowerInput>();
    in->powerByBlock = true;
    auto* area = input->AddComponent<BoxCollider>();
    // A trigger the size of one cell: it notices overlaps without pushing anything, while the
    // solid box on the parent does the colliding.
    area->SetSize({1, 1});
    area->SetIsTrigger(true);
    e->pi = in;
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    Animated(*t, *e, BomboFrames(red ? Color32{190, 50, 40, 255} : Color32{55, 55, 70, 255}));
    return t;
}

GameObject* CoconutTemplate() {
    // The static handle is tested before use: crabs share one coconut, and when the object behind
    // it is gone with its scene the handle is empty and a new one is made.
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Coconut");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    t->AddComponent<CircleCollider>()->SetRadius(0.3f);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(10, 10, [](int x, int y) -> Color32 {
        if (!InEllipse(static_cast<float>(x), static_cast<float>(y), 4.5f, 4.5f, 4.6f, 4.6f)) return {0, 0, 0, 0};
        return (x + y) % 5 == 0 ? Color32{70, 40, 20, 255} : Color32{120, 75, 40, 255};
    }));
    r->SetSortingOrder(kEnemyOrder);
    made = t;
    return t;
}

GameObject* SkullTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Crab Skull");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    body->SetFreezeRotation(true);
    t->AddComponent<BoxCollider>()->SetSize({0.6f, 0.45f});
    // The picture is a child so that Skull, which receives its transform, can move it apart from
    // the box and the body.
    GameObject* pic = GameObject::Create("Picture", &t->transform());
    auto* r = pic->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(12, 10, [](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!InEllipse(fx, fy, 5.5f, 5, 5.5f, 4.5f)) return {0, 0, 0, 0};
        if (InEllipse(fx, fy, 3.5f, 5.5f, 1.3f, 1.3f) || InEllipse(fx, fy, 7.5f, 5.5f, 1.3f, 1.3f)) return {20, 20, 20, 255};
        return {235, 230, 215, 255};
    }));
    r->SetSortingOrder(kEnemyOrder);
    auto* skull = t->AddComponent<Skull>();
    skull->sprite = &pic->transform();
    auto* po = t->AddComponent<PlayObject>();
    skull->po = po;
    made = t;
    return t;
}

GameObject* CocoCrabTemplate(const Item& item, bool bone) {
    const EnemyShape shape{0.9f, 0.7f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ECocoCrab>();
    e->type = item.type;
    e->walkSpeed = 1.8f;
    e->health = 1;
    e->enemyBounce = true;
    e->wallBounce = true;
    // bone changes the mode flag and the colours; both kinds receive the coconut and the skull,
    // and which is used is left to ECocoCrab.
    e->boneMode = bone;
    e->com = {0, -0.15f};
    e->coconutTemplate = CoconutTemplate();
    e->skullTemplate = SkullTemplate();
    AttachGrounder(*t, *e, shape);
    const Color32 body = bone ? Color32{225, 220, 205, 255} : Color32{200, 90, 50, 255};
    Animated(*t, *e, CrabFrames(body, bone ? Color32{180, 175, 160, 255} : Color32{230, 120, 70, 255}));
    // A flat heap in the lowest five rows, kept beside the walking frames because it is not part
    // of the animation.
    e->smashSprite = Draw(kPixels, kPixels, [](int x, int y) -> Color32 {
        if (y <= 4 && InEllipse(static_cast<float>(x), static_cast<float>(y), 7.5f, 1.5f, 7, 3)) return {205, 200, 185, 255};
        return {0, 0, 0, 0};
    });
    return t;
}

// A small puff that its maker removes after a moment.
GameObject* PuffTemplate(Handle<GameObject>& made, const char* name, Color32 colour) {
    // A filled handle wins over name and colour, so each look needs a handle of its own; sharing
    // one would give the first colour to both.
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate(name);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(10, 10, [colour](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (InEllipse(fx, fy, 3, 4, 2.5f, 2.5f) || InEllipse(fx, fy, 6.5f, 5, 3, 3) || InEllipse(fx, fy, 4.5f, 7, 2, 2)) return colour;
        return {0, 0, 0, 0};
    }));
    r->SetSortingOrder(kEnemyOrder + 1);
    made = t;
    return t;
}

// Frames 0-3 face left, 4-7 right: a long grey body, pink tail and ears, legs that step.
SpriteList RatFrames(Color32 fur) {
    SpriteList frames;
    for (int f = 0; f < 8; ++f) {
        const bool right = f >= 4;
        const int step = f % 4;
        // Ten rows tall, so the rat is 0.625 cells high on screen although its box is 0.8.
        frames.push_back(Draw(kPixels, 10, [&](int x, int y) -> Color32 {
            const float fx = right ? static_cast<float>(x) : static_cast<float>(kPixels - 1 - x);
            const float fy = static_cast<float>(y);
            if (InEllipse(fx, fy, 7, 4.5f, 5.5f, 3)) return fur;
            if (InEllipse(fx, fy, 12.5f, 4.5f, 2.5f, 2)) return fx > 14.2f ? Color32{240, 150, 160, 255} : fur;
            if (InEllipse(fx, fy, 11.5f, 7, 1.2f, 1.2f)) return {240, 150, 160, 255};  // ear
            if (fx <= 2 && y == 4 + (step % 2)) return {240, 150, 160, 255};            // tail
            // Legs move one column each frame: 0, 4, 8, 12 in step 0, then 1, 5, 9, 13.
            if (y <= 1 && (x % 4 == step)) return {50, 40, 40, 255};                    // legs
            if (static_cast<int>(fx) == 13 && y == 5) return {0, 0, 0, 255};            // eye
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

GameObject* RatTemplate(const Item& item) {
    // Tall enough that its open-space check clears the floor it walks on.
    const EnemyShape shape{0.8f, 0.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ERat>();
    e->type = item.type;
    e->walkSpeed = 2.2f;
    e->health = 1;
    e->enemyBounce = true;
    e->com = {0, -0.1f};
    e->metalBlocks = {3, 33, 34, 287, 322};  // metal block, metal ground and slopes, crate, semi block
    e->cheeseBlocks = {313};
    static Handle<GameObject> dirt, cheeseDirt;
    e->dirtTemplate = PuffTemplate(dirt, "Dirt", {120, 85, 50, 255});
    e->cheeseDirtTemplate = PuffTemplate(cheeseDirt, "Cheese Dirt", {240, 210, 90, 255});
    // EnemyObject has already put the box on the template, so this lookup finds it.
    e->colliders = {t->GetComponent<BoxCollider>()};
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    GameObject* shadow = GameObject::Create("Shadow", &t->transform());
    // Just above the foot of the 0.8 tall box at -0.4, and drawn one order below the rat so that
    // its body covers the shadow.
    shadow->transform().SetLocalPosition({0, -0.38f, 0});
    auto* sh = shadow->AddComponent<SpriteRenderer>();
    sh->SetSprite(Draw(12, 3, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 5.5f, 1, 5.5f, 1.5f) ? Color32{0, 0, 0, 90} : Color32{0, 0, 0, 0};
    }));
    sh->SetSortingOrder(kEnemyOrder - 1);
    e->shadow = shadow;
    Animated(*t, *e, RatFrames({140, 140, 150, 255}));
    return t;
}

GameObject* FishTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Fish");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(2);
    t->AddComponent<CircleCollider>()->SetRadius(0.2f);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(10, 6, [](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The tail narrows towards the body: at column 0 it spans rows 0 to 5, at column 1 rows 1
        // to 4, at column 2 rows 2 and 3.
        if (x <= 2 && std::abs(fy - 2.5f) <= 2.5f - fx) return {90, 140, 200, 255};  // tail
        if (InEllipse(fx, fy, 6, 2.5f, 3.5f, 2.5f)) return (x == 8 && y == 3) ? Color32{0, 0, 0, 255} : Color32{120, 170, 230, 255};
        return {0, 0, 0, 0};
    }));
    r->SetSortingOrder(kEnemyOrder);
    made = t;
    return t;
}

// Legs frames 0-5 (stepping), facing left; the barrel's frames 0-5 tip its lid open.
SpriteList BarrelLegFrames() {
    SpriteList frames;
    for (int f = 0; f < 6; ++f)
        frames.push_back(Draw(kPixels, kPixels, [f](int x, int y) -> Color32 {
            if (InEllipse(static_cast<float>(x), static_cast<float>(y), 4, 8, 3, 2.5f)) return {230, 180, 120, 255};  // head
            if (x == 3 && y == 8) return {0, 0, 0, 255};
            // stride runs -1, 0, 1 and repeats, so the legs stand at columns 5 and 11, then 6 and
            // 10, then 7 and 9.
            const int stride = (f % 3) - 1;
            if (y <= 4 && (x == 6 + stride || x == 10 - stride)) return {200, 150, 100, 255};
            return {0, 0, 0, 0};
        }));
    return frames;
}
SpriteList BarrelFrames() {
    SpriteList frames;
    for (int f = 0; f < 6; ++f)
        frames.push_back(Draw(kPixels, kPixels, [f](int x, int y) -> Color32 {
            if (x < 3 || x > 13 || y < 1 || y > 12) return {0, 0, 0, 0};
            // Integer division changes the height in steps: the top row is 12 in frame 0, 11 in
            // frame 1, 10 in frames 2 and 3, 9 in frames 4 and 5.
            if (y >= 12 - f / 2 && f > 0) return {0, 0, 0, 0};  // the lid lifts as it throws
            if (y == 3 || y == 9) return {90, 60, 30, 255};     // hoops
            return (x % 3 == 0) ? Color32{130, 85, 45, 255} : Color32{160, 105, 55, 255};
        }));
    return frames;
}

GameObject* BarrelTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBarrel>();
    e->type = item.type;
    e->walkSpeed = 1.6f;
    e->health = 1;
    e->enemyBounce = true;
    e->wallBounce = true;
    e->com = {0, -0.15f};
    e->throwForce = 8;
    e->fishTemplate = FishTemplate();
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    // The legs animate on the template itself; the barrel is a child with a renderer and animation
    // of its own, so each can play frames without the other.
    Animated(*t, *e, BarrelLegFrames());
    e->cols = {t->GetComponent<BoxCollider>()};
    GameObject* pic = GameObject::Create("Barrel", &t->transform());
    // barrelUp is the component's own value, so the child starts where EBarrel expects it rather
    // than at a number repeated here.
    pic->transform().SetLocalPosition(e->barrelUp);
    auto* br = pic->AddComponent<SpriteRenderer>();
    const SpriteList barrelFrames = BarrelFrames();
    br->SetSprite(barrelFrames.front());
    br->SetSortingOrder(kEnemyOrder + 1);
    auto* banim = pic->AddComponent<SpriteAnimation>();
    banim->sprites = barrelFrames;
    banim->sr = br;
    e->barrel = &pic->transform();
    e->saBarrel = banim;
    e->barrelRenderer = br;
    const Color32 ice{170, 220, 255, 255};
    // Order matters: the first picture fits the legs, the second has the same outline as
    // BarrelFrames (columns 3 to 13, rows 1 to 12) and belongs to the barrel.
    e->frozenSprites = {Draw(kPixels, kPixels, [ice](int x, int y) -> Color32 { return (y <= 8 && x > 2 && x < 13) ? ice : Color32{0, 0, 0, 0}; }),
                        Draw(kPixels, kPixels, [ice](int x, int y) -> Color32 { return (x >= 3 && x <= 13 && y >= 1 && y <= 12) ? ice : Color32{0, 0, 0, 0}; })};
    return t;
}

// The enemies' own shots: they hurt the hero, not other enemies.
GameObject* EnemyShotTemplate(Handle<GameObject>& made, const char* name, Color32 inner, Color32 outer, bool acid) {
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate(name);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(10, 10, [inner, outer](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (InEllipse(fx, fy, 4.5f, 4.5f, 2.5f, 2.5f)) return inner;
        if (InEllipse(fx, fy, 4.5f, 4.5f, 4.6f, 4.6f)) return outer;
        return {0, 0, 0, 0};
    }));
    r->SetSortingOrder(kEnemyOrder + 1);
    auto* body = t->AddComponent<RigidBody>();
    // No gravity and a trigger collider: the shot flies straight and reports what it meets instead
    // of bouncing off it.
    body->SetGravityScale(0);
    auto* c = t->AddComponent<CircleCollider>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    auto* shot = t->AddComponent<Projectile>();
    shot->speed = 8;
    shot->scaleProperties = true;
    shot->deathTimer = 2;
    // A shot is marked as either fire or acid here, so a caller that wants neither has to clear
    // isFire afterwards, as RoombaTemplate does.
    shot->isFire = !acid;
    shot->isAcid = acid;
    made = t;
    return t;
}


// Frames 0-4 face left, 5-9 right: a flickering flame with eyes on two feet.
SpriteList FlameFrames(Color32 outer, Color32 inner) {
    SpriteList frames;
    for (int f = 0; f < 10; ++f) {
        const bool right = f >= 5;
        const int flicker = f % 5;
        frames.push_back(Draw(kPixels, kPixels, [&](int x, int y) -> Color32 {
            const float fx = right ? static_cast<float>(x) : static_cast<float>(kPixels - 1 - x);
            const float fy = static_cast<float>(y);
            // The tip moves with the step: 12.5, 13.5, 14.5, then 12.5 and 13.5 again.
            const float top = 13.5f + static_cast<float>(flicker % 3) - 1;
            if (y <= 2 && (x == 5 + flicker % 2 || x == 10 - flicker % 2)) return {60, 40, 30, 255};
            // The half width starts at 5.5 in row 3 and shrinks upwards; with top at 13.5 it is
            // near 1.5 at the tip. Rows 0 to 2 are left to the feet.
            if (fy > 2 && fy < top && std::abs(fx - 7.5f) < 5.5f * (1 - (fy - 3) / (top - 2) * 0.8f)) {
                if (static_cast<int>(fx) == 10 && y == 8) return {20, 20, 20, 255};
                return fy < 8 && std::abs(fx - 7.5f) < 2.5f ? inner : outer;
            }
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

GameObject* FlameBoyTemplate(const Item& item, FlameKind kind) {
    const EnemyShape shape{0.8f, 0.9f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EFlameBoy>();
    // The acid kind sets its own type string, so code that goes by type sees Acid Boy whatever the
    // item says.
    e->type = kind == FlameKind::Acid ? "Acid Boy" : item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->enemyBounce = true;
    e->wallBounce = true;
    e->fireDamage = kind == FlameKind::Fire ? 0 : 1;
    e->com = {0, -0.15f};
    e->electro = kind == FlameKind::Electric;
    static Handle<GameObject> fire, acid, flash;
    // Fire and acid each get a shot from a handle of their own; the electric kind leaves
    // projectileTemplate as it was and gets the beam below instead.
    if (kind == FlameKind::Fire) e->projectileTemplate = EnemyShotTemplate(fire, "Enemy Fire Shot", {255, 240, 120, 255}, {250, 110, 30, 255}, false);
    if (kind == FlameKind::Acid) e->projectileTemplate = EnemyShotTemplate(acid, "Enemy Acid Shot", {220, 255, 170, 255}, {110, 210, 40, 255}, true);
    e->muzzleTemplate = PuffTemplate(flash, "Muzzle Flash", {255, 230, 150, 220});
    AttachGrounder(*t, *e, shape);
    switch (kind) {
    case FlameKind::Fire: Animated(*t, *e, FlameFrames({245, 120, 30, 255}, {255, 230, 90, 255})); break;
    case FlameKind::Acid: Animated(*t, *e, FlameFrames({110, 200, 40, 255}, {210, 255, 150, 255})); break;
    case FlameKind::Electric: Animated(*t, *e, FlameFrames({80, 150, 255, 255}, {230, 240, 255, 255})); break;
    }
    if (e->electro) {
        // The beam sits on the left at scale 1; the step mirrors it to the front.
        GameObject* beam = GameObject::Create("Beam", &t->transform());
        beam->SetLayer(GameLayers::DynamicEnemy);
        // Centred at -0.8 and 0.8 wide, the trigger reaches from -1.2 to -0.4, which is the left
        // edge of the 0.8 wide body.
        beam->transform().SetLocalPosition({-0.8f, 0, 0});
        auto* trigger = beam->AddComponent<BoxCollider>();
        trigger->SetSize({0.8f, 0.25f});
        trigger->SetIsTrigger(true);
        auto* r = beam->AddComponent<SpriteRenderer>();
        r->SetSprite(Draw(13, 4, [](int x, int y) -> Color32 {
            return y == 1 + (x / 2) % 2 || y == 2 - (x / 3) % 2 ? Color32{200, 230, 255, 255} : Color32{0, 0, 0, 0};
        }));
        r->SetSortingOrder(kEnemyOrder + 1);
        e->beam = &beam->transform();
    }
    return t;
}

// Frames 0-3: a dome on wheels whose light blinks round.
SpriteList RoombaFrames(Color32 shell) {
    SpriteList frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back(Draw(kPixels, 10, [&](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // x > 7 counts as 0 or 1, so the wheel centre is 3.5 for the left half and 11.5 for
            // the right.
            if (y <= 2 && InEllipse(fx, fy, 3.5f + 8 * (x > 7), 1.5f, 1.8f, 1.8f)) return {40, 40, 45, 255};
            if (y >= 2 && InEllipse(fx, fy, 7.5f, 2, 7, 6.5f)) {
                // The light moves two columns a frame: 4, 6, 8, 10.
                if (y == 6 && x == 4 + f * 2) return {255, 60, 60, 255};
                return shell;
            }
            return {0, 0, 0, 0};
        }));
    return frames;
}

GameObject* RoombaTemplate(const Item& item, bool bone) {
    const EnemyShape shape{0.9f, 0.55f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ERoomba>();
    e->type = item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->boneMode = bone;
    e->enemyBounce = true;
    e->com = {0, -0.1f};
    static Handle<GameObject> bones;
    // Just the bone kind gets ammo; the other leaves ammoTemplate untouched.
    if (bone) {
        e->ammoTemplate = EnemyShotTemplate(bones, "Bone Shard", {250, 250, 240, 255}, {200, 195, 180, 255}, false);
        // EnemyShotTemplate marks a shot that is not acid as fire; the mark is taken off the
        // shared shard, and doing so again on later calls changes nothing.
        if (auto* shot = e->ammoTemplate->GetComponent<Projectile>()) shot->isFire = false;
    }
    AttachGrounder(*t, *e, shape);
    Animated(*t, *e, RoombaFrames(bone ? Color32{225, 220, 205, 255} : Color32{150, 160, 175, 255}));
    return t;
}


// ---- bosses: the generic boss kinds and the king crab ---------------------------------------

GameObject* AfterImageTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Boss After Image");
    auto* r = t->AddComponent<SpriteRenderer>();
    // The template gets no sprite here; one order below the enemies, the after-image appears
    // behind its boss.
    r->SetSortingOrder(kEnemyOrder - 1);
    t->AddComponent<SpeedShadow>()->sr = r;
    made = t;
    return t;
}

// r has to be an existing renderer, so this follows Animated; slot is the enemy's own field and is
// filled with the new effect.
void AddSpeedEffect(GameObject& t, Handle<Component>& slot, SpriteRenderer* r) {
    auto* fx = t.AddComponent<SpeedEffect>();
    fx->renderers = {r};
    fx->shadowTemplate = AfterImageTemplate();
    slot = fx;
}

// A round thing that rolls and hurts the hero; `owned` ones leave with their owner.
GameObject* RollerTemplate(Handle<GameObject>& made, const char* name, float radius, float speed, bool owned,
                           float life, const std::shared_ptr<Sprite>& picture) {
    // Radius, speed and picture count on the first build for a handle, so each kind of roller
    // passes its own.
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate(name);
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    t->AddComponent<CircleCollider>()->SetRadius(radius);
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(picture);
    r->SetSortingOrder(kEnemyOrder + 1);
    auto* roll = t->AddComponent<RollingObject>();
    roll->moveSpeed = speed;
    // The two uses differ here: the spike ball is owned with a lifetime of 0, the coconut is
    // unowned with a lifetime of 6.
    roll->requiresObject = owned;
    roll->lifeTime = life;
    t->AddComponent<DamageDealer>();
    made = t;
    return t;
}

std::shared_ptr<Sprite> SpikeBallPicture() {
    return Draw(32, 32, [](int x, int y) -> Color32 {
        const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
        const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // cos(a * 8) peaks eight times in a turn, so the edge swells from 11 to 15.5 pixels at
        // eight points and just fits the 32 pixel picture. Cutting the cosine off at 0 keeps a
        // plain ring of 11 between the spikes.
        const float spike = 11 + 4.5f * std::max(0.0f, std::cos(a * 8));
        if (r <= 10) return (x / 4 + y / 4) % 2 ? Color32{120, 125, 135, 255} : Color32{150, 155, 165, 255};
        if (r <= spike) return {220, 225, 235, 255};
        return {0, 0, 0, 0};
    });
}

// Frames 0-3 face left, 4-7 right: a crowned brute whose feet step; `skin` colours it.
SpriteList BossFrames(Color32 skin, Color32 crown) {
    SpriteList frames;
    for (int f = 0; f < 8; ++f) {
        const bool right = f >= 4;
        const int step = f % 4;
        frames.push_back(Draw(32, 32, [&](int x, int y) -> Color32 {
            const float fx = right ? static_cast<float>(x) : static_cast<float>(31 - x), fy = static_cast<float>(y);
            // Rows 25 and 26 form the band, rows 27 to 30 keep columns 9, 13, 17 and 21 as points.
            // Raw x is used, so the crown does not turn with the face.
            if (y >= 25 && y <= 30 && x >= 9 && x <= 22 && (y <= 26 || x % 4 == 1)) return crown;
            // Tested before the body, which covers the same pixels and would hide the eye.
            if (InEllipse(fx, fy, 22, 17, 2.2f, 2.2f)) return {255, 255, 255, 255};
            if (InEllipse(fx, fy, 22.5f, 17, 1, 1)) return {0, 0, 0, 255};
            // Rows under 9 take 80% of the skin colour as shading: 150 becomes 120.
            if (InEllipse(fx, fy, 15.5f, 15, 12, 10)) return fy < 9 ? Color32{static_cast<uint8_t>(skin.r * 0.8f), static_cast<uint8_t>(skin.g * 0.8f), static_cast<uint8_t>(skin.b * 0.8f), 255} : skin;
            // lift raises one foot by a row at a time: at 0 the left one reaches row 0 and the
            // right one row 1, at 1 the other way round.
            const int lift = step % 2;
            if (y <= 4 && ((x >= 8 && x <= 12 && y >= lift) || (x >= 19 && x <= 23 && y >= 1 - lift))) return {50, 45, 45, 255};
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

enum class BossKind { SpikeKing, RockGolem };

GameObject* GenericBossTemplate(const Item& item, BossKind kind) {
    const EnemyShape shape{1.8f, 1.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<Boss>();
    e->type = item.type;
    e->isBoss = true;
    e->damageType = "Top";
    e->health = 5;
    e->walkSpeed = 2;
    e->com = {0, -0.3f};
    e->ledgeWidth = 0.6f;
    e->bossMusic = kind == BossKind::SpikeKing ? 0 : 1;
    using M = Boss::BossPhase;
    // The spike king attacks and gets the ball; the golem has no Attacking move and gets jumps
    // instead, so its spikeBall stays unset. A move added to a list needs the template it uses.
    if (kind == BossKind::SpikeKing) {
        e->bossNames = {"SPIKE KING", "トゲキング", "REY PINCHO"};
        e->bossColor = {0.55f, 0.57f, 0.62f, 1};
        e->moves = {M::Idle, M::Walking, M::Attacking};
        static Handle<GameObject> ball;
        e->spikeBall = RollerTemplate(ball, "Spike Ball", 0.9f, 4, true, 0, SpikeBallPicture());
    } else {
        e->bossNames = {"ROCK GOLEM", "ロックゴーレム", "GÓLEM DE ROCA"};
        e->bossColor = {0.49f, 0.44f, 0.39f, 1};
        e->moves = {M::Idle, M::Walking, M::JumpingUp, M::JumpingDown};
    }
    // Each character names a frame: 0 to 3 are the left-facing half of BossFrames and 4 to 7 the
    // right-facing half, so these strings must change with that function.
    e->idleAnimation = "0";
    e->walkLeftAnimation = "0123";
    e->walkRightAnimation = "4567";
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    const SpriteList frames = kind == BossKind::SpikeKing ? BossFrames({150, 155, 170, 255}, {250, 210, 60, 255})
                                                          : BossFrames({130, 110, 95, 255}, {90, 200, 120, 255});
    Animated(*t, *e, frames);
    AddSpeedEffect(*t, e->speedEffect, e->sr.get());
    const Color32 ice{170, 220, 255, 255};
    const auto frozen = Draw(32, 32, [ice](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 15.5f, 15, 13, 12) ? ice : Color32{0, 0, 0, 0};
    });
    // The ice shape is the same from both sides, so one picture fills both places.
    e->frozenSprites = {frozen, frozen};
    return t;
}

// The king crab's sprites, 48 x 32: 0-7 walking (claw snaps on 0 and 7), 8-9 hunched,
// 10-13 withdrawing into the shell, 14 without its shell-hat, 15 the hat landing back.
SpriteList KingCrabFrames() {
    const Color32 shell{200, 60, 40, 255}, body{235, 120, 70, 255}, soft{250, 170, 170, 255}, leg{120, 40, 30, 255};
    SpriteList frames;
    for (int f = 0; f < 16; ++f) {
        const bool hunch = f == 8 || f == 9, hidden = f >= 10 && f <= 13, bare = f == 14;
        // Added to y before the tests, so a larger sink draws the crab lower: 3 rows when hunched,
        // and 2, 4, 6 and 8 rows in frames 10 to 13.
        const int sink = hunch ? 3 : hidden ? (f - 9) * 2 : 0;
        frames.push_back(Draw(48, 32, [&](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y) + static_cast<float>(sink);
            // The shell-hat on top.
            if (!bare && InEllipse(fx, fy, 23.5f, 22, 14, 8) && fy >= 19) return (x + y) % 7 == 0 ? Color32{150, 40, 30, 255} : shell;
            if (bare && InEllipse(fx, fy, 23.5f, 20, 11, 4)) return soft;
            // Past this point come body, claws and legs; leaving here shows the hat alone while
            // the crab hides.
            if (hidden) return {0, 0, 0, 0};
            if (InEllipse(fx, fy, 23.5f, 14, 15, 7)) {
                if ((x == 18 || x == 29) && y + sink >= 15 && y + sink <= 17) return {0, 0, 0, 255};
                return body;
            }
            // Claws: raised and closed on the snap frames.
            const bool leftSnap = f == 0, rightSnap = f == 7;
            // On its snap frame a claw moves up from row 15 to 22 and flattens from 4.5 to 3, left
            // in frame 0 and right in frame 7.
            if (InEllipse(fx, fy, 4.5f, leftSnap ? 22.0f : 15.0f, 4.5f, leftSnap ? 3.0f : 4.5f)) return shell;
            if (InEllipse(fx, fy, 42.5f, rightSnap ? 22.0f : 15.0f, 4.5f, rightSnap ? 3.0f : 4.5f)) return shell;
            // Legs use y without sink, so the feet stay on the ground while a hunched body goes
            // down.
            if (y <= 7 && y >= 1 && (x % 7 == (f % 2 ? 3 : 5)) && x > 9 && x < 39) return leg;
            return {0, 0, 0, 0};
        }));
    }
    return frames;
}

GameObject* KingCrabShellTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("King Crab Shell");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(1);
    body->SetFreezeRotation(true);
    t->AddComponent<BoxCollider>()->SetSize({1.6f, 0.5f});
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSprite(Draw(32, 12, [](int x, int y) -> Color32 {
        if (!InEllipse(static_cast<float>(x), static_cast<float>(y), 15.5f, 2, 14, 9.5f) || y < 1) return {0, 0, 0, 0};
        // The same colours and the same stripe rule as the hat in KingCrabFrames, so the loose
        // shell matches the one the crab wears.
        return (x + y) % 7 == 0 ? Color32{150, 40, 30, 255} : Color32{200, 60, 40, 255};
    }));
    r->SetSortingOrder(kEnemyOrder + 1);
    made = t;
    return t;
}

GameObject* ClawArea(GameObject& crab, const char* name, float x) {
    GameObject* claw = GameObject::Create(name, &crab.transform());
    claw->SetLayer(GameLayers::DynamicEnemy);
    // Centred at 1.35 and 0.7 wide, a claw covers 1.0 to 1.7 from the middle, half a cell beyond
    // the 2.4 wide body.
    claw->transform().SetLocalPosition({x, 0.1f, 0});
    auto* trigger = claw->AddComponent<BoxCollider>();
    trigger->SetSize({0.7f, 0.8f});
    trigger->SetIsTrigger(true);
    claw->AddComponent<DamageDealer>()->triggerDamage = true;
    // Starts inactive, so touching the side of the crab does no claw damage until something
    // activates the area.
    claw->SetActive(false);
    return claw;
}

GameObject* KingCrabTemplate(const Item& item) {
    const EnemyShape shape{2.4f, 1.9f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EKingCrab>();
    e->type = item.type;
    e->isBoss = true;
    e->bossNames = {"KING CRAB", "キングクラブ", "REY CANGREJO"};
    e->bossColor = {0.82f, 0.27f, 0.17f, 1};
    e->bossMusic = 2;
    e->health = 9;
    e->walkSpeed = 2.5f;
    e->wallBounce = true;
    e->com = {0, -0.3f};
    e->shellTemplate = KingCrabShellTemplate();
    static Handle<GameObject> nut;
    // Borrows the picture of the thrown coconut but is a template of its own: this one rolls,
    // deals damage and has a lifetime.
    e->coconutTemplate = RollerTemplate(nut, "Rolling Coconut", 0.3f, 4, false, 6, CoconutTemplate()->GetComponent<SpriteRenderer>()->sprite());
    // Frames past 9 go on as letters, as in hexadecimal: a to d are 10 to 13, e is 14 without the
    // hat and f is 15. In hatUpAnimation the opening 0 is followed by pairs of 8 and 9 up to
    // character 12, before e takes the hat away.
    e->walkAnimation = "01234567";
    e->hunchAnimation = "89";
    e->shellAnimation = "abcd";
    e->hatUpAnimation = "0889988998899eeeee";  // the shell leaves after frame 12
    e->hatDownAnimation = "f0";
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    AttachGrounder(*t, *e, shape);
    Animated(*t, *e, KingCrabFrames());
    AddSpeedEffect(*t, e->speedEffect, e->sr.get());
    e->leftClawDamage = ClawArea(*t, "Left Claw", -1.35f);
    e->rightClawDamage = ClawArea(*t, "Right Claw", 1.35f);
    return t;
}

// Enemy kinds with their own template, by item number.
const std::unordered_map<int, ObjectTemplates::Builder>& Kinds() {
    // Made once on the first call. The table stores builders and runs none of them; builders that
    // need more than the item are wrapped in a lambda with the extra value fixed. A number must
    // appear once, since the map keeps a single entry for it.
    static const std::unordered_map<int, ObjectTemplates::Builder> kinds = {
        {60, [](const Item& i) { return BomboTemplate(i, false); }},
        {61, BeetleTemplate},
        {180, [](const Item& i) { return BomboTemplate(i, true); }},
        {62, [](const Item& i) { return RoombaTemplate(i, false); }},
        {63, [](const Item& i) { return CocoCrabTemplate(i, false); }},
        {68, RatTemplate},
        {171, [](const Item& i) { return FlameBoyTemplate(i, FlameKind::Fire); }},
        {172, BarrelTemplate},
        {181, [](const Item& i) { return CocoCrabTemplate(i, true); }},
        // Hoppers, ghosts and characters (scenes/CharacterTemplates.cpp).
        {69, FrogTemplate},
        {173, SpyTemplate},
        {70, [](const Item& i) { return GhostTemplate(i, false); }},
        {439, [](const Item& i) { return GhostTemplate(i, true); }},
        {430, NpcTemplate},
        {119, MerchantTemplate},
        // Spiders, flyers, swimmers and the serpent (scenes/FlyerTemplates.cpp).
        {64, BatTemplate},
        {65, PiranhaTemplate},
        {66, SnapperTemplate},
        {67, SpiderTemplate},
        {174, JellyFishTemplate},
        {175, SerpentTemplate},
        // bosses
        {182, KingCrabTemplate},
        {183, FrogBossTemplate},  // scenes/FrogBossTemplates.cpp
        {188, [](const Item& i) { return GenericBossTemplate(i, BossKind::SpikeKing); }},
        {189, [](const Item& i) { return GenericBossTemplate(i, BossKind::RockGolem); }},
        // The boss-fight kit and the beat boss (scenes/BrainTemplates.cpp).
        {185, BrainBossTemplate},
        {190, PopWeakSpotTemplate},
        {191, BossAxeTemplate},
        {192, [](const Item& i) { return BossBlockTemplate(i, false); }},
        {193, [](const Item& i) { return BossBlockTemplate(i, true); }},
        {186, BeatBoyTemplate},
        // The hero's evil double (scenes/DoubleTemplates.cpp).
        {187, EvilDoubleTemplate},
        // Rooted enemies, moss and the plant boss (scenes/RootedTemplates.cpp).
        {176, BarnacleTemplate},
        {177, ChomperTemplate},
        {178, OysterTemplate},
        {179, MossTemplate},
        {184, PlantBossTemplate},
    };
    return kinds;
}

} // namespace

// Bone, acid and electric kinds are not in Kinds; these functions open them to other files, as the
// builders they call are local to this one.
GameObject* BoneRoombaTemplate(const Item& item) { return RoombaTemplate(item, true); }
GameObject* AcidBoyTemplate(const Item& item) { return FlameBoyTemplate(item, FlameKind::Acid); }
GameObject* ElectricFlameBoyTemplate(const Item& item) { return FlameBoyTemplate(item, FlameKind::Electric); }

void RegisterEnemyTemplates(ObjectTemplates& templates) {
    for (const auto& [number, builder] : Kinds()) templates.Register(number, builder);
    RegisterVariantTemplates(templates, Kinds());  // scenes/VariantTemplates.cpp
}

// Makes the part common to the enemies: body, frictionless box and PlayObject. It sets width and
// height on the box alone; the Enemy component does not exist yet and gets them in AttachGrounder.
GameObject* EnemyObject(const Item& item, const EnemyShape& shape) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetTag("Enemy");
    t->SetLayer(GameLayers::DynamicEnemy);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Dynamic);
    body->SetGravityScale(shape.gravityScale);
    body->SetFreezeRotation(shape.freezeRotation);
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({shape.width, shape.height});
    // Walkers set their own speed; friction would only make them catch on walls.
    static const PhysicsMaterialRef slippery = PhysicsMaterial::Create("Enemy Body", 0.0f);
    box->SetSharedMaterial(slippery);
    // The walking kinds above pass no picture, and Animated adds the renderer later.
    if (shape.picture) {
        auto* r = t->AddComponent<SpriteRenderer>();
        r->SetSprite(shape.picture);
        r->SetSortingOrder(kEnemyOrder);
    }
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    po->spawnable = item.containable;
    return t;
}

// Call it after the enemy component is on templ. The sensor is a thin trigger centred on the
// bottom edge of the box: with height 0.8 it sits at -0.4 and spans -0.46 to -0.34, half inside
// the body and half below.
void AttachGrounder(GameObject& templ, Enemy& enemy, const EnemyShape& shape) {
    enemy.width = shape.width;
    enemy.height = shape.height;
    GameObject* sensor = GameObject::Create("Grounder", &templ.transform());
    sensor->SetLayer(GameLayers::DynamicEnemy);
    sensor->transform().SetLocalPosition({0, -shape.height * 0.5f, 0});
    auto* trigger = sensor->AddComponent<BoxCollider>();
    // 80% of the width keeps the sensor off walls at the side: a body 0.85 wide gets 0.68, which
    // leaves 0.085 free at each edge.
    trigger->SetSize({shape.width * 0.8f, 0.12f});
    trigger->SetIsTrigger(true);
    auto* grounder = sensor->AddComponent<Grounder>();
    // The link goes both ways: the sensor knows its enemy and the enemy its sensor.
    grounder->enemy = &enemy;
    grounder->trigger = trigger;
    grounder->col = trigger;
    enemy.grounder = grounder;
}

} // namespace scenes
