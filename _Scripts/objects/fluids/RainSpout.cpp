/*
 * Casts a ray straight down after each frame's updates and fits the falling rain or snow to the
 * distance found. Start prepares the layer filter that LateUpdate needs for the cast, and starts
 * the animations. The measured length then sets the sprite, the collider and the place of the
 * splash.
 */
#include "_Scripts/objects/fluids/RainSpout.h"

#include "_Scripts/play/SpriteAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

ContactFilter RainSpout::Filter() {
    std::uint32_t mask = 0xFFFFFFFFu;
    for (const char* name : {"Dynamic Enemy", "Dynamic", "Water", "UI", "Player"}) {
        const int layer = Layers::NameToLayer(name);
        // A name without a layer gives a negative index, which must not be used as a shift. Layer
        // 4, for example, clears bit 0x10.
        if (layer >= 0) mask &= ~(1u << layer);
    }
    ContactFilter f;
    f.SetLayerMask(mask).SetTriggers(QueryTriggers::Ignore);
    return f;
}

void RainSpout::Start() {
    filter = Filter();
    if (SpriteAnimator* a = rainSA.get()) {
        if (snowMode) a->AddAnimation("Drip", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        else a->AddAnimation("Drip", {0, 1, 2, 3, 4, 5, 6, 7});
        a->PlayAnimation("Drip", snowMode ? 0.05f : 0.03f, -1);
    }
    if (!snowMode)
        if (SpriteAnimator* a = splashSA.get()) {
            a->AddAnimation("Splash", {0, 1, 2, 1});
            a->PlayAnimation("Splash", 0.05f, -1);
        }
}

void RainSpout::LateUpdate() {
    Physics::SetQueriesHitTriggers(false);
    // One slot is enough, since only results[0] is read.
    results.resize(1);
    const Vector3 p = transform().position();
    const int n = Physics::Raycast({p.x, p.y}, {0, -1}, filter, results, kReach);
    GameObject* s = splash.get();
    if (n <= 0) {
        length = kReach;
        if (s) s->SetActive(false);
    } else {
        const RaycastHit& hit = results[0];
        length = hit.distance;
        if (s) {
            s->transform().SetPosition({hit.point.x, hit.point.y, p.z});
            // The splash is turned to the surface normal, so it tilts with a slope.
            s->transform().SetUp({hit.normal.x, hit.normal.y, 0});
            s->SetActive(true);
        }
    }
    // With a length of 6, snow is sized 6 and rain 3, while the sprite is centred 3 below the
    // spout in both cases.
    const float drawn = snowMode ? length : length * 0.5f;
    if (SpriteRenderer* r = rain.get()) {
        r->SetSize({1, drawn});
        r->transform().SetLocalPosition({0, -length * 0.5f, 0});
    }
    if (BoxCollider* c = col.get()) c->SetSize({1, drawn});
}
