/*
 * Builds the enemies that fly, swim or crawl on threads, with the shot, web, thread and tail
 * segment they use. Each enemy builder takes the body from EnemyObject, adds the component of its
 * kind, sets its values, then gives it painted frames through Animated and blocks of ice for its
 * frozen state. The helper templates are kept in static handles and shared, so a change to one
 * reaches the enemies that use it. The order of the frames is a contract with the enemy classes,
 * which can only tell them apart by index.
 */
#include "scenes/FlyerTemplates.h"

#include <cmath>

#include "_Scripts/_Enemies/EBat.h"
#include "_Scripts/_Enemies/EJellyFish.h"
#include "_Scripts/_Enemies/EPiranha.h"
#include "_Scripts/_Enemies/ERiko.h"
#include "_Scripts/_Enemies/ESnapper.h"
#include "_Scripts/_Enemies/ESpider.h"
#include "_Scripts/_Enemies/Follower.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/fire/Web.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/Projectile.h"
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
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kOrder = 12;  // the enemies' sorting order
constexpr int kWebOrder = 4;
constexpr float kPixels = 16;
const Color32 kClear{0, 0, 0, 0};
const Color32 kIce{170, 220, 255, 255};

template <class F>
std::shared_ptr<Sprite> Draw(int w, int h, F&& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    // Everything painted here has 16 pixels a unit, so a picture 16 wide spans one unit.
    return DrawSprite(w, h, pixel, pivot, kPixels);
}

// The kind's frames on the object's renderer, with the sprite animation that plays them.
SpriteRenderer* Animated(GameObject& t, Enemy& e, const SpriteList& frames) {
    // `frames` must not be empty, as the first one is shown at once. The enemy and the animation
    // get the same renderer, so the frozen pictures and the moving ones appear in one place.
    auto* r = Renderer(t, frames.front(), kOrder);
    e.sr = r;
    auto* anim = t.AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < frames.size() && i < anim->sprites.size(); ++i) anim->sprites[i] = frames[i];
    anim->sr = r;
    return r;
}

// A pale-blue block of ice in the outline of `size` pixels.
std::shared_ptr<Sprite> IceBlock(int w, int h) {
    return Draw(w, h, [w, h](int x, int y) -> Color32 {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return {120, 180, 230, 255};
        // Every sixth diagonal is lighter, which gives the block its glints.
        return (x + y) % 6 == 0 ? Color32{230, 245, 255, 255} : kIce;
    });
}

// ---- spider -----------------------------------------------------------------------------

// Frames 0-5 crawling (the legs step round), 6-7 hanging with the legs drawn in.
SpriteList SpiderFrames() {
    SpriteList frames;
    for (int f = 0; f < 8; ++f) {
        const bool hang = f >= 6;
        frames.push_back(Draw(16, 12, [f, hang](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The body is tested before the legs, so where the two meet the body covers them.
            if (InEllipse(fx, fy, 7.5f, 6, 4.5f, 3.5f)) {
                if (y == 7 && (x == 9 || x == 11)) return {230, 40, 40, 255};  // eyes
                return {45, 40, 50, 255};
            }
            if (hang) {
                // The drawn-in legs are dotted lines in columns 2 and 13. The dots depend on y +
                // f, so they trade places between frames 6 and 7.
                if (y >= 3 && y <= 8 && (x == 2 || x == 13) && (y + f) % 2 == 0) return {30, 28, 35, 255};
                return kClear;
            }
            // Four legs a side that lift in turn.
            for (int leg = 0; leg < 4; ++leg) {
                // The pattern repeats every three frames, and the six crawling frames hold it
                // twice: legs 0 and 3 lift in frame 0, leg 2 in frame 1, leg 1 in frame 2.
                const int lift = (leg + f) % 3 == 0 ? 1 : 0;
                // This gives columns 1, 5, 10 and 14. The extra pixel from the third leg on
                // mirrors them about the body's centre at 7.5.
                const int lx = 1 + leg * 4 + (leg >= 2 ? 1 : 0);
                if (x == lx && y >= lift && y <= 4) return {30, 28, 35, 255};
            }
            return kClear;
        }));
    }
    return frames;
}

