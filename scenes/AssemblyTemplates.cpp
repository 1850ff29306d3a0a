/*
 * Builds the template objects that assemblies are made from and registers each builder under its
 * item number. Each builder takes an Item, creates a template, adds the components and child
 * objects, and stores pointers to them in the mechanism's own fields. The piston and sticky block
 * start from PlainPlayTemplate, while the weight, pin, bolt and motor share ModifierBase. The claw
 * and motor have an inner builder with extra parameters, so that the catalogue and the public
 * variants run the same code. Standins for ground tiles go through a builder of their own, as they
 * are named by the tile and not by a number.
 */
#include "scenes/AssemblyTemplates.h"

#include <cmath>
#include <string>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/mechanisms/Attacher.h"
#include "_Scripts/objects/mechanisms/Bolt.h"
#include "_Scripts/objects/mechanisms/Claw.h"
#include "_Scripts/objects/mechanisms/ObjectPin.h"
#include "_Scripts/objects/mechanisms/Piston.h"
#include "_Scripts/objects/mechanisms/StickyBlock.h"
#include "_Scripts/objects/mechanisms/Weight.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayTemplates.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kPiston = 18, kMotor = 95, kSticky = 97, kClaw = 98, kWeight = 156, kBolt = 157, kPin = 195;
// The base of the drawing order: standins take 9, the piston arm 10, the piston base 11, the
// piston head and claw 12, and the bolt 13.
constexpr int kObjectOrder = 10;
const Color32 kClear{0, 0, 0, 0};

// The last argument is the pixels in one cell, so the 4 x 16 arm picture measures 0.25 x 1, the
// same as its collider.
std::shared_ptr<Sprite> Pixels(int w, int h, Vector2 pivot, auto&& pixel) { return DrawSprite(w, h, pixel, pivot, 16); }

RigidBody* Kinematic(GameObject& t) {
    auto* b = t.AddComponent<RigidBody>();
    b->SetBodyType(RigidBodyType::Kinematic);
    return b;
}

// A modifier object: its runtime and record; a picture only where it helps to see it.
template <class Behaviour>
Behaviour* ModifierBase(GameObject*& t, const Item& item) {
    // Hands the new object back through t and the behaviour as the result, so the caller can go on
    // adding to both. An item without a playObject name gives its type as the template's name.
    t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    t->AddComponent<PlayModifier>();
    return t->AddComponent<Behaviour>();
}

// ---- sticky block ------------------------------------------------------------------------

GameObject* StickyTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetTag("Sticker");
    Kinematic(*t);
    // Slightly smaller than the cell, so two blocks in neighbouring cells keep a gap of 0.02
    // between their boxes.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({0.98f, 0.98f});
    auto* po = t->GetComponent<PlayObject>();
    po->canMove = true;
    po->checkForChildren = true;
    po->stickUp = po->stickDown = po->stickLeft = po->stickRight = true;
    t->AddComponent<Attacher>();
    auto* s = t->AddComponent<StickyBlock>();
    s->sr = t->GetComponent<SpriteRenderer>();
    return t;
}

// ---- piston --------------------------------------------------------------------------------

