#pragma once
// The base of every enemy, NPC and boss: creation (facing, activation delay, pocket item,
// potion size, hit points, boss registration), the per-frame timers (poison, damage flash,
// death squash, bone-smash shake), the per-step driver that calls the kind, the shared
// moves (surface walking, ledges, stuck and wall checks) and the contact, damage and death
// rules. A kind derives from it and overrides the hook operations it needs.
//
// One class over several files by concern: Enemy.cpp (creation, frame and step drivers,
// options, owned objects), EnemyMovement.cpp (walking and turning), EnemyDamage.cpp
// (contact rule, damage, poison, fire, freezing, bone smash, death, boss death).
//
// Every link to another object (play object, body, ground sensor, helmet, sticky block,
// spawned objects) is a weak handle checked before use.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/player/Grounder.h"
#include "engine/core/Collision.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"
#include "engine/physics/RigidBody.h"

namespace kvx {
class GameObject;
class Collider;
class Sprite;
class SpriteRenderer;
} // namespace kvx

class Game;
class Item;
class Placement;
class PlayMode;
class PlayObject;
class PlayerController;
class SpriteAnimation;

// Sound and effect numbers the framework plays.
namespace EnemySounds {
inline constexpr int kHit = 21;
inline constexpr int kBurst = 11;
inline constexpr int kMelt = 30;
inline constexpr int kBossDown = 41;
inline constexpr int kShrunkStomp = 62;
} // namespace EnemySounds
namespace EnemyEffects {
inline constexpr int kMelt = 7;
inline constexpr int kBurst = 9;
inline constexpr int kBoneBreak = 19;
} // namespace EnemyEffects

class Enemy : public GroundedOwner {
    KVX_COMPONENT(Enemy)
public:
    // ---- template settings (scene data; read only by the code) ----
    std::string type;               // kind tag: "Chomper", "Acid Boy"
    std::string damageType = "Top"; // contact rule: "None", "Top", "Solid", "Solid Top"
    bool isBoss = false;
    bool isEvilZelmo = false;       // the hero's evil double: never streams out or is suspended
    std::vector<std::string> bossNames;  // English, Japanese, Spanish
    kvx::Color bossColor = kvx::Color::white();
    int bossMusic = -1;             // boss track; below 0 keeps the level music
    bool boneMode = false;          // a stomp smashes it instead of hurting it
    std::vector<kvx::Handle<kvx::Collider>> noDamage;    // hero contacts here do nothing
    std::vector<kvx::Handle<kvx::Collider>> weakToFire;  // empty: fire hurts through any collider
    std::array<std::shared_ptr<kvx::Sprite>, 2> frozenSprites;  // facing left, right
    std::shared_ptr<kvx::Sprite> smashSprite;
    kvx::Vector2 com;               // centre of mass at scale 1
    kvx::Handle<kvx::SpriteRenderer> sr, ssr;
    float walkSpeed = 2;            // units per second at scale 1
    float width = 1, height = 1;    // body size at scale 1
    int health = 1;
    int fireDamage = 1;             // 0: immune to fire
    bool poisonDamage = true;
    bool enemyBounce = false, wallBounce = false;
    bool pointerBounce = false;     // a Pointer turns it by flipping `direction`
    bool magnetDamage = false;      // the magnet hurts it instead of holding it
    bool noFreeze = false;
    bool fixPistons = false;        // the step driver leaves the body's simulation alone
    bool blockBoomerang = false, blockSword = false;
    bool blockDamage = false;
    bool spawnWithVelocity = false, spawnRotate = false;
    kvx::Handle<Grounder> grounder;

    // ---- run-time state ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<PlayObject> po;
    int direction = 1;              // -1 facing left, else right
    bool dead = false;
    int spawnTime = 0;              // frames since start, held at 100
    int activeDelay = 0;            // physics steps of doing nothing (spawned enemies)
    float damageDelay = 0;          // seconds of invulnerability left
    const Item* pocketItem = nullptr;
    bool frozen = false;            // never cleared: a frozen enemy stays so until removed
    bool underWater = false, poisoned = false;  // written by fluids
    float poisonTime = 2;
    bool squishing = false;
    bool grown = false, shrunk = false;  // the current potion size
    bool minecart = false;
    kvx::Handle<kvx::GameObject> helmet;
    int enemyLayer = 0;
    std::uint32_t enemyMask = 0;
    bool cookieDeath = false, magnetDeath = false, hasCookie = false;
    int onConvey = 0;               // frames left of conveyor contact
    int conveyDir = 0;
    bool forceConvey = false;
    float flipTime2 = 0;            // caution blocks may not turn it again meanwhile
    kvx::Color solidColor = kvx::Color::white();
    float boneSmashTime = 0, boneX = 0;
    kvx::RigidBodyType boneType = kvx::RigidBodyType::Dynamic;
    std::shared_ptr<kvx::Sprite> lastBoneSprite;
    float stuckTime = 0, stuckDelay = 0;
    kvx::Vector2 lastPosition;
    float lastAngle = 0;
    std::vector<kvx::Handle<kvx::Collider>> floorLeft, floorRight;
    kvx::Vector2 cPosition, upVector, rightVector;
    std::array<kvx::ContactPoint, 8> groundContacts{};
    kvx::Handle<kvx::Component> stickyOverlay;  // goop's sticky block (an IStickyAssembly)
    bool loose = false;             // a chomper not held by its stem
    int prevMusic = 0;              // the evil double: music to restore after its fight
    // Scene objects the enemy made; they leave play with it.
    std::vector<kvx::Handle<kvx::GameObject>> objects;

