/*
 * Runs a block that reacts when something hits it, with the type string choosing the reaction:
 * flipping a colour shared by the level, toggling a power source or giving out a prize. A
 * collision sets the side of the hit, then Activate checks that the block is ready, starts the
 * image's bump and calls ActivateFunction. Update counts down the delay between hits. LateUpdate
 * moves the image out and back and keeps colour switches showing the session's current state.
 */
#include "_Scripts/objects/mechanisms/SwitchBlock.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Compared with squared lengths, so it stands for a distance of 0.00001 units.
constexpr float kRest = 1e-10f;
}

void SwitchBlock::Start() {
    po = gameObject().GetComponent<PlayObject>();
    // Must come before the Show calls below, which do nothing without sr.
    if (GameObject* im = image.get()) sr = im->GetComponent<SpriteRenderer>();
    activated = false;
    imagePos = Vector3();
    delay = 0;
    if (type == "Empty Prize Box") {
        // A locked block is turned away by Activate, so it neither bumps nor gives anything.
        locked = true;
        Show(1);
    } else if (type == "Prize Box") {
        PlayMode* pm = power::Session();
        PlayObject* p = po.get();
        const Placement* inner = p ? p->inner : nullptr;
        if (pm && inner && pm->replaceBlocks)
            if (const Placement* r = pm->GetReplacement(inner->type, 0, 0)) inner = r;
        if (inner) {
            item = inner->GetItem();
            // An inner placement whose item cannot be found counts as no prize, and the box then
            // pays a coin.
            hasPrize = item != nullptr;
        }
    } else if (type == "Power Switch") {
        // Whenever the block is made again (streamed back in) it starts from its template state.
        if (PowerSource* s = ps.get()) s->canPower = isOn;
        if (GameObject* t = trig.get()) t->SetActive(isOn);
        Show(isOn ? 1 : 0);
    }
    // Gives colour switches the right sprite from the start instead of at the first LateUpdate.
    TypeUpdate();
}

// The longer offset from the centre decides the side, and a tie counts as vertical. direction is 1
// for a hit from below, 2 above, 4 right and 8 left, while dirVector points away from the hit. A
// point at (0.1, -0.5) from the centre gives 1 and (0, 1, 0), so a prize comes out at the top.
void SwitchBlock::SetDirection(Vector2 point) {
    const Vector3 p = transform().position();
    const float dy = point.y - p.y, dx = point.x - p.x;
    if (std::fabs(dy) >= std::fabs(dx)) {
        direction = dy > 0 ? 2 : 1;
        dirVector = dy > 0 ? Vector3(0, -1, 0) : Vector3(0, 1, 0);
    } else {
        direction = dx > 0 ? 4 : 8;
        dirVector = dx > 0 ? Vector3(-1, 0, 0) : Vector3(1, 0, 0);
    }
}

void SwitchBlock::OnCollisionEnter(const Collision& contact) {
    // The first contact point alone decides the side, so an empty list has to be ruled out before
    // front is called.
    if (contact.contacts.empty()) return;
    SetDirection(contact.contacts.front().point);
    Activate();
}

void SwitchBlock::Activate() {
    const GameObject* im = image.get();
    if (activated || delay > 0 || locked) return;
    // A new hit must wait until the image is back at rest, even if the delay has already run out.
    if (im && im->transform().localPosition().sqrMagnitude() >= kRest) return;
    switch (direction) {
    case 1: imagePos = {0, kBump, 0}; break;
    case 2: imagePos = {0, -kBump, 0}; break;
    case 4: imagePos = {-kBump, 0, 0}; break;
    case 8: imagePos = {kBump, 0, 0}; break;
    // Without a known side the action still runs, but the image does not move.
    default: break;
    }
    activated = true;
    delay = kHitDelay;
    ActivateFunction();
}

// Other types only bump. The prize box plays no sound here because SpawnItem picks one by what
// comes out.
void SwitchBlock::ActivateFunction() {
    Game* g = power::Hub();
    if (type == "Color Switch" || type == "Color Switch 2") {
        if (g) g->Sound(kSwitchSound);
        FlipColor(type == "Color Switch 2");
    } else if (type == "Prize Box") {
        SpawnItem();
    } else if (type == "Power Switch") {
        if (g) g->Sound(kSwitchSound);
        TogglePower();
    }
}

void SwitchBlock::FlipColor(bool green) {
    Game* g = power::Hub();
    PlayMode* pm = power::Session();
    if (!g || !pm) return;
    // The locks live in Game, one per colour, so flipping one switch also holds back the others of
    // that colour but not those of the other colour.
    float& lock = green ? g->colorDelay2 : g->colorDelay;
    if (lock > 0) return;
    // Blocks appearing around the hero must not crush it.
    if (auto* hero = dynamic_cast<PlayerController*>(pm->player.get())) hero->SetCrushDelay(kCrushPause);
    bool& flag = green ? pm->greenBlocks : pm->redBlocks;
    flag = !flag;
    pm->UpdateColorBlocks();
    lock = kColorLock;
}

