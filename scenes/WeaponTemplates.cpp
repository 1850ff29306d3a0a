/*
 * Builds the hero's weapon parts as child objects and fills the game's table of effect templates
 * with flashes and shots. The pictures are painted in code, pixel by pixel, from small formulas.
 * AttachHeroWeapons stores the parts in the PlayerController, which must already have its animator
 * if the body renderers are to be linked. FillWeaponEffects writes into numbered slots of
 * vEffects; its shots also read two slots for their end effects, so those need to be filled before
 * it runs.
 */
#include "scenes/WeaponTemplates.h"

#include <cmath>
#include <functional>
#include <memory>

#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/play/VisualEffect.h"
#include "_Scripts/player/Boomerang.h"
#include "_Scripts/player/Freeze.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "_Scripts/player/Projectile.h"
#include "_Scripts/player/SpeedEffect.h"
#include "_Scripts/player/Sword.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/GameLayers.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kPixels = 32;

// `pixel` is asked for the colour at each pixel's centre, in coordinates from -1 to 1 whatever the
// size. At 32 wide, column 0 gives 0.5 / 32 * 2 - 1, about -0.97, and column 31 gives 0.97, so
// shapes come out symmetric about 0. The sprite spans `w / ppu` by `h / ppu` units.
std::shared_ptr<Sprite> Draw(int w, int h, const std::function<Color32(float, float)>& pixel,
                             Vector2 pivot = {0.5f, 0.5f}, float ppu = kPixels) {
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->SetPixel32(x, y, pixel((static_cast<float>(x) + 0.5f) / w * 2 - 1, (static_cast<float>(y) + 0.5f) / h * 2 - 1));
    tex->Apply();
    return Sprite::Create(tex, pivot, ppu);
}

// The corners stay clear, the inner colour fills the middle 55 percent of the radius and the outer
// one forms the rim. At 32 pixels a unit, a size of 12 is 0.375 units across.
std::shared_ptr<Sprite> Ball(int size, Color32 inner, Color32 outer) {
    return Draw(size, size, [=](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        if (r > 1) return Color32{0, 0, 0, 0};
        return r < 0.55f ? inner : outer;
    });
}

SpriteRenderer* Renderer(GameObject& o, std::shared_ptr<Sprite> s, int order) {
    auto* r = o.AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(s));
    r->SetSortingOrder(order);
    return r;
}

// After-image template: a renderer that fades out by itself.
GameObject* ShadowTemplate() {
    GameObject* t = GameObject::CreateTemplate("After Image");
    auto* r = t->AddComponent<SpriteRenderer>();
    r->SetSortingOrder(19);
    t->AddComponent<SpeedShadow>()->sr = r;
    return t;
}

// The slash: seven frames of a blade sweeping from above to ahead and down.
SpriteList SlashFrames() {
    SpriteList frames;
    for (int f = 0; f < 7; ++f) {
        // Six steps of 0.38 take the blade from 1.3 radians, about 74 degrees above ahead, to 1.3
        // - 2.28 = -0.98, about 56 degrees below.
        const float sweep = 1.3f - static_cast<float>(f) * 0.38f;  // blade angle from ahead, radians
        const float fade = f >= 5 ? 0.6f : 1.0f;
        frames.push_back(Draw(kPixels, kPixels, [=](float x, float y) {
            const float r = std::sqrt(x * x + y * y);
            const float a = std::atan2(y, -x);  // unflipped art faces left, as the hero's
            if (r < 0.35f || r > 0.95f) return Color32{0, 0, 0, 0};
            if (std::fabs(a - sweep) < 0.16f) return Color32{235, 240, 250, static_cast<std::uint8_t>(255 * fade)};
            // The trail covers the 0.7 radians the blade has just left, near the tip alone, and
            // thins out with distance: 0.35 behind the blade the alpha is 120 * 0.5 = 60, times
            // `fade`.
            if (a > sweep && a < sweep + 0.7f && r > 0.7f)
                return Color32{200, 220, 255, static_cast<std::uint8_t>(120 * fade * (1 - (a - sweep) / 0.7f))};
            return Color32{0, 0, 0, 0};
        }));
    }
    return frames;
}

