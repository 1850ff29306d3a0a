#pragma once
// What goop needs of the sticky block it lays over its carrier. The assembly's sticky block
// implements IStickyOverlay; GoopOverlay is the plain stand-in that only keeps the open
// sides and the centre of mass an enemy carrier asks of its overlay.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Enemy;
class PlayObject;

class IStickyOverlay {
public:
    virtual ~IStickyOverlay() = default;
    // The overlay acts for the carrier (called before the overlay starts).
    virtual void ActFor(PlayObject& carrier) = 0;
    // The overlay belongs to an enemy carrier.
    virtual void SetEnemy(Enemy& enemy) = 0;
    // Side 0 up, 1 down, 2 left, 3 right starts catching.
    virtual void OpenSide(int side) = 0;
    virtual bool SideOpen(int side) const = 0;
};

class GoopOverlay final : public kvx::Component, public IStickyOverlay, public IStickyAssembly {
    KVX_COMPONENT(GoopOverlay)
public:
    bool stickUp = false, stickDown = false, stickLeft = false, stickRight = false;
    kvx::Handle<PlayObject> po;
    kvx::Handle<Enemy> en;

    void ActFor(PlayObject& carrier) override;
    void SetEnemy(Enemy& enemy) override;
    void OpenSide(int side) override;
    bool SideOpen(int side) const override;
    // IStickyAssembly: nothing is caught, so the centre is the carrier's.
    kvx::Vector2 GetAverageCom() const override;
};
