/*
 * Catches a body that touches the spring's trigger, squashes a box under it and throws it off.
 * OnTriggerStay sorts each contact into hero, free body or bodiless part of a carried assembly,
 * and the first two become entries in objects. StartSquash sets the target and timer that Update
 * then works through, pressing the held bodies down until the box arrives and SpringObjects
 * launches them. Update then starts springDelay, and until it has run out no new contact is taken.
 */
#include "_Scripts/objects/mechanisms/Spring.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/Grounder.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Null when there is no game or its player is not a PlayerController, so callers check the result.
PlayerController* Hero() {
    const Game* g = power::Hub();
    return g ? dynamic_cast<PlayerController*>(g->player.get()) : nullptr;
}

// The carrier that the object's assembly rides on: the object its top parent's modifier
// is attached to.
PlayObject* BouncePO(const PlayObject& po) {
    // An object without a top parent, or whose top parent has no PlayModifier, has no carrier and
    // gives null.
    const PlayObject* top = po.topParent.get();
    if (!top) return nullptr;
    const auto* m = dynamic_cast<const PlayModifier*>(top->modif.get());
    return m ? m->attached.get() : nullptr;
}
} // namespace

void Spring::Awake() { rb = GetComponent<RigidBody>(); }

// Either the space key or the hero's own jumpButton flag counts, and the key is read even when
// there is no hero.
bool Spring::JumpHeld() {
    if (Input::GetKey(KeyCode::Space)) return true;
    const PlayerController* hero = Hero();
    return hero && hero->jumpButton;
}

int Spring::GetObjectDirection(const GameObject& obj) const {
    const Vector3 p = obj.transform().position();
    const Vector3 c = transform().position();
    const Vector3 face = c + transform().up() * 0.5f;
    return (p - c).magnitude() > (p - face).magnitude() ? 1 : -1;
}

// A body on the spring's centre has no direction and gets a zero vector instead of a division by
// zero.
Vector2 Spring::GetDirectionVector(const GameObject& obj) const {
    const Vector2 d = Flat(obj.transform().position() - transform().position());
    const float length = d.magnitude();
    return length <= 1e-5f ? Vector2{} : d * (1 / length);
}

bool Spring::Holds(const GameObject& obj) const {
    return std::any_of(objects.begin(), objects.end(), [&](const auto& e) { return e.first.get() == &obj; });
}

void Spring::Release(const GameObject& obj) {
    std::erase_if(objects, [&](const auto& e) { return e.first.get() == &obj; });
}

// Side 1 sends the box down by 0.25 and side -1 up by 0.25, in the spring's local space. At speed
// 5 that takes about 0.05 seconds, well inside the 0.2 second hold.
void Spring::StartSquash(int side) {
    springing = true;
    springTime = kHoldTime;
    fromPos = {};
    toPos = {0, -kSquash * static_cast<float>(side), 0};
    if (Game* g = power::Hub()) g->Sound(kSound);
}

// Refuses while a squash or recovery runs, and when the object has no body to throw.
bool Spring::StartSpringing(GameObject& tempObject, int tempDir) {
    if (springing || springDelay > 0) return false;
    RigidBody* body = tempObject.GetComponent<RigidBody>();
    if (!body) return false;
    const Vector2 up = Flat(transform().up());
    const float a = Dot(body->velocity(), up);
    const RigidBody* own = rb.get();
    const float b = own ? Dot(own->velocity(), up) : 0;
    // A body already leaving its side more than 1 unit per second faster than the spring is not
    // caught, which also keeps a body just thrown from being caught again. Over a resting spring,
    // a body on the face rising at 3 is refused and one rising at 0.5 is held.
    if ((tempDir == 1 && a > b + 1) || (tempDir == -1 && a < b - 1)) return false;
    objects.emplace_back(&tempObject, tempDir);
    StartSquash(tempDir);
    return true;
}

void Spring::StartPlayerBounce(GameObject& playerObject) {
    if (playerDelay > 0) return;
    if (!Holds(playerObject)) {
        StartSpringing(playerObject, GetObjectDirection(playerObject));
        playerSpring = true;
        springJump = true;
    }
    // Measured on the world's axes, not the spring's: a hero below the spring or more beside it
    // than above gets no springTime from the launch.
    const Vector2 d = GetDirectionVector(playerObject);
    if (d.y < 0 || std::fabs(d.x) > std::fabs(d.y)) {
        springJump = false;
    } else if (PlayerController* hero = playerObject.GetComponent<PlayerController>()) {
        hero->springing = true;
    }
}

// The carrier is kicked at once, at posObj's position, and is not put in objects. The squash then
// has nothing to launch and simply runs out its hold time.
void Spring::SpringAt(RigidBody& body, const GameObject& posObj) {
    const Vector2 up = Flat(transform().up());
    const int side = GetObjectDirection(posObj);
    body.AddForceAtPosition(up * (kKick * static_cast<float>(side)), Flat(posObj.transform().position()), ForceMode::Impulse);
    StartSquash(side);
}

