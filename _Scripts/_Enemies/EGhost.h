#pragma once
// The ghost: hides, invisible and harmless, behind a disguise (the object put inside its
// placement, or else its own block), then comes out half-transparent and drifts elsewhere
// (a random free spot nearby, along arrow tiles, or towards the hero for the following
// kind) hurting the hero by touch, and hides again where it stopped. The following kind
// hides whenever the hero faces it.
//
// The disguise is one of the ghost's own objects: it leaves play with the ghost and a ghost
// that comes back makes a new one, so there is never a second disguise.
#include <array>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

class TiltPlatform;

class EGhost : public Enemy, public ISpawner, public IMakeInvisible {
    KVX_COMPONENT(EGhost)
public:
    static constexpr float kStartDelay = 0.2f;
    static constexpr float kHideSeconds = 4, kFollowHideSeconds = 0.25f;
    static constexpr int kMoveTries = 50;
    static constexpr float kFreeRadius = 0.4f;
    static constexpr kvx::Color kHidden{1, 1, 1, 0};
    static constexpr kvx::Color kShown{1, 1, 1, 0.6f}, kShownSecond{1, 1, 1, 0.4f};

    // ---- template settings ----
    bool follow = false;
    kvx::Handle<kvx::GameObject> ghostBlock;

    // ---- run-time state ----
    kvx::Handle<kvx::GameObject> swapObject;
    kvx::Handle<TiltPlatform> swapTilt;     // the disguise's tilt platform
    kvx::Handle<kvx::Component> swapReset;  // an IReset on the disguise
    float delay = kStartDelay;
    bool hasObject = false;
    bool moving = false;
    float hideTime = 0;
    bool invisible = false;
    bool arrowMode = false;
    kvx::Vector3 lastMove;
    kvx::Vector3 targetPos;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void EnemyDeath() override;
    void Despawn(kvx::GameObject& /*spawned*/) override {}
    void MakeInvisible() override { invisible = true; }
    void OnTriggerEnter(kvx::Collider& other) override { TouchTrigger(other); }
    void OnTriggerStay(kvx::Collider& other) override { TouchTrigger(other); }

    void UpdateMove();
    void UpdateMoveFollow();
    void UpdateArrow();
    void UpdateHide();
    void Hide();
    void StartMove();
    void StartRandomMove();
    // True when a ghost-sized circle at `position` is free of solid colliders.
    static bool CheckCircle(kvx::Vector2 position);
    // The hero looks towards the ghost.
    bool HeroFacesMe() const;

private:
    void MakeDisguise();
    void TouchTrigger(kvx::Collider& other);
    void MoveTo(kvx::Vector3 position);
    void SetShown(kvx::Color main, kvx::Color second);
};
