/*
 * Builds the play templates of a barnacle, chomper, oyster, moss and plant boss in code, painting
 * their pictures pixel by pixel. An enemy builder starts from the shared enemy object, adds the
 * behaviour component, then hangs child objects on it and stores pointers to them in the
 * component's fields. Moss, thorns, stalk and pearl sit behind static handles, so later requests
 * share one template, while enemies and effects are built anew on each call. Moss and boss both
 * fill the static plant template table before they are returned, since either may be requested
 * first.
 */
#include "scenes/RootedTemplates.h"

#include <cmath>
#include <memory>

#include "_Scripts/_Enemies/EBarnacle.h"
#include "_Scripts/_Enemies/EChomper.h"
#include "_Scripts/_Enemies/EOyster.h"
#include "_Scripts/_Enemies/EPlantBoss.h"
#include "_Scripts/_Enemies/Moss.h"
#include "_Scripts/_Enemies/PlantThorns.h"
#include "_Scripts/_Enemies/Stalk.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/objects/carriers/Helmet.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/objects/hazards/RollingObject.h"
#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/VisualEffect.h"
#include "_Scripts/player/Projectile.h"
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

// Parts are stacked by small offsets from this number: the stalk at 10, neck and stem at 11,
// thorns and boss at 12, beak and pearl at 13, the grab vine at 14. Changing one offset can put a
// part behind the body it belongs to.
constexpr int kOrder = 12;      // the enemies' sorting order
constexpr int kMossOrder = 3;   // over the blocks it grows on
constexpr float kPixels = 16;
constexpr Color32 kClear{0, 0, 0, 0};

// Fixes the scale at 16 pixels per unit, so a 16 by 16 picture fills one cell and collider sizes
// can be read off the pixels by dividing by 16. Row 0 is the bottom row, and the pivot is a
// fraction of the picture, with {0.5, 0} the middle of its lower edge.
template <class F>
std::shared_ptr<Sprite> Draw(int w, int h, F&& pixel, Vector2 pivot = {0.5f, 0.5f}) {
    return DrawSprite(w, h, pixel, pivot, kPixels);
}

const Color32 kIce{170, 220, 255, 255};

// ---- barnacle -------------------------------------------------------------------------------

std::shared_ptr<Sprite> BeakPicture(bool open, bool frozen) {
    return Draw(16, 8, [=](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        const Color32 c = frozen ? kIce : Color32{235, 170, 60, 255};
        if (open) {
            // The open beak is two separate round halves centred on columns 4 and 11; the shut one
            // is a single oval with a dark seam down columns 7 and 8.
            if (InEllipse(fx, fy, 4, 4, 3.5f, 3.5f) || InEllipse(fx, fy, 11, 4, 3.5f, 3.5f)) return c;
        } else if (InEllipse(fx, fy, 7.5f, 3, 4.5f, 3)) {
            return x == 7 || x == 8 ? Color32{150, 90, 30, 255} : c;
        }
        return kClear;
    });
}