GameObject* PistonTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // Its input, part of the base's body, notices a battery's static collider beside it.
    Kinematic(*t)->SetUseFullKinematicContacts(true);
    // One above the arm, so the base hides the part of the arm that lies behind it.
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetSortingOrder(kObjectOrder + 1);
    auto* po = t->GetComponent<PlayObject>();
    po->checkForChildren = true;
    t->AddComponent<Attacher>();
    auto* p = t->AddComponent<Piston>();
    // The arm reaches from below the base's centre; scaled by the stroke it ends at the head.
    GameObject* arm = DefaultLayerChild(*t, "Piston Arm", {0, -0.5f});
    // The pivot is the middle of the bottom edge, so scaling the arm along its height moves only
    // the upper end. The collider is raised by half its height to cover the same span, from 0 to
    // 1; a centred pivot or box would grow both ways.
    Renderer(*arm, Pixels(4, 16, {0.5f, 0}, [](int x, int) -> Color32 {
                return x == 0 || x == 3 ? Color32{70, 72, 82, 255} : Color32{170, 174, 184, 255};
            }),
            kObjectOrder);
    auto* armBox = arm->AddComponent<BoxCollider>();
    armBox->SetSize({0.25f, 1});
    armBox->SetOffset({0, 0.5f});
    p->pistonArm = arm;
    GameObject* head = DefaultLayerChild(*t, "Piston Head");
    head->SetTag("Piston Head");
    // Only the top three rows are drawn, which puts the plate from about 0.31 to 0.5 above the
    // centre. The collider, 0.2 high around 0.4, covers 0.3 to 0.5, so picture and box must change
    // together.
    Renderer(*head, Pixels(16, 16, {0.5f, 0.5f}, [](int, int y) -> Color32 {
                if (y < 13) return kClear;
                return y == 13 ? Color32{90, 60, 30, 255} : Color32{200, 140, 60, 255};
            }),
            kObjectOrder + 2);
    auto* headBox = head->AddComponent<BoxCollider>();
    headBox->SetSize({1, 0.2f});
    headBox->SetOffset({0, 0.4f});
    p->pistonHead = head;
    // At 1.2 a side, the input reaches 0.1 past each edge of the cell and so overlaps what stands
    // directly beside it.
    p->powerInput = AddPowerInput(*t, "Input", {0, 0}, {1.2f, 1.2f});
    return t;
}

// ---- claw ----------------------------------------------------------------------------------

// A hub at the top of the cell with a finger down each side: closed, the fingers wrap the
// sides of what the claw holds (at the claw's centre) and hook under it; open, they spread.
std::shared_ptr<Sprite> ClawSprite(bool closed) {
    // Row 0 is the bottom. The tests run from the top down and the first match gives the colour.
    return Pixels(16, 16, {0.5f, 0.5f}, [closed](int x, int y) -> Color32 {
        const Color32 metal{150, 154, 166, 255}, dark{60, 62, 72, 255};
        if (y >= 14 && x >= 6 && x <= 9) return metal;                       // the stem
        if (y >= 12 && y < 14 && x >= 1 && x <= 14) return y == 12 ? dark : metal;  // the hub
        for (int side : {-1, 1}) {
            // Distance of the finger from the centre line, by row: straight when closed.
            const float reach = closed ? 6.5f : 6.5f + (11 - y) * 0.12f;
            // Closed, the reach is 6.5 and the fingers stand in columns 1 and 14. Open, it grows
            // by 0.12 a row downwards, to 7.58 in row 2, which moves them out to columns 0 and 15,
            // the last ones the picture has.
            const float cx = 7.5f + static_cast<float>(side) * reach;
            if (y >= 2 && y < 12 && std::fabs(static_cast<float>(x) - cx) < 1.0f) return x == 0 || x == 15 ? dark : metal;
            // The hooked tips.
            const float tip = closed ? 5.0f : 6.0f;
            // Each hook is four pixels wide: on the right, columns 11 to 14 when closed and 12 to
            // 15 when open.
            if (y == 1 && std::fabs(static_cast<float>(x) - (7.5f + static_cast<float>(side) * tip)) < 1.6f) return dark;
        }
        return kClear;
    });
}

// Repeats the steps of ModifierBase and also keeps the PlayObject for the claw, so a change to how
// modifiers are set up has to be made in both places.
GameObject* MakeClaw(const Item& item, bool needPower) {
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    t->AddComponent<PlayModifier>();
    auto* c = t->AddComponent<Claw>();
    c->needPower = needPower;
    c->po = po;
    c->openSprite = ClawSprite(false);
    c->closedSprite = ClawSprite(true);
    // The claw starts open; both pictures are stored on it so that it can be switched without
    // drawing them again.
    c->sr = Renderer(*t, c->openSprite, kObjectOrder + 2);
    auto* area = t->AddComponent<BoxCollider>();
    // From the claw's centre down over the upper half of the cell below.
    area->SetSize({0.7f, 1});
    area->SetOffset({0, -0.5f});
    area->SetIsTrigger(true);
    area->SetUseFullStaticContacts(true);
    c->input = AddPowerInput(*t, "Input", {0, 0}, {1.2f, 1.2f});
    return t;
}

