/*
 * Builds the play templates of the pulley, swinging rope, vine and minecart, painting their
 * pictures in code, and registers a builder for each under its item number. Each builder starts
 * from the plain play template of its item, adds child objects for the parts that move by
 * themselves, and stores pointers to them in its mechanism component. Hanging parts have their
 * pivot or joint at the upper end, so length and swing work downward from there. The lengths come
 * from shared constants, which keeps pictures, joints and end points together.
 */
#include "scenes/RopeTemplates.h"

#include <cmath>
#include <memory>

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/carriers/Minecart.h"
#include "_Scripts/objects/carriers/VineMount.h"
#include "_Scripts/objects/mechanisms/PulleyEnd.h"
#include "_Scripts/objects/mechanisms/Rope.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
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

constexpr int kRope = 76, kPulley = 99, kMinecart = 116, kVineMount = 163;
constexpr int kOrder = 10;
constexpr float kArmLength = 2.3f;
constexpr int kVineChunks = 3;
constexpr float kChunkLength = 0.6f;
const Color32 kClear{0, 0, 0, 0};
const Color32 kRopeColour{196, 164, 106, 255};
const Color32 kVineColour{62, 150, 56, 255};

std::shared_ptr<Sprite> Pixels(int w, int h, Vector2 pivot, auto&& pixel) { return DrawSprite(w, h, pixel, pivot, 16); }

// A line one unit long hanging down from its pivot (its y scale is its length).
std::shared_ptr<Sprite> HangingLine(Color32 c, int width) {
    // The test keeps an even number of columns around the middle: width 1 gives columns 7 and 8,
    // width 3 gives columns 6 to 9. The pivot on the upper edge makes a y scale lengthen the line
    // downward only.
    return Pixels(16, 16, {0.5f, 1}, [c, width](int x, int) -> Color32 {
        return std::abs(2 * x - 15) <= width ? c : kClear;
    });
}

// ---- pulley ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> WheelFrame(int frame) {
    return Pixels(16, 16, {0.5f, 0.5f}, [frame](int x, int y) -> Color32 {
        const float dx = x - 7.5f, dy = y - 7.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r > 7.5f) return kClear;
        if (r > 6) return {84, 70, 54, 255};
        // Turns the spokes by 0.7 radians per frame. The sine of 1.5 times the angle is zero at
        // three directions 120 degrees apart, so the wheel has three spokes and looks the same
        // after 2.094 radians. Three frames make 2.1, so the loop from the last frame back to the
        // first shows no visible jump.
        const float a = std::atan2(dy, dx) + static_cast<float>(frame) * 0.7f;
        if (r < 1.5f) return {210, 210, 220, 255};
        return std::fabs(std::sin(a * 1.5f)) < 0.3f ? Color32{84, 70, 54, 255} : Color32{150, 126, 92, 255};
    });
}

GameObject* PulleyTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    auto* po = t->GetComponent<PlayObject>();
    po->noPiston = true;
    GameObject* beam = DefaultLayerChild(*t, "Top String");
    // 48 pixels are three units, so the string runs from -1.5 to 1.5 and passes over both wheels
    // at -1 and 1.
    auto* beamLine = Renderer(*beam, Pixels(48, 4, {0.5f, 0.5f}, [](int, int y) -> Color32 {
        return y >= 1 && y <= 2 ? kRopeColour : kClear;
    }), kOrder - 1);
    beam->transform().SetLocalPosition({0, 0.45f, 0});
    PulleyEnd* ends[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* e = DefaultLayerChild(*t, i == 0 ? "Left End" : "Right End", {i == 0 ? -1.0f : 1.0f, 0});
        auto* end = e->AddComponent<PulleyEnd>();
        end->isLeft = i == 0;
        for (int f = 0; f < 3; ++f) end->wheelSprites[static_cast<std::size_t>(f)] = WheelFrame(f);
        end->wheel = Renderer(*e, end->wheelSprites[0], kOrder + 1);
        // The strand is a child of its own, so scaling it to a new length leaves the wheel
        // undistorted.
        GameObject* strand = DefaultLayerChild(*e, "Strand");
        Renderer(*strand, HangingLine(kRopeColour, 1), kOrder - 1);
        end->strand = strand;
        end->po = po;
        end->topStrings.emplace_back(beamLine);
        ends[i] = end;
    }
    // A second pass, because each end needs pointers to both ends, itself included, and the right
    // one does not exist while the left is being built.
    for (PulleyEnd* e : ends) {
        e->leftEnd = ends[0];
        e->rightEnd = ends[1];
    }
    return t;
}

