/*
 * Moves an enemy that alternates between roaming, when its touch hurts, and hiding as another
 * object. EnemyStart builds the disguise from the item placed inside the ghost's own cell; once
 * the start wait is over, the moving flag picks UpdateMove or UpdateHide in each step. Hide puts
 * the disguise into play where the ghost is, and StartMove takes it out again. Roaming follows the
 * hero, keeps to an arrow's velocity or heads for a random free spot, with following tested first.
 * Without a disguise, ghostBlock takes its place.
 */
#include "_Scripts/_Enemies/EGhost.h"

#include <array>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/mechanisms/TiltPlatform.h"
#include "_Scripts/objects/power/ButtonTop.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Compared with squared lengths, so this means a distance of 1e-5 units; kTurned works the same
// way, while kTooClose is a plain length.
constexpr float kArrived = 1e-10f;
constexpr float kTooClose = 1e-5f;
constexpr float kTurned = 1e-10f;

// Puts an object at `at`, upright and at rest.
void PlaceStill(GameObject& o, Vector3 at) {
    o.transform().SetPosition(at);
    o.transform().SetRotation(Quaternion::identity());
    // The body is given the same pose as the transform and loses its old motion, so a disguise
    // doesn't carry on with the speed it had when last put away.
    if (auto* body = o.GetComponent<RigidBody>()) {
        body->SetPosition({at.x, at.y});
        body->SetRotation(0);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
}
} // namespace

void EGhost::EnemyStart() {
    direction = -1;
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    // A move for which no free spot has been found yet still has a place to head for.
    targetPos = transform().position();
    MakeDisguise();
    // Out, as its template shows it, until its start wait is over.
    if (GameObject* block = ghostBlock.get()) block->SetActive(false);
}

void EGhost::MakeDisguise() {
    PlayObject* p = po.get();
    PlayMode* pm = Session();
    if (!p || !pm || !pm->levelData) return;
    const Placement* inner = pm->levelData->Inner(p->xPos, p->yPos);
    const Item* it = inner ? inner->GetItem() : nullptr;
    PlayRenderer* pr = pm->pr.get();
    const GameObject* templ = it && !it->playObject.empty() && pr && pr->templates ? pr->templates->PlayTemplate(it->number) : nullptr;
    // With no inner item or no template for it, hasObject isn't set here and the ghost hides
    // behind ghostBlock instead.
    if (!templ) return;
    GameObject* copy = Instantiate(*templ, transform().position(), Quaternion::identity());
    if (const Enemy* e = copy->GetComponent<Enemy>(); e && e->IsChomper())
        if (auto* body = copy->GetComponent<RigidBody>()) {
            // A chomper used as a disguise is made to fall like a loose object.
            body->SetBodyType(RigidBodyType::Dynamic);
            body->SetGravityScale(1);
        }
    if (auto* cpo = copy->GetComponent<PlayObject>()) {
        cpo->spawnHost = this;
        cpo->spawned = true;
        cpo->xPos = p->xPos;
        cpo->yPos = p->yPos;
        // It leaves play with its ghost, never on its own.
        cpo->loadAttach = true;
    }
    if (Game* g = Hub()) g->AddToObjects(copy);
    // The copy waits out of play until the first Hide.
    copy->SetActive(false);
    swapObject = copy;
    objects.emplace_back(copy);
    hasObject = true;
    swapTilt = copy->GetComponent<TiltPlatform>();
    // The reset interface is kept as a Component, and Hide casts it back before calling it.
    if (auto* reset = copy->GetComponent<IReset>()) swapReset = dynamic_cast<Component*>(reset);
}

