#pragma once
// What goop needs of the sticky block it lays over its carrier (the assembly's sticky block
// implements it).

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