GameObject* ThreadTemplate() {
    static Handle<GameObject> made;
    // Built once and shared; it is built again only when the handle has become empty.
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Spider Thread");
    // One unit long from its top down: the spider stretches it to its own height.
    Renderer(*t, Draw(1, 16, [](int, int) -> Color32 { return {235, 235, 240, 230}; }, {0.5f, 1}), kOrder - 1);
    made = t;
    return t;
}

} // namespace

GameObject* SpunWebTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Spider Web");
    Renderer(*t, Draw(16, 16, [](int x, int y) -> Color32 {
        const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Distances from the centre are halves such as 0.5 and 1.5, so a limit of 0.6 picks
        // columns 7 and 8: the upright spoke is two pixels wide. The last test adds both
        // diagonals.
        const bool spoke = std::abs(dx) < 0.6f || std::abs(dy) < 0.6f || std::abs(std::abs(dx) - std::abs(dy)) < 0.7f;
        // The remainder is closest to 1.3 at radii 1.3, 3.9 and 6.5, which gives three rings
        // inside the limit of 7.8.
        const bool ring = std::abs(std::fmod(d, 2.6f) - 1.3f) < 0.35f;
        if (d > 7.8f) return kClear;
        return spoke || ring ? Color32{240, 240, 245, 220} : kClear;
    }), kWebOrder);
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({0.9f, 0.9f});
    box->SetIsTrigger(true);
    // Fires have no body: the web watches for them itself.
    box->SetUseFullStaticContacts(true);
    auto* po = t->AddComponent<PlayObject>();
    auto* web = t->AddComponent<Web>();
    // The web is handed the parts it works with on the template itself.
    web->po = po;
    web->fi = t->AddComponent<FireInput>();
    made = t;
    return t;
}

// The shot of both the bat and the snapper. They share this one template, so a new speed or life
// set here applies to both.
GameObject* FlyerShotTemplate() {
    static Handle<GameObject> made;
    if (made) return made.get();
    GameObject* t = GameObject::CreateTemplate("Flyer Shot");
    Renderer(*t, Draw(8, 8, [](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // The bright core has to be tested first, because the larger ellipse contains it and would
        // paint over it.
        if (InEllipse(fx, fy, 3.5f, 3.5f, 1.8f, 1.8f)) return {255, 255, 235, 255};
        if (InEllipse(fx, fy, 3.5f, 3.5f, 3.6f, 3.6f)) return {210, 200, 180, 255};
        return kClear;
    }), kOrder + 1);
    // Without gravity the shot keeps its line instead of dropping in an arc.
    t->AddComponent<RigidBody>()->SetGravityScale(0);
    auto* c = t->AddComponent<CircleCollider>();
    c->SetRadius(0.18f);
    c->SetIsTrigger(true);
    auto* shot = t->AddComponent<Projectile>();
    shot->speed = 6;
    shot->scaleProperties = true;
    shot->deathTimer = 2;
    made = t;
    return t;
}