void EGhost::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    const float dt = Time::fixedDeltaTime();
    // hasObject remembers that a disguise was made, so an empty handle means it is gone, and its
    // loss hurts the ghost. That may kill it, hence the test for dead right after.
    if (hasObject && !swapObject.get()) TakeDamage(1, 1, 0, false);
    if (dead) return;
    if (SpriteAnimation* anim = sa.get()) anim->Animate("0123", 0.05f, -1);
    if (delay > 0) {
        delay -= dt;
        const PlayObject* p = po.get();
        // A push from moveVelocity during the start wait cuts the wait short and commits the ghost
        // to arrow movement instead of a random target.
        if (p && p->moveVelocity.sqrMagnitude() >= kArrived) {
            delay = 0;
            arrowMode = true;
            moving = true;
            lastMove = p->moveVelocity;
        } else if (delay <= 0) {
            StartRandomMove();
        }
        return;
    }
    if (moving) UpdateMove();
    else UpdateHide();
}

void EGhost::MoveTo(Vector3 position) {
    transform().SetPosition(position);
    if (RigidBody* body = rb.get()) body->SetPosition({position.x, position.y});
}

void EGhost::UpdateMove() {
    if (follow) {
        UpdateMoveFollow();
        return;
    }
    if (arrowMode) {
        UpdateArrow();
        return;
    }
    const Vector3 at = transform().position();
    // MoveTowards doesn't overshoot, so the last step lands on the target and the tiny arrival
    // distance is enough.
    MoveTo(Vector3::MoveTowards(at, targetPos, walkSpeed * Time::fixedDeltaTime()));
    if ((transform().position() - targetPos).sqrMagnitude() < kArrived) Hide();
}

bool EGhost::HeroFacesMe() const {
    const PlayerController* hero = Hero();
    if (!hero) return false;
    const float hx = hero->transform().position().x, x = transform().position().x;
    // A hero at x 2 with direction 1 faces a ghost at x 5; at equal x neither case holds and the
    // ghost isn't seen.
    return (hero->direction == 1 && hx < x) || (hero->direction == -1 && hx > x);
}

void EGhost::UpdateMoveFollow() {
    if (HeroFacesMe()) {
        Hide();
        return;
    }
    const PlayerController* hero = Hero();
    if (!hero) return;
    const Vector3 at = transform().position();
    Vector3 to = hero->transform().position() - at;
    // The chase stays in the ghost's own depth.
    to.z = 0;
    const float d = to.magnitude();
    // Stops before the division below, which has no direction to work with at zero distance.
    if (d < kTooClose) return;
    // Dividing by the distance keeps the speed even: 4 units away, at speed 2 and a 0.02 s step,
    // the ghost moves 0.04.
    MoveTo(at + to * (walkSpeed * Time::fixedDeltaTime() / d));
}

void EGhost::UpdateArrow() {
    MoveTo(transform().position() + lastMove * (walkSpeed * Time::fixedDeltaTime()));
    const PlayObject* p = po.get();
    // A change in the pushing velocity, to zero included, makes the ghost hide; the new value is
    // stored first and steers its next outing.
    if (p && (p->moveVelocity - lastMove).sqrMagnitude() >= kTurned) {
        lastMove = p->moveVelocity;
        Hide();
    }
}

void EGhost::UpdateHide() {
    // Each step in which the hero looks this way refills the timer, so a following ghost comes out
    // only after he has looked away for the whole time.
    if (follow && HeroFacesMe()) hideTime = kFollowHideSeconds;
    hideTime -= Time::fixedDeltaTime();
    // The disguise may be pushed or fall, and the ghost stays with it so as to come out where it
    // ended up.
    if (GameObject* disguise = swapObject.get()) MoveTo(disguise->transform().position());
    if (hideTime <= 0) StartMove();
}

