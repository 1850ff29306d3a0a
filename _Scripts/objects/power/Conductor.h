#pragma once
// A metal block that passes power on: it is powered by touching a powering source, a
// powered conductor or a collider tagged "Button", by a lit wire or arrow beside it, or by
// a laser beam (ExternallyPower). While powered it floods the cells around it and powers
// the inputs and conductors that touch it; when it loses power, everything it powered
// loses it in the same frame, down the whole chain.
// Its trigger area notices the static colliders of its neighbours (the static-contact
// opt-in), as devices have no bodies.
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
struct Collision;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx
class PowerSource;

class Conductor final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Conductor)
public:
    // ---- template ----
    std::shared_ptr<kvx::Sprite> sprite1, sprite2;  // unpowered, powered

    // ---- state ----
    kvx::Handle<kvx::GameObject> mainPowerSource;
    kvx::Vector2Int mainBlockSource{0, 0};  // (-1, -1): none
    kvx::Handle<PowerSource> mainPS;
    kvx::Handle<Conductor> mainCD;
    std::string powerMode;  // "", "PowerSource", "Conductor", "Button", "Block", "External"
    bool powered = false;
    PlayMode::CellKeys poweredBlocks, remove;
    std::vector<kvx::Handle<kvx::GameObject>> poweredObjects;
    float powerReach = 0;
    // What touched it last and what was found on it. Handles: an object made later at the
    // same address never matches.
    kvx::Handle<kvx::GameObject> lastObj;
    kvx::Handle<PowerSource> lastPS;
    kvx::Handle<Conductor> lastCD;

    void Start() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;
    void OnCollisionStay(const kvx::Collision& contact) override;
    void OnCollisionExit(const kvx::Collision& contact) override;

    bool AddPoweredObject(kvx::GameObject& newObject);
    void RemovePoweredObject(kvx::GameObject& oldObject);
    void ExternallyPower(kvx::GameObject& powerObject);
    void ExternallyUnPower(kvx::GameObject& powerObject);
    void UnPower();
    // Leaving play: it lets go of everything it powers and darkens what it lit, so no
    // network stays lit for good behind it.
    void UnRender() override { UnPower(); }
    bool CheckIfPowered();
    void UnpowerEverything();
    void PowerCheck();
    void Remove();
    kvx::Vector2Int GetPowerPos(kvx::Vector2 offset) const;

    // The eight seed cells (two per side) and the direction each is flooded with.
    void Seeds(kvx::Vector2Int cells[8], int dirs[8]) const;

private:
    void Touch(kvx::Collider& other);
    void Leave(kvx::Collider& other);
    bool wasPowered_ = false;  // the look shown
    bool unpowering_ = false;  // a chain that loops back here ends here
};