GameObject* SpiderTemplate(const Item& item) {
    // One shape serves both the body and the grounder, so the two cannot drift apart when the size
    // changes.
    const EnemyShape shape{0.8f, 0.6f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ESpider>();
    e->type = item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->enemyBounce = true;
    e->com = {0, -0.1f};
    // The first spider built also creates the web and the thread; later ones reuse them.
    e->webTemplate = SpunWebTemplate();
    e->threadTemplate = ThreadTemplate();
    AttachGrounder(*t, *e, shape);
    Animated(*t, *e, SpiderFrames());
    e->frozenSprites = {IceBlock(16, 12), IceBlock(16, 12)};
    return t;
}

// ---- bat --------------------------------------------------------------------------------

namespace {

// Frames 0-2: wings up, level, down.
SpriteList BatFrames(Color32 fur, Color32 wing) {
    SpriteList frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back(Draw(16, 12, [f, fur, wing](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (InEllipse(fx, fy, 7.5f, 5.5f, 2.5f, 3)) {
                if (y == 6 && (x == 6 || x == 9)) return {255, 230, 80, 255};
                return fur;
            }
            if ((x == 6 || x == 9) && y == 9) return fur;  // ears
            const float side = std::abs(fx - 7.5f);
            if (side > 2 && side < 8) {
                // The wing line tilts with the frame. At its tip, where side is 7.5, it lies at
                // 8.8 in frame 0, at 5.5 in frame 1 and at 2.2 in frame 2. Its half thickness
                // shrinks from 1.6 at the body to about 0.9 there.
                const float edge = 5.5f + static_cast<float>(1 - f) * (side - 2) * 0.6f;
                if (std::abs(fy - edge) < 1.6f - (side - 2) * 0.12f) return wing;
            }
            return kClear;
        }));
    return frames;
}

} // namespace

GameObject* BatTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.5f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    // The bat keeps its height and moves sideways only. The call sets the whole mask, so the
    // rotation lock has to be named again.
    t->GetComponent<RigidBody>()->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    auto* e = t->AddComponent<EBat>();
    e->type = item.type;
    e->walkSpeed = 1.5f;
    e->health = 1;
    e->width = shape.width;
    e->ammo = FlyerShotTemplate();
    // The side sensors: the first on its left, the second on its right.
    auto* po = t->GetComponent<PlayObject>();
    // The order of this list is the order in extraColliders. Each sensor spans 0.4 to 0.7 from the
    // centre, so it begins where half the body width of 0.8 ends and looks just beyond it.
    for (const float side : {-0.55f, 0.55f}) {
        GameObject* s = GameObject::Create(side < 0 ? "Left Sensor" : "Right Sensor", &t->transform());
        s->SetLayer(GameLayers::DynamicEnemy);
        s->transform().SetLocalPosition({side, 0, 0});
        auto* box = s->AddComponent<BoxCollider>();
        box->SetSize({0.3f, 0.3f});
        box->SetIsTrigger(true);
        po->extraColliders.emplace_back(box);
    }
    Animated(*t, *e, BatFrames({90, 60, 120, 255}, {60, 40, 85, 255}));
    e->frozenSprites = {IceBlock(16, 10), IceBlock(16, 10)};
    e->smashSprite = Draw(16, 12, [](int x, int y) -> Color32 {
        // A flat heap in the three lowest rows, with every third diagonal left out to make it look
        // broken.
        return y <= 2 && x >= 2 && x <= 13 && (x + y) % 3 != 0 ? Color32{225, 220, 205, 255} : kClear;
    });
    return t;
}

// ---- jellyfish --------------------------------------------------------------------------

