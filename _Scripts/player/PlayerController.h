#pragma once
// The hero: a dynamic body driven by forces and direct velocity edits. It reads the two
// key bindings and the touch flags, walks, swims, brakes, applies its own gravity along
// the ground or straight down (the body's engine gravity scale stays 0), jumps and flies,
// turns around corners and onto slopes, is crushed, takes and refuses hits, dies.
//
// One class over several files by concern:
//   PlayerControllerMovement.cpp  start, frame loop, physics step, walking, gravity, landing
//   PlayerControllerJump.cpp      jumps, water and wall jumps, jet flight
//   PlayerControllerHealth.cpp    damage, health, poison, freezing, death, colour feedback
//   PlayerControllerContacts.cpp  ground alignment, corner turns, crushing, wall, kelp,
//                                 danger tiles, block contacts and pickups
//   PlayerControllerPowers.cpp    hand powers (shots, boomerang, sword, magnet), bur
//                                 shield, removal of all powers, speed boost, ladders
#include <algorithm>
#include <string>
#include <vector>

#include "_Scripts/play/DamageDealer.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayServices.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class Collider;
class RigidBody;
class SpriteRenderer;
class Transform;
} // namespace kvx

class Boomerang;
class Enemy;
class Grounder;
class Ladder;
class PlayerStatus;
class SpeedEffect;
class Sword;
class PlayMode;
class Game;
class PlayerAnimator;
class PlayerController;

// Something on the play field the hero takes by touching its trigger (tag "Collect"):
// power-ups, keys, potions, helmets. Implemented by the pickups.
class HeroPickup : public kvx::Component {
public:
    virtual void CollectBy(PlayerController& hero) = 0;
};

class PlayerController final : public PlayHero, public IHatWearer, public IHeroDamage {
    KVX_COMPONENT(PlayerController)
public:
    // ---- scene-set tuning (the hero template fills these) ----
    float walkSpeed = 7;
    float walkAcceleration = 60;
    float airSpeed = 0, airAcceleration = 0, swimAcceleration = 0;
    kvx::Vector2 com;  // centre of mass at normal size
    int conveyDelay = 0;
    kvx::PhysicsMaterialRef moveMaterial, stopMaterial;

    // ---- jumping ----
    float jumpForce = 20, maxJump = 4.5f;
    float startingHeight = 0, maxHeight = 0;
    bool jumpingUp = false, pressedJump = false, alreadyJumped = false;
    // A jump press that came and went between two physics steps still counts for one.
    bool jumpTap = false;
    int jumpDelay = 0;
    float coyote = 0;
    float flameDelay = 0;

    // ---- health ----
    float cookieTime = 0, poisonTime = 1;
    bool hasBur = false, poisoned = false, frozen = false;
    float freezeTime = 0;
    bool overShadow = false;

    // ---- movement state ----
    float freeFall = 0;
    int fanDelay = 0;
    bool wGrounded = false;
    bool springing = false;
    float springTime = 0;
    bool onIce = false, onConvey = false, firstConvey = false, onObject = false;
    int conveyDir = 0;
    bool inSlime = false, inFan = false, inFanUp = false, inFanDown = false, inKelp = false;
    bool againstWall = false;
    bool frog = false;
    bool clawed = false;
    kvx::Handle<kvx::Component> claw;  // the claw holding the hero, when one does
    float kinematicTime = 0;
    float wallPress = 0;
    int wallDir = 0;
    bool alreadyFixedVelocity = true;
    float ungroundedTime = 0;
    float gravityScale = 5;
    bool moving = false, canStop = false;
    float mountCoolDown = 0;
    kvx::Vector2 right{1, 0}, up{0, 1};
    kvx::Vector2 lastVelocity;
    int velDelay = 0;
    float enterDelay = 0;
    float lastHeight = 0, peakHeight = 0;
    float smokeTime = 0;
    bool fixedTilt = false;
    float boost = 0;
    int boostDir = 1, lastSpeedDir = 1;
    // The touch flags moveLeft, moveRight and jumpButton of PlayHero count as held keys.

    // ---- rotation and crushing ----
    bool rotating = false;
    float newAngle = 0, angleWidth = 0, rotSpeed = 420, rotDelay = 0, initialVel = 0;
    int rotDir = 1;
    kvx::Vector2 rotPivot;  // the point a corner turn swings the hero around
    float crushDelay = 0;
    kvx::Vector3 crushPos, crushVector;
    float crushStartDelay = 0.5f;
    bool canBeCrushed = true;
    std::vector<int> bigDestroy;
    std::uint32_t crushMask = 0;
    kvx::ContactFilter crushFilter;
    std::uint32_t ignorePlayer = 0;

    // ---- parts of the hero object ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<kvx::Collider> groundCollider;
    kvx::Handle<Grounder> grounder;
    kvx::Handle<PlayerAnimator> pa;
    kvx::Handle<kvx::SpriteRenderer> sr, dsr, hat, hatS, smHat, smHatS;
    kvx::SpriteList normalSprites, smolSprites;
    kvx::Handle<kvx::GameObject> jetFlame;

