/*
 * Builds the template objects for the mechanisms and registers a builder for each under its item
 * number. A builder receives the catalogue item, starts from the plain template or an empty one,
 * adds colliders and bodies, draws its sprites pixel by pixel and stores the parts in the fields
 * of the behaviour component, which does the work in play. Builders share only the constants and
 * helpers at the top, so their order of registration carries no data. Fan and booster also have
 * public builders whose flags choose other variants. The same item numbers decide which proxies
 * get catalogue icons.
 */
#include "scenes/MechanismTemplates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/mechanisms/Booster.h"
#include "_Scripts/objects/mechanisms/Bouncer.h"
#include "_Scripts/objects/mechanisms/Cannon.h"
#include "_Scripts/objects/mechanisms/CannonBall.h"
#include "_Scripts/objects/mechanisms/Conveyor.h"
#include "_Scripts/objects/mechanisms/ConveyorTop.h"
#include "_Scripts/objects/mechanisms/Fan.h"
#include "_Scripts/objects/mechanisms/Spring.h"
#include "_Scripts/objects/mechanisms/TiltPlatform.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/AreaEffector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kCannon = 13, kSpring = 14, kBouncer = 15, kBooster = 16, kFan = 17;
constexpr int kTiltPlatform = 100, kConveyor = 118, kCannonBall = 164;
// The base drawing order. Parts that must lie in front, such as a belt's wheels, use one more, and
// the fan's wind uses one less.
constexpr int kObjectOrder = 10;
constexpr float kStreamLength = 4;    // cells a fan's streams reach beyond its face
constexpr float kBodyStream = 30;     // the bodies' stream of a fan
constexpr float kBeltSpeed = 2;
// Half of it pushes a load on the flat, less than the belt's grip holds, so loads ride at
// belt speed; on slopes it lets them climb.
constexpr float kBeltPush = 6;
constexpr float kBeltGrip = 1;
constexpr float kCannonSpeed = 8, kCannonInterval = 2;
constexpr float kBallSpeed = 6;
constexpr float kTilt = 25;           // degrees a tilt plank may tip either way

const Color32 kClear{0, 0, 0, 0};

// Puts the pixel function near the end, where a lambda reads best, and passes everything on to
// DrawSprite. Size in cells is pixels divided by ppu: 16 at 16 is one cell, 48 at 16 is three. Row
// 0 is the bottom row, so the spring's plate, its upper part, is drawn at rows 11 to 15.
std::shared_ptr<Sprite> Pixels(int w, int h, float ppu, Vector2 pivot, auto&& pixel, SpriteBorder border = {}) {
    return DrawSprite(w, h, pixel, pivot, ppu, border);
}

constexpr Vector2 kInputArea{1.2f, 1.2f};  // a device's input trigger, a little over its cell

// The plain template with its box switched off: the picture and the placed-object
// runtime, for kinds with colliders of their own.
GameObject* Bare(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // The box is switched off but stays on the object, so a later GetComponent for a BoxCollider
    // can still return it. Builders that add a box of their own keep the pointer AddComponent
    // gives them.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    return t;
}

// ---- conveyor belt -------------------------------------------------------------------------

// Belt frames: dark rubber with ridges that move one pixel a frame.
std::shared_ptr<Sprite> BeltFrame(int frame) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [frame](int x, int y) -> Color32 {
        if (x <= 1 || x >= 14) return {40, 40, 46, 255};
        // The ridge is three rows thick and moves down four rows with each frame: rows 0 to 2,
        // then 12 to 14, 8 to 10 and 4 to 6. A fifth step would give the first picture again, so
        // four frames loop without a jump. The modulo matches the height of 16, which also lets
        // tiles join.
        const bool ridge = ((y + frame * 4) % 16) < 3;
        return ridge ? Color32{120, 124, 136, 255} : Color32{70, 72, 82, 255};
    });
}

std::shared_ptr<Sprite> WheelFrame(int frame) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [frame](int x, int y) -> Color32 {
        // The centre of a 16 pixel picture lies between pixels 7 and 8, hence 7.5.
        const float dx = x - 7.5f, dy = y - 7.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 7.8f) return kClear;
        if (r > 6.2f) return {40, 40, 46, 255};
        // Each frame turns the wheel by 0.3927 radians, 22.5 degrees. The spokes repeat every 90
        // degrees, because sin(2a) is zero four times in a round, so the four frames close the
        // loop exactly.
        const float a = std::atan2(dy, dx) + frame * 0.3927f;
        const bool spoke = std::fabs(std::sin(a * 2)) < 0.25f;
        // The hub is tested before the spokes, so the middle stays plain although the spokes meet
        // there.
        if (r < 2) return {200, 200, 210, 255};
        return spoke ? Color32{190, 150, 60, 255} : Color32{110, 112, 124, 255};
    });
}

