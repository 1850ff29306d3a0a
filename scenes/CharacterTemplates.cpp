/*
 * Builds the template objects of the frog, spy, ghost, character and merchant in code, including
 * their pictures, which are painted pixel by pixel. Frog, spy, ghost and character start from
 * EnemyObject with a shape, then get their behaviour component, their sprites and links between
 * the two; the merchant starts from a bare template instead. Parts that appear only at times, such
 * as the tongue, the ghost's block and the merchant's glass, are made here as inactive children
 * and handed to the behaviour. The layered character picture is shared by the play template and
 * the editor proxy, and both draw on sprite sets painted once and kept.
 */
#include "scenes/CharacterTemplates.h"

#include <cmath>
#include <string>

#include "_Scripts/_Enemies/EFrog.h"
#include "_Scripts/_Enemies/EGhost.h"
#include "_Scripts/_Enemies/ENPC.h"
#include "_Scripts/_Enemies/ESpy.h"
#include "_Scripts/_Enemies/Merchant.h"
#include "_Scripts/_Enemies/NPCSprite.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GameLayers.h"
#include "scenes/ScenePictures.h"
#include "scenes/TemplateParts.h"

using namespace kvx;

namespace scenes {
namespace {

// Parts are layered by offsets from this value, from kOrder - 2 for the merchant to kOrder + 3 for
// a character's eyes, that is 10 to 15.
constexpr int kOrder = 12;       // the enemies' sorting order
constexpr int kProxyOrder = 15;  // the editor's proxies
// Pixels per world unit: a picture 16 pixels wide covers one unit.
constexpr float kPixels = 16;
constexpr Color32 kClear{0, 0, 0, 0};

// In the pixel functions below, y = 0 is the bottom row, where the feet are. Tests run from front
// to back and the first match wins.
template <class F>
std::shared_ptr<Sprite> Draw(int w, int h, F&& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    return DrawSprite(w, h, pixel, pivot, kPixels);
}

// ---- frog and spy ---------------------------------------------------------------------------

// Pose 0 sitting, 1 leaping (stretched, legs back), 2 mouth open; facing right when `right`.
std::shared_ptr<Sprite> FrogPose(int pose, bool right, Color32 skin, Color32 belly) {
    return Draw(16, 16, [=](int x, int y) -> Color32 {
        // The frog is described facing right only. For the left, column x reads the shape at 15 -
        // x, so both directions stay exact mirror images.
        const float fx = right ? static_cast<float>(x) : static_cast<float>(15 - x), fy = static_cast<float>(y);
        // Leaping raises eye, body and belly line by two pixels: the body's centre goes from 5.5
        // to 7.5 and the belly's upper limit from 4 to 6.
        const float lift = pose == 1 ? 2.0f : 0.0f;
        if (InEllipse(fx, fy, 10.5f, 10 + lift, 1.8f, 1.8f)) return InEllipse(fx, fy, 11, 10.3f + lift, 0.8f, 0.8f) ? Color32{20, 20, 20, 255} : Color32{250, 250, 240, 255};
        if (pose == 2 && fx >= 12 && fy >= 5 && fy <= 6.5f) return {220, 80, 110, 255};  // open mouth
        if (InEllipse(fx, fy, 8, 5.5f + lift, 6.5f, 4.2f)) return fy < 4 + lift ? belly : skin;
        // In the leap the hind legs are a flat bar trailing at the bottom left; otherwise they are
        // a rounded haunch.
        if (pose == 1 ? (fy <= 2 && fx <= 5 && fx >= 1) : (InEllipse(fx, fy, 3.5f, 2.5f, 2.8f, 2.2f))) return skin;  // hind legs
        // The front foot, left out in the leap.
        if (fy <= 1.5f && (static_cast<int>(fx) == 11 || static_cast<int>(fx) == 12) && pose != 1) return skin;
        return kClear;
    });
}

} // namespace

GameObject* FrogTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.7f, nullptr, 5};
    GameObject* t = EnemyObject(item, shape);
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    auto* e = t->AddComponent<EFrog>();
    e->type = item.type;
    e->health = 1;
    e->com = {0, -0.15f};
    AttachGrounder(*t, *e, shape);
    const Color32 skin{80, 180, 70, 255}, belly{200, 230, 140, 255};
    // Sprites 0 to 2 are the three poses facing left, 3 to 5 the same poses facing right: i = 4
    // gives pose 1, leaping, to the right.
    for (int i = 0; i < 6; ++i) e->sprites[static_cast<std::size_t>(i)] = FrogPose(i % 3, i >= 3, skin, belly);
    e->sr = Renderer(*t, e->sprites[0], kOrder);
    const Color32 ice{170, 220, 255, 255};
    // Left first, then right, in the same order as the moving sprites. Skin and belly share one
    // colour, so the body turns to plain ice while the eye keeps its own colours.
    e->frozenSprites = {FrogPose(0, false, ice, ice), FrogPose(0, true, ice, ice)};
    // The tongue: a middle one unit long at scale 1 that grows from its foot, and a tip.
    GameObject* mid = Child(*t, "Tongue", {0, -0.05f, 0});
    // The pivot is at the bottom middle, so scaling y lengthens the tongue away from its foot
    // instead of in both directions. It is drawn below the frog, the tip above it.
    Renderer(*mid, Draw(3, 16, [](int x, int) -> Color32 { return x == 1 ? Color32{240, 110, 140, 255} : Color32{220, 80, 110, 255}; }, {0.5f, 0}), kOrder - 1);
    GameObject* tip = Child(*t, "Tongue Tip", {0, -0.05f, 0});
    Renderer(*tip, Draw(6, 6, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 2.5f, 2.5f, 2.8f, 2.8f) ? Color32{235, 90, 120, 255} : kClear;
    }), kOrder + 1);
    // Both parts start hidden; the frog's behaviour holds them through tongueMid and tongueEnd.
    mid->SetActive(false);
    tip->SetActive(false);
    e->tongueMid = mid;
    e->tongueEnd = tip;
    return t;
}

