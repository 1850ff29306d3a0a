#pragma once
// The spider: crawls over floors, walls and ceilings like the crawling robot, spins webs into
// free cells as it rounds corners, and when it hangs from a ceiling above the hero lowers
// itself on a thread until it lands, then turns to face the hero.
#include "_Scripts/_Enemies/Enemy.h"

class ESpider : public Enemy {
    KVX_COMPONENT(ESpider)
public:
    static constexpr int kMaxWebs = 3;
    static constexpr float kWebRegainSeconds = 2;
    static constexpr float kHangDelayMin = 2, kHangDelayMax = 4;
    static constexpr float kDescentSpeed = 2;
    static constexpr float kProbeReach = 0.7f;     // diagonally ahead of and below the feet
    static constexpr float kFreeRadius = 0.4f;     // around a cell centre that must be clear
    static constexpr float kLevelTolerance = 0.07f;
    static constexpr float kWebStartScale = 0.2f;
    static constexpr float kThreadAbove = 0.5f;
    static constexpr float kDropGravity = 3;

    kvx::Handle<kvx::GameObject> webTemplate;     // a Web, spun into a cell
    kvx::Handle<kvx::GameObject> threadTemplate;  // shown while it hangs
    kvx::Handle<kvx::GameObject> hangWeb;         // the thread of the current or last descent
    bool hanging = false;
    float hangDelay = 0;
    int webCount = kMaxWebs;
    float webDelay = 0;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Walk() override;
    void ExtraCollisionEnter(const kvx::Collision& contact, bool wasPlayer) override;

    void HangUpdate();
    void StartHanging();
    void CheckForWeb();
    void Drop(float extraVel);
    void Land();
    // Something solid within the free radius of `centre`: a non-trigger collider that is not
    // a button's top and not the spider itself, or a web already there.
    bool CheckCircle(kvx::Vector2 centre) const;
    // Upside down: its up axis points clearly downward.
    bool UpsideDown() const;
};
