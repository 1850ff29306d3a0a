/*
 * Credits the session with a key or life on the hero's touch, then takes the object out of play
 * and, if it was placed with the level, out of the level data.
 */
#include "_Scripts/player/Key.h"

#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PickupSupport.h"
#include "engine/core/Collision.h"

using namespace kvx;

void Key::Start() {
    transform().SetRotation(Quaternion::identity());
    if (!po) po = GetComponent<PlayObject>();
}

void Key::Update() {
    // The key can be taken only after two unpaused updates.
    if (!GameVar::paused && startDelay > 0) --startDelay;
}

void Key::CollectKey() {
    if (startDelay > 0 || collected) return;
    pickup::Sound(20);
    PlayMode* pm = pickup::Session();
    if (pm) {
        if (type == "Silver") ++pm->silverKeys;
        else if (type == "Gold") ++pm->goldKeys;
        else if (type == "World") pm->gotWorldKey = true;
        else if (type == "Life") pm->AddLife();
    }
    collected = true;
    pickup::CollidersOff(gameObject());
    if (pm) pm->UpdateText();
    PlayObject* p = po.get();
    if (!p) {
        Destroy(&gameObject());
        return;
    }
    // Cell and origin are read before the object leaves play, because the steps after that still
    // need them.
    const int x = p->xPos, y = p->yPos;
    const bool placed = !p->spawned;
    // Out of play first: the runtime still reads its placement while it leaves.
    p->ForcedUnRender();
    // A spawned key does not own the cell it reports, so clearing it could remove something else.
    if (placed && pm && pm->levelData && LevelData::OnGrid(x, y)) {
        pickup::ClearFront(x, y);
        pm->levelData->SetPlacement(x, y, nullptr);
    }
}

void Key::CollisionEvent(const Collision& collision) {
    if (GameVar::paused || !collision.collider) return;
    const GameObject& o = collision.collider->gameObject();
    const Transform* parent = o.transform().parent();
    if (o.GetComponent<PlayerController>() || (parent && parent->gameObject().GetComponent<PlayerController>()))
        CollectKey();
}