// ---- swinging rope ---------------------------------------------------------------------------

GameObject* RopeTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // The box of the plain template is switched off, not removed, so the rope's cell does not
    // block anything.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* r = t->GetComponent<SpriteRenderer>())
        r->SetSprite(Pixels(16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
            const float dx = x - 7.5f, dy = y - 7.5f;
            return dx * dx + dy * dy <= 12 ? Color32{120, 96, 64, 255} : kClear;
        }));
    auto* rope = t->AddComponent<Rope>();
    rope->swing = true;
    rope->direction = 1;
    GameObject* arm = DefaultLayerChild(*t, "Arm");
    // The picture is scaled on its own object, so the arm itself keeps unit scale.
    GameObject* line = DefaultLayerChild(*arm, "Line");
    Renderer(*line, HangingLine(kRopeColour, 1), kOrder - 1);
    line->transform().SetLocalScale({1, kArmLength, 1});
    rope->rope = arm;
    // Sits at the lower end of the line, 2.3 units down. As a child of the arm it swings along
    // when the arm turns.
    rope->point = DefaultLayerChild(*arm, "Point", {0, -kArmLength});
    return t;
}

// ---- vine with its hold ----------------------------------------------------------------------

GameObject* VineTemplate(const Item& item) {
    // A chain of bodies: a kinematic hinge at the top of the cell, then three segments, each
    // jointed to the one above. The hold and the two end points belong to the lowest segment and
    // travel with it.
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* r = t->GetComponent<SpriteRenderer>())
        r->SetSprite(Pixels(16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
            return y >= 12 && x >= 3 && x <= 12 ? Color32{40, 104, 40, 255} : kClear;
        }));
    auto* vine = t->AddComponent<Vine>();
    auto chunkPicture = Pixels(16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
        const int d = std::abs(2 * x - 15);
        if (d <= 3) return kVineColour;
        return (d <= 7 && (y % 8 == 2)) ? Color32{96, 186, 80, 255} : kClear;
    });
    GameObject* top = Child(*t, "Top Hinge", {0, 0.5f});
    top->AddComponent<RigidBody>()->SetBodyType(RigidBodyType::Kinematic);
    vine->topHinge = top;
    RigidBody* above = top->GetComponent<RigidBody>();
    for (int i = 0; i < kVineChunks; ++i) {
        // Centre of segment i, measured down from the cell's upper edge at 0.5. With a length of
        // 0.6 the centres lie at 0.2, -0.4 and -1, and the vine ends at -1.3.
        const float y = 0.5f - kChunkLength * (static_cast<float>(i) + 0.5f);
        GameObject* c = DefaultLayerChild(*t, "Vine Chunk", {0, y});
        c->SetLayer(GameLayers::Vine);
        c->SetTag("Vine Chunk");
        auto* body = c->AddComponent<RigidBody>();
        body->SetMass(0.3f);
        body->SetAngularDrag(1);
        body->SetDrag(0.3f);
        c->AddComponent<BoxCollider>()->SetSize({0.3f, kChunkLength});
        GameObject* leaf = DefaultLayerChild(*c, "Leaves");
        Renderer(*leaf, chunkPicture, kOrder);
        // The one-unit picture is squeezed to the segment's length on a child, so the segment's
        // own box and joint anchor stay unscaled.
        leaf->transform().SetLocalScale({1, kChunkLength, 1});
        auto* hinge = c->AddComponent<HingeJoint>();
        // The anchor is the segment's upper end. For the first one that is 0.2 + 0.3 = 0.5,
        // exactly where the top hinge stands; for the others it is the lower end of the segment
        // above, so the joints are at rest when enabled.
        hinge->SetAnchor({0, kChunkLength / 2});
        hinge->SetConnectedBody(above);
        hinge->SetEnabled(false);  // joined once the segments hang free in play
        vine->chunks.emplace_back(c);
        above = body;
    }
    // Needs at least one segment, so kVineChunks must not drop to 0. After the loop, above is the
    // body of this same last segment.
    GameObject* bottom = vine->chunks.back().get();
    vine->bottomBody = above;
    vine->point = DefaultLayerChild(*bottom, "Point", {0, -kChunkLength / 2 - 0.5f});
    vine->checkPoint = DefaultLayerChild(*bottom, "Check Point", {0, -kChunkLength / 2});
    auto* hold = bottom->AddComponent<Mount>();
    hold->vine = vine;
    hold->mountPoint1 = {-0.35f, -0.35f, 0};
    hold->mountPoint2 = {0.35f, -0.35f, 0};
    return t;
}