namespace {

// Frames 0 crouched, 1 rising, 2 stretched up: a squat grey-blue creature in a hat.
SpriteList SpyFrames() {
    SpriteList frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back(Draw(16, 16, [f](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float stretch = static_cast<float>(f);
            // Each frame raises the top by one pixel. The body's centre and half height are both
            // (top + 1) / 2, so its lower end stays at 0 while it grows from 10.5 to 12.5 pixels.
            // Eyes and hat are placed relative to `top` and rise with it.
            const float top = 9.5f + stretch;
            if (fy >= top + 2 && fy <= top + 3.5f && fx >= 3 && fx <= 12) return {40, 40, 50, 255};   // hat brim and crown
            if (fy > top + 3.5f && fy <= top + 5 && fx >= 5 && fx <= 10) return {40, 40, 50, 255};
            if (InEllipse(fx, fy, 7.5f, (top + 1) * 0.5f, 5.5f, (top + 1) * 0.5f)) {
                // Tested inside the body, so the eyes can appear only on it. In frame 0 they are
                // on rows 7 and 8.
                if (fy >= top - 2.5f && fy <= top - 1.5f && (x == 5 || x == 10)) return {255, 255, 255, 255};  // eyes
                return {95, 110, 130, 255};
            }
            return kClear;
        }));
    return frames;
}

} // namespace

GameObject* SpyTemplate(const Item& item) {
    const EnemyShape shape{0.8f, 0.8f, nullptr, 4, true};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<ESpy>();
    e->type = item.type;
    e->health = 1;
    e->jumpForce = 13;  // about two cells high
    AttachGrounder(*t, *e, shape);
    // The renderer starts with the first frame, and the animation below gets the same renderer, so
    // playing it changes the picture the behaviour refers to.
    const SpriteList frames = SpyFrames();
    e->sr = Renderer(*t, frames.front(), kOrder);
    auto* anim = t->AddComponent<SpriteAnimation>();
    anim->sprites = frames;
    anim->sr = e->sr;
    return t;
}