// The root carries the shell and the rigid body, while neck, beak and pointer are children, so
// each can be moved or scaled without touching the shell. Neck and beak start in the retracted
// state: collider off, beak shut.
GameObject* Barnacle(const Item& item) {
    // The shell, its opening facing up: the neck shoots out along its up axis.
    const auto shell = [](bool frozen) {
        return Draw(16, 16, [=](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The oval would reach up to row 13, but everything above row 10 is cut off to give a
            // flat rim. The opening's oval is centred on that same row 10, so only its lower half
            // is seen.
            if (!InEllipse(fx, fy, 7.5f, 4, 7.5f, 9) || y > 10) return kClear;
            if (frozen) return kIce;
            if (InEllipse(fx, fy, 7.5f, 10, 3, 2)) return {60, 45, 40, 255};  // the opening
            return (x + 2 * y) % 5 == 0 ? Color32{165, 145, 115, 255} : Color32{200, 180, 140, 255};
        }, {0.5f, 0.5f});
    };
    const EnemyShape shape{0.9f, 0.7f, shell(false)};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EBarnacle>();
    e->type = item.type;
    e->health = 1;
    auto* body = t->GetComponent<RigidBody>();
    // Freezing position and rotation keeps the shell fixed where it is placed, whatever pushes it.
    body->SetConstraints(RigidBodyConstraints::FreezeAll);
    e->chonk = t->GetComponent<SpriteRenderer>();
    e->sr = e->chonk;
    e->chonkFro = shell(true);
    // The shell has one frozen picture, so it is entered twice to fill both places of the list.
    e->frozenSprites = {e->chonkFro, e->chonkFro};

    GameObject* neck = Child(*t, "Neck", {0, 0.1f, 0});
    const auto tendon = [](bool frozen) {
        return Draw(4, 16, [=](int x, int) -> Color32 {
            if (frozen) return kIce;
            return x == 0 || x == 3 ? Color32{150, 110, 120, 255} : Color32{210, 150, 160, 255};
        }, {0.5f, 0});
    };
    // The tendon is 16 pixels long with its pivot at the lower end, so it covers 0 to 1 unit along
    // the neck's up axis. The box below, one unit long and shifted by 0.5, covers the same
    // stretch. A y scale on the neck object therefore lengthens picture and collider together from
    // the base.
    e->tendon = Renderer(*neck, tendon(false), kOrder - 1);
    e->tendonFro = tendon(true);
    auto* neckBox = neck->AddComponent<BoxCollider>();
    neckBox->SetSize({0.25f, 1});
    neckBox->SetOffset({0, 0.5f});
    neckBox->SetEnabled(false);
    e->neckCol = neckBox;
    e->neck = neck;

    GameObject* beak = Child(*t, "Beak", {0, 0.3f, 0});
    e->beakOpen = BeakPicture(true, false);
    e->beakClosed = BeakPicture(false, false);
    e->beakFro = BeakPicture(false, true);
    e->beak = Renderer(*beak, e->beakClosed, kOrder + 1);
    e->pointer = Child(*t, "Pointer", {0, 0, 0});
    // The hero puts it on from below: its Helmet answers the hero's pick-up trigger.
    auto* helm = t->AddComponent<Helmet>();
    helm->isBarnacle = true;
    // Fetched before the reach trigger is added to the same object, so the search can only meet
    // the collider that came with the enemy object. Adding the trigger first would leave two
    // candidates.
    helm->col = t->GetComponent<Collider>();
    auto* reach = t->AddComponent<BoxCollider>();
    reach->SetIsTrigger(true);
    // Taller than the 0.7 body, so it sticks out below the shell as well as above, where a hero
    // underneath can enter it.
    reach->SetSize({0.9f, 1.6f});
    e->helm = helm;
    return t;
}

// ---- chomper --------------------------------------------------------------------------------

// Head frames: 0 shut, 1 wide open, 2 half open; the mouth opens along its up axis.
SpriteList ChomperHeads(bool bone) {
    SpriteList frames;
    for (int f = 0; f < 3; ++f) {
        // The gap is how many pixels the upper jaw is lifted. The code tests fy - gap against a
        // fixed oval, so the jaw moves as a whole: with 3.5 its lowest row goes from 8 to 12. The
        // lower jaw, rows 2 to 7, does not move.
        const float gap = f == 0 ? 0.0f : f == 1 ? 3.5f : 1.8f;
        frames.push_back(Draw(16, 16, [=](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const bool upper = InEllipse(fx, fy - gap, 7.5f, 9, 7, 5) && fy - gap >= 8;
            const bool lower = InEllipse(fx, fy, 7.5f, 8, 7, 6) && fy < 8 - 0.01f + 0 && fy >= 2;
            // Between the jaws only columns 5 to 10 are painted as the inside of the mouth; the
            // rest of the gap stays clear. When shut the gap is 0, so no row passes the test.
            if (!upper && !lower) return (x > 4 && x < 11 && y >= 8 && y < 8 + gap) ? Color32{120, 20, 30, 255} : kClear;
            const bool tooth = (y == 8 || y == static_cast<int>(8 + gap)) && x % 3 == 1 && gap > 0;
            if (tooth) return {255, 255, 240, 255};
            const Color32 skin = bone ? Color32{230, 225, 210, 255} : Color32{200, 40, 50, 255};
            return (x * 3 + y * 5) % 11 == 0 ? Color32{255, 255, 255, 255} : skin;
        }));
    }
    return frames;
}