std::shared_ptr<Sprite> Arrow(bool right) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [right](int x, int y) -> Color32 {
        // The left arrow is the right one with x mirrored. For the right arrow, column 4 covers
        // rows 4 to 12 and column 11 only rows 7 to 9, which makes the point.
        const int ax = right ? x : 15 - x;
        return (ax >= 4 && ax <= 11 && std::abs(y - 8) <= (11 - ax) / 2 + 1) ? Color32{255, 220, 80, 255} : kClear;
    });
}

// Draws the frames into the animation's slots and ties it to the renderer. The index is not
// checked here, so frames must not exceed the number of slots in sprites.
SpriteAnimation* Animation(GameObject& o, SpriteRenderer* r, std::shared_ptr<Sprite> (*frame)(int), int frames) {
    auto* a = o.AddComponent<SpriteAnimation>();
    for (int i = 0; i < frames; ++i) a->sprites[static_cast<std::size_t>(i)] = frame(i);
    a->sr = r;
    return a;
}

// Adds a child with a kinematic body of its own, which neither gravity nor contacts push. A
// separate body lets each run and wheel of a belt get its own motion, while the template's root
// stays out of it.
RigidBody* Mover(GameObject& t, const char* name) {
    GameObject* o = DefaultLayerChild(t, name);
    o->SetLayer(GameLayers::Conveyor);
    auto* b = o->AddComponent<RigidBody>();
    b->SetBodyType(RigidBodyType::Kinematic);
    return b;
}

// Starts from an empty template and not the plain one, since belt, wheels and runs replace the
// usual picture and box. The item's type serves as the name when playObject is empty.
GameObject* ConveyorTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetLayer(GameLayers::Conveyor);
    auto* belt = t->AddComponent<Conveyor>();
    belt->speed = kBeltSpeed;
    belt->direction = 1;
    // The belt's core keeps what rides it from sinking between the runs.
    t->AddComponent<BoxCollider>()->SetSize({0.8f, 1});
    GameObject* middle = DefaultLayerChild(*t, "Middle");
    auto* mr = Renderer(*middle, BeltFrame(0), kObjectOrder);
    // Tiled drawing repeats the ridges along a longer belt. Stretching would pull them apart.
    mr->SetDrawMode(SpriteDrawMode::Tiled);
    belt->middle = middle;
    belt->midSprite = Animation(*middle, mr, BeltFrame, 4);
    // Builds the picture of one wheel and writes object and animation through the two references
    // into the belt's fields. The higher order lets the wheels cover the ends of the belt.
    auto end = [&](const char* name, Handle<GameObject>& slot, Handle<SpriteAnimation>& anim) {
        GameObject* e = DefaultLayerChild(*t, name);
        auto* r = Renderer(*e, WheelFrame(0), kObjectOrder + 1);
        slot = e;
        anim = Animation(*e, r, WheelFrame, 4);
    };
    end("Left End", belt->leftEnd, belt->leftSprite);
    end("Right End", belt->rightEnd, belt->rightSprite);
    belt->leftArrow = Arrow(false);
    belt->rightArrow = Arrow(true);
    // The runs lie along the belt's length on its two faces; its local -x is the top face.
    auto run = [&](const char* name, float side, Handle<RigidBody>& slot) {
        RigidBody* b = Mover(*t, name);
        auto* box = b->gameObject().AddComponent<BoxCollider>();
        box->SetSize({0.1f, 1});
        // The core is 0.8 wide, so it ends at 0.4 on both sides, and a run fills the remaining
        // strip from 0.4 to 0.5. Together they make one full cell without overlap. Change the
        // three widths and the offset together.
        box->SetOffset({side * 0.45f, 0});
        slot = b;
        return b;
    };
    RigidBody* top = run("Top Run", -1, belt->topMover);
    // A rubber belt: its grip holds a load at belt speed against the push on the flat.
    top->gameObject().GetComponent<BoxCollider>()->SetSharedMaterial(PhysicsMaterial::Create("Belt", kBeltGrip));
    // The tag, the belt material and the push go on the top run alone. The bottom run is only a
    // moving face.
    top->gameObject().SetTag("Platform");
    auto* push = top->gameObject().AddComponent<ConveyorTop>();
    push->force = kBeltPush;
    // This copies the value once, here 1, and does not link the two fields. A later change to the
    // belt's direction doesn't reach the push through this line.
    push->direction = belt->direction;
    run("Bottom Run", 1, belt->bottomMover);
    // The wheels' bodies are separate objects from their pictures. A radius of 0.5 is half a cell,
    // about the same as the drawn wheel, whose edge lies at 7.8 of 16 pixels.
    auto wheel = [&](const char* name, Handle<RigidBody>& slot) {
        RigidBody* b = Mover(*t, name);
        b->gameObject().AddComponent<CircleCollider>()->SetRadius(0.5f);
        slot = b;
    };
    wheel("Left Wheel", belt->leftMover);
    wheel("Right Wheel", belt->rightMover);
    return t;
}