// ---- minecart --------------------------------------------------------------------------------

GameObject* MinecartTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    t->SetLayer(GameLayers::Dynamic);
    if (auto* r = t->GetComponent<SpriteRenderer>())
        r->SetSprite(Pixels(16, 16, {0.5f, 0.5f}, [](int x, int y) -> Color32 {
            const float wl = std::hypot(x - 4.0f, y - 2.5f), wr = std::hypot(x - 11.0f, y - 2.5f);
            if (wl < 2.3f || wr < 2.3f) return (wl < 0.8f || wr < 0.8f) ? Color32{200, 200, 200, 255} : Color32{40, 40, 44, 255};
            if (y >= 4 && y <= 10 && x >= 1 && x <= 14) {
                if (y == 10 || x == 1 || x == 14) return {70, 72, 80, 255};
                return (y == 7) ? Color32{90, 92, 100, 255} : Color32{128, 132, 142, 255};
            }
            return kClear;
        }));
    auto* body = t->AddComponent<RigidBody>();
    body->SetMass(2);
    auto* cart = t->AddComponent<Minecart>();
    // Used without a null check, unlike the renderer above: the cart relies on the plain template
    // having a box.
    auto* box = t->GetComponent<BoxCollider>();
    box->SetSize({0.9f, 0.45f});
    box->SetOffset({0, 0.05f});
    cart->boxCollider = box;
    auto* wheels = t->AddComponent<CapsuleCollider>();
    wheels->SetDirection(CapsuleDirection::Horizontal);
    wheels->SetSize({0.85f, 0.3f});
    // The capsule spans -0.45 to -0.15 and the box -0.175 to 0.275, so the rounded wheels lie
    // lowest and meet the ground before the box's corners can catch on it.
    wheels->SetOffset({0, -0.3f});
    cart->wheelCollider = wheels;
    // Its wheels roll: the cart does not drag on what it drives over.
    static const PhysicsMaterialRef rolling = PhysicsMaterial::Create("Cart Wheels", 0.0f);
    wheels->SetSharedMaterial(rolling);
    box->SetSharedMaterial(rolling);
    // The trigger covers 0.3 to 0.8, just above the box's upper edge at 0.275, so it is entered
    // from over the cart.
    GameObject* pickup = DefaultLayerChild(*t, "Pickup", {0, 0.55f});
    auto* trigger = pickup->AddComponent<BoxCollider>();
    trigger->SetSize({0.8f, 0.5f});
    trigger->SetIsTrigger(true);
    cart->mountHeight = 0.65f;
    cart->speed = 16;
    cart->maxSpeed = 6;
    cart->direction = 1;
    return t;
}

} // namespace

// Passes the builder functions without calling them, so no template is made at this point.
void RegisterRopeTemplates(ObjectTemplates& templates) {
    templates.Register(kPulley, PulleyTemplate);
    templates.Register(kRope, RopeTemplate);
    templates.Register(kVineMount, VineTemplate);
    templates.Register(kMinecart, MinecartTemplate);
}

} // namespace scenes
