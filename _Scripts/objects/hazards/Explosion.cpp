/*
 * Deals its damage from the first Update and not at creation, so the code that creates it can
 * still set position, scale and `radius`.
 */
#include "_Scripts/objects/hazards/Explosion.h"

#include <algorithm>
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/DamageDealer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace kvx;

void Explosion::Update() {
    if (done) return;
    done = true;
    const Vector3 p = transform().position();
    // The scale is floored at 0.1, so at scale 0 the default 0.6 still gives a radius of 0.06.
    const float r = radius * std::max(transform().localScale().x, 0.1f);
    std::vector<Enemy*> hit;
    bool heroHit = false;
    for (Collider* c : Physics::OverlapCircleAll({p.x, p.y}, r, Physics::AllLayers, QueryTriggers::Ignore)) {
        if (!c) continue;
        if (!heroHit)
            if (auto* hero = c->gameObject().GetComponentInParent<IHeroDamage>(); hero && c->CompareTag("Player")) {
                heroHit = true;
                hero->TakeDamage(p);
                continue;
            }
        Enemy* e = c->gameObject().GetComponentInParent<Enemy>();
        // An enemy with two colliders in range turns up twice in the results; `hit` lets only the
        // first count.
        if (!e || e->dead || std::find(hit.begin(), hit.end(), e) != hit.end()) continue;
        hit.push_back(e);
        e->TakeDamage(1, 0.25f, false);
    }
}