// The root shows the head and runs the head animation; the stem is a child with its own renderer
// and animation, so the two can play different frames at the same time.
GameObject* Chomper(const Item& item) {
    const SpriteList heads = ChomperHeads(false);
    const EnemyShape shape{0.8f, 0.8f, heads.front()};
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EChomper>();
    e->type = "Chomper";
    e->health = 1;
    auto* body = t->GetComponent<RigidBody>();
    // A kinematic body is not moved by gravity or collisions, so the head goes only where code
    // puts it.
    body->SetBodyType(RigidBodyType::Kinematic);
    body->SetFreezeRotation(true);
    e->sr = t->GetComponent<SpriteRenderer>();
    auto* anim = t->AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < heads.size(); ++i) anim->sprites[i] = heads[i];
    anim->sr = e->sr;

    GameObject* stem = Child(*t, "Stem", {0, -0.5f, 0});
    SpriteList stems;
    for (int f = 0; f < 5; ++f)
        stems.push_back(Draw(6, 16, [=](int x, int y) -> Color32 {
            // Shifts every second band of four rows one pixel to the right, which gives a wavy
            // stem. In frame 0, rows 0 to 3 use columns 1 to 3 and rows 4 to 7 columns 2 to 4;
            // frame 1 swaps the two, so running through the frames makes the stem wriggle.
            const int bend = (y / 4 + f) % 2;
            if (x < 1 + bend || x > 3 + bend) return kClear;
            return y % 5 == 2 ? Color32{40, 130, 40, 255} : Color32{70, 170, 60, 255};
        }));
    auto* sr = Renderer(*stem, stems.front(), kOrder - 1);
    auto* stemAnim = stem->AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < stems.size(); ++i) stemAnim->sprites[i] = stems[i];
    stemAnim->sr = sr;
    e->stem = stem;
    e->stemRenderer = sr;
    e->stemAnimation = stemAnim;
    const auto frozenHead = Draw(16, 16, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 7.5f, 8, 7, 6.5f) ? kIce : kClear;
    });
    const auto frozenStem = Draw(6, 16, [](int x, int) -> Color32 { return x >= 1 && x <= 4 ? kIce : kClear; });
    // The order matters here: head first, stem second, each drawn in the shape of the part it
    // replaces.
    e->frozenSprites = {frozenHead, frozenStem};
    return t;
}

// ---- oyster ---------------------------------------------------------------------------------

// Frames 0-1 face left (shell opening and shut), 2 its shot to the left; 3-5 the same facing right.
SpriteList OysterFrames() {
    SpriteList frames;
    for (int f = 0; f < 6; ++f) {
        const bool right = f >= 3;
        const int k = f % 3;
        // The number of pixels the upper shell is raised, which also sets the lit flesh between
        // the shells. With 2.5 the flesh fills rows 6 and 7 and the upper shell starts at row 8;
        // with 1 no row lies between them and the shell looks shut; the shot frame, at 4, shows
        // three rows.
        const float open = k == 0 ? 2.5f : k == 1 ? 1.0f : 4.0f;
        frames.push_back(Draw(16, 16, [=](int x, int y) -> Color32 {
            // The shape is designed facing right, and frames 0 to 2 mirror the column to face
            // left. Only the shape is mirrored: the speckles use the plain x.
            const float fx = right ? static_cast<float>(x) : static_cast<float>(15 - x), fy = static_cast<float>(y);
            if (InEllipse(fx, fy, 7.5f, 4, 7.5f, 3.5f) && y <= 5) return (x + y) % 4 == 0 ? Color32{150, 140, 170, 255} : Color32{185, 170, 200, 255};
            if (InEllipse(fx, fy, 6, 6 + open, 6.5f, 3) && fy >= 5 + open) return (x + y) % 4 == 0 ? Color32{150, 140, 170, 255} : Color32{200, 190, 215, 255};
            if (fy > 5 && fy < 5 + open && fx > 3 && fx < 12) return {230, 130, 150, 255};
            return kClear;
        }));
    }
    return frames;
}

