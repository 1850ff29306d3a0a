#pragma once
// The runtime of every object of the play field that comes from a placement or is spawned
// in play: its cell, rotation and item, the tuning flags of its template, streaming out of
// view and back (the builder makes it again from its placement when its cell returns), the
// pause freeze, its timers, contact forwarding and the despawn hooks found by interface.
//
// An object leaves play only through UnRenderF (or ForcedUnRender), never by a raw
// destroy, so spawners, hooks, stopper tiles and the rendered marks of its cell stay right.
//
// Split by concern: PlayObject.cpp (start, frame and after-frame steps), PlayObjectDespawn.cpp
// (UnRender, UnRenderF, suspend), PlayObjectArrows.cpp (movement along arrow tiles).
#include <vector>

#include "_Scripts/play/PlayServices.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"
#include "engine/physics/RigidBody.h"

namespace kvx {
class Collider;
class GameObject;
} // namespace kvx

class Enemy;
class IExtraUnRender;
class ICollisionListener;
class ISpawner;
class Placement;

class PlayObject final : public kvx::Component, public IForcedUnRender {
    KVX_COMPONENT(PlayObject)
public:
    static constexpr float kStreamMargin = 4.2f;  // cells beyond the visible rectangle
    static constexpr float kStartProtect = 0.2f;  // seconds an object may not stream out after it starts
    static constexpr int kStartMoveDelay = 3;     // frames

    // ---- template ----
    std::vector<kvx::Handle<kvx::Collider>> extraColliders;
    kvx::Vector3 spawnOffset{0.5f, 0.5f, 0};
    kvx::Vector3 com;
    bool solid = false;
    bool semiSolid = false;
    bool canMove = false;
    float pointerOffset = 0;
    bool spawnable = false;
    bool twoByTwoRotate = false;
    bool noPiston = false, noGrab = false, noMinecart = false;
    bool fireMove = false;
    bool forceMagnet = false;
    bool fixInnerColliders = false;
    int blockEffect = 0;
    bool standardColor = false;
    float lifeSpan = 0;
    bool stickUp = false, stickDown = false, stickLeft = false, stickRight = false;
    int despawnDelay = 0;  // frames
    bool checkForChildren = false;
    bool cancelKinematic = false;  // a spawner puts it at its muzzle instead of sliding or throwing it

    // ---- placement ----
    int xPos = 0, yPos = 0;
    int rotInt = 0;
    int itemType = -1;
    const Placement* placement = nullptr;  // in the working copy of the area; may be none
    const Placement* inner = nullptr;
    kvx::Color spawnColor{0, 0, 0, 0};
    bool spawned = false;
    bool loadAttach = false;

    // ---- state ----
    bool attached = false;
    bool specialAttach = false;
    bool locked = false;
    int delay = 0;
    int moveDelay = 0;
    kvx::Vector3 moveVelocity;
    float moveSpeed = 1;
    bool moveDiagonal = false;
    bool outOfRange = false;
    bool outOfBounds = false;
    bool minecart = false;
    bool clawed = false;
    kvx::Handle<kvx::Component> claw;
    kvx::Handle<kvx::Component> spawnHost;  // an ISpawner
    kvx::Handle<PlayObject> topParent;
    kvx::Handle<kvx::Component> modif;  // the PlayModifier on the same object, if any
    std::vector<kvx::Handle<kvx::Component>> modifs;  // the PlayModifiers attached to this object, in attach order
    kvx::Handle<kvx::Component> pointer;              // the Pointer turning this object, if any
    // Carriers and modifiers holding the object (an ICarrier for the balloon and propeller).
    kvx::Handle<kvx::Component> balloon, propeller, pin, pogoStick;
    kvx::Handle<kvx::Component> weight;  // the weight modifier making it fall
    bool hasSticky = false;  // part of a sticky assembly
    bool invisible = false;
    int tagNum = 0;
    std::vector<kvx::Handle<PlayObject>> childObjects;
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<Enemy> enemy;
    kvx::Handle<kvx::Component> extraUnRender;  // an IExtraUnRender
    kvx::Handle<kvx::Component> colListener;    // an ICollisionListener
    float finalDelay = 0;
    bool heldByMagnet = false;
    bool fromMain = true;
    kvx::RigidBodyConstraints prevConstraint = kvx::RigidBodyConstraints::None;
    kvx::RigidBodyType prevType = kvx::RigidBodyType::Dynamic;
    kvx::RigidBodyType clawType = kvx::RigidBodyType::Dynamic;
    bool suspended = false;
    std::vector<kvx::Handle<kvx::GameObject>> looseObjects;
    kvx::Vector3Int stopperPos{-1, -1, 0};
    kvx::Vector3Int lastArrow{-10, -10, 0};
    kvx::Handle<kvx::Component> motor;
    bool hasBoost = false;
    kvx::Vector2 boosterVel;
    kvx::Vector3 tempPosition;
    kvx::Vector3Int tempCoords;
    kvx::Vector3 offsetVector;
    static constexpr kvx::Vector3 straightDirs[4] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    static constexpr kvx::Vector3 diagonalDirs[4] = {
        {-0.707f, 0.707f, 0}, {0.707f, 0.707f, 0}, {0.707f, -0.707f, 0}, {-0.707f, -0.707f, 0}};
    bool despawned = false;
    float despawnProtect = 0;
    kvx::Handle<kvx::Component> speechBubble;  // a SpeechBubble, made on the object's first line
    float selfSpringDelay = 0;
    bool started = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnCollisionStay(const kvx::Collision& contact) override;

    // Arrow-tile movement (PlayObjectArrows.cpp).
    void CheckForArrows();
    void ArrowMovement();
    // Starts the object moving without an arrow.
    void SetArrowMove(kvx::Vector3 direction, float speed);
    // The swallowed stopper goes back once the object is off its cell (always when `always`).
    void RestoreStopper(bool always);

    // Despawning (PlayObjectDespawn.cpp).
    void UnRender();
    void UnRenderF(bool forced);
    void ForcedUnRender() override { UnRenderF(true); }
    // Acid death: its sound, then a forced despawn.
    void Melt();
    void Suspend();
    void UnSuspend();
    void UnClaw();
    bool CheckChildRange() const;

    // Called on a block standin's template: whether an attacher on gridPos may stick to
    // the standin at standinPos turned by standinRot quarter turns.
    bool CanStickStandin(kvx::Vector3Int standinPos, kvx::Vector3Int gridPos, int standinRot) const;

    // The object's cell for streaming: its position less the builder's offset.
    kvx::Vector2Int StreamCell() const;
    IExtraUnRender* ExtraUnRenderHook() const;
    ICollisionListener* CollisionListener() const;
    void SetCollisionListener(kvx::Component* listener) { colListener = listener; }

private:
    void ApplyStartColor();
    bool InAcid() const;
};
