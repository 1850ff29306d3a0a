/*
 * Carries an inner placement as a picture and spawns the real object when popped. Start settles
 * which placement is inside and finds its colour and template; SetItem turns the template into the
 * picture. Update handles the turning and the look until Touch, fed by collisions and ground
 * sensors, leads to Pop, which retires the bubble's placement, spawns the object and takes the
 * bubble out of play.
 */
#include "_Scripts/objects/carriers/Bubble.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/carriers/CarrierSupport.h"
#include "_Scripts/objects/carriers/HeroBounce.h"
#include "_Scripts/objects/hazards/KeptPlacements.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/Grounder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Bubble::Start() {
    po = GetComponent<PlayObject>();
    const PlayObject* self = po.get();
    innerPlacement = self ? self->inner : nullptr;
    PlayMode* pm = carriers::Session();
    // A replacement rule must be applied first, since the colour and the template below are both
    // read from the resulting placement.
    if (pm && pm->replaceBlocks && innerPlacement)
        if (const Placement* rule = pm->GetReplacement(innerPlacement->type, 0, 0)) innerPlacement = rule;
    if (!innerPlacement) return;
    // A colour number outside the palette leaves the tint as it is, white by default.
    if (Game* g = carriers::Hub(); g && innerPlacement->color >= 0 && innerPlacement->color < static_cast<int>(g->tileColors.size()))
        color = g->tileColors[static_cast<std::size_t>(innerPlacement->color)];
    const PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    const GameObject* templ = pr && pr->templates ? pr->templates->PlayTemplate(innerPlacement->type) : nullptr;
    if (!templ) return;
    innerTemplate = const_cast<GameObject*>(templ);
    // Comes after the tint is settled, because SetItem reads it for the picture.
    SetItem(templ);
}

// Replaces what the bubble holds by the given template. One without a spawnable PlayObject is
// refused and leaves the bubble unchanged; one without a sprite is still stored for Pop, but the
// picture stays as it was.
void Bubble::SetItem(const GameObject* newItem) {
    const PlayObject* itemPo = newItem ? newItem->GetComponent<PlayObject>() : nullptr;
    if (!itemPo || !itemPo->spawnable) return;
    innerTemplate = const_cast<GameObject*>(newItem);
    const SpriteRenderer* source = newItem->GetComponent<SpriteRenderer>();
    // The template's own sprite goes first; failing that, the first child with one is used,
    // inactive children included.
    if (!source || !source->sprite())
        for (const SpriteRenderer* r : newItem->GetComponentsInChildren<SpriteRenderer>(true))
            if (r != source && r->sprite()) {
                source = r;
                break;
            }
    if (!source || !source->sprite()) return;
    SpriteRenderer* picture = item.get();
    if (!picture) return;
    picture->SetSprite(source->sprite());
    // Only items in the standard colour take the placement's tint; for others the picture keeps
    // its present colour.
    if (itemPo->standardColor) picture->SetColor(color);
    picture->SetEnabled(true);
}

void Bubble::Update() {
    if (popped) return;
    const float dt = Time::deltaTime();
    if (popDelay > 0) popDelay -= dt;
    carriers::Unsquash(transform(), defaultSize.x, dt);
    const PlayObject* self = po.get();
    // A parent means the bubble was caught, and it turns its top away from that object unless a
    // pointer is set on its PlayObject.
    if (const Transform* parent = transform().parent(); parent && !(self && self->pointer.get())) {
        const Vector3 from = parent->position(), to = transform().position();
        const Vector2 up(to.x - from.x, to.y - from.y);
        if (up.sqrMagnitude() >= 1e-10f) {
            // The angle runs counter-clockwise from straight up: an offset of (0, 1) gives 0
            // degrees, (1, 0) gives -90. Nearly equal positions have no direction, so the test
            // above keeps the old rotation for them.
            const float degrees = std::atan2(-up.x, up.y) * 180.0f / 3.14159265f;
            transform().SetRotation(Quaternion::Euler(0, 0, degrees));
        }
        if (SpriteRenderer* f = frontSr.get(); f && boilSpriteFront) f->SetSprite(boilSpriteFront);
        if (SpriteRenderer* b = backSr.get(); b && boilSpriteBack) b->SetSprite(boilSpriteBack);
    }
    // Done after the turn above, so the picture stays upright whichever way the bubble leans.
    if (SpriteRenderer* picture = item.get()) picture->transform().SetRotation(Quaternion::identity());
}

void Bubble::Touch(GameObject& other, const Transform& otherTransform) {
    if (popped) return;
    if (carriers::HeroBounce(gameObject(), other) == carriers::BounceResult::ShrunkBounce) return;
    if (otherTransform.localScale().x >= kPopScale) Pop();
}

void Bubble::OnCollisionEnter(const Collision& contact) {
    if (contact.gameObject && contact.collider) Touch(*contact.gameObject, contact.collider->transform());
}

void Bubble::OnTriggerEnter(Collider& other) {
    // Among triggers only a ground sensor that has a player counts; others pass through without
    // effect.
    if (const Grounder* g = other.GetComponent<Grounder>(); g && g->player.get()) Touch(other.gameObject(), other.transform());
}

void Bubble::Pop() {
    PlayObject* self = po.get();
    // Without a PlayObject, or while popDelay runs, the pop is refused and the bubble can still be
    // popped later.
    if (popped || !self || popDelay > 0) return;
    popped = true;
    carriers::Sound(kPopSound);
    if (SpriteRenderer* picture = item.get()) picture->SetEnabled(false);
    const Vector3 at = transform().position();
    if (const GameObject* fx = popEffect.get()) {
        GameObject* made = Instantiate(*fx, at, Quaternion::identity());
        made->transform().SetLocalScale({1.2f, 1.2f, 1});
        made->SetActive(true);
    }
    PlayMode* pm = carriers::Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    // Retired first: the released object keeps pointing at the inner placement, which the
    // session then keeps alive.
    if (!self->spawned && pm && pm->levelData && pm->levelData->Placement(self->xPos, self->yPos) == self->placement && self->placement)
        KeptPlacements::Remove(*pm, self->xPos, self->yPos);
    if (innerTemplate.get() && innerPlacement && pr) {
        // The released object gets the bubble's whole-number size, at least 1: a scale of 2.7
        // gives 2, and 0.9 truncates to 0 and is raised to 1.
        const float size = std::trunc(transform().localScale().x);
        pr->SpawnObject(gameObject(), this, *innerPlacement, std::max(1.0f, size));
    }
    // The bubble leaves last, because the spawn above is handed its game object and its spawner
    // interface.
    self->ForcedUnRender();
}