// One pearl template serves all oysters. It is kept by handle, and if the handle yields null, as
// on the first call, a new template is built and remembered.
GameObject* PearlTemplate() {
    static Handle<GameObject> made;
    if (GameObject* t = made.get()) return t;
    GameObject* t = GameObject::CreateTemplate("Pearl");
    t->SetLayer(GameLayers::Dynamic);
    auto* body = t->AddComponent<RigidBody>();
    body->SetGravityScale(3);
    // Matches the picture: its oval has a radius of 3.6 pixels, which is 0.225 units.
    t->AddComponent<CircleCollider>()->SetRadius(0.22f);
    Renderer(*t, Draw(8, 8, [](int x, int y) -> Color32 {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (!InEllipse(fx, fy, 3.5f, 3.5f, 3.6f, 3.6f)) return kClear;
        return InEllipse(fx, fy, 2.5f, 4.5f, 1, 1) ? Color32{255, 255, 255, 255} : Color32{235, 230, 245, 255};
    }), kOrder + 1);
    auto* roll = t->AddComponent<RollingObject>();
    roll->moveSpeed = 4;
    roll->lifeTime = 8;
    t->AddComponent<DamageDealer>();
    t->AddComponent<PlayObject>();
    made = t;
    return t;
}

GameObject* Oyster(const Item& item) {
    const SpriteList frames = OysterFrames();
    // As tall as its cell: the muzzle check, .4 around its centre, must clear the floor.
    EnemyShape shape{0.9f, 0.95f, frames.front()};
    // Unlike the barnacle and the chomper, the oyster has gravity and so drops to the floor below
    // it. Rotation is frozen so that a knock cannot tip it over.
    shape.gravityScale = 1;
    shape.freezeRotation = true;
    GameObject* t = EnemyObject(item, shape);
    auto* e = t->AddComponent<EOyster>();
    e->type = item.type;
    e->health = 1;
    e->sr = t->GetComponent<SpriteRenderer>();
    auto* anim = t->AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < frames.size(); ++i) anim->sprites[i] = frames[i];
    anim->sr = e->sr;
    e->pearlTemplate = PearlTemplate();
    const auto frozen = Draw(16, 16, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 7.5f, 5, 7.5f, 5) ? kIce : kClear;
    });
    e->frozenSprites = {frozen, frozen};
    return t;
}

// ---- moss, thorns, stalk --------------------------------------------------------------------

// Stage pictures: a few dots, a thin cover, a thick carpet with tufts over the whole cell.
std::shared_ptr<Sprite> MossPicture(int stage) {
    return Draw(16, 16, [=](int x, int y) -> Color32 {
        // A fixed scatter value from 0 to 9 per pixel, the same in all stages, so moss only gains
        // pixels as it grows and never loses a dot. Pixel (5, 5) gives 100 % 10 = 0: it is off the
        // edge, so it is clear in stage 0 and covered from stage 1 on. Edge pixel (0, 1) gives 3,
        // just too much for stage 0, and also appears in stage 1.
        const int h = (x * 7 + y * 13) % 10;
        const bool edge = y >= 13 || x <= 1 || x >= 14 || y <= 1;
        if (stage == 0 && !(edge && h < 3)) return kClear;
        if (stage == 1 && !(edge || h < 2)) return kClear;
        if (stage == 2 && y >= 15 && x % 3 == 1) return {130, 210, 90, 255};  // tufts
        return h < 4 ? Color32{70, 140, 50, 240} : Color32{100, 175, 70, 230};
    });
}

GameObject* ThornsTemplate() {
    static Handle<GameObject> made;
    if (GameObject* t = made.get()) return t;
    GameObject* t = GameObject::CreateTemplate("Plant Thorns");
    // Spikes pointing along its up axis, from the moss's border into the empty cell.
    auto* r = Renderer(*t, Draw(16, 8, [](int x, int y) -> Color32 {
        // Makes a row of four spikes, each four columns wide. The column remainders 0, 1, 2, 3
        // give tip values 0, 1, 1, 0, so the outer columns end at row 2 and the inner two at row
        // 5, the only row with the pale colour.
        const int tip = x % 4 < 2 ? x % 4 : 3 - x % 4;
        if (y > 2 + 3 * tip) return kClear;
        return y > 4 ? Color32{230, 230, 200, 255} : Color32{60, 120, 40, 255};
    }, {0.5f, 0}), kOrder);
    auto* box = t->AddComponent<BoxCollider>();
    box->SetSize({0.9f, 0.45f});
    box->SetOffset({0, 0.25f});
    box->SetIsTrigger(true);
    auto* dd = t->AddComponent<DamageDealer>();
    dd->triggerDamage = true;
    // The thorns start harmless although their trigger is already in place. The dealer and the
    // renderer are both handed to the PlantThorns component below.
    dd->disabled = true;
    auto* thorns = t->AddComponent<PlantThorns>();
    thorns->sr = r;
    thorns->dd = dd;
    made = t;
    return t;
}

