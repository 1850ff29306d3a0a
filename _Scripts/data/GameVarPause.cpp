// Pausing the game with the freezing of every body (GameVar).
#include "_Scripts/data/GameVar.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

kvx::Handle<PauseHub> GameVar::pauseHub;

namespace {

// The common part of both kinds of pause. It freezes no body itself: PauseObject does that for one
// object at a time and fills the table emptied here.
void Freeze(PauseHub& hub) {
    if (kvx::AudioSource* music = hub.PauseMusic()) music->Pause();
    kvx::Time::SetTimeScale(0);
    // PauseObject skips an object that has a live record, so one left from an earlier pause would
    // keep its old velocity.
    hub.pausedObjects.clear();
    GameVar::paused = true;
}

} // namespace

void GameVar::Pause() {
    PauseHub* hub = pauseHub.get();
    if (!hub) return;
    kvx::GameObject* player = hub->PausePlayer();
    if (!player || !player->activeInHierarchy()) return;
    Freeze(*hub);
}

void GameVar::PauseForAd() {
    if (PauseHub* hub = pauseHub.get()) Freeze(*hub);
}

void GameVar::PauseObject(kvx::GameObject& object) {
    PauseHub* hub = pauseHub.get();
    if (!hub) return;
    auto it = hub->pausedObjects.find(&object);
    // A live entry means the object was recorded in this pause; a dead one belonged to a
    // destroyed object whose address this one now has.
    if (it != hub->pausedObjects.end() && it->second.object.get() == &object) return;
    kvx::RigidBody* body = object.GetComponent<kvx::RigidBody>();
    // Stands unless a body is found; UnPause skips such a record.
    PauseData data = PauseData(PauseData::kNoBody.x, PauseData::kNoBody.y, PauseData::kNoBody.z,
                               kvx::RigidBodyConstraints::None);
    if (body) {
        // Read everything before the body is stopped: velocity (3, -2) with spin 90 is recorded as
        // (3, -2, 90).
        const kvx::Vector2 v = body->velocity();
        data = PauseData(v.x, v.y, body->angularVelocity(), body->constraints());
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetConstraints(kvx::RigidBodyConstraints::FreezeAll);
        body->Sleep();
    }
    // Assigning also replaces a dead record under a reused address, which a plain insert would
    // keep.
    hub->pausedObjects.insert_or_assign(&object, PauseHub::PausedObject{kvx::Handle<kvx::GameObject>(&object), data});
}

void GameVar::UnPause() {
    PauseHub* hub = pauseHub.get();
    if (hub) {
        for (auto& [key, entry] : hub->pausedObjects) {
            // Go through the handle, as the key may point to a destroyed object.
            kvx::GameObject* object = entry.object.get();
            if (!object || entry.data.IsNoBody()) continue;
            kvx::RigidBody* body = object->GetComponent<kvx::RigidBody>();
            if (!body) continue;
            body->WakeUp();
            // Constraints first: freeing an axis must not undo the restored velocity.
            body->SetConstraints(entry.data.constraints);
            body->SetVelocity({entry.data.velocity.x, entry.data.velocity.y});
            body->SetAngularVelocity(entry.data.velocity.z);
        }
        if (kvx::AudioSource* music = hub->PauseMusic()) music->UnPause();
        hub->pausedObjects.clear();
    }
    // Done even without a hub: the time scale is global, so time would otherwise stay stopped
    // after the hub's scene is gone.
    kvx::Time::SetTimeScale(1);
    paused = false;
}