GameObject* JellyFishTemplate(const Item& item) {
    // Unlike the spider, this one gets no grounder.
    const EnemyShape shape{0.8f, 0.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* body = t->GetComponent<RigidBody>();
    // Drag slows each push down, so the jellyfish glides to a halt in place of drifting on.
    body->SetDrag(0.5f);
    auto* e = t->AddComponent<EJellyFish>();
    e->type = item.type;
    e->damageType = "None";
    e->health = 1;
    SpriteList frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back(Draw(16, 16, [f](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The bell tightens over frames 0 to 2 and relaxes through 3, with values 0, 0.5, 1
            // and 0.5. At the tightest it is 5.5 wide and 7 high in half axes, against 6.5 and 6.5
            // at rest.
            const float squeeze = f == 1 || f == 3 ? 0.5f : f == 2 ? 1.0f : 0.0f;
            // Only the part from row 7 up is kept, which makes a dome; the rows below are left for
            // the tentacles.
            if (fy >= 7 && InEllipse(fx, fy, 7.5f, 7, 6.5f - squeeze, 6.5f + squeeze * 0.5f)) {
                if (y == 10 && (x == 5 || x == 10)) return {90, 30, 80, 255};
                return {245, 155, 215, 230};
            }
            // Pairs of rows shift by one pixel, and adding f moves the bend along the tentacles by
            // a row each frame.
            const int wave = (y + f) % 4 < 2 ? 0 : 1;
            if (y < 7 && y >= 1 && (x == 3 + wave || x == 7 + wave || x == 11 + wave)) return {250, 190, 235, 200};
            return kClear;
        }));
    Animated(*t, *e, frames);
    e->frozenSprites = {IceBlock(16, 16), IceBlock(16, 16)};
    return t;
}

// ---- snapper and piranha ----------------------------------------------------------------

namespace {

// A fish facing right (or left) with a tail that beats with `beat` and jaws open by `open`.
std::shared_ptr<Sprite> Fish(bool right, int beat, int open, Color32 body, Color32 fin) {
    return Draw(16, 12, [=](int x, int y) -> Color32 {
        // A fish facing left is the same drawing read from the other side: x becomes 15 - x, so
        // column 0 holds what column 15 holds on the right.
        const float fx = right ? static_cast<float>(x) : static_cast<float>(15 - x), fy = static_cast<float>(y);
        const float tail = static_cast<float>(beat % 2);
        if (fx <= 3 && std::abs(fy - 5.5f - tail * 0.5f) <= 4 - fx) return fin;
        if (InEllipse(fx, fy, 8.5f, 5.5f, 6, 4.2f)) {
            // The mouth is cut before the body is painted. An `open` of 2 clears rows 3 to 6 in
            // front of column 11; an `open` of 0 leaves the fish closed.
            if (open > 0 && fx > 11 && std::abs(fy - 4.5f) < static_cast<float>(open) * 0.8f) return kClear;  // mouth
            if (static_cast<int>(fx) == 11 && y == 7) return {20, 20, 20, 255};
            if (open > 0 && fx > 10 && (y == 3 || y == 6) && x % 2 == 0) return {255, 255, 255, 255};  // teeth
            return fy < 4 ? fin : body;
        }
        return kClear;
    });
}

} // namespace

GameObject* SnapperTemplate(const Item& item) {
    const EnemyShape shape{0.9f, 0.6f, nullptr, 2, true};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ESnapper>();
    e->type = item.type;
    e->walkSpeed = 2;
    e->health = 1;
    e->ammo = FlyerShotTemplate();
    AttachGrounder(*t, *e, shape);
    // Frames 0-3 swim left, 4-7 right.
    SpriteList frames;
    // The jaws open in the third frame of each direction, frames 2 and 6, while the tail changes
    // with every frame.
    for (int f = 0; f < 8; ++f) frames.push_back(Fish(f >= 4, f, f % 4 == 2 ? 2 : 0, {75, 135, 200, 255}, {45, 95, 160, 255}));
    Animated(*t, *e, frames);
    e->frozenSprites = {IceBlock(16, 12), IceBlock(16, 12)};
    return t;
}

GameObject* PiranhaTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.6f, nullptr, 1, true};
    GameObject* t = EnemyObject(item, shape);
    t->GetComponent<RigidBody>()->SetDrag(0.5f);
    auto* e = t->AddComponent<EPiranha>();
    e->type = item.type;
    e->health = 1;
    AttachGrounder(*t, *e, shape);
    // Drawn nose up: it swims and charges along its up axis. 0-1 swimming, 2 the bite.
    SpriteList frames;
    for (int f = 0; f < 3; ++f) {
        const auto side = Fish(true, f, f == 2 ? 2 : 0, {215, 75, 60, 255}, {150, 45, 40, 255});
        frames.push_back(Draw(12, 16, [side](int x, int y) -> Color32 {
            // A quarter turn of the side view: its right becomes up.
            return side->texture()->GetPixel32(y, 11 - x);
        }));
    }
    Animated(*t, *e, frames);
    e->frozenSprites = {IceBlock(16, 12), IceBlock(16, 12)};
    return t;
}