GameObject* BoomerangTemplate() {
    GameObject* t = GameObject::CreateTemplate("Boomerang");
    t->SetLayer(GameLayers::Player);
    auto* body = t->AddComponent<RigidBody>();
    body->SetBodyType(RigidBodyType::Kinematic);
    auto* trigger = t->AddComponent<CircleCollider>();
    trigger->SetRadius(0.35f);
    trigger->SetIsTrigger(true);
    // The solid step and the picture's pivot are siblings, so turning the pivot leaves the step
    // level. The step has its own layer and tag, apart from the trigger circle on the parent.
    GameObject* step = GameObject::Create("Step", &t->transform());
    step->SetTag("Platform");
    step->SetLayer(GameLayers::Default);
    auto* solid = step->AddComponent<BoxCollider>();
    solid->SetSize({0.7f, 0.2f});
    GameObject* pivot = GameObject::Create("Pivot", &t->transform());
    auto* r = Renderer(*pivot, Draw(kPixels, kPixels, [](float x, float y) {
        // A bent blade: two arms meeting at the lower left.
        const bool armA = std::fabs(y + 0.55f) < 0.2f && x > -0.8f && x < 0.8f;
        const bool armB = std::fabs(x + 0.55f) < 0.2f && y > -0.8f && y < 0.8f;
        if (!armA && !armB) return Color32{0, 0, 0, 0};
        return Color32{200, 140, 70, 255};
    }), 25);
    auto* fx = t->AddComponent<SpeedEffect>();
    fx->renderers.emplace_back(r);
    fx->shadowTemplate = ShadowTemplate();
    auto* b = t->AddComponent<Boomerang>();
    b->pivot = pivot;
    b->jumpCol = solid;
    b->speed = fx;
    return t;
}

GameObject* Child(GameObject& parent, const char* name, bool active) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    o->SetActive(active);
    return o;
}

} // namespace

void AttachHeroWeapons(GameObject& hero, PlayerController& pc) {
    // Without an animator the hand, bottom, armor, jump and wheel links keep their old values and
    // the after-image effect gets no renderer, but the weapons are still made. Each call adds new
    // children and another SpeedEffect, so it should run once for a hero.
    PlayerAnimator* pa = pc.pa.get();
    if (pa) {
        pc.handAnimation = &pa->handSr->gameObject();
        pc.bottomAnimation = &pa->bottomSr->gameObject();
        pc.armorAnimation = &pa->armorSr->gameObject();
        pc.jumpAnimation = &pa->jumpSr->gameObject();
        pc.wheelAnimation = &pa->wheelSr->gameObject();
    }
    pc.metalBlocks = {3, 33, 34, 287, 322};  // metal block, ground, slopes, crate, semi block

    GameObject* swordObj = Child(hero, "Sword", false);
    swordObj->SetLayer(GameLayers::Player);
    auto* swordBox = swordObj->AddComponent<BoxCollider>();
    swordBox->SetSize({1.0f, 1.1f});
    swordBox->SetIsTrigger(true);
    // No picture yet: the animation below receives the frames and this same renderer.
    auto* swordSr = Renderer(*swordObj, nullptr, 28);
    auto* anim = swordObj->AddComponent<SpriteAnimation>();
    anim->sprites = SlashFrames();
    anim->sr = swordSr;
    auto* sword = swordObj->AddComponent<Sword>();
    sword->sr = swordSr;
    sword->sa = anim;
    sword->player = &pc;
    GameObject* spark = GameObject::CreateTemplate("Sword Spark");
    Renderer(*spark, Ball(12, {255, 255, 210, 255}, {255, 200, 80, 220}), 30);
    auto* sparkFx = spark->AddComponent<VisualEffect>();
    sparkFx->lifeSpan = 0.15f;
    sparkFx->growth = 2;
    spark->transform().SetLocalScale({0.5f, 0.5f, 1});
    sword->spark = spark;
    pc.sword = sword;

    // The beam grows along its own up from the hero's side; its picture's foot is the pivot.
    GameObject* beam = Child(hero, "Magnet Beam", false);
    // 8 by 32 pixels make a strip 0.25 units wide and 1 long. `(y + 1) * 8` runs from 0 to 16,
    // which gives sixteen stripes of two rows each, red first at the foot. With the pivot at {0.5,
    // 0}, scaling the object lengthens it away from the foot.
    Renderer(*beam, Draw(8, kPixels, [](float x, float y) {
        const float edge = std::fabs(x);
        if (edge > 0.9f) return Color32{0, 0, 0, 0};
        const bool band = static_cast<int>((y + 1) * 8) % 2 == 0;
        return band ? Color32{255, 80, 80, 200} : Color32{120, 170, 255, 200};
    }, {0.5f, 0}), 18);
    pc.magnetEffect = beam;
    // Side circles that widen the hero's body on one side; off until something sets them.
    for (int side = 0; side < 2; ++side) {
        GameObject* c = Child(hero, side ? "Circle Right" : "Circle Left", false);
        c->SetLayer(GameLayers::Player);
        c->SetTag("Player");
        // At 0.35 to the side and with a radius of 0.3, a circle reaches 0.65 units from the
        // hero's centre line.
        c->transform().SetLocalPosition({side ? 0.35f : -0.35f, 0.05f, 0});
        c->AddComponent<CircleCollider>()->SetRadius(0.3f);
        (side ? pc.rightCircle : pc.leftCircle) = c;
    }

    GameObject* bur = Child(hero, "Bur Shield", false);
    Renderer(*bur, Draw(48, 48, [](float x, float y) {
        const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        // The cosine peaks ten times round the circle, so the outer edge moves between 0.68 and
        // 0.96. Everything inside 0.7 is left clear, which leaves a ring of ten separate spikes.
        const float spike = 0.82f + 0.14f * std::cos(a * 10);
        if (r > spike || r < 0.7f) return Color32{0, 0, 0, 0};
        return Color32{240, 200, 60, 230};
    }, {0.5f, 0.5f}, 32), 26);
    pc.burSprite = bur;

    auto* fx = hero.AddComponent<SpeedEffect>();
    if (pa) fx->renderers.emplace_back(pa->sr);
    fx->shadowTemplate = ShadowTemplate();
    pc.speedEffect = fx;
    pc.boomerangTemplate = BoomerangTemplate();
}