// The sprite, the power source and the trigger object must all agree with isOn, as Start sets
// them.
void SwitchBlock::TogglePower() {
    isOn = !isOn;
    Show(isOn ? 1 : 0);
    if (PowerSource* s = ps.get()) s->canPower = isOn;
    if (GameObject* t = trig.get()) t->SetActive(isOn);
}

void SwitchBlock::SpawnItem() {
    PlayMode* pm = power::Session();
    PlayObject* p = po.get();
    // These checks come before any change, so a box that cannot be emptied stays as it was and can
    // be hit again.
    if (!pm || !pm->levelData || !p || !p->placement) return;
    const Item* empty = GameVar::GetItem(kEmptyPrizeBox);
    if (!empty) return;
    Show(1);
    // Each box pays out once.
    locked = true;
    // The prize is taken out before the cell is rewritten: the cell's inner object goes with it.
    std::unique_ptr<Placement> prize;
    if (hasPrize && p->inner) {
        const Placement* inner = p->inner;
        if (pm->replaceBlocks)
            if (const Placement* r = pm->GetReplacement(inner->type, 0, 0)) inner = r;
        // A copy, so it outlives the inner object that the rewrite below removes.
        prize = std::make_unique<Placement>(*inner);
    }
    // Rewritten in place: the object's own pointer to its placement stays valid.
    if (Placement* cell = pm->levelData->Placement(p->xPos, p->yPos)) {
        *cell = empty->GetDefaultPlacement();
        // The old inner placement is gone with the cell's former content, so the pointer must not
        // be kept.
        p->inner = nullptr;
    }
    Game* g = power::Hub();
    // A box without a prize gives one coin, and nothing is spawned.
    if (!prize) {
        if (g) g->Sound(kCoinSound);
        pm->coins += 1;
        pm->UpdateText();
        return;
    }
    if (g) g->Sound(kPrizeSound);
    PlayRenderer* pr = pm->pr.get();
    if (!pr) return;
    const float scale = transform().lossyScale().x;
    // The scale is cut to a whole number for the spawn: 1.5 is passed as 1.
    PlayObject* spawned = pr->SpawnObject(gameObject(), this, *prize, static_cast<float>(static_cast<int>(scale)));
    if (!spawned) return;
    Transform& st = spawned->transform();
    // Turns a rotatable prize so that its up direction points out of the block, away from the hit.
    if (item && item->canRotate) st.SetUp(dirVector);
    const RigidBody* body = spawned->rb.get();
    if (!body) body = spawned->gameObject().GetComponent<RigidBody>();
    const bool dynamic = body && body->bodyType() == RigidBodyType::Dynamic;
    // A dynamic prize pops out half a block away; anything else must clear the block.
    const float reach = dynamic ? scale * 0.5f : scale;
    const Vector3 at = transform().position() + dirVector * reach;
    st.SetPosition(at);
    // The body is moved along with the transform so that physics and the visible object start from
    // the same place.
    if (RigidBody* rb = spawned->gameObject().GetComponent<RigidBody>()) rb->SetPosition({at.x, at.y});
}

void SwitchBlock::Update() {
    if (GameVar::paused) return;
    // Within one frame activated blocks a second hit; from the next frame on, delay and the
    // image's position do so.
    activated = false;
    delay = std::max(0.0f, delay - Time::deltaTime());
}

void SwitchBlock::LateUpdate() {
    if (GameVar::paused) return;
    if (GameObject* im = image.get()) {
        Transform& t = im->transform();
        const Vector3 now = t.localPosition();
        const Vector3 to = imagePos - now;
        const float step = kBumpSpeed * Time::deltaTime();
        const float d = to.magnitude();
        // Snaps to the target when less than a step remains, so the image cannot overshoot and
        // swing about it.
        t.SetLocalPosition(d <= step || d == 0 ? imagePos : now + to * (step / d));
        // Reaching the bump position turns the target back to zero, which sends the image home on
        // the following frames.
        if (imagePos.sqrMagnitude() >= kRest && (imagePos - t.localPosition()).sqrMagnitude() < kRest) imagePos = Vector3();
    }
    TypeUpdate();
}

// Read from the session every frame, so a switch also follows flips made by others. Entry 0 stands
// for the flag being on, the reverse of the power switch.
void SwitchBlock::TypeUpdate() {
    const PlayMode* pm = power::Session();
    if (!pm) return;
    if (type == "Color Switch") Show(pm->redBlocks ? 0 : 1);
    else if (type == "Color Switch 2") Show(pm->greenBlocks ? 0 : 1);
}

// entry is not range-checked; callers pass 0 or 1. A missing sprite leaves the current one in
// place.
void SwitchBlock::Show(int entry) {
    SpriteRenderer* r = sr.get();
    if (r && sprites[entry] && r->sprite() != sprites[entry]) r->SetSprite(sprites[entry]);
}