// ---- serpent ----------------------------------------------------------------------------

namespace {

std::shared_ptr<Sprite> Scales(int frame, bool head) {
    return Draw(14, 14, [frame, head](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!InEllipse(fx, fy, 6.5f, 6.5f, 6, 6)) return kClear;
        // Head and segments share the round, banded drawing. The head adds eyes, and a tongue in
        // frame 1 only, so it flicks while the two frames play.
        if (head) {
            if (y == 9 && (x == 4 || x == 9)) return {250, 240, 90, 255};
            if (y >= 12 && x >= 6 && x <= 7 && frame == 1) return {220, 40, 60, 255};  // tongue
        }
        // Adding the frame moves the diagonal bands by one pixel, which makes the skin seem to
        // slide.
        const bool band = (x + y + frame) % 5 == 0;
        return band ? Color32{70, 140, 40, 255} : Color32{110, 190, 60, 255};
    });
}

GameObject* SegmentTemplate() {
    static Handle<GameObject> made;
    // Keeps one shared segment for the serpents, whereas NewSegmentTemplate returns a fresh
    // template on every call for callers that want to alter theirs.
    if (!made) made = NewSegmentTemplate();
    return made.get();
}

} // namespace

GameObject* NewSegmentTemplate() {
    GameObject* t = GameObject::CreateTemplate("Serpent Segment");
    t->SetLayer(GameLayers::DynamicEnemy);
    auto* body = t->AddComponent<RigidBody>();
    // A kinematic body is moved by code; gravity and pushes do not act on it, so the tail cannot
    // sag or be knocked apart.
    body->SetBodyType(RigidBodyType::Kinematic);
    Renderer(*t, Scales(0, false), kOrder - 1);
    auto* active = t->AddComponent<CircleCollider>();
    active->SetRadius(0.32f);
    active->SetIsTrigger(true);
    // Two circles for two states: the trigger of 0.32 starts enabled, and the solid one of 0.38
    // for the frozen state starts disabled. The Follower holds both, so it can exchange them.
    auto* frozen = t->AddComponent<CircleCollider>();
    frozen->SetRadius(0.38f);
    frozen->SetEnabled(false);
    t->AddComponent<DamageDealer>()->triggerDamage = true;
    auto* f = t->AddComponent<Follower>();
    f->rb = body;
    f->activeCol = active;
    f->frozenCol = frozen;
    f->frozenSprite = IceBlock(14, 14);
    return t;
}

GameObject* SerpentTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.8f, nullptr, 0, true};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ERiko>();
    e->type = item.type;
    e->damageType = "Solid";  // its damage dealer hurts by touch
    e->health = 2;
    e->flySpeed = 3;
    e->followDist = 0.6f;
    e->tailTemplate = SegmentTemplate();
    // Taken before the second box is added, while the body's box is the only one found. Looked up
    // later, the lookup would depend on the order of the components.
    e->activeCol = t->GetComponent<BoxCollider>();
    auto* frozen = t->AddComponent<BoxCollider>();
    // The frozen box has the same size as the body but is solid, and it starts disabled so that
    // the two do not act together.
    frozen->SetSize({shape.width, shape.height});
    frozen->SetEnabled(false);
    e->frozenCol = frozen;
    e->dd = t->AddComponent<DamageDealer>();
    // The serpent itself is the head; its tail comes from tailTemplate, which shows the same
    // scales without a face.
    Animated(*t, *e, {Scales(0, true), Scales(1, true)});
    e->frozenSprites = {IceBlock(14, 14), IceBlock(14, 14)};
    return t;
}

} // namespace scenes
