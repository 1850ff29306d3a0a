#pragma once
// What the play session needs of its neighbours that are built elsewhere: the level
// editor of the scene, the challenge intro screen and the hero. Each is a small interface
// the neighbour implements when it lands; until then tests and the headless tool use
// plain stand-ins.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class RigidBody;
}

// The level editor as play sees it.
class ILevelEditor {
public:
    virtual ~ILevelEditor() = default;
    // The editor shows the main area (a test play from the view's centre starts there).
    virtual bool EditingMain() const = 0;
    // Resumes editing after a test play.
    virtual void ContinueEditor() = 0;
    // The editor's scene object (destroyed in play only, deactivated at each start).
    virtual kvx::GameObject* EditorObject() = 0;
};

// The intro and skip screen of challenge, world and one-more-level plays.
class IChallengeScreen {
public:
    virtual ~IChallengeScreen() = default;
    virtual void Open() = 0;
    virtual void OpenWorld() = 0;
    virtual void OpenOneMore() = 0;
    virtual void OpenSkip() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
};

// The hero as the session reads and drives it. The player character derives from it.
class PlayHero : public kvx::Component {
public:
    bool dead = false;
    bool grounded = false;
    float groundTime = 0;  // seconds on the ground
    bool underWater = false;
    bool mounted = false;
    bool enterDoor = false;
    int direction = 1;
    bool coinDeath = false;  // dies as soon as a coin is taken
    bool noJump = false;
    float invinsible = 0;
    int health = 3;
    int maxHealth = 3;
    std::string handUpgrade, bottomUpgrade, armorUpgrade, jumpUpgrade, wheelUpgrade;
    // What the camera follows horizontally instead of the hero (a ride, a vine); may be unset.
    kvx::Handle<kvx::Transform> minecart;
    kvx::Handle<kvx::Transform> mount;

    virtual kvx::RigidBody* Body() const = 0;
    // Health changed: redraw what shows it.
    virtual void UpdateHealth() {}
};
