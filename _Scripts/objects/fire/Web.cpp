/*
 * Grows a web toward its target scale and burns it when its fire input is flaming. Light creates
 * the fire and keeps a handle to it, and Update removes the web once that handle is empty.
 */
#include "_Scripts/objects/fire/Web.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fire/Fire.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace kvx;

void Web::Update() {
    if (const FireInput* f = fi.get(); f && f->flaming && !flaming) Light();
    if (scaleIn) {
        const Vector3 s = transform().localScale();
        const Vector3 d = targetScale - s;
        // Stopping just short of the target keeps the division below away from a zero distance.
        // Growing from zero to (1, 1, 1) covers about 1.73 units, so it takes about 0.43 s.
        if (d.sqrMagnitude() >= 1e-10f) {
            const float step = kGrowSpeed * Time::deltaTime();
            const float dist = d.magnitude();
            transform().SetLocalScale(dist <= step ? targetScale : s + d * (step / dist));
        }
    }
    // If Light could make no fire, newFire is empty from the start and the web goes in the same
    // frame.
    if (flaming && !newFire)
        if (PlayObject* p = po.get(); p && !p->despawned) p->ForcedUnRender();
}

void Web::Light() {
    flaming = true;
    Game* g = GameVar::g.get();
    if (g) g->Sound(Fire::kIgniteSound);
    PlayMode* pm = g ? g->playMode.get() : nullptr;
    PlayObject* p = po.get();
    if (pm)
        if (const GameObject* templ = pm->fireObject.get()) {
            GameObject* o = Instantiate(*templ, transform().position(), Quaternion::identity());
            o->SetActive(true);
            if (auto* f = o->GetComponent<Fire>()) {
                if (p) f->firePos = {p->xPos, p->yPos};
                f->strength = 1;
                f->duration = kBurnTime;
            }
            if (g) g->AddToObjects(o);
            newFire = o;
        }
    // A placed web is used up for good.
    if (p && !p->spawned && pm && pm->levelData && PlayMode::InGridBounds(p->xPos, p->yPos)) {
        // Both references are cleared, the object's own and the level's, so neither still names
        // the used-up web.
        p->placement = nullptr;
        pm->levelData->SetPlacement(p->xPos, p->yPos, nullptr);
    }
}
