/*
 * Moves a walking crab and handles what it leaves behind: a coconut on an ordinary death, or a
 * separate skull object when a bone crab is smashed. BoneSmash links crab and skull to each other;
 * the skull reads the crab's boneSmashTime to shake, and BoneRecover moves the crab to wherever
 * the skull has got to.
 */
#include "_Scripts/_Enemies/ECocoCrab.h"

#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
constexpr float kShake = 0.07f;
} // namespace

void ECocoCrab::EnemyUpdate() {
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    CheckStuck();
    CheckForLedges(0.4f, 1);
    FixWalkAngle();
    if (SpriteAnimation* anim = sa.get()) anim->Animate("01", 0.15f, -1);
    if (grounded) Walk();
    else AirStep();
}

void ECocoCrab::EnemyDeath() {
    // A crab with a pocket item or in bone mode leaves no coconut.
    if (pocketItem || boneMode) return;
    const GameObject* templ = coconutTemplate.get();
    Game* g = Hub();
    if (!templ || !g) return;
    GameObject* coconut = Instantiate(*templ, transform().position(), Quaternion::identity());
    coconut->transform().SetLocalScale(transform().localScale());
    coconut->SetActive(true);
    g->AddToObjects(coconut);
}

void ECocoCrab::BoneSmash() {
    // The smash starts even if no skull can be made; BoneRecover then finds none and removes the
    // crab.
    SmashBones(kBoneSeconds);
    const GameObject* templ = skullTemplate.get();
    PlayMode* pm = Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    if (!templ || !pr) return;
    if (PlayObject* made = pr->SpawnObject(gameObject(), *templ, 1)) {
        made->transform().SetLocalScale(transform().localScale());
        if (auto* s = made->GetComponent<Skull>()) {
            s->en = this;
            s->po = made;
            skull = s;
        }
    }
}

void ECocoCrab::BoneRecover() {
    Skull* s = skull.get();
    PlayObject* own = po.get();
    if (!s || s->gameObject().destroyed() || (s->po && s->po->despawned)) {
        // Burnt, melted or gone out of play: the crab has nothing to rebuild from.
        if (own) own->ForcedUnRender();
        else Destroy(&gameObject());
        boneSmashTime = 0;
        return;
    }
    // The place is read before the skull is taken out of play, and the body is moved with the
    // transform so that physics agrees.
    const Vector3 at = s->transform().position();
    transform().SetPosition(at);
    if (RigidBody* body = rb.get()) body->SetPosition({at.x, at.y});
    if (PlayObject* sp = s->po.get()) sp->ForcedUnRender();
    skull = nullptr;
    boneSmashTime = 0;
    if (RigidBody* body = rb.get()) {
        body->SetBodyType(boneType);
        body->SetExcludeLayers(0);
    }
}

void Skull::Update() {
    const Enemy* crab = en.get();
    Transform* pic = sprite.get();
    if (!crab || !pic || !(crab->boneSmashTime > 0 && crab->boneSmashTime <= 1)) return;
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    const float sine = pm ? pm->commonSin : 0;
    const Vector3 p = transform().position();
    // Placed from the skull's own position each time, so the offset stays within 0.07 times the
    // sine and does not add up; the play object itself stays still.
    pic->SetPosition({p.x + sine * kShake, p.y, p.z});
}
