/*
 * Fixes its own grid cell at start and compares it each frame with the session's checkPoint, so
 * touching one flag lowers the others without any flag knowing of them.
 */
#include "_Scripts/player/Checkpoint.h"

#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PickupSupport.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Checkpoint::Start() {
    if (!po) po = GetComponent<PlayObject>();
    if (const PlayObject* p = po.get()) {
        pos = {p->xPos, p->yPos};
    } else if (const PlayMode* pm = pickup::Session()) {
        const Vector3 c = pm->GetGridedPos(transform().position());
        pos = {static_cast<int>(c.x), static_cast<int>(c.y)};
    }
    if (!sr) sr = GetComponent<SpriteRenderer>();
}

void Checkpoint::Update() {
    const PlayMode* pm = pickup::Session();
    SpriteRenderer* r = sr.get();
    if (!pm || !r) return;
    const auto& want = pm->checkPoint == pos ? onSprite : offSprite;
    if (want && r->sprite() != want) r->SetSprite(want);
}

void Checkpoint::SetCheckpoint() {
    PlayMode* pm = pickup::Session();
    // Touching the flag that is already active does nothing, so sound 4 marks a change of
    // checkpoint and does not repeat on each pass.
    if (!pm || pm->checkPoint == pos) return;
    pm->checkPoint = pos;
    pm->checkPointMain = pm->main;
    pickup::Sound(4);
}

void Checkpoint::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) SetCheckpoint();
}
