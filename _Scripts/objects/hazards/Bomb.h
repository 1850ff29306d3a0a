#pragma once
// A bomb: lit by power, by fire or by the hero's throw, it counts its fuse down and breaks
// the breakable cells in a square around it (a small cross of five cells at radius 0). A
// fuse flame sets it off at once. While the hero's magnet holds it the fuse stays at 2 s
// and it refuses to go off. A small bomb placed beside fuse cells becomes its fused variant.
//
// Detonate and Break are plain entry points: the hero's bomb button, meteors and cannon
// balls set bombs off or break cells through them.
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
} // namespace kvx
class PlayObject;
class PowerInput;
class SpriteAnimation;
class IFireFlags;

class Bomb final : public kvx::Component, public IBomb {
    KVX_COMPONENT(Bomb)
public:
    static constexpr int kFuseItem = 79;
    static constexpr int kBoomSound = 11, kBoomSound2 = 12;
    static constexpr int kExplosionEffect = 0;
    static constexpr float kMagnetFuse = 2, kShake = 0.8f, kSmallReach = 0.6f, kEffectScale = 1.2f;
    static constexpr float kFrameSeconds = 0.05f;

    // ---- template ----
    float fuse = 3;
    bool lit = false;
    int eRadius = 1;
    bool forceAnim = false;
    kvx::Handle<kvx::GameObject> light;
    bool suspended = false;
    kvx::Handle<kvx::GameObject> fuseUp, fuseDown, fuseLeft, fuseRight;
    kvx::Handle<kvx::GameObject> attachedBomb;
    kvx::Handle<PowerInput> pi;

    // ---- fetched at start ----
    kvx::Handle<kvx::RigidBody> rb;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<PlayObject> po;

    void Start() override;
    void LateUpdate() override;

    // IBomb: the hero's bomb.
    void Detonate() override;
    void Light() override { lit = true; }
    void Arm(int radius, float fuseSeconds) override;

    void DetonateSmol();
    // Breaks one cell: its front tile and then its ice tile, each only when it is a plain
    // tile and the cell is bombable; cells outside the grid are left alone.
    void Break(int xPos, int yPos);
    // Sets up the fused variant: the stubs on the fuse sides, its cell, its place in play.
    void SpawnAttached(int x, int y, bool up, bool down, bool left, bool right);

private:
    bool HeldByMagnet() const;
    void LeavePlay();
    IFireFlags* Fire();
    bool started_ = false;
};