GameObject* StalkTemplate() {
    static Handle<GameObject> made;
    if (GameObject* t = made.get()) return t;
    GameObject* t = GameObject::CreateTemplate("Stalk");
    t->SetTag("Ground");
    t->SetLayer(GameLayers::Map);
    auto* box = t->AddComponent<BoxCollider>();
    // The stalk begins with no length: a paper-thin, disabled box and a picture of height 0. Box
    // and picture are separate, so whatever lengthens the stalk has to change both.
    box->SetSize({1, 0.01f});
    box->SetEnabled(false);
    GameObject* picture = Child(*t, "Picture", {0, 0, 0});
    auto* r = Renderer(*picture, Draw(16, 16, [](int x, int y) -> Color32 {
        if (x < 2 || x > 13) return kClear;
        if (x == 2 || x == 13) return {40, 110, 40, 255};
        return (y / 4 + x / 5) % 2 ? Color32{80, 170, 60, 255} : Color32{100, 190, 70, 255};
    }), kOrder - 2);
    // In tiled mode a larger size repeats the one-unit picture instead of stretching it, so the
    // pattern keeps its scale at any length.
    r->SetDrawMode(SpriteDrawMode::Tiled);
    r->SetSize({1, 0});
    auto* s = t->AddComponent<Stalk>();
    s->sr = r;
    s->col = box;
    made = t;
    return t;
}

// Built once: the first item passed in decides the name, and later calls get the same template
// whatever item they bring. The root holds the picture and the fire trigger, while the solid box
// sits on a child tagged Ground, which keeps the trigger out of that tag.
GameObject* MossObject(const Item& item) {
    static Handle<GameObject> made;
    if (GameObject* t = made.get()) return t;
    GameObject* t = GameObject::CreateTemplate(item.playObject.empty() ? item.type : item.playObject);
    t->SetLayer(GameLayers::Map);
    auto* po = t->AddComponent<PlayObject>();
    po->spawnOffset = {0.5f, 0.5f, 0};
    po->solid = true;
    auto* m = t->AddComponent<Moss>();
    m->phases = {MossPicture(0), MossPicture(1), MossPicture(2)};
    m->sr = Renderer(*t, m->phases[2], kMossOrder);
    // Fire on its cell or beside it reaches it; fires have no body, so it watches for them.
    auto* receiver = t->AddComponent<BoxCollider>();
    // Reaches 0.125 units past the one-unit cell on each side, enough to touch a fire in the
    // neighbouring cell.
    receiver->SetSize({1.25f, 1.25f});
    receiver->SetIsTrigger(true);
    receiver->SetUseFullStaticContacts(true);
    m->fi = t->AddComponent<FireInput>();
    GameObject* solid = Child(*t, "Body", {0, 0, 0});
    solid->SetTag("Ground");
    auto* box = solid->AddComponent<BoxCollider>();
    box->SetSize({1, 1});
    m->col = box;
    GameObject* vine = Child(*t, "Grab Vine", {0, 0, 0});
    Renderer(*vine, Draw(4, 24, [](int x, int y) -> Color32 {
        if (x == 0 || x == 3) return kClear;
        return y % 6 < 2 ? Color32{40, 120, 40, 255} : Color32{70, 160, 60, 255};
    }, {0.5f, 0}), kOrder + 2);
    // Starts hidden; the moss keeps the pointer so that the vine can be switched on later.
    vine->SetActive(false);
    m->grabVine = vine;
    made = t;
    return t;
}

// The plant templates every moss and the boss share.
void EnsurePlantTemplates(const Item& mossItem) {
    // Writes to static data shared by all mosses. Repeating the call is harmless, because the
    // three builders return their remembered templates and the same pointers are stored again.
    Moss::templates.mosses = {MossObject(mossItem)};
    Moss::templates.plantThorns = ThornsTemplate();
    Moss::templates.stalkTemplate = StalkTemplate();
}