// Registered builders take the item alone, so this one fixes the power setting.
GameObject* ClawCatalogue(const Item& item) { return MakeClaw(item, true); }

// ---- modifiers -----------------------------------------------------------------------------

GameObject* WeightTemplate(const Item& item) {
    // ModifierBase sets t by reference; the behaviour it returns needs no further setting here.
    GameObject* t = nullptr;
    ModifierBase<Weight>(t, item);
    return t;
}

GameObject* PinTemplate(const Item& item) {
    GameObject* t = nullptr;
    ModifierBase<ObjectPin>(t, item);
    return t;
}

GameObject* BoltTemplate(const Item& item) {
    GameObject* t = nullptr;
    auto* b = ModifierBase<Bolt>(t, item);
    Kinematic(*t);
    // The bolt's head marks the pivot.
    Renderer(*t, Pixels(6, 6, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
                // The centre lies between pixels, at 2.5. A corner pixel gives 12.5 and the ones
                // beside it 8.5, all over 7.5, so each corner loses three pixels and the head
                // looks round.
                const float dx = x - 2.5f, dy = y - 2.5f;
                if (dx * dx + dy * dy > 7.5f) return kClear;
                return (x == 2 || x == 3) && y >= 1 && y <= 4 ? Color32{60, 62, 72, 255} : Color32{190, 194, 204, 255};
            }),
            kObjectOrder + 3);
    auto* col = t->AddComponent<CircleCollider>();
    col->SetRadius(0.15f);
    // Off in the template, so the bolt collides with nothing until the collider is enabled.
    col->SetEnabled(false);
    b->col = col;
    b->gravityPoint = DefaultLayerChild(*t, "Gravity Point");
    return t;
}

GameObject* MotorCatalogue(const Item& item) { return MotorTemplate(item, MotorType::Sway, 1); }

// A ground tile taken into an assembly: the picture is the tile's own, set when it is made.
GameObject* StandinTemplate(const Item& item) {
    GameObject* t = GameObject::CreateTemplate(item.blockStandin);
    t->SetTag("Ground");
    t->SetLayer(GameLayers::Map);
    // No sprite yet, and one below the base order, so a standin is drawn behind the other parts.
    Renderer(*t, nullptr, kObjectOrder - 1);
    Kinematic(*t);
    t->AddComponent<BoxCollider>()->SetSize({1, 1});
    auto* po = t->AddComponent<PlayObject>();
    po->solid = true;
    // Spikes and thorns hold by their base only; every other tile by all four sides.
    const std::string& kind = item.blockStandin;
    // Matches the word anywhere in the name, with its capital letter; a new spiked tile named
    // otherwise would stick on all four sides.
    const bool spiked = kind.find("Spikes") != std::string::npos || kind.find("Thorns") != std::string::npos;
    po->stickDown = true;
    po->stickUp = po->stickLeft = po->stickRight = !spiked;
    return t;
}

} // namespace

// Adds no renderer, so the motor has no picture of its own from here. The catalogue's motor is
// this one with Sway and direction 1.
GameObject* MotorTemplate(const Item& item, MotorType type, int direction) {
    GameObject* t = nullptr;
    auto* m = ModifierBase<Motor>(t, item);
    m->type = type;
    m->direction = direction;
    m->input = AddPowerInput(*t, "Input", {0, 0}, {1.2f, 1.2f});
    return t;
}

GameObject* ClawTemplate(const Item& item, bool needPower) { return MakeClaw(item, needPower); }

// Passes the functions themselves, so no template is built by this code; each is made when its
// builder is called.
void RegisterAssemblyTemplates(ObjectTemplates& templates) {
    templates.Register(kSticky, StickyTemplate);
    templates.Register(kPiston, PistonTemplate);
    templates.Register(kClaw, ClawCatalogue);
    templates.Register(kWeight, WeightTemplate);
    templates.Register(kBolt, BoltTemplate);
    templates.Register(kPin, PinTemplate);
    templates.Register(kMotor, MotorCatalogue);
    templates.SetStandinBuilder(StandinTemplate);
}

} // namespace scenes
