/*
 * Walks the bomb enemy and, when it dies, puts a lit bomb in its place. The power check comes
 * before the movement, so a step spent powered takes damage and does not walk.
 */
#include "_Scripts/_Enemies/EBombo.h"

#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace kvx;

void EBombo::EnemyStart() { pi = gameObject().GetComponentInChildren<PowerInput>(true); }

void EBombo::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    if (const PowerInput* in = pi.get(); in && in->powered) {
        TakeDamage(1, 0, false);
        return;
    }
    CheckStuck();
    CheckForLedges(0.4f, 1);
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate(direction == 1 ? "6789ab" : "012345", 0.05f, -1);
    if (grounded) Walk();
    else AirStep();
}

void EBombo::EnemyDeath() {
    // Without a template or a game the walker dies and leaves nothing.
    const GameObject* templ = bombTemplate.get();
    Game* g = Hub();
    if (!templ || !g) return;
    GameObject* made = Instantiate(*templ, transform().position(), Quaternion::identity());
    made->transform().SetLocalScale(transform().localScale());
    if (auto* po = made->GetComponent<PlayObject>()) po->spawned = true;
    made->SetActive(true);
    g->AddToObjects(made);
    Bomb* bomb = made->GetComponent<Bomb>();
    if (!bomb) return;
    // 2 grown, 1 normal, 0 shrunk.
    bomb->eRadius = static_cast<int>(transform().localScale().x);
    // The radius above is the scale cut to a whole number, so 0.5 gives 0. The fuse is touched for
    // the red kind alone; otherwise it stays as the template has it.
    bomb->forceAnim = true;
    bomb->lit = true;
    if (red && !magnetDeath) bomb->fuse = 0;
}