namespace {

// ---- ghost ------------------------------------------------------------------------------------

// Frames 0-3: a sheet with a wavy hem; the second renderer carries the face.
SpriteList GhostFrames(Color32 sheet) {
    SpriteList frames;
    for (int f = 0; f < 4; ++f)
        frames.push_back(Draw(16, 16, [f, sheet](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The wave moves two pixels sideways per frame and its height stays between 0.8 and
            // 3.2. Four steps add up to 7.2 radians, a little over one full wave, so the loop
            // closes with only a small jump.
            const float hem = 2 + std::sin((fx + static_cast<float>(f) * 2) * 0.9f) * 1.2f;
            // A round top joined to a straight sheet below row 9. The ellipse spans 7.5 ± 6.5,
            // which is columns 1 to 14, so the two parts meet without a step. The hem cuts both.
            if (fy >= hem && (InEllipse(fx, fy, 7.5f, 9, 6.5f, 6.5f) || (fy <= 9 && fx >= 1 && fx <= 14))) return sheet;
            return kClear;
        }));
    return frames;
}

// Kept apart from the sheet so that its renderer can have a colour of its own.
std::shared_ptr<Sprite> GhostFace() {
    return Draw(16, 16, [](int x, int y) -> Color32 {
        if ((x == 5 || x == 6 || x == 9 || x == 10) && (y == 10 || y == 11)) return {30, 30, 60, 255};
        if (y == 7 && x >= 6 && x <= 9) return {30, 30, 60, 255};
        return kClear;
    });
}

std::shared_ptr<Sprite> GhostBlockPicture() {
    return Draw(16, 16, [](int x, int y) -> Color32 {
        const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
        if (rim) return {70, 70, 80, 255};
        // Darker flecks on every seventh pixel of a row. The factor 3 shifts them from row to row,
        // so they do not line up in columns.
        if ((x + y * 3) % 7 == 0) return {120, 120, 135, 255};
        return {150, 150, 165, 255};
    });
}

} // namespace