void FillWeaponEffects(Game& g) {
    // Slot 21 is the highest one written below, so 22 entries are needed. A longer table is left
    // as it is.
    if (g.vEffects.size() < 22) g.vEffects.resize(22);
    // Short flashes: at the hand when a shot leaves (17 fire, 21 acid), on what freezes
    // (13) and around the hero when its powers are taken away (18).
    auto flash = [&](int n, const char* name, Color32 inner, Color32 outer, float life, float size, float growth) {
        GameObject* t = GameObject::CreateTemplate(name);
        Renderer(*t, Ball(16, inner, outer), 31);
        auto* fx = t->AddComponent<VisualEffect>();
        fx->lifeSpan = life;
        fx->growth = growth;
        t->transform().SetLocalScale({size, size, 1});
        g.vEffects[static_cast<std::size_t>(n)] = t;
    };
    flash(17, "Fire Flash", {255, 250, 200, 255}, {255, 150, 40, 200}, 0.1f, 0.45f, 1.5f);
    flash(21, "Acid Flash", {235, 255, 200, 255}, {120, 220, 50, 200}, 0.1f, 0.45f, 1.5f);
    flash(13, "Frost", {255, 255, 255, 230}, {170, 230, 255, 160}, 0.3f, 0.8f, 1.0f);
    flash(18, "Powers Lost", {255, 255, 255, 60}, {230, 230, 255, 200}, 0.35f, 1.0f, 2.0f);
    auto shot = [&](const char* name, std::shared_ptr<Sprite> picture, int endEffect) {
        GameObject* t = GameObject::CreateTemplate(name);
        Renderer(*t, std::move(picture), 30);
        auto* body = t->AddComponent<RigidBody>();
        body->SetGravityScale(0);
        auto* c = t->AddComponent<CircleCollider>();
        c->SetRadius(0.2f);
        c->SetIsTrigger(true);
        auto* p = t->AddComponent<Projectile>();
        p->speed = 14;
        p->hurtEnemies = true;
        p->scaleProperties = true;
        p->deathTimer = 1.5f;
        // Read at the moment the shot is made. Slots 3 and 7, passed in below, are not filled by
        // this function, so the shots get whatever those hold by then.
        p->endEffect = g.vEffects[static_cast<std::size_t>(endEffect)];
        return p;
    };
    Projectile* fire = shot("Fire Shot", Ball(12, {255, 240, 120, 255}, {250, 110, 30, 255}), 3);
    fire->isFire = true;
    fire->endSounds = {6};
    g.vEffects[1] = &fire->gameObject();
    Projectile* acid = shot("Acid Shot", Ball(12, {220, 255, 170, 255}, {110, 210, 40, 255}), 7);
    acid->isAcid = true;
    acid->playerAcid = true;
    // Replaces the 14 that `shot` sets.
    acid->speed = 12;
    g.vEffects[20] = &acid->gameObject();

    // The ice blast: a short spray ahead of the hero that freezes what it passes through.
    GameObject* ice = GameObject::CreateTemplate("Ice Blast");
    // Built apart from `shot` because its settings differ: it carries Freeze, passes through what
    // it meets and has a wider circle, 0.5 against 0.2. hurtEnemies and endEffect are not set
    // here.
    Renderer(*ice, Ball(24, {240, 255, 255, 230}, {140, 210, 255, 180}), 30);
    auto* body = ice->AddComponent<RigidBody>();
    body->SetGravityScale(0);
    auto* area = ice->AddComponent<CircleCollider>();
    area->SetRadius(0.5f);
    area->SetIsTrigger(true);
    ice->AddComponent<Freeze>();
    auto* spray = ice->AddComponent<Projectile>();
    spray->speed = 9;
    spray->passThrough = true;
    spray->scaleProperties = true;
    spray->deathTimer = 0.35f;
    g.vEffects[2] = ice;
}

} // namespace scenes