void Spring::SpringObjects() {
    if (objects.empty()) return;
    // Replaces what is left of the hold, so the squash ends shortly after the launch instead of
    // running its full time.
    springTime = kLaunchedTime;
    const bool jump = JumpHeld();
    PlayerController* hero = Hero();
    if (playerSpring && !jump && hero) {
        hero->freeFall = 0.25f;
        if (springJump) hero->springTime = 0.2f;
    }
    playerSpring = false;
    playerDelay = kPlayerDelay;
    const Vector2 up = Flat(transform().up());
    const Vector2 right = Flat(transform().right());
    for (const auto& [handle, side] : objects) {
        GameObject* obj = handle.get();
        if (!obj) continue;
        // A hero who holds jump at the moment of launch keeps its own velocity.
        if (jump && hero && obj == &hero->gameObject()) continue;
        RigidBody* body = obj->GetComponent<RigidBody>();
        if (!body) continue;
        // Only the speed along the spring's up direction is replaced; the sideways part is kept.
        // On an upright spring a body moving at (3, -4) leaves at (3, 10) from the face, or (3,
        // -10) from the back.
        const float s = Dot(body->velocity(), right);
        body->SetVelocity(up * (kLaunchSpeed * static_cast<float>(side)) + right * s);
    }
    objects.clear();
}

// Moves the box one frame towards the given scale and position. The sprite copies the result as
// its size, not its scale.
void Spring::MoveBox(Vector3 scale, Vector3 position, float dt) {
    GameObject* box = springBox.get();
    if (!box) return;
    Transform& t = box->transform();
    t.SetLocalScale(Vector3::MoveTowards(t.localScale(), scale, kScaleSpeed * dt));
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), position, kMoveSpeed * dt));
    if (SpriteRenderer* sr = sprite.get()) {
        sr->SetSize({t.localScale().x, t.localScale().y});
        sr->transform().SetLocalPosition(t.localPosition());
    }
}

void Spring::Update() {
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    // Returning here also stops playerDelay during recovery, so the two waits add up for the hero.
    if (springDelay > 0) {
        springDelay -= dt;
        MoveBox({1, 1, 1}, fromPos, dt);
        return;
    }
    if (playerDelay > 0) playerDelay -= dt;
    if (!springing) return;
    // Jump during the squash drops the hero from the held bodies before the launch, while the box
    // carries on with its movement.
    if (playerSpring && JumpHeld()) {
        playerSpring = false;
        playerDelay = kPlayerDelay;
        if (PlayerController* hero = Hero()) Release(hero->gameObject());
    }
    if (springTime <= 0) return;
    springTime -= dt;
    const Vector2 up = Flat(transform().up());
    for (const auto& [handle, side] : objects) {
        GameObject* obj = handle.get();
        if (!obj) {
            remove.push_back(handle);
            continue;
        }
        // kPress is negative, so the force pushes a body on the face down onto it and one on the
        // back up against it.
        if (RigidBody* body = obj->GetComponent<RigidBody>()) body->AddForce(up * (static_cast<float>(side) * kPress));
    }
    // Dead handles go only after the loop, since erasing inside it would invalidate its iterators.
    std::erase_if(objects, [](const auto& e) { return !e.first.get(); });
    remove.clear();
    MoveBox({1, 0.5f, 1}, toPos, dt);
    if (const GameObject* box = springBox.get(); box && (box->transform().localPosition() - toPos).sqrMagnitude() < 1e-10f)
        SpringObjects();
    // SpringObjects has just raised springTime if it launched something, so the squash outlasts
    // the launch frame.
    if (springTime <= 0) {
        springing = false;
        springTime = 0;
        springDelay = kRecovery;
    }
}

// Runs for every physics step of contact, so each path needs its own guard against repeats: Holds,
// playerDelay or selfSpringDelay.
void Spring::OnTriggerStay(Collider& other) {
    if (GameVar::paused || other.isTrigger() || springDelay > 0) return;
    GameObject& obj = other.gameObject();
    const Vector2 d = GetDirectionVector(obj);
    // Something mainly below the spring in world terms is ignored unless the spring is solid.
    if (d.y < 0 && std::fabs(d.x) < std::fabs(d.y) && !solid) return;
    Transform* parent = obj.transform().parent();
    if (obj.GetComponent<Grounder>() && parent && parent->gameObject().GetComponent<PlayerController>()) {
        StartPlayerBounce(parent->gameObject());
        return;
    }
    GameObject* target = &obj;
    // A collider on a child of another spring stands for that whole spring.
    if (parent && parent->gameObject().GetComponent<Spring>()) target = &parent->gameObject();
    PlayObject* po = target->GetComponent<PlayObject>();
    if (!po) return;
    RigidBody* body = target->GetComponent<RigidBody>();
    if (!body) {
        PlayObject* carrier = BouncePO(*po);
        if (!carrier || carrier->selfSpringDelay > 0) return;
        RigidBody* cb = carrier->GetComponent<RigidBody>();
        if (!cb) return;
        // Set on the carrier, not here, so other springs touching the same assembly also hold
        // back.
        carrier->selfSpringDelay = kSelfSpringDelay;
        SpringAt(*cb, carrier->gameObject());
        return;
    }
    if (body->bodyType() != RigidBodyType::Dynamic || po->semiSolid || po->minecart || Holds(*target)) return;
    StartSpringing(*target, GetObjectDirection(*target));
}

// The hero, found through its Grounder, and another spring, found through its child, are released
// at once, even in mid-squash.
void Spring::OnTriggerExit(Collider& other) {
    if (other.isTrigger()) return;
    GameObject& obj = other.gameObject();
    Transform* parent = obj.transform().parent();
    if (obj.GetComponent<Grounder>()) {
        if (parent) {
            Release(parent->gameObject());
            if (auto* hero = parent->gameObject().GetComponent<PlayerController>()) hero->springing = false;
        }
        return;
    }
    if (parent && Holds(parent->gameObject()) && parent->gameObject().GetComponent<Spring>()) {
        Release(parent->gameObject());
        return;
    }
    // Other bodies that lose contact during the squash stay held and are still thrown.
    if (springing) return;
    Release(obj);
}
