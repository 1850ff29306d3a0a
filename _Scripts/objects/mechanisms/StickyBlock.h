#pragma once
// A sticky block: while it moves (or belongs to an assembly, or sticks anyway) it catches
// the resting objects and ground tiles at its enabled sides. A caught object loses its
// own body, becomes the block's child one cell out on that side and joins the block's
// assembly. When the block leaves play it sends what it caught out with it and gives the
// taken tiles back to their cells.
#include "_Scripts/objects/carriers/StickyOverlay.h"
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

#include <memory>

namespace kvx {
class GameObject;
class RigidBody;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class Attacher;
class Conductor;
class PlayObject;

class StickyBlock final : public kvx::Component, public IExtraUnRender, public IStickyAssembly, public IStickyOverlay {
    KVX_COMPONENT(StickyBlock)
public:
    static constexpr float kRayStart = 0.45f, kRayLength = 0.3f, kStandinReach = 0.65f;

    // ---- template ----
    bool stickUp = true, stickDown = true, stickLeft = true, stickRight = true;
    bool powerable = false;
    kvx::Handle<Conductor> co;
    kvx::Handle<kvx::SpriteRenderer> sr;
    std::shared_ptr<kvx::Sprite> powerSprites[2];  // unpowered, powered

    // ---- state ----
    bool powered = false;
    kvx::Handle<kvx::RigidBody> coRb;
    kvx::Handle<kvx::GameObject> upObject, downObject, leftObject, rightObject;
    bool unrendering = false;
    kvx::Handle<Attacher> att;
    kvx::Handle<PlayObject> po;  // its own, or the carrier's when a goop overlay set it first
    kvx::Vector2 up{0, 1}, right{1, 0}, pos2D;

    void Start() override;
    void Update() override;
    void UnRender() override;
    // The assembly's centre of mass in the world (read by a carried enemy).
    kvx::Vector2 GetAverageCom() const override;
    // Laid over a goop's carrier: it catches for the carrier, only on the sides goop opens.
    void ActFor(PlayObject& carrier) override;
    void SetEnemy(Enemy& enemy) override;
    void OpenSide(int side) override;
    bool SideOpen(int side) const override;

    // The first catchable object along `direction` (a side direction), or none.
    kvx::GameObject* GetObject(kvx::Vector2 direction) const;
    // Side 0 up, 1 down, 2 left, 3 right.
    void AttachObject(kvx::GameObject& attachObject, int side);
    void UpdatePower();

private:
    kvx::Handle<kvx::GameObject>& Slot(int side);
    kvx::Vector2 SideDirection(int side) const;
    void Refresh();
};