// ---- tilt platform -------------------------------------------------------------------------

GameObject* PlankTemplate() {
    GameObject* t = GameObject::CreateTemplate("Tilt Plank");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetMass(3);
    body->SetAngularDrag(2);
    t->AddComponent<BoxCollider>()->SetSize({3, 0.3f});
    Renderer(*t, Pixels(48, 5, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
        if (y == 0 || y == 4 || x == 0 || x == 47) return {92, 60, 32, 255};
        return (x % 12 == 0) ? Color32{120, 80, 44, 255} : Color32{176, 133, 90, 255};
    }), kObjectOrder);
    return t;
}

// Builds only the pivot: a small disc without an active collider and with a fully frozen body,
// which gives the hinge a fixed point. The plank is passed on as a second template.
GameObject* TiltPlatformTemplate(const Item& item) {
    GameObject* t = Bare(item);
    // Drops any scale the plain template carries, so that the disc keeps its drawn size of half a
    // cell.
    t->transform().SetLocalScale({1, 1, 1});
    if (auto* r = t->GetComponent<SpriteRenderer>()) {
        r->SetSprite(Pixels(8, 8, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
            // Doubling the coordinates keeps the distance in whole numbers, although the centre
            // lies between pixels. Pixel (0, 3) gives 49 + 1 = 50 and is kept, while (0, 2) gives
            // 49 + 9 = 58 and is cut, which rounds the corners.
            const int dx = 2 * x - 7, dy = 2 * y - 7;
            return dx * dx + dy * dy <= 50 ? Color32{90, 90, 100, 255} : kClear;
        }));
        r->SetSortingOrder(kObjectOrder + 1);
    }
    auto* body = t->AddComponent<RigidBody>();
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
    auto* tilt = t->AddComponent<TiltPlatform>();
    tilt->plankTemplate = PlankTemplate();
    auto* hinge = t->AddComponent<HingeJoint>();
    hinge->SetUseLimits(true);
    hinge->SetLimits({-kTilt, kTilt});
    // No plank is connected to the hinge at this point, so it starts switched off.
    hinge->SetEnabled(false);
    tilt->joint = hinge;
    return t;
}

// ---- spring and bouncer ----------------------------------------------------------------------

// The spring's moving top: a red plate over a coil, nine-sliced so the coil squashes and
// the plate keeps its thickness.
std::shared_ptr<Sprite> SpringTop() {
    return Pixels(16, 16, 16, {0.5f, 0.55f}, [](int x, int y) -> Color32 {
        if (y >= 11 && y <= 15 && x >= 1 && x <= 14) return y == 15 ? Color32{250, 140, 120, 255} : Color32{214, 64, 52, 255};
        if (y < 11 && x >= 3 && x <= 12) return ((y / 2) % 2 == 0) ? Color32{200, 200, 210, 255} : Color32{120, 122, 134, 255};
        // Border and drawing belong together: the five rows at the top are the plate, rows 11 to
        // 15, and keep their height, as do the two at the bottom. Only the coil between them
        // stretches or shrinks.
        return kClear;
    }, {0, 2, 0, 5});
}

