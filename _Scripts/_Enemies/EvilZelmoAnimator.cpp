/*
 * Plays named frame lists on a body and a head channel, which share one Play and Advance path
 * through Channel, a bundle of references to that channel's state. Each unpaused physics step
 * checks the stages first, then advances the channels, then places neck and spike, so swapped
 * sprites are in place before a new frame is drawn. ShowFrame is where frames reach the renderers,
 * and each body frame also moves the head.
 */
#include "_Scripts/_Enemies/EvilZelmoAnimator.h"

#include <algorithm>
#include <memory>

#include "_Scripts/_Enemies/EEvilZelmo.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// Offsets for the left-facing pictures; PlaceHead mirrors x for the other side. There are eleven
// entries, so body frame 11 uses the one for frame 10.
const std::array<Vector3, 11> EvilZelmoAnimator::headPositions = {{
    {0, 0.4f, 0}, {-0.15f, 0.35f, 0}, {-0.15f, 0.3f, 0}, {-0.15f, 0.35f, 0}, {-0.15f, 0.4f, 0}, {0, 0.45f, 0},
    {-0.05f, 0.45f, 0}, {-0.05f, 0.45f, 0}, {0, 0.3f, 0}, {0, 0.15f, 0}, {0, 0.3f, 0},
}};

// Head frame 9 takes head-top picture 1 and frame 10 takes picture 2; the others take picture 0.
const std::array<int, 12> EvilZelmoAnimator::topSets = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0};

namespace {

// Entry n, or the last entry for a frame past the table; null for an empty table.
template <class List>
auto Clamped(const List& list, int n) -> decltype(&list[0]) {
    // Needed before the clamp, whose upper bound would otherwise be -1, below its lower bound.
    if (list.empty()) return nullptr;
    const auto last = static_cast<int>(list.size()) - 1;
    return &list[static_cast<std::size_t>(std::clamp(n, 0, last))];
}

void Show(SpriteRenderer* r, const std::shared_ptr<Sprite>* s) {
    if (r && s) r->SetSprite(*s);
}

} // namespace

bool EvilZelmoAnimator::FlipX() const {
    const SpriteRenderer* r = body.get();
    return r ? !r->flipX() : true;
}

void EvilZelmoAnimator::SetFlipX(bool v) {
    for (SpriteRenderer* r : {body.get(), bodyS.get(), power.get()})
        if (r) r->SetFlipX(!v);
    // The head is mirrored by scale rather than by the renderer's flag, so anything parented to it
    // turns along.
    if (SpriteRenderer* h = head.get()) h->transform().SetLocalScale(v ? Vector3{1, 1, 1} : Vector3{-1, 1, 1});
    // Must follow the flag changes, because PlaceHead reads the facing back from the body
    // renderer.
    PlaceHead();
}

void EvilZelmoAnimator::AddAnimation(const std::string& name, std::vector<int> frames) {
    // A channel that is already playing holds its own pointer to the old list, so replacing a name
    // does not disturb it.
    animations[name] = std::make_shared<const std::vector<int>>(std::move(frames));
}

void EvilZelmoAnimator::PlayAnimationB(const std::string& name, float frameTime, int loops) { Play(B(), true, name, frameTime, loops); }

void EvilZelmoAnimator::PlayAnimationH(const std::string& name, float frameTime, int loops) { Play(H(), false, name, frameTime, loops); }

void EvilZelmoAnimator::Play(Channel c, bool bodyChannel, const std::string& name, float frameTime, int loops) {
    const auto found = animations.find(name);
    if (found == animations.end() || !found->second || found->second->empty()) return;
    Animation next{name, frameTime, static_cast<int>(found->second->size()), loops, FlipX(), found->second};
    // Repeated requests for the same animation let it run on instead of restarting it at its first
    // frame.
    if (c.animation && next.IsSame(&*c.animation)) return;
    c.animation = std::move(next);
    c.frame = 0;
    c.time = 0;
    if (bodyChannel) SetFlipX(c.animation->flipX);
    ShowFrame(bodyChannel, (*c.animation->frames)[0]);
    c.animating = true;
}

void EvilZelmoAnimator::StopAnimationB(int index) {
    if (index >= 0) SetSpriteB(index);
    animatingB = false;
}

void EvilZelmoAnimator::SetSpriteB(int index) { ShowFrame(true, index); }

void EvilZelmoAnimator::SetSpriteH(int index) { ShowFrame(false, index); }