GameObject* GhostTemplate(const Item& item, bool follow) {
    const EnemyShape shape{0.8f, 0.8f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    auto* body = t->GetComponent<RigidBody>();
    // A kinematic body is not moved by gravity or collisions, so the ghost's motion has to come
    // from its behaviour.
    body->SetBodyType(RigidBodyType::Kinematic);
    body->SetFreezeRotation(true);
    // Its body is the touch area: it drifts through walls and hurts only while it is out.
    auto* box = t->GetComponent<BoxCollider>();
    box->SetIsTrigger(true);
    auto* e = t->AddComponent<EGhost>();
    e->type = item.type;
    e->damageType = "None";
    e->health = 1;
    e->follow = follow;
    // The following kind is slower, 1.5 against 2.5, and is painted in a warmer colour to tell the
    // two apart.
    e->walkSpeed = follow ? 1.5f : 2.5f;
    // No grounder is attached to a ghost; its size is given to the behaviour directly.
    e->width = shape.width;
    e->height = shape.height;
    const SpriteList frames = GhostFrames(follow ? Color32{255, 215, 150, 255} : Color32{240, 244, 255, 255});
    e->sr = Renderer(*t, frames.front(), kOrder);
    e->sr->SetColor(EGhost::kShown);
    // Slightly nearer in z and one order higher than the sheet, so the face is drawn over it. As a
    // child it moves along with the ghost.
    GameObject* face = Child(*t, "Face", {0, 0, -0.01f});
    e->ssr = Renderer(*face, GhostFace(), kOrder + 1);
    e->ssr->SetColor(EGhost::kShownSecond);
    auto* anim = t->AddComponent<SpriteAnimation>();
    anim->sprites = frames;
    anim->sr = e->sr;
    GameObject* block = Child(*t, "Ghost Block", {0, 0, 0});
    // Unlike the ghost's own box, this one is not made a trigger and is tagged as ground. It
    // covers a full cell and stays inactive until the behaviour needs it.
    block->SetTag("Ground");
    block->AddComponent<BoxCollider>()->SetSize({1, 1});
    Renderer(*block, GhostBlockPicture(), kOrder - 1);
    block->SetActive(false);
    e->ghostBlock = block;
    return t;
}

namespace {

// ---- characters -------------------------------------------------------------------------------

constexpr int kSets = 8;

// Body set `s`: four walking frames of a tunic (shape by set), tinted with the character's
// colour; the detail layer is its belt or trim in a fixed colour.
::SpriteSet BodySet(int s) {
    ::SpriteSet set;
    // One colour per body set, so the table must grow together with kSets.
    const Color32 trims[kSets] = {{120, 70, 30, 255}, {230, 200, 60, 255}, {60, 60, 70, 255}, {200, 60, 60, 255},
                                  {60, 140, 70, 255}, {250, 250, 250, 255}, {90, 60, 160, 255}, {40, 110, 200, 255}};
    const Color32 trim = trims[s];
    for (int f = 0; f < 4; ++f) {
        // Frames 0 and 2 stand with legs on columns 6 and 9. Frame 1 brings them together on 7 and
        // 8, and frame 3 spreads them to 5 and 10.
        const int stride = (f % 2 == 0) ? 0 : (f == 1 ? 1 : -1);
        auto shape = [=](int x, int y) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float flare = (s % 4) * 0.5f;  // robes widen towards the hem
            // Sets 4 to 7 are broader, and the flare fades out towards the top. Set 7 has a half
            // width of about 5.4 at row 3 but 4.4 at row 11.
            const float half = 3.5f + (s >= 4 ? 0.8f : 0) + flare * (1 - fy / 12);
            return fy >= 3 && fy <= 11 && std::abs(fx - 7.5f) <= half;
        };
        // Nearly white, because the renderer's tint multiplies the pixels and would come out
        // darker on a darker base.
        set.sprites.push_back(Draw(16, 12, [=](int x, int y) -> Color32 {
            if (shape(x, y)) return {235, 235, 235, 255};
            if (y < 3 && (x == 6 + stride || x == 9 - stride)) return {70, 55, 45, 255};  // legs
            return kClear;
        }));
        // Uses the same outline as the tunic, so the trim cannot stick out of it. Even sets get a
        // belt across, odd sets a stripe down the front.
        set.spritesG.push_back(Draw(16, 12, [=](int x, int y) -> Color32 {
            if (!shape(x, y)) return kClear;
            const bool belt = s % 2 == 0 ? (y == 6) : (x == 7 || x == 8);
            return belt ? trim : kClear;
        }));
    }
    return set;
}

// Head set `s`: [0] front, [1] facing left, [2] facing right; hair or hat shape by set. The
// detail layer holds the eyes, which take the friendly or hostile colour.
::SpriteSet HeadSet(int s) {
    ::SpriteSet set;
    for (int facing = 0; facing < 3; ++facing) {
        const float look = facing == 1 ? -1.5f : facing == 2 ? 1.5f : 0;
        set.sprites.push_back(Draw(16, 14, [=](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const bool face = InEllipse(fx, fy, 7.5f, 6, 5, 5);
            // The remainder of s by 4 picks the shape, and s >= 4 only changes the colour, except
            // for the spiky hair, whose gaps also move by one column. Hair is tested before the
            // face and so covers the forehead.
            const bool hair = (s % 4 == 0 && fy >= 9 && InEllipse(fx, fy, 7.5f, 8, 5.5f, 5))      // cap of hair
                              || (s % 4 == 1 && fy >= 10 && fy <= 11 && fx >= 1 && fx <= 14)  // brimmed hat
                              || (s % 4 == 1 && fy > 11 && fx >= 4 && fx <= 11)
                              || (s % 4 == 2 && fy >= 10 && (x + (s / 4)) % 3 != 0 && face)  // spiky
                              || (s % 4 == 3 && fy >= 11 && std::abs(fx - 7.5f) <= 13 - fy);  // pointed hood
            if (hair) return s >= 4 ? Color32{90, 60, 40, 255} : Color32{200, 200, 200, 255};
            if (face) return {245, 245, 245, 255};
            return kClear;
        }));
        set.spritesG.push_back(Draw(16, 14, [=](int x, int y) -> Color32 {
            // Shifting the column moves both eyes in the direction of the look. Facing right,
            // column 7 gives 5.5, which truncates to 5, so the left eye is drawn there. White
            // pixels let the tint set their colour.
            const float fx = static_cast<float>(x) - look;
            if (y >= 5 && y <= 6 && (static_cast<int>(fx) == 5 || static_cast<int>(fx) == 10)) return {255, 255, 255, 255};
            return kClear;
        }));
    }
    return set;
}

// Paints the kSets sets with `make` and returns them as const, since all characters share the one
// list and none may alter it.
template <class Make>
std::shared_ptr<const std::vector<::SpriteSet>> Sets(Make make) {
    auto sets = std::make_shared<std::vector<::SpriteSet>>();
    for (int s = 0; s < kSets; ++s) sets->push_back(make(s));
    return sets;
}

// The composite picture under `root`: body with trim and shadow, and a neck carrying head,
// eyes and head shadow. Shows set 0.
NPCSprite* AddNpcPicture(GameObject& root, int order) {
    auto* pic = root.AddComponent<NPCSprite>();
    // The sets must be in place before SetBody and SetHead are called below.
    pic->bodySets = NpcBodySets();
    pic->headSets = NpcHeadSets();
    GameObject* holder = Child(root, "Character", {0, 0, 0});
    const Color shadow{0, 0, 0, 0.35f};
    // Both shadows sit 0.06 right of and 0.06 below the part they belong to, and one order under
    // the body: -0.36 against -0.3 here, 0.34 against 0.4 for the head.
    GameObject* bodyS = Child(*holder, "Body Shadow", {0.06f, -0.36f, 0.01f});
    pic->bodyS = Renderer(*bodyS, nullptr, order - 1);
    pic->bodyS->SetColor(shadow);
    pic->body = Renderer(*Child(*holder, "Body", {0, -0.3f, 0}), nullptr, order);
    pic->bodyG = Renderer(*Child(*holder, "Body Trim", {0, -0.3f, -0.01f}), nullptr, order + 1);
    // Head, eyes and head shadow hang on the neck, so moving this one transform moves them
    // together while the body stays.
    GameObject* neck = Child(*holder, "Neck", {0, 0, 0});
    pic->neck = &neck->transform();
    GameObject* headS = Child(*neck, "Head Shadow", {0.06f, 0.34f, 0.01f});
    pic->headS = Renderer(*headS, nullptr, order - 1);
    pic->headS->SetColor(shadow);
    pic->head = Renderer(*Child(*neck, "Head", {0, 0.4f, -0.02f}), nullptr, order + 2);
    pic->eyes = Renderer(*Child(*neck, "Eyes", {0, 0.4f, -0.03f}), nullptr, order + 3);
    // The renderers were created without sprites. Choosing the sets has to wait until all of them
    // are assigned.
    pic->SetBody(0);
    pic->SetHead(0);
    pic->eyes->SetColor(pic->goodCol);
    return pic;
}

} // namespace

