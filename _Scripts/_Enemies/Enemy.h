#pragma once
// The base of every enemy: what play, the hero, weapons and objects read and call on it.
// The enemy kinds derive from it and fill in their behaviour.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class Collider;
}

class PlayObject;
class Grounder;

class Enemy : public kvx::Component {
    KVX_COMPONENT(Enemy)
public:
    std::string type;  // "Chomper" names the chomper
    kvx::Handle<PlayObject> po;
    kvx::Handle<Grounder> grounder;
    bool grounded = false;  // written by the ground sensor
    int health = 1;
    bool grown = false, shrunk = false;  // the current potion size
    bool frozen = false;
    kvx::Handle<kvx::GameObject> helmet;
    bool blockBoomerang = false, blockSword = false;
    float damageDelay = 0;  // seconds of invulnerability left
    bool isBoss = false;
    bool isEvilZelmo = false;  // the hero's evil double: never streams out or is suspended
    kvx::Color bossColor = kvx::Color::white();
    int bossMusic = -1;  // boss track; below 0 none
    std::vector<std::string> bossNames;  // English, Japanese, Spanish
    bool loose = false;        // a chomper not held by its stem
    bool pointerBounce = false;
    int direction = 1;         // -1 facing left, else right
    bool magnetDamage = false; // the magnet hurts it instead of holding it
    bool magnetDeath = false;  // set by the magnet before that damage
    int prevMusic = 0;         // the evil double: music to restore after its fight
    // Scene objects the enemy made (shots); they leave play with it.
    std::vector<kvx::Handle<kvx::GameObject>> objects;

    bool IsChomper() const { return type == "Chomper"; }

    // Hurts the enemy unless it is invulnerable or dead; at 0 health it dies and leaves
    // play after `delay` seconds (squashed when `squish`).
    virtual void TakeDamage(int amount, float dmgDelay, float delay, bool squish);
    void TakeDamage(int amount, float delay, bool squish) { TakeDamage(amount, 1.0f, delay, squish); }
    // Fire hurts it when it is weak to fire at that collider.
    virtual void TakeFireDamage(const kvx::Collider* hitCol);
    virtual void Freeze();
    // Mass again after the scale changed (potions).
    virtual void TryUpdateMass() {}
    // The boss's display name in the current language.
    std::string GetBossName() const;
};