// The spring has a fixed foot on the root, a plate on a child that can move apart from it, and a
// trigger around both. The kinematic body keeps loads from pushing the spring away.
GameObject* SpringTemplate(const Item& item) {
    GameObject* t = Bare(item);
    auto* sr = t->GetComponent<SpriteRenderer>();
    if (sr) {
        sr->SetSprite(Pixels(16, 16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
            return (y <= 3 && x >= 1 && x <= 14) ? Color32{80, 82, 92, 255} : kClear;
        }));
    }
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Kinematic);
    auto* base = t->AddComponent<BoxCollider>();
    base->SetSize({0.9f, 0.25f});
    // The foot fills the lowest quarter of the cell, y -0.5 to -0.25, under the picture drawn in
    // the four lowest rows.
    base->SetOffset({0, -0.375f});
    auto* area = t->AddComponent<BoxCollider>();
    // The trigger runs from -0.7 to 0.7 and the resting plate ends at 0.45, so a body is noticed
    // while it stands on the plate and a little before it touches.
    area->SetSize({0.8f, 1.4f});
    area->SetIsTrigger(true);
    auto* spring = t->AddComponent<Spring>();
    GameObject* box = DefaultLayerChild(*t, "Box");
    auto* plate = box->AddComponent<BoxCollider>();
    plate->SetSize({0.9f, 0.25f});
    plate->SetOffset({0, 0.325f});
    spring->springBox = box;
    GameObject* pic = DefaultLayerChild(*t, "Box Sprite");
    auto* r = Renderer(*pic, SpringTop(), kObjectOrder);
    // Sliced drawing is what makes the border of SpringTop count. In simple mode a change of
    // height would squash the plate too.
    r->SetDrawMode(SpriteDrawMode::Sliced);
    spring->sprite = r;
    return t;
}

GameObject* BouncerTemplate(const Item& item) {
    GameObject* t = Bare(item);
    t->AddComponent<CircleCollider>()->SetRadius(0.45f);
    // The flag goes with the round collider above. The plain box is still on the object, but
    // switched off.
    t->AddComponent<Bouncer>()->circle = true;
    return t;
}

// ---- booster and fan ------------------------------------------------------------------------

std::shared_ptr<Sprite> FlameFrame(int frame) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [frame](int x, int y) -> Color32 {
        if (y >= 8 && x >= 4 && x <= 11) return y >= 14 ? Color32{90, 92, 104, 255} : Color32{245, 166, 35, 255};
        // Frame 0 has no flame, and frames 1 to 3 reach 4, 5 and 6 rows below the nozzle. The
        // flame is two pixels wide at its tip and gains one on each side for every two rows or so:
        // in frame 3 it grows from columns 7 and 8 at row 2 to columns 4 to 11 at row 7, the
        // nozzle's full width.
        const int reach = frame == 0 ? 0 : 3 + frame * 1;
        if (y < 8 && y >= 8 - reach && std::abs(2 * x - 15) <= (y - (8 - reach)) + 2)
            return y > 5 ? Color32{255, 240, 150, 255} : Color32{255, 120, 40, 220};
        return kClear;
    });
}

// Serves the booster with and without power. The input trigger is added in both cases, and only
// the flag tells the component whether it needs power.
GameObject* BoosterTemplateImpl(const Item& item, bool needPower) {
    GameObject* t = Bare(item);
    auto* r = t->GetComponent<SpriteRenderer>();
    if (r) r->SetSprite(FlameFrame(2));
    auto* pm = t->AddComponent<PlayModifier>();
    auto* booster = t->AddComponent<Booster>();
    booster->po = t->GetComponent<PlayObject>();
    booster->pm = pm;
    booster->needPower = needPower;
    booster->sa = Animation(*t, r, FlameFrame, 4);
    booster->input = AddPowerInput(*t, "Input", {0, 0}, kInputArea);
    return t;
}

std::shared_ptr<Sprite> FanFrame(int frame) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [frame](int x, int y) -> Color32 {
        if (y <= 3) return (x >= 1 && x <= 14) ? Color32{90, 100, 116, 255} : kClear;
        // The factor 2.2 flattens the rotor so that it looks seen from the side: a radius of 7.5
        // covers rows 7 to 12 only. The post fills the gap between it and the foot, rows 4 to 6.
        const float dx = x - 7.5f, dy = (y - 9.5f) * 2.2f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 7.5f) return (x == 7 || x == 8) && y < 8 ? Color32{90, 100, 116, 255} : kClear;
        const float a = std::atan2(dy, dx) + frame * 0.5236f;
        // The sine of three times the angle is positive in three sectors, which gives three blades
        // with gaps of the same width.
        return std::sin(a * 3) > 0 ? Color32{127, 184, 216, 255} : Color32{60, 110, 150, 255};
    });
}

