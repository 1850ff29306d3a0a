/*
 * Keeps a flood's surface in view and applies the fluid's effects to whatever touches it. Update
 * moves and animates flood bodies, easing them toward TargetHeight, while tile map bodies skip it
 * and use only the trigger callbacks. The stay callback sets the swimming and poison flags and the
 * exit callback takes them back, so the two must agree on which types touch poison. FixedUpdate
 * adds a search of its own for acid floods.
 */
#include "_Scripts/objects/fluids/Water.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fluids/FluidMaps.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "scenes/GameLayers.h"

using namespace kvx;

void Water::Start() {
    if (isTilemap) return;
    maxOffset = 2.5f;
    frames = 0;
    if (GameObject* w = waterWaves.get()) sa = w->GetComponent<SpriteAnimation>();
    if (GameObject* b = waterBody.get()) sa2 = b->GetComponent<SpriteAnimation>();
    if (!collider) collider = gameObject().GetComponent<Collider>();
}

float Water::CameraX() const {
    const Camera* cam = camera.get();
    return cam ? cam->transform().position().x : 0.0f;
}

// With the grid at y 0, level 3 gives a surface at 3.5. Level 20 gives 20.5, which a camera at y 0
// caps to 12. Without a camera there is no cap.
float Water::TargetHeight() const {
    const float originY = grid ? grid->position().y : 0.0f;
    const Camera* cam = camera.get();
    const float surface = originY + static_cast<float>(waterLevel) + 0.5f;
    return cam ? std::min(surface, cam->transform().position().y + kViewReach) : surface;
}

// Taking the camera's present x as the last one keeps the next Update from counting an earlier
// camera jump as scrolling.
void Water::ResetWater() {
    xOffset = 0;
    lastCameraX = CameraX();
}

void Water::MoveWater() {
    const Vector3 p = transform().position();
    transform().SetPosition({p.x, TargetHeight(), 0});
}

// Acid, poison and quicksand animate the body as well as the waves; lava and water animate the
// waves alone.
void Water::Animate() {
    auto play = [](SpriteAnimation* a, const char* frames, float duration) {
        if (a) a->Animate(frames, duration, -1);
    };
    if (type == "Lava") {
        play(sa.get(), "01234321", 0.15f);
    } else if (type == "Water") {
        play(sa.get(), "01234321", 0.1f);
    } else if (type == "Acid" || type == "Poison") {
        play(sa.get(), "012345", 0.1f);
        play(sa2.get(), "012345", 0.1f);
    } else if (type == "Quicksand") {
        play(sa.get(), "01234567", 0.1f);
        play(sa2.get(), "01234567", 0.1f);
    }
}

void Water::Update() {
    if (isTilemap) return;
    Collider* c = collider.get();
    if (GameVar::paused) {
        if (c) c->SetEnabled(false);
        return;
    }
    if (c) c->SetEnabled(true);
    Animate();
    // The first two unpaused updates animate but leave the position alone.
    if (frames < kStillFrames) {
        ++frames;
        return;
    }
    const float camX = CameraX();
    // The offset shrinks by what the camera advances, so camX + xOffset stays fixed in the world
    // between wraps. An offset of 0.3 with the camera moving 0.5 right becomes -0.2 and wraps to
    // 2.3, shifting the body by exactly maxOffset.
    xOffset += lastCameraX - camX;
    if (xOffset < 0) xOffset += maxOffset;
    else if (xOffset > maxOffset) xOffset -= maxOffset;
    Vector3 p = transform().position();
    p = {camX + xOffset - 1, p.y, 0};
    const float target = TargetHeight();
    const float step = kSpeed * Time::deltaTime();
    // Snapping within one step keeps the surface from swinging around the target. At 0.02 s a
    // frame the step is 0.2 units.
    if (std::fabs(target - p.y) <= step) p.y = target;
    else p.y += target > p.y ? step : -step;
    transform().SetPosition(p);
    lastCameraX = camX;
}

