// PlayerController: hit points, hits taken and refused, knock-back, invincibility, the
// cookie, armor points, poison, freezing, death and the colour feedback of these states.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerAnimator.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// Decides what a hit does to the hero and shows the resulting state in its colours. TakeDamage is
// the common entry, also for poison and thawing: it refuses hits while invinsible, enterDoor or
// frozen applies, lets a bur absorb one, and otherwise lowers health, ending either in Die or in
// two seconds of invinsible time. UpdateHealth keeps health within the limit that the armor
// allows. ColourFeedback, called from Update, both tints the sprites and counts the invinsible and
// cookie timers down, so protection lasts only as long as it keeps running.
bool PlayerController::TakeDamage(Vector2 pos) {
    if (invinsible > 0 || enterDoor || frozen) return false;
    if (Game* g = hub()) g->Sound(0);
    if (hasBur) {
        EndBurPower();  // the shield takes the hit
    } else {
        health -= 1;
        UpdateHealth();
    }
    if (health <= 0) {
        Die();
    } else {
        invinsible = 2;
        // While freeFall runs, the braking and speed cuts in the physics step are held back, so
        // they do not swallow the knock-back.
        freeFall = 0.25f;
    }
    const Vector3 p3 = transform().position();
    const Vector2 away = Vector2(p3.x, p3.y) - pos;
    // A source exactly at the hero's position gives no direction to normalize, so the hit lands
    // without a push. Unfreeze relies on this.
    if (away.sqrMagnitude() > 0)
        if (RigidBody* body = rb.get()) body->SetVelocity(away.normalized() * 5);
    return true;
}

void PlayerController::Die() {
    if (dead) return;
    // Set before the switch to the editor, so a second cause of death in the same frame does
    // nothing.
    dead = true;
    health = 0;
    if (PlayMode* p = pm()) p->SwitchToEditor();
}

void PlayerController::UpdateHealth() {
    // The armor goes as soon as the extra points are used up. With maxHealth 3 it allows up to 6
    // and is lost at 3. Removal clears armorUpgrade, so the tests below already apply the plain
    // limit.
    if (armorUpgrade == "Plus 3" && health <= maxHealth) RemoveArmorUpgrade();
    if (armorUpgrade == "Plus 3" && health > maxHealth + 3) {
        health = maxHealth + 3;
    } else if (armorUpgrade != "Plus 3" && health > maxHealth) {
        health = maxHealth;
    }
    if (PlayMode* p = pm()) p->UpdateHealthUI();
}

void PlayerController::AddHealth(int amount) {
    health += amount;
    UpdateHealth();
}

void PlayerController::RemoveArmorUpgrade() {
    if (PlayerAnimator* a = pa.get()) {
        std::fill(a->armorSprites.begin(), a->armorSprites.end(), nullptr);
        std::fill(a->armorSpritesSm.begin(), a->armorSpritesSm.end(), nullptr);
        if (SpriteRenderer* r = a->armorSr.get()) {
            r->SetSprite(nullptr);
            r->gameObject().SetActive(false);
        }
    }
    armorUpgrade.clear();
}

void PlayerController::SetCookie() {
    invinsible = 10;
    cookieTime = 10;
}

void PlayerController::UpdatePoison() {
    // The poison clock stands still while invinsible runs. A poison hit grants 2 seconds and
    // resets the clock to 1, so hits come about every 3 seconds.
    if (invinsible <= 0) poisonTime -= Time::deltaTime();
    if (poisonTime <= 0) {
        const Vector3 p = transform().position();
        TakeDamage(Vector2(p.x, p.y - 0.5f));
        poisonTime = 1;
    }
}

void PlayerController::Freeze() {
    if (frozen || cookieTime > 0) return;
    if (Game* g = hub()) g->Sound(37);
    if (RigidBody* body = rb.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetBodyType(RigidBodyType::Kinematic);
    }
    StopPlayerAnimation();
    SetPlayerColor({0.6f, 1, 1, 1});
    // Left running, this timer would make TakeDamage refuse the hit that Unfreeze deals.
    invinsible = 0;
    freezeTime = 0.5f;
    frozen = true;
}

void PlayerController::Unfreeze() {
    if (RigidBody* body = rb.get()) body->SetBodyType(RigidBodyType::Dynamic);
    SetPlayerColor(Color::white());
    freezeTime = 0;
    // Has to be cleared before TakeDamage, which ignores a frozen hero.
    frozen = false;
    const Vector3 p = transform().position();
    TakeDamage(Vector2(p.x, p.y));
}

void PlayerController::SetPlayerColor(Color c) {
    if (SpriteRenderer* r = sr.get()) r->SetColor(c);
    // This sprite stays black and only its opacity changes: 0.25 while overShadow is set,
    // otherwise hidden whenever the tint is translucent.
    if (SpriteRenderer* r = dsr.get()) r->SetColor({0, 0, 0, overShadow ? 0.25f : (c.a < 1 ? 0.0f : 1.0f)});
    if (PlayerAnimator* a = pa.get())
        for (const auto* o : {&a->handSr, &a->bottomSr, &a->armorSr, &a->jumpSr, &a->wheelSr})
            if (*o) (*o)->SetColor(c);
    for (const auto* h : {&hat, &smHat})
        if (*h) (*h)->SetColor(c);
    for (const auto* h : {&hatS, &smHatS})
        if (*h) (*h)->SetColor({0, 0, 0, c.a < 1 ? 0.0f : 1.0f});
}

// Two null images take the hat off; a single null only blanks that size.
void PlayerController::WearHat(std::shared_ptr<Sprite> image, std::shared_ptr<Sprite> smolImage) {
    const bool on = image || smolImage;
    for (const auto* h : {&hat, &hatS, &smHat, &smHatS})
        if (*h) (*h)->gameObject().SetActive(on);
    if (!on) return;
    // The animator moves it onto the head of each shown frame from here on.
    if (SpriteRenderer* h = hat.get()) h->transform().SetLocalPosition({0, 0.4f, PlayerAnimator::kHatDepth});
    for (const auto* h : {&hat, &hatS})
        if (*h) (*h)->SetSprite(image);
    for (const auto* h : {&smHat, &smHatS})
        if (*h) (*h)->SetSprite(smolImage);
}

void PlayerController::SetOverShadow(bool newSet) {
    if (newSet == overShadow) return;
    overShadow = newSet;
    SpriteRenderer* r = dsr.get();
    if (!r) return;
    r->SetSortingOrder(newSet ? 50 : 1);
    r->SetColor({0, 0, 0, newSet ? 0.25f : 1.0f});
}

void PlayerController::ColourFeedback(float dt) {
    const PlayMode* p = pm();
    const bool dim = (p ? p->commonSin : 1.0f) < 2.0f / 3.0f;
    // The cookie comes first and counts both timers itself, so invinsible is lowered once per
    // call.
    if (cookieTime > 0) {
        cookieTime -= dt;
        invinsible -= dt;
        SetPlayerColor(dim ? Color{1, 0.5f, 1, 0.8f} : Color{1, 0.7f, 1, 1});
        if (cookieTime <= 0) {
            cookieTime = 0;
            invinsible = 0;
            SetPlayerColor(Color::white());
        }
    } else if (invinsible > 0) {
        invinsible -= dt;
        SetPlayerColor(dim ? Color{1, 1, 1, 0.5f} : Color::white());
        if (invinsible <= 0) SetPlayerColor(Color::white());
    } else if (hasBur) {
        SetPlayerColor(dim ? Color{1, 0.5f, 0.5f, 0.8f} : Color::white());
    }
}
