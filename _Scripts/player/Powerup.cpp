/*
 * Hands an upgrade or a health bonus to the hero, or lets a rat eat the pickup first. The hero's
 * path is CollectPowerup, which fills a slot through AddPlayerPower and then applies the health
 * effects chosen by `powerName`. Contacts go to RatTouch, and a living rat leads to GetEaten and
 * FakeCollect, which remove the pickup without giving anything. Both paths switch the colliders
 * off before the pickup is unrendered or destroyed.
 */
#include "_Scripts/player/Powerup.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/player/PickupSupport.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "engine/core/Collision.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Matches on the ending, so a longer type name that finishes in "Rat" counts too. The length test
// comes first because `size() - 3` would wrap round on a shorter string.
bool IsRat(const Enemy& e) {
    const std::string& t = e.type;
    return t.size() >= 3 && t.compare(t.size() - 3, 3, "Rat") == 0;
}

// Overlay frame `index` of `list` on the slot's renderer, and the slot's object on.
void ShowSlot(const Handle<GameObject>& slot, SpriteRenderer* r, const SpriteList& list, int index) {
    if (GameObject* o = slot.get()) o->SetActive(true);
    if (!r) return;
    r->gameObject().SetActive(true);
    // The frame number comes from the hero's animation, not from this list. With the default list
    // of 10 small frames, frame 12 shows no picture instead of reading past the end.
    r->SetSprite(index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr);
}
} // namespace

void Powerup::Start() {
    transform().SetRotation(Quaternion::identity());
    if (!po) po = GetComponent<PlayObject>();
}

void Powerup::Update() {
    if (!GameVar::paused && startDelay > 0) --startDelay;
}

void Powerup::CollidersOff() { pickup::CollidersOff(gameObject()); }

void Powerup::CollectPowerup(PlayerController& player) {
    if (startDelay > 0 || collected) return;
    if (const PlayObject* p = po.get()) pickup::ClearFront(p->xPos, p->yPos);
    player.StopPlayerAnimation();
    const PlayerAnimator* anim = player.pa.get();
    const int frame = anim ? anim->currentFrameIndex : 0;
    pickup::Sound(4);
    collected = true;
    CollidersOff();
    // Runs before the health effects because the "Cookie" branch reads `armorUpgrade`, which this
    // call may have just changed.
    AddPlayerPower(player, frame);
    if (powerName == "Plus 3") {
        // Only ever raises health: with a maximum of 3, a hero at 2 goes to 6, and one already at
        // 6 keeps it.
        if (player.health < player.maxHealth + 3) player.health = player.maxHealth + 3;
        player.UpdateHealth();
    } else if (powerName == "Health") {
        player.AddHealth(1);
    } else if (powerName == "Cookie") {
        // A cookie refills to the maximum, or to 3 above it while the "Plus 3" armor is worn, so
        // it does not cut that bonus off.
        const int limit = player.maxHealth + (player.armorUpgrade == "Plus 3" ? 3 : 0);
        if (player.health < limit) {
            player.health = limit;
            player.UpdateHealth();
        }
        player.SetCookie();
    }
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
}

void Powerup::AddPlayerPower(PlayerController& player, int currentSprite) const {
    PlayerAnimator* a = player.pa.get();
    // One routine serves all five slots through member pointers. The new lists are stored before
    // `shown` is called, so the picture is chosen from current data. Without an animator, the
    // slot's object is still switched on and its name recorded.
    auto slot = [&](const Handle<GameObject>& object, SpriteList PlayerAnimator::*normal,
                    SpriteList PlayerAnimator::*small, Handle<SpriteRenderer> PlayerAnimator::*renderer,
                    const SpriteList& (PlayerAnimator::*shown)() const, std::string& field) {
        if (a) {
            a->*normal = playerSprites;
            a->*small = playerSpritesSm;
            ShowSlot(object, (a->*renderer).get(), (a->*shown)(), currentSprite);
        } else if (GameObject* o = object.get()) {
            o->SetActive(true);
        }
        field = powerName;
    };
    if (type == "Hand") {
        // Swapping the magnet for another hand item ends its effect before the slot is
        // overwritten; taking a second magnet leaves it running.
        if (player.useMagnet && powerName != "Magnet") player.EndMagnet();
        slot(player.handAnimation, &PlayerAnimator::handSprites, &PlayerAnimator::handSpritesSm, &PlayerAnimator::handSr,
             &PlayerAnimator::HandSprite, player.handUpgrade);
        // Each hand item is stored once, but a repeat pickup still becomes the current hand.
        if (std::find(player.storedHands.begin(), player.storedHands.end(), handItemNum) == player.storedHands.end())
            player.storedHands.push_back(handItemNum);
        player.currentHand = handItemNum;
    } else if (type == "Bottom") {
        slot(player.bottomAnimation, &PlayerAnimator::bottomSprites, &PlayerAnimator::bottomSpritesSm,
             &PlayerAnimator::bottomSr, &PlayerAnimator::BottomSprite, player.bottomUpgrade);
    } else if (type == "Armor") {
        slot(player.armorAnimation, &PlayerAnimator::armorSprites, &PlayerAnimator::armorSpritesSm,
             &PlayerAnimator::armorSr, &PlayerAnimator::ArmorSprite, player.armorUpgrade);
    } else if (type == "Jump") {
        slot(player.jumpAnimation, &PlayerAnimator::jumpSprites, &PlayerAnimator::jumpSpritesSm, &PlayerAnimator::jumpSr,
             &PlayerAnimator::JumpSprite, player.jumpUpgrade);
    } else if (type == "Wheel") {
        slot(player.wheelAnimation, &PlayerAnimator::wheelSprites, &PlayerAnimator::wheelSpritesSm,
             &PlayerAnimator::wheelSr, &PlayerAnimator::WheelSprite, player.wheelUpgrade);
    }
}

void Powerup::FakeCollect() {
    CollidersOff();
    if (PlayObject* p = po.get()) p->ForcedUnRender();
    else Destroy(&gameObject());
}

void Powerup::GetEaten() {
    pickup::Sound(28);
    FakeCollect();
}

// Stay events repeat this call, so the collected and despawned tests keep a pickup that is already
// gone from being eaten again.
void Powerup::RatTouch(GameObject& other) {
    if (GameVar::paused || collected) return;
    if (const PlayObject* p = po.get(); p && p->despawned) return;
    const Enemy* e = other.GetComponent<Enemy>();
    if (e && IsRat(*e) && e->health > 0) GetEaten();
}

void Powerup::OnCollisionEnter(const Collision& c) {
    if (c.collider) RatTouch(c.collider->gameObject());
}
void Powerup::OnCollisionStay(const Collision& c) { OnCollisionEnter(c); }
void Powerup::OnTriggerEnter(Collider& other) { RatTouch(other.gameObject()); }
void Powerup::OnTriggerStay(Collider& other) { RatTouch(other.gameObject()); }