const Item& MossItem() {
    // Static because the function returns a reference: the fallback has to outlive the call. It is
    // used when the item table has no entry 179, so the boss can still get a moss template.
    static Item fallback = [] {
        Item i;
        i.type = "Moss";
        i.playObject = "Play/Moss";
        return i;
    }();
    const Item* item = GameVar::GetItem(179);
    return item ? *item : fallback;
}

// ---- plant boss -----------------------------------------------------------------------------

// Frames 0-3: the great mouth from shut to wide open (along its up axis).
SpriteList PlantBossFrames() {
    SpriteList frames;
    for (int f = 0; f < 4; ++f) {
        const float gap = static_cast<float>(f) * 2.5f;
        frames.push_back(Draw(32, 32, [=](int x, int y) -> Color32 {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (y <= 5 && InEllipse(fx, fy, 15.5f, 2, 14, 5)) return (x / 3) % 2 ? Color32{60, 140, 50, 255} : Color32{80, 170, 60, 255};  // leaves
            // The upper jaw is lifted by gap as in the chomper, and the eyes below subtract the
            // same gap, so they ride up with it. At frame 2 the gap is 5, which puts the jaw's
            // lower edge at row 21 and the eye centres at row 29.
            const bool upper = InEllipse(fx, fy - gap, 15.5f, 16, 13, 12) && fy - gap >= 16;
            const bool lower = InEllipse(fx, fy, 15.5f, 16, 13, 11) && fy < 16 && fy >= 5;
            if (!upper && !lower) return (fy >= 16 && fy < 16 + gap && x > 5 && x < 26) ? Color32{110, 20, 40, 255} : kClear;
            if ((y == 16 || y == static_cast<int>(16 + gap)) && x % 4 == 1 && gap > 0) return {255, 255, 235, 255};
            if (upper && InEllipse(fx, fy - gap, 10, 24, 2, 2)) return {255, 240, 120, 255};  // eyes
            if (upper && InEllipse(fx, fy - gap, 21, 24, 2, 2)) return {255, 240, 120, 255};
            return (x * 5 + y * 3) % 13 == 0 ? Color32{250, 220, 230, 255} : Color32{190, 50, 110, 255};
        }));
    }
    return frames;
}

GameObject* PlantBoss(const Item& item) {
    const SpriteList frames = PlantBossFrames();
    // Its body is as tall as half its picture: it stands half a unit (times its scale) off
    // the moss it lands on, the picture rising above.
    EnemyShape shape{1.9f, 0.95f, nullptr};
    // The shape has no picture, because the boss is drawn by the child below. That picture is two
    // units high and centred 0.5 above the root, so it spans -0.5 to 1.5, and its foot lines up
    // with the 0.95 high body, which ends at -0.475.
    GameObject* t = EnemyObject(item, shape);
    GameObject* picture = Child(*t, "Picture", {0, 0.5f, 0});
    auto* e = t->AddComponent<EPlantBoss>();
    e->type = item.type;
    e->isBoss = true;
    e->bossNames = {"PLANT BOSS", "しょくぶつの ボス", "PLANTA JEFE"};
    e->bossColor = {0.36f, 0.68f, 0.23f, 1};
    e->bossMusic = 2;
    e->health = 5;
    // Only a hero holding a bur hurts it; any other touch hurts the hero.
    e->damageType = "None";
    e->fireDamage = 0;
    e->noFreeze = true;
    e->monchAnimation = "0123210";
    auto* body = t->GetComponent<RigidBody>();
    body->SetGravityScale(0);
    body->SetUseAutoMass(false);
    body->SetMass(1);
    // Takes the same shape that built the body, so the two must be kept in step.
    AttachGrounder(*t, *e, shape);
    e->sr = Renderer(*picture, frames.front(), kOrder);
    auto* anim = t->AddComponent<SpriteAnimation>();
    for (std::size_t i = 0; i < frames.size(); ++i) anim->sprites[i] = frames[i];
    anim->sr = e->sr;
    e->pointer = Child(*t, "Pointer", {0, 0, 0});
    // The boss may appear in a level where no moss template was requested, so it fills the shared
    // plant table itself.
    EnsurePlantTemplates(MossItem());
    return t;
}