    // Tuning of the shared rules.
    static constexpr int kSpawnDelaySteps = 5;
    static constexpr float kPoisonInterval = 2;
    static constexpr float kBoneSmashSeconds = 5;
    static constexpr std::uint32_t kBoneSmashExcluded = 0xffffu;  // a smashed body skips layers 0 to 15
    static constexpr float kBossDeathSeconds = 4;
    static constexpr float kBossBurstInterval = 0.1f;
    static constexpr float kStompBounce = 8;

    bool IsChomper() const { return type == "Chomper"; }

    // ---- engine calls (a kind may replace one without calling the base) ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& contact) override;
    void OnCollisionStay(const kvx::Collision& contact) override;
    void OnCollisionExit(const kvx::Collision& contact) override;
    void OnDisable() override;

    // ---- hook operations, in their fixed order ----
    virtual void UpdateMass();
    virtual void TrySetDirection(int newDir) { direction = newDir; }
    virtual void EnemyStart() {}
    virtual void EnemyUpdate() {}
    virtual void EnemyPauseUpdate() {}
    virtual void Walk();
    virtual void BoneSmash();
    virtual void BoneRecover();
    virtual void EnemyBounce(const kvx::Collision& contact);
    virtual void ExtraCollisionStay(const kvx::Collision& /*contact*/) {}
    virtual void ExtraCollisionEnter(const kvx::Collision& /*contact*/, bool /*wasPlayer*/) {}
    virtual void SetEnemyColor(kvx::Color color);
    virtual void OnTakeDamage(int /*amount*/, float /*delay*/, bool /*squish*/) {}
    virtual void SpawnPocketItem();
    virtual void Freeze();
    virtual void EnemyDeath() {}

    // ---- what other code calls on an enemy ----
    // A hit: invulnerable for `dmgDelay` s; on death leaves play after `delay` s, squashed
    // when `squish`. Guards drop hits while flashing, dead, smashed, cookie-fed or blocking.
    virtual void TakeDamage(int amount, float dmgDelay, float delay, bool squish);
    void TakeDamage(int amount, float delay, bool squish) { TakeDamage(amount, 1.0f, delay, squish); }
    // Kills at once whatever its hit points (the boss axe); no guard, no kill record.
    void InstaKill();
    // Fire on one of its colliders: hurts when that collider is weak to fire.
    virtual void TakeFireDamage(const kvx::Collider* hitCol);
    // Hurts the hero by contact.
    void DamagePlayer(PlayerController& player);
    // Mass again after the scale changed (potions): the sticky assembly's centre when a
    // sticky block lies on it, else hook 1.
    virtual void TryUpdateMass();
    void UpdateStickyMass();
    // The boss's display name in the current language.
    std::string GetBossName() const;
    void RemoveObject(const kvx::GameObject* obj);
    kvx::Vector2 Right() const;
    kvx::Vector2 Up() const;

    // ---- shared moves (EnemyMovement.cpp) ----
    // The step of a walking kind in the air: fall, or press back onto a surface just below.
    void AirStep();
    // Surface walking for crawlers, which stick to walls and ceilings.
    struct CrawlTuning {
        float footWidth = 0.1f;
        float rayLength = 0.3f;
        float smallRayLength = 0.3f;  // when the x scale is below .8
        bool smallFactor = true;
    };
    void CrawlWalk(const CrawlTuning& tuning);
    void CheckForLedges(float distance, float enemyHeight);
    void CheckStuck();
    bool MovedEnough(float amount) const;
    void FixWalkAngle();
    bool WallBounce(const kvx::Collision& contact);
    bool CeilBounce(const kvx::Collision& contact);
    void ForceEnemyBounce(int newDir);
    void CheckConnectedGround();

    // ---- damage helpers (EnemyDamage.cpp) ----
    void UpdatePoison();
    void BoneBreak();
    // The smash itself: break effect and sound, smashed picture, body held still and out of
    // the way for `seconds`.
    void SmashBones(float seconds);
    void DisableColliders();

    // The angle in degrees from world right of the line from `from` to `to`: 0..180 when
    // `to` is above, 0..-180 below, 0 when they coincide.
    static float AngleBetweenVector2(kvx::Vector2 from, kvx::Vector2 to);

    // Takes the placement of cell (x, y) out of the session's working area for the rest of
    // the session (it is not made again when its cell streams back in); play objects that
    // still point at it stay valid.
    static void RetirePlacement(int x, int y);

    // Option `index` of the enemy's placement, `fallback` when the placement or the option
    // is missing or not a number, clamped to [lo, hi].
    float Option(int index, float fallback, float lo, float hi) const;

    // Carriers and modifiers on the enemy's play object.
    bool HangsOrPinned() const;
    bool HasPropeller() const;
    kvx::Component* PogoStick() const;

protected:
    Game* Hub() const;
    PlayMode* Session() const;
    PlayerController* Hero() const;
    kvx::Vector2 Position2() const;
    int FacingTowardsHero() const;
    // The ordinary death after the killing hit: kill record, pocket item, removal.
    void Die(float delay, bool recordKill);
    kvx::Routine BossDeath();
    // A kind that refuses hits in some of its states (the evil double's cut scene, a frog
    // pulling in its tongue's catch).
    virtual bool RefusesHit() const { return false; }

private:
    // Whether this contact continues a touch of the same hero already under way (another of
    // its colliders still touching); the contact is remembered until its end.
    bool ContinuesHeroTouch(const kvx::Collision& contact, PlayerController& hero);

    bool duplicateBoss_ = false;  // a second boss: leaves before it starts
    struct HeroContact {
        kvx::Handle<kvx::Collider> own, heros;
        kvx::Handle<PlayerController> hero;
    };
    std::vector<HeroContact> heroContacts_;
};