// At 64 rows and 16 pixels per cell the picture is 4 cells high, the same as kStreamLength, so a
// change of one needs the other. The pivot at the bottom lets it grow out of the fan's face.
std::shared_ptr<Sprite> Wind() {
    return Pixels(16, 64, 16, {0.5f, 0}, [](int x, int y) -> Color32 {
        const bool streak = (x == 3 || x == 8 || x == 12) && ((y + x * 5) % 16) < 7;
        // The streaks fade from an alpha of 150 at the fan to 24 at row 63. The lower bound of 0
        // keeps a taller picture from wrapping round to opaque in the byte, which would start
        // after row 75.
        const auto alpha = static_cast<std::uint8_t>(std::max(0, 150 - y * 2));
        return streak ? Color32{230, 245, 255, alpha} : kClear;
    });
}

// Makes one column of air that pushes only the layers in the mask. The collider must be a trigger,
// so bodies can enter it, and be marked for the effector, or the force would have no area to act
// in.
GameObject* Stream(GameObject& t, const char* name, float strength, std::uint32_t mask) {
    GameObject* o = DefaultLayerChild(t, name);
    auto* area = o->AddComponent<BoxCollider>();
    area->SetSize({0.9f, kStreamLength});
    // The offset is 0.5 + 2 = 2.5, so the column starts at the fan's face at 0.5 and ends at 4.5.
    area->SetOffset({0, 0.5f + kStreamLength * 0.5f});
    area->SetIsTrigger(true);
    area->SetUsedByEffector(true);
    auto* e = o->AddComponent<AreaEffector>();
    e->SetForceAngle(90);
    e->SetForceMagnitude(strength);
    e->SetColliderMask(mask);
    return o;
}

// Builds every variant of the fan. Unlike most kinds here it keeps the plain template's box as its
// solid body.
GameObject* FanTemplateImpl(const Item& item, bool needPower, bool threeInputs) {
    GameObject* t = PlainPlayTemplate(item);
    auto* r = t->GetComponent<SpriteRenderer>();
    if (r) r->SetSprite(FanFrame(0));
    auto* fan = t->AddComponent<Fan>();
    auto* anim = Animation(*t, r, FanFrame, 6);
    anim->animationString = "012345";
    anim->startDuration = 0.035f;
    anim->startLoop = -1;
    // A fan that needs no power has its animation start at once; one that needs power leaves that
    // off.
    anim->immediate = !needPower;
    fan->needPower = needPower;
    const std::uint32_t player = 1u << GameLayers::Player;
    // The two masks complement each other: one leaves out the player's layer and the other holds
    // nothing else. No object is pushed by both streams, and the player's strength can be set
    // apart from that of other bodies.
    GameObject* bodies = Stream(*t, "Body Stream", kBodyStream, GameLayers::AllLayers & ~player);
    GameObject* hero = Stream(*t, "Hero Stream", Fan::kUpStrength, player);
    hero->AddComponent<FanStream>()->fan = fan;
    fan->mainEffect = bodies->GetComponent<AreaEffector>();
    fan->mainCol = bodies->GetComponent<BoxCollider>();
    fan->playerEffect = hero->GetComponent<AreaEffector>();
    fan->playerCol = hero->GetComponent<BoxCollider>();
    // Placed at the face, 0.5 up, the wind covers the same stretch as the streams, 0.5 to 4.5.
    GameObject* wind = DefaultLayerChild(*t, "Wind", {0, 0.5f});
    Renderer(*wind, Wind(), kObjectOrder - 1)->SetColor({1, 1, 1, 0.8f});
    fan->windSprite = wind;
    fan->centerIn = AddPowerInput(*t, "Input", {0, 0}, kInputArea);
    // Each trigger is 1.2 wide, so the side inputs cover -1.2 to 0 and 0 to 1.2 and overlap the
    // middle one. Without this flag leftIn and rightIn stay unset.
    if (threeInputs) {
        fan->leftIn = AddPowerInput(*t, "Left Input", {-0.6f, 0}, kInputArea);
        fan->rightIn = AddPowerInput(*t, "Right Input", {0.6f, 0}, kInputArea);
    }
    return t;
}

// ---- cannon and cannon ball -------------------------------------------------------------------