const std::shared_ptr<const std::vector<::SpriteSet>>& NpcBodySets() {
    // Painted on the first call and kept until the program ends, so the returned reference stays
    // valid and later templates reuse the same sprites.
    static const auto sets = Sets(BodySet);
    return sets;
}
const std::shared_ptr<const std::vector<::SpriteSet>>& NpcHeadSets() {
    static const auto sets = Sets(HeadSet);
    return sets;
}

GameObject* NpcTemplate(const Item& item) {
    const EnemyShape shape{0.7f, 1.3f, nullptr};
    GameObject* t = EnemyObject(item, shape);
    t->GetComponent<RigidBody>()->SetFreezeRotation(true);
    auto* e = t->AddComponent<ENPC>();
    e->type = item.type;
    e->health = 1;
    e->damageType = "Solid";
    e->enemyBounce = true;
    e->wallBounce = true;
    e->com = {0, -0.3f};
    AttachGrounder(*t, *e, shape);
    NPCSprite* pic = AddNpcPicture(*t, kOrder);
    auto* anim = t->AddComponent<SpriteAnimation>();  // the walk's timing; the picture shows the frames
    // Picture and behaviour refer to each other and share one animation. These links stay within
    // the same template object.
    pic->sa = anim;
    pic->en = e;
    e->sa = anim;
    e->npcSprite = pic;
    return t;
}

