#pragma once
// A placed door of the play field, two cells high. The exit door wins the level as soon
// as the hero stands in it (the secret exit also marks the secret clear). Every other
// door is one half of a linked pair: while the hero stands at it, it offers itself to
// the action button (a lock door offers its lock, which takes a key of its colour), and
// going through it holds the hero for a moment and puts it at the partner door.
//
// Lock doors are destroyed and made again as the view moves, so what was unlocked lives
// in the session's list of unlocked cells and is applied again whenever a door is made.
#include <string>

#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class PlayMode;
class PlayObject;
class SpriteAnimation;
class SpriteAnimator;

class Door final : public kvx::Component, public IDoorway {
    KVX_COMPONENT(Door)
public:
    static constexpr const char* kExit = "Exit";
    static constexpr const char* kSilverLock = "Silver Lock";
    static constexpr const char* kGoldLock = "Gold Lock";
    static constexpr float kOpenSeconds = 0.5f;
    static constexpr float kEnterDelay = 0.75f, kCrushDelay = 0.5f, kKinematicSeconds = 0.15f;
    static constexpr int kJumpDelayFrames = 2;

    std::string type;  // "Exit", "Silver Lock", "Gold Lock" or a plain paired door
    bool secret = false;
    kvx::Vector2Int position{-1, -1};  // the door's cell; taken from where it stands when unset
    kvx::Vector2Int exitPos{-1, -1};   // the partner door's cell; (-1, -1) without a partner
    kvx::Handle<PlayObject> po;
    kvx::Handle<SpriteAnimation> sa;  // the leaf: frames 0 closed to 4 open
    kvx::Handle<SpriteAnimator> sar;  // the exit door's flashing
    float openTime = 0;               // seconds left of going through; 0 when idle

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The hero goes through (the action button): the partner opens too, the leaf opens
    // and the hero is held here until it is put at the partner door.
    void Open() override;
    // Records this door and its partner as unlocked for the rest of the life.
    void Unlock();

    // The hero's cell is at the door: its column, on either of its two rows.
    bool PlayerAt(kvx::Vector2Int playerCell) const {
        return playerCell.x == position.x && (playerCell.y == position.y || playerCell.y == position.y + 1);
    }
    bool IsLockDoor() const { return type == kSilverLock || type == kGoldLock; }
    bool Locked() const;

private:
    // The play-session slot this door writes in its present state; null for a locked door
    // that no key opens.
    kvx::Handle<kvx::Component>* Slot(PlayMode& pm) const;
    void MoveThrough(PlayMode& pm);
    bool done_ = false;
};
