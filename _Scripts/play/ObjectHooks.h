#pragma once
// The hooks through which components of a placed object take part in its life in play.
// A component implements the interface it needs; the runtime finds it on the object by
// interface (GetComponent<IHook>), so adding an object kind needs no change here.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
struct Collision;
} // namespace kvx

// Put back into its first state (an object swapped in by another).
class IReset {
public:
    virtual ~IReset() = default;
    virtual void Reset() = 0;
};

// Told when an object it spawned has left the play field.
class ISpawner {
public:
    virtual ~ISpawner() = default;
    virtual void Despawn(kvx::GameObject& spawned) = 0;
};

// Receives the contacts of its object's colliders, forwarded by the object's runtime.
class ICollisionListener {
public:
    virtual ~ICollisionListener() = default;
    virtual void HandleCollision(const kvx::Collision& contact) = 0;
};

class PlayObject;
// Extra rules for what may stick to the object, and extra work once it was caught into an
// assembly (`attacherPO`: the carrier the catching assembly's modifier holds, or none).
class IExtraStick {
public:
    virtual ~IExtraStick() = default;
    virtual bool CanStick(kvx::GameObject& /*other*/) { return true; }
    virtual void ExtraStick(PlayObject* /*attacherPO*/) {}
};

// The object is despawning: release what it holds (powered cells, grabbed bodies, parts).
class IExtraUnRender {
public:
    virtual ~IExtraUnRender() = default;
    virtual void UnRender() = 0;
};

// Asked to hide by a hide modifier when it starts.
class IMakeInvisible {
public:
    virtual ~IMakeInvisible() = default;
    virtual void MakeInvisible() = 0;
};

// Told when its damage dealer hurt the hero.
class IDamageListener {
public:
    virtual ~IDamageListener() = default;
    virtual void PlayerDamaged() = 0;
    virtual void EnemyDamaged() {}
};

// The component of a two-point object's template. The builder calls SetType, SetColor and
// SetPoints in that order on a new copy, and Dispose when the play field is cleared.
class ILevelDataManager : public kvx::Component {
public:
    virtual void SetType(int item) = 0;
    virtual void SetColor(int color) = 0;
    virtual void SetPoints(kvx::Vector2Int first, kvx::Vector2Int second) = 0;
    virtual void Dispose() = 0;
};

// An object kind that must not stream out while away from its rest state (a smasher off its
// start position, a camera lock that holds the view). Forced despawns ignore it.
class IStreamGuard {
public:
    virtual ~IStreamGuard() = default;
    virtual bool CanDespawn() const = 0;
};

// Told when its object, moving on arrows, came to rest on a stopper tile.
class IStopperListener {
public:
    virtual ~IStopperListener() = default;
    virtual void OnStopper() = 0;
};

// A ride that carries a rider (mine carts, vine mounts): the rider is let go when the ride
// despawns or the hero jumps off; the hero's direction keys drive it while it rides.
class IRide {
public:
    virtual ~IRide() = default;
    virtual void UnMount() = 0;
    virtual void Drive(int /*dir*/) {}
};

// A block that reacts to hits (switch blocks, prize boxes). Weapons hit it as from below.
class ISwitchBlock {
public:
    virtual ~ISwitchBlock() = default;
    int direction = 0;       // the side it was hit from; 1 from below
    kvx::Vector3 dirVector;  // the hit direction
    virtual void Activate() = 0;
    void HitFromBelow() {
        direction = 1;
        dirVector = {0, 1, 0};
        Activate();
    }
};

// A steam cloud that an ice touch turns into an ice block.
class IFreezable {
public:
    virtual ~IFreezable() = default;
    virtual void Freeze() = 0;
};

// A carrier holding an enemy (balloon, propeller): what the carried enemy asks of it.
class ICarrier {
public:
    virtual ~ICarrier() = default;
    // The carrier lets go and leaves (a propeller hit on a 1-point enemy).
    virtual void Break() {}
    // The carried body was made kinematic (frozen).
    virtual void CarryKinematic() {}
    // The body it carries was dynamic before it was taken (the magnet may take it then).
    virtual bool CarriesDynamic() const { return false; }
};

// A sticky assembly laid over an object: the world centre of mass of the assembly.
class IStickyAssembly {
public:
    virtual ~IStickyAssembly() = default;
    virtual kvx::Vector2 GetAverageCom() const = 0;
};