void EvilZelmoAnimator::ShowFrame(bool bodyChannel, int n) {
    if (bodyChannel) {
        // Stored as asked, not clamped, so the same frame can be redrawn after the sprite list
        // changes.
        currentFrameIndexB = n;
        const auto* s = Clamped(bodySprites, n);
        Show(body.get(), s);
        Show(bodyS.get(), s);
        if (hasPower) Show(power.get(), Clamped(powerSprites, n));
        PlaceHead();
        return;
    }
    currentFrameIndexH = n;
    const auto* s = Clamped(headSprites, n);
    Show(head.get(), s);
    Show(headS.get(), s);
    // Two lookups: head frame 9 gives set 1, which gives headTopSprites[1], the picture that stage
    // three replaces with red1.
    const int* top = Clamped(topSets, n);
    const auto* t = top ? Clamped(headTopSprites, *top) : nullptr;
    Show(headTop.get(), t);
    Show(headTopS.get(), t);
}

void EvilZelmoAnimator::PlaceHead() {
    SpriteRenderer* h = head.get();
    const Vector3* p = Clamped(headPositions, currentFrameIndexB);
    if (!h || !p) return;
    h->transform().SetLocalPosition({FlipX() ? p->x : -p->x, p->y, 0});
}

void EvilZelmoAnimator::SetPower(const SpriteList* sprites) {
    SpriteRenderer* r = power.get();
    if (sprites) {
        if (r) r->gameObject().SetActive(true);
        powerSprites = *sprites;
        hasPower = true;
        // Redraws at once, so the overlay matches the current body frame instead of waiting for
        // the next one.
        ShowFrame(true, currentFrameIndexB);
    } else {
        hasPower = false;
        if (r) r->gameObject().SetActive(false);
    }
}

void EvilZelmoAnimator::FixedUpdate() {
    if (GameVar::paused) return;
    Step(Time::fixedDeltaTime());
}

void EvilZelmoAnimator::Step(float dt) {
    CheckStages();
    if (animatingB) Advance(B(), true, dt);
    if (animatingH) Advance(H(), false, dt);
    PlaceNeckAndSpike();
}

// Each flag lets its stage run once. The checks are separate, so a single hit that brings health
// below both limits runs both stages in the same step.
void EvilZelmoAnimator::CheckStages() {
    EEvilZelmo* e = ec.get();
    if (!e) return;
    if (e->health <= e->set2Health && !set2) {
        set2 = true;
        bodySprites = bodySprites2;
        ShowFrame(true, currentFrameIndexB);
        e->BreakEffect();
        e->RandomPower(false);
    }
    if (e->health <= e->set3Health && !set3) {
        bodySprites = bodySprites3;
        set3 = true;
        if (headSprites.size() > 9) headSprites[9] = red9;
        if (headSprites.size() > 11) headSprites[11] = red11;
        if (headTopSprites.size() > 1) headTopSprites[1] = red1;
        ShowFrame(true, currentFrameIndexB);
        ShowFrame(false, currentFrameIndexH);
        e->BreakEffect();
        e->RandomPower(false);
        if (GameObject* spin = e->spinSpike.get()) spin->SetActive(true);
        e->EnterStageThree();
    }
}

// Moves at most one frame per call and drops leftover time: with a frame time of 0.05 and steps of
// 0.02, a frame lasts three steps.
void EvilZelmoAnimator::Advance(Channel c, bool bodyChannel, float dt) {
    if (!c.animation) return;
    c.time += dt;
    if (c.time < c.animation->frameTime) return;
    ++c.frame;
    const int count = static_cast<int>(c.animation->frames->size());
    if (c.frame >= count) {
        // A count of 2 falls to 1 at the first end and wraps, then to 0 at the second and stops. A
        // count of -1 is never lowered, so it repeats.
        if (c.animation->loops > 0) --c.animation->loops;
        if (c.animation->loops == 0) {
            // The frame position stays past the end: the cut scene reads it.
            c.animating = false;
            return;
        }
        c.frame = 0;
    }
    c.time = 0;
    ShowFrame(bodyChannel, (*c.animation->frames)[static_cast<std::size_t>(c.frame)]);
}

// With tendonLength 1 the spike sits at 0.5 and the head top at 0.9. Lengths under 0.1 keep the
// top at 0 rather than below the neck's base.
void EvilZelmoAnimator::PlaceNeckAndSpike() {
    const EEvilZelmo* e = ec.get();
    if (!e) return;
    if (GameObject* s = spike.get()) {
        s->transform().SetLocalScale({e->spikeLength + 0.25f, 1, 1});
        s->transform().SetLocalPosition({s->transform().localPosition().x, e->tendonLength * 0.5f, 0});
    }
    if (GameObject* t = tendon.get()) t->transform().SetLocalScale({1, e->tendonLength, 1});
    if (SpriteRenderer* top = headTop.get())
        top->transform().SetLocalPosition({0, std::max(e->tendonLength - 0.1f, 0.0f), 0});
}