// ---- effects --------------------------------------------------------------------------------

GameObject* BurTemplate(bool gold) {
    GameObject* t = GameObject::CreateTemplate(gold ? "Gold Bur" : "Bur");
    const Color32 body = gold ? Color32{255, 200, 40, 255} : Color32{120, 90, 40, 255};
    const Color32 spike = gold ? Color32{255, 240, 160, 255} : Color32{90, 60, 30, 255};
    Renderer(*t, Draw(12, 12, [=](int x, int y) -> Color32 {
        const float dx = static_cast<float>(x) - 5.5f, dy = static_cast<float>(y) - 5.5f;
        const float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        if (r <= 3.5f) return body;
        // The spikes follow the cosine of six times the angle, giving six points. At 0 degrees the
        // edge lies at 3.5 + 2.2 = 5.7 pixels; at 30 degrees the cosine is -1, max turns it into
        // 0, and nothing is drawn outside the core.
        if (r <= 3.5f + 2.2f * std::max(0.0f, std::cos(a * 6))) return spike;
        return kClear;
    }), 30);
    auto* rb = t->AddComponent<RigidBody>();
    rb->SetGravityScale(0);
    auto* c = t->AddComponent<CircleCollider>();
    c->SetRadius(0.3f);
    c->SetIsTrigger(true);
    auto* p = t->AddComponent<Projectile>();
    p->speed = gold ? 5 : 7;
    p->deathTimer = 4;
    p->isGoldBur = gold;
    // Only the plain bur gets a damage dealer; the gold one is a slower projectile without one.
    if (!gold) {
        auto* dd = t->AddComponent<DamageDealer>();
        dd->triggerDamage = true;
        dd->playerHitDestroy = true;
    }
    return t;
}

GameObject* LeafTemplate() {
    GameObject* t = GameObject::CreateTemplate("Bur Leaf");
    Renderer(*t, Draw(6, 6, [](int x, int y) -> Color32 {
        return InEllipse(static_cast<float>(x), static_cast<float>(y), 2.5f, 2.5f, 2.6f, 1.5f) ? Color32{110, 200, 70, 255} : kClear;
    }), 30);
    auto* fx = t->AddComponent<VisualEffect>();
    fx->lifeSpan = 0.3f;
    fx->spinSpeed = 270;
    fx->growth = -1;
    return t;
}

} // namespace

GameObject* BarnacleTemplate(const Item& item) { return Barnacle(item); }
GameObject* ChomperTemplate(const Item& item) { return Chomper(item); }
GameObject* OysterTemplate(const Item& item) { return Oyster(item); }
GameObject* PlantBossTemplate(const Item& item) { return PlantBoss(item); }

// The table is filled first with the caller's item, so if no moss exists yet, this item names the
// shared template that is then returned.
GameObject* MossTemplate(const Item& item) {
    EnsurePlantTemplates(item);
    return MossObject(item);
}

// Meant to run once per table. On a second run the slots hold the templates of the first, whose
// names do not begin with "Effect ", so they would be moved to the end as if they were foreign
// effects.
void FillRootedEffects(Game& g) {
    const std::pair<int, GameObject*> mine[] = {
        {Moss::kLeafEffect, LeafTemplate()}, {Moss::kBurEffect, BurTemplate(false)}, {Moss::kGoldBurEffect, BurTemplate(true)}};
    for (const auto& [number, templ] : mine) {
        const auto n = static_cast<std::size_t>(number);
        // Grows the table just far enough: for number 22 a table of 20 entries becomes 23 long,
        // with empty handles in between.
        if (g.vEffects.size() <= n) g.vEffects.resize(n + 1);
        // A named effect standing there keeps its name at the end of the table.
        if (GameObject* before = g.vEffects[n].get(); before && before->name().rfind("Effect ", 0) != 0) g.vEffects.emplace_back(before);
        // Indexed again after the append, which may have moved the table's storage. A moved effect
        // can land in a slot still to be filled and is then moved again: with 23 entries, the one
        // at 22 goes to 23, then 24, and ends at 25.
        g.vEffects[n] = templ;
    }
}

} // namespace scenes