    // ---- powers ----
    enum class MagnetType { Empty = 0, Grab = 1, Attach = 2 };
    // Overlay objects of the five slots (the animator's renderers live on them).
    kvx::Handle<kvx::GameObject> handAnimation, bottomAnimation, armorAnimation, jumpAnimation, wheelAnimation;
    std::vector<int> storedHands;  // hand item numbers taken, in order
    int currentHand = -1;
    kvx::Handle<::Boomerang> boomerang;  // the boomerang in flight
    kvx::Handle<kvx::GameObject> boomerangTemplate;
    kvx::Handle<Sword> sword;
    kvx::Handle<kvx::GameObject> burSprite, leftCircle, rightCircle;
    kvx::Handle<SpeedEffect> speedEffect;  // after-images while running fast
    bool useMagnet = false;
    MagnetType magnetType = MagnetType::Empty;
    kvx::Handle<kvx::GameObject> magnetObject;
    kvx::Handle<kvx::RigidBody> magnetRB;
    kvx::Handle<Enemy> magnetEnemy;
    bool magnetFrozen = false;  // the held body was not dynamic when grabbed
    float magnetDist = 0, magnetTime = 0;
    int magnetDir = 1;
    kvx::Vector2 attachPoint;
    int magnetX = -1, magnetY = -1;
    bool magnetMain = true;
    kvx::Handle<kvx::GameObject> magnetEffect;  // the beam, a child of the hero
    kvx::Handle<kvx::Collider> magnetCollider;  // the held object's collider, off while held
    // Front-layer items the magnet pulls the hero to (scene data).
    std::vector<int> metalBlocks;
    std::vector<kvx::Handle<Ladder>> ladders;  // the ladders the hero stands in
    kvx::Handle<kvx::Component> helmet;        // the helmet the hero wears, if any

    // ---- queries ----
    bool Shrunk() const;
    bool Grown() const;
    bool Moving() const;
    bool Boosting() const { return boost > 1 || (wheelUpgrade == "Speed" && Moving()); }
    float GetMaxSpeed(float expectedMax) const { return expectedMax + boost; }
    bool JumpHeld() const;
    bool LeftHeld() const;
    bool RightHeld() const;
    float Height() const;

    // ---- engine calls ----
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kvx::Collision& c) override;
    void OnCollisionStay(const kvx::Collision& c) override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

    // PlayHero
    kvx::RigidBody* Body() const override;
    void UpdateHealth() override;
    void WearHat(std::shared_ptr<kvx::Sprite> image, std::shared_ptr<kvx::Sprite> smolImage) override;
    // IHatWearer
    kvx::SpriteRenderer* HatRenderer() const override;
    kvx::SpriteRenderer* SecondHatRenderer() const override;

    // ---- movement ----
    void SetKinematic(float time);
    void AnimatePlayer(const std::string& animation, float duration, int loop, bool wait);
    void AnimatePlayer(const std::string& animation, float duration, int loop, bool wait, bool flipX);
    void StopPlayerAnimation();
    void Smoke(kvx::Vector2 offset);
    void HandleControls();
    void Move();
    void SetGravityScale();
    void TiltTowardsGround();
    void OnFirstGround();
    void UpdateMass();

    // ---- jumps ----
    void Jump();
    void WaterJump();
    void WallJump();
    void Fly();
    void SpawnFlames();

    // ---- health ----
    // One hit from a source at `pos`; false when refused.
    bool TakeDamage(kvx::Vector2 pos);
    // Contact damage from a dealer at `source`.
    bool TakeDamage(kvx::Vector3 source) override { return TakeDamage(kvx::Vector2(source.x, source.y)); }
    void Die();
    void AddHealth(int amount);
    void RemoveArmorUpgrade();
    void SetCookie();
    void UpdatePoison();
    void Freeze();
    void Unfreeze();
    void SetPlayerColor(kvx::Color c);
    void SetOverShadow(bool newSet);

    // ---- rotation, crushing, contacts ----
    void SetRotation();
    void SetRotateTo(float angle, kvx::Vector2 pos);
    void StopRotating();
    static float FixedAngle(float angle);
    void CheckForCrush();
    void Crush();
    static bool IsCrusher(const kvx::Collider& col);
    void SetCrushDelay(float delay);
    // The vine mount or minecart the hero rides, or none.
    IRide* Ride() const;
    void SetCanBeCrushed(bool newValue) override;
    void CheckForDanger();
    void CheckForKelp();
    void CheckForWall();
    void CheckBlockCollision(const kvx::Collision& collision);
    void BlockEvent(int block, kvx::Vector2 position);
    void DestroyBlock(kvx::Vector2Int cell, int block);
    void Collect(kvx::Collider& other);

    // ---- powers (PlayerControllerPowers.cpp) ----
    void ShootFire() override;
    void ShootIce() override;
    void ShootAcid() override;
    void Boomerang() override;
    void SwingSword() override;
    void Magnet() override;
    void MagnetUpdate();
    void HandleMagnetControls();
    void EndMagnet();
    void MagnetEffectPosition(float x, float y);
    void MagnetEffectScale(float x, float y);
    void SetCircle(bool enabled);
    void SetBurPower();
    void EndBurPower();
    void RemoveAllPowers() override;
    void AddBoost(float newBoost, int newBoostDir);
    void UpdateBoost();
    void AddLadder(Ladder& ladder);
    void RemoveLadder(Ladder& ladder);
    // PlayHero
    // A ladder that left play while the hero stood in it no longer counts.
    bool HasLadders() const override {
        return std::any_of(ladders.begin(), ladders.end(), [](const kvx::Handle<Ladder>& l) { return static_cast<bool>(l); });
    }
    void PerformAction(int code) override;
    void OpenLadders() override;
    void SetStartPowers(const PlayerStatus* status) override;
    // Puts catalogue item `item`'s upgrade on the hero through the Powerup of its play
    // template; false (with a log line) when the item is not in the catalogue or is no power.
    bool GivePower(int item);

private:
    PlayMode* pm() const;
    Game* hub() const;
    float Rotation() const;  // body rotation, 0..360
    void SetBodyRotation(float degrees);
    void SetUp(kvx::Vector2 newUp);
    void AdvanceTurn();
    void ColourFeedback(float dt);
    void UnClaw();
};