void EGhost::Hide() {
    GameObject* disguise = swapObject.get();
    if (!disguise) {
        if (GameObject* block = ghostBlock.get()) block->SetActive(true);
    } else {
        const Vector3 at = transform().position();
        PlaceStill(*disguise, at);
        disguise->SetActive(true);
        // The plank is an object of its own, so it has to be moved and switched on besides the
        // platform.
        if (TiltPlatform* tilt = swapTilt.get())
            if (GameObject* plank = tilt->innerTilt.get()) {
                PlaceStill(*plank, at);
                plank->SetActive(true);
                // A hinge anchors where its bodies are when it is made: made again, it holds
                // the plank here rather than where the platform hung before.
                if (HingeJoint* hinge = tilt->joint.get()) {
                    hinge->SetEnabled(false);
                    hinge->SetEnabled(true);
                }
            }
        // Reset comes last, when the disguise is in place and active.
        if (auto* reset = dynamic_cast<IReset*>(swapReset.get())) reset->Reset();
    }
    if (!(po.get() && po->invisible) && !invisible) SetShown(kHidden, kHidden);
    moving = false;
    hideTime = follow ? kFollowHideSeconds : kHideSeconds;
}

void EGhost::StartMove() {
    if (GameObject* disguise = swapObject.get()) {
        disguise->SetActive(false);
        if (const TiltPlatform* tilt = swapTilt.get())
            if (GameObject* plank = tilt->innerTilt.get()) plank->SetActive(false);
    } else if (GameObject* block = ghostBlock.get()) block->SetActive(false);
    // A ghost marked invisible, on itself or on its play object, keeps its colours; Hide makes the
    // same test.
    if (!(po.get() && po->invisible) && !invisible) SetShown(kShown, kShownSecond);
    moving = true;
    // The other two modes steer themselves in each step and need no target.
    if (!arrowMode && !follow) StartRandomMove();
}

// If every try fails, targetPos keeps its old value. Called from StartMove, where moving is
// already set, the ghost then heads for that old spot and hides again there.
void EGhost::StartRandomMove() {
    const Vector3 at = transform().position();
    for (int i = 0; i < kMoveTries; ++i) {
        const int dx = Random::Range(0, 11), dy = Random::Range(0, 7);
        // Offsets are whole units centred on the ghost: draws of 7 and 1 give 2 to the right and 2
        // down.
        const Vector3 candidate{at.x + static_cast<float>(dx - 5), at.y + static_cast<float>(dy - 3), at.z};
        if (!CheckCircle({candidate.x, candidate.y})) continue;
        targetPos = candidate;
        moving = true;
        return;
    }
}

bool EGhost::CheckCircle(Vector2 position) {
    std::array<Collider*, 1> found{};
    const int n = Physics::OverlapCircle(position, kFreeRadius, GameVar::uiFilter, found);
    const Collider* c = n > 0 ? found[0] : nullptr;
    // Triggers and button tops don't block a spot. Only the end point is tested, not the way to
    // it.
    return !c || c->isTrigger() || c->gameObject().GetComponent<ButtonTop>();
}

void EGhost::SetShown(Color main, Color second) {
    if (SpriteRenderer* r = sr.get()) r->SetColor(main);
    if (SpriteRenderer* r = ssr.get()) r->SetColor(second);
}

void EGhost::TouchTrigger(Collider& other) {
    // While hidden the ghost does no harm by touch, so its disguise can be approached like the
    // real object.
    if (!moving || dead || other.isTrigger()) return;
    PlayerController* hero = nullptr;
    if (other.CompareTag("Player")) hero = other.gameObject().GetComponentInParent<PlayerController>();
    else if (other.CompareTag("Grounder"))
        if (const Transform* parent = other.transform().parent()) hero = parent->gameObject().GetComponentInParent<PlayerController>();
    if (hero) DamagePlayer(*hero);
}

void EGhost::EnemyDeath() {
    GameObject* disguise = swapObject.get();
    if (!disguise) return;
    // The handle is emptied before the disguise is removed, so a call that comes back to the ghost
    // meanwhile finds none.
    swapObject = nullptr;
    if (auto* dpo = disguise->GetComponent<PlayObject>()) dpo->ForcedUnRender();
}