// Frames 0-2: a trader in an apron who nods and waves.
SpriteList MerchantFrames() {
    SpriteList frames;
    for (int f = 0; f < 3; ++f)
        frames.push_back(Draw(16, 16, [f](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float nod = f == 1 ? -0.6f : 0;
            if (InEllipse(fx, fy, 7.5f, 11.5f + nod, 3.2f, 3)) {
                // Nodding lowers the head by 0.6. The eye row is truncated, from 12 to int(11.4) =
                // 11, so the eyes drop by one whole pixel.
                if (y == static_cast<int>(12 + nod) && (x == 6 || x == 9)) return {30, 30, 30, 255};
                return {240, 200, 160, 255};
            }
            if (fy >= 14 + nod && fx >= 3 && fx <= 12) return {150, 60, 40, 255};  // hat
            // The apron covers columns 6 to 9 up to row 6, over a tunic on columns 3 to 12. The
            // tunic is tested before the waving arm, which therefore appears only beside and above
            // it.
            if (fy >= 1 && fy <= 8 && std::abs(fx - 7.5f) <= 4.5f) return fx > 5 && fx < 10 && fy < 7 ? Color32{250, 250, 240, 255} : Color32{60, 110, 170, 255};
            if (f == 2 && fx >= 12 && fx <= 13 && fy >= 6 && fy <= 10) return {240, 200, 160, 255};  // wave
            return kClear;
        }));
    return frames;
}

GameObject* MerchantTemplate(const Item& item) {
    // The play object's name is used when there is one, otherwise the item's type. No rigid body
    // or collider is added here, unlike with the enemies.
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetLayer(GameLayers::Default);
    const SpriteList frames = MerchantFrames();
    // Two orders lower than the enemies, which leaves room for the ware at kOrder and the glass at
    // kOrder + 1 in front of the trader.
    auto* r = Renderer(*t, frames.front(), kOrder - 2);
    auto* anim = t->AddComponent<SpriteAnimation>();
    anim->sprites = frames;
    anim->sr = r;
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {item.spawnOffset.x, item.spawnOffset.y, 0};
    auto* m = t->AddComponent<Merchant>();
    GameObject* glass = Child(*t, "Glass", {0, 1, 0.01f});
    Renderer(*glass, Draw(16, 16, [](int x, int y) -> Color32 {
        if (y <= 1) return {110, 80, 50, 255};  // stand
        if (x == 1 || x == 14 || y == 14) return {200, 235, 255, 220};
        // The pane is mostly transparent, so the ware behind it stays visible. Pixels where x + y
        // is divisible by 9 form brighter diagonal streaks.
        if (x > 1 && x < 14 && y > 1 && y < 14) return (x + y) % 9 == 0 ? Color32{255, 255, 255, 120} : Color32{190, 225, 255, 60};
        return kClear;
    }), kOrder + 1);
    glass->SetActive(false);
    GameObject* ware = Child(*t, "Ware", {0, 1.05f, 0});
    // Scaled to 0.7 so that a ware one cell wide fits between the sides of the glass.
    ware->transform().SetLocalScale({0.7f, 0.7f, 1});
    // No sprite yet: the merchant's behaviour gets the renderer and can put a ware's picture in
    // it.
    m->item = Renderer(*ware, nullptr, kOrder);
    ware->SetActive(false);
    m->glass = glass;
    return t;
}

void DressNpcProxy(std::unordered_map<int, Handle<GameObject>>& proxies) {
    // find adds no entry when the character is missing. A missing entry and a handle whose object
    // is gone both end in the early return, leaving the map unchanged.
    const auto found = proxies.find(Item::kNpc);
    GameObject* proxy = found == proxies.end() ? nullptr : found->second.get();
    if (!proxy) return;
    // The plain panel keeps its collider for the pointer; the picture replaces its look.
    if (auto* panel = proxy->GetComponentInChildren<SpriteRenderer>(true)) panel->SetSprite(nullptr);
    // Added after the search for the panel, so that search cannot return one of these new
    // renderers. Each call adds another picture, so a proxy should be dressed only once.
    NPCSprite* pic = AddNpcPicture(*proxy, kProxyOrder);
    pic->eo = proxy->GetComponent<EditorObject>();
}

} // namespace scenes