std::shared_ptr<Sprite> CannonPicture(bool lit) {
    return Pixels(16, 16, 16, {0.5f, 0.5f}, [lit](int x, int y) -> Color32 {
        const Color32 metal = lit ? Color32{96, 96, 112, 255} : Color32{61, 61, 70, 255};
        const Color32 rim = lit ? Color32{255, 210, 90, 255} : Color32{30, 30, 36, 255};
        if (y <= 6 && x >= 1 && x <= 14) return (y == 0 || x == 1 || x == 14) ? rim : metal;
        if (y > 6 && x >= 4 && x <= 11) return (y == 15 || x == 4 || x == 11) ? rim : metal;
        return kClear;
    });
}

// Keeps the plain box and hands it to the cannon as its collider. Both pictures are made in
// advance, and the dark one is shown first. The input goes into a list, which here holds a single
// entry.
GameObject* CannonTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->AddComponent<PlayModifier>();
    auto* cannon = t->AddComponent<Cannon>();
    cannon->spawnVelocity = kCannonSpeed;
    cannon->spawnInterval = kCannonInterval;
    cannon->spriteOn = CannonPicture(true);
    cannon->spriteOff = CannonPicture(false);
    cannon->sr = t->GetComponent<SpriteRenderer>();
    if (cannon->sr) cannon->sr->SetSprite(cannon->spriteOff);
    cannon->col = t->GetComponent<BoxCollider>();
    cannon->powerInputs.emplace_back(AddPowerInput(*t, "Input", {0, 0}, kInputArea));
    return t;
}

// The ball has no gravity and its body can't turn, so nothing bends its path by itself. The
// picture sits on a child and can spin without turning the collider.
GameObject* CannonBallTemplate(const Item& item) {
    GameObject* t = Bare(item);
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(0);
    body->SetFreezeRotation(true);
    t->AddComponent<CircleCollider>()->SetRadius(0.35f);
    auto* ball = t->AddComponent<CannonBall>();
    ball->speed = kBallSpeed;
    GameObject* pic = DefaultLayerChild(*t, "Ball");
    Renderer(*pic, Pixels(16, 16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
        const float dx = x - 7.5f, dy = y - 7.5f;
        const float r = dx * dx + dy * dy;
        // Here r is the squared distance, without the root taken in the wheel's picture, so 36
        // means 6 pixels or 0.375 cells. That is just over the collider's radius of 0.35.
        if (r > 36) return kClear;
        return (dx + dy < -5 && r < 16) ? Color32{120, 120, 140, 255} : Color32{43, 43, 51, 255};
    }), kObjectOrder);
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetSprite(nullptr);  // the spinning child shows the ball
    ball->sprite = pic;
    return t;
}

// Lists the same eight numbers that RegisterMechanismTemplates uses. A new kind has to go into
// both, or it would have a template but be left out of the catalogue icons.
bool IsMechanism(int item) {
    for (int n : {kCannon, kSpring, kBouncer, kBooster, kFan, kTiltPlatform, kConveyor, kCannonBall})
        if (n == item) return true;
    return false;
}

} // namespace

// Opens the variants to other code. The registered fan and booster use the same builders with the
// flags set to false.
GameObject* FanTemplate(const Item& item, bool needPower, bool threeInputs) { return FanTemplateImpl(item, needPower, threeInputs); }
GameObject* BoosterTemplate(const Item& item, bool needPower) { return BoosterTemplateImpl(item, needPower); }

void RegisterMechanismTemplates(ObjectTemplates& templates) {
    // The conveyor alone is registered as a two-point kind, since its length is not fixed by the
    // template.
    templates.RegisterTwoPoint(kConveyor, ConveyorTemplate);
    templates.Register(kTiltPlatform, TiltPlatformTemplate);
    templates.Register(kSpring, SpringTemplate);
    templates.Register(kBouncer, BouncerTemplate);
    // The shared builder takes a flag besides the item, so a small lambda fixes it to the kind
    // that runs without power. The fan does the same with its two flags.
    templates.Register(kBooster, [](const Item& i) { return BoosterTemplateImpl(i, false); });
    templates.Register(kFan, [](const Item& i) { return FanTemplateImpl(i, false, false); });
    templates.Register(kCannon, CannonTemplate);
    templates.Register(kCannonBall, CannonBallTemplate);
}

// IsMechanism is passed as the filter, so proxies of other kinds in the same map are left to the
// code that owns them.
void DressMechanismProxies(std::unordered_map<int, Handle<GameObject>>& proxies) { ShowCatalogueIcons(proxies, IsMechanism); }

} // namespace scenes
