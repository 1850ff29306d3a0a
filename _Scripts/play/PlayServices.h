#pragma once
// What the play session needs of its neighbours that are built elsewhere: the level
// editor of the scene, the challenge intro screen and the hero. Each is a small interface
// the neighbour implements when it lands; until then tests and the headless tool use
// plain stand-ins.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace kvx {
class Sprite;
class Camera;
class RigidBody;
} // namespace kvx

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
    // The cell of the edit grid under a world point (no bounds check).
    virtual kvx::Vector2 GetGridedPos(kvx::Vector3 world) const = 0;
    // Scrolls the editor's view (the on-screen arrows while no play runs).
    virtual void Scroll(kvx::Vector2 /*amount*/) {}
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
    // The skip's random online level has arrived in GameVar::level: the scene restarts on it.
    virtual void NextLevelFinish() {}
    // The name and creator lines of the intro (emptied while the skip fetches).
    virtual void ClearTexts() {}
};

// The online menu starting a challenge with a random online level: told when the level
// has arrived in GameVar::level, or that the fetch gave up (back to its main buttons).
class IChallengeStarter {
public:
    virtual ~IChallengeStarter() = default;
    virtual void FinishChallenge() = 0;
    virtual void ChallengeFetchFailed() = 0;
};

// A camera-lock zone as the camera drives toward it: its centre, its own motion (a zone
// on a moving object carries the camera with it) and its border settings.
class ICameraLock {
public:
    virtual ~ICameraLock() = default;
    virtual kvx::Vector3 LockPosition() const = 0;
    virtual kvx::Vector2 MoveVelocity() const = 0;
    virtual bool RedBorders() const = 0;
    virtual int ReleaseType() const = 0;  // 2: released when its enemies are gone
    // Gives the camera back (the zone is no longer fit for the screen).
    virtual void Release() = 0;
    // An enemy inside starts or stops counting wherever it goes (a jumping boss, a barrel).
    virtual void AddExtraCount(kvx::GameObject& /*enemy*/) {}
    virtual void RemoveExtraCount(kvx::GameObject& /*enemy*/) {}
};

// The screen borders around a locked view.
class IBorderControl {
public:
    virtual ~IBorderControl() = default;
    // The camera distance at which the zone fills the view.
    virtual float CalculateZoom(const kvx::Camera& camera) = 0;
    virtual void SetBorders(bool black, bool red, bool enemyCounter) = 0;
    virtual void ResetBorders() = 0;
    virtual void Resize() = 0;
    // The boss bar: shown or hidden, filled to a share of the boss's starting health.
    virtual void SetBossBar(bool /*set*/) {}
    virtual void UpdateBossBar(int /*health*/) {}
    virtual void SetBossColor(kvx::Color /*color*/) {}
    // The enemies left in a counting lock.
    virtual void UpdateEnemyCount(int /*count*/) {}
};

// The action and bomb buttons of the head-up display, which the hero's keys also press.
class IActionButtons {
public:
    virtual ~IActionButtons() = default;
    virtual void ActionButton() = 0;
    virtual void BombButton() = 0;
};

// What the action and bomb buttons act on, implemented by those objects: a door the hero
// goes through, the merchant that sells, the bomb the hero has out.
class IDoorway {
public:
    virtual ~IDoorway() = default;
    virtual void Open() = 0;
};
class IMerchant {
public:
    virtual ~IMerchant() = default;
    virtual void Purchase() = 0;
};
class IBomb {
public:
    virtual ~IBomb() = default;
    virtual void Detonate() = 0;
    // Burning (its fuse runs).
    virtual void Light() = 0;
    // Just thrown: explosion radius in cells and fuse seconds; lit and animating.
    virtual void Arm(int radius, float fuse) = 0;
};

// The end-of-level screen and the kinds it opens as.
enum class WinType { Offline = 0, Online = 1, Challenge = 2, ChallengeFinal = 3, World = 4 };
class IWinMenu {
public:
    virtual ~IWinMenu() = default;
    virtual void OpenMenu(WinType type) = 0;
    virtual void CloseMenu() = 0;
};

// A placed object of the play field leaves play only through its own runtime, so that
// its cell streams it back in; effects that are placed objects are removed through it.
class IForcedUnRender {
public:
    virtual ~IForcedUnRender() = default;
    virtual void ForcedUnRender() = 0;
};

class PlayHero;
// A power-up: puts its upgrade into the hero's slot (showing overlay frame `currentSprite`).
// The level's upgrade slots and the swap button call it on the template of the item.
class IPowerup {
public:
    virtual ~IPowerup() = default;
    virtual void AddPlayerPower(PlayHero& hero, int currentSprite) = 0;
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
    bool silentDeath = false, acidDeath = false;  // how the death shows: nothing, melting
    float invinsible = 0;
    int health = 3;
    int maxHealth = 3;
    std::string handUpgrade, bottomUpgrade, armorUpgrade, jumpUpgrade, wheelUpgrade;
    // The hand powers kept (catalogue numbers, in the order taken) and the one in hand.
    std::vector<int> storedHands;
    int currentHand = -1;
    // The on-screen left, right and jump controls are held; the hub writes them after
    // every frame and the hero reads them like held keys.
    bool moveLeft = false, moveRight = false, jumpButton = false;
    // What the camera follows horizontally instead of the hero (a ride, a vine); may be unset.
    kvx::Handle<kvx::Transform> minecart;
    kvx::Handle<kvx::Transform> mount;
    // The hero's speech bubble (a SpeechBubble), made on its first line.
    kvx::Handle<kvx::Component> speechBubble;
    // The lock zone the hero stands in; unset outside one. A component implementing ICameraLock.
    kvx::Handle<kvx::Component> camLock;

    virtual kvx::RigidBody* Body() const = 0;
    // Health changed: redraw what shows it.
    virtual void UpdateHealth() {}
    // Takes every power away (an effect tile that forbids powers).
    virtual void RemoveAllPowers() {}
    // The hero stands at ladders it can open (the action button offers them).
    virtual bool HasLadders() const { return false; }
    // Opens every ladder the hero stands at and forgets them.
    virtual void OpenLadders() {}
    // The hand powers the action button fires.
    virtual void ShootFire() {}
    virtual void ShootIce() {}
    virtual void ShootAcid() {}
    virtual void Magnet() {}
    virtual void Boomerang() {}
    virtual void SwingSword() {}
    // While false nothing crushes the hero (going through a door).
    virtual void SetCanBeCrushed(bool /*newValue*/) {}
    // Puts on the hat worn at the start: `image` on the normal-size hat and its second
    // renderer, `smolImage` on the small ones. Two nulls take the hat off.
    virtual void WearHat(std::shared_ptr<kvx::Sprite> image, std::shared_ptr<kvx::Sprite> smolImage) {
        (void)image;
        (void)smolImage;
    }
};