// Only the four corner points are tested, not pos itself. A missing map or an empty tile list
// counts as no poison.
bool Water::CheckForPoison(Vector3 pos) const {
    const Tilemap* map = fluids::FluidMap(0);
    if (!map || poisonTiles.empty()) return false;
    for (Vector2 d : {Vector2{-kPoisonReach, kPoisonReach}, Vector2{kPoisonReach, kPoisonReach},
                      Vector2{-kPoisonReach, -kPoisonReach}, Vector2{kPoisonReach, -kPoisonReach}})
        if (fluids::TileIn(*map, {pos.x + d.x, pos.y + d.y, 0}, poisonTiles)) return true;
    return false;
}

void Water::FixedUpdate() {
    // A static trigger hears no kinematic body, so an enemy held kinematic (riding, stunned,
    // rooted) is looked for: acid melts every enemy in it, whatever moves it.
    if (isTilemap || type != "Acid" || GameVar::paused || !gameObject().activeInHierarchy()) return;
    const Collider* area = collider.get();
    if (!area || !area->enabled()) return;
    static const ContactFilter kBodies = ContactFilter{}
                                             .SetLayerMask(~((1u << GameLayers::Map) | (1u << GameLayers::Water)))
                                             .SetTriggers(QueryTriggers::Ignore);
    const int n = Physics::OverlapCollider(*area, kBodies, hits_);
    for (int i = 0; i < n; ++i) {
        RigidBody* body = hits_[static_cast<std::size_t>(i)]->attachedRigidbody();
        // Only kinematic enemies are handled here; other bodies are left to OnTriggerStay.
        if (body && body->isKinematic() && body->gameObject().GetComponent<Enemy>())
            fluids::MeltIfBody(body->gameObject());
    }
}

void Water::OnTriggerStay(Collider& other) {
    if (GameVar::paused || other.isTrigger()) return;
    GameObject& o = other.gameObject();
    if (auto* hero = o.GetComponent<PlayerController>()) {
        hero->underWater = true;
        // The fluid kills only once cookieTime has run out, but underWater is set regardless.
        if ((type == "Lava" || type == "Acid") && hero->cookieTime <= 0) {
            if (type == "Acid") {
                hero->acidDeath = true;
            } else if (const Tilemap* hot = fluids::FluidMap(1)) {
                // Lava over acid tiles kills as acid does.
                const Vector3 p = hero->transform().position();
                // Half the hero's x scale serves for both axes: a scale of 0.8 tests points 0.4
                // out from the centre, plus the centre itself. One acid tile among the five is
                // enough.
                const float h = hero->transform().localScale().x * 0.5f;
                const Game* g = GameVar::g.get();
                if (g)
                    for (Vector2 d : {Vector2{h, h}, Vector2{-h, h}, Vector2{h, -h}, Vector2{-h, -h}, Vector2{0, 0}})
                        if (fluids::TileIn(*hot, {p.x + d.x, p.y + d.y, 0}, g->acidTiles)) {
                            hero->acidDeath = true;
                            break;
                        }
            }
            hero->Die();
        }
        if (type == "Poison") hero->poisoned = true;
        // Assigned rather than only set, so the hero is cured on leaving the poison tiles while
        // still inside the same water body. In a "Poison" body the flag holds until the exit.
        if (type == "Water" && isTilemap) hero->poisoned = CheckForPoison(hero->transform().position());
    }
    if (type == "Acid") fluids::MeltIfBody(o);
    if (auto* enemy = o.GetComponent<Enemy>()) {
        enemy->underWater = true;
        if (type == "Poison") enemy->poisoned = true;
        if (type == "Water" && isTilemap) enemy->poisoned = CheckForPoison(enemy->transform().position());
    }
}

// Has no pause check, unlike the stay callback, so a contact that ends during a pause still clears
// its flags.
void Water::OnTriggerExit(Collider& other) {
    if (other.isTrigger()) return;
    GameObject& o = other.gameObject();
    // Mirrors the cases in which OnTriggerStay writes poisoned; leaving lava or acid must not cure
    // poison caught elsewhere.
    const bool clearsPoison = type == "Poison" || (type == "Water" && isTilemap);
    if (auto* hero = o.GetComponent<PlayerController>()) {
        hero->underWater = false;
        if (clearsPoison) hero->poisoned = false;
    } else if (auto* enemy = o.GetComponent<Enemy>()) {
        enemy->underWater = false;
        if (clearsPoison) enemy->poisoned = false;
    }
}
