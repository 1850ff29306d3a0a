#pragma once
// The barnacle: rooted in place, it shoots its neck out at a hero in front of it and within
// reach, snaps its beak, and after a bite that hurt pulls back for two seconds. The hero can
// wear one as a helmet; then it chomps on the hero's head and every barnacle leaves the
// hero alone.
#include <memory>

#include "_Scripts/_Enemies/Enemy.h"

namespace kvx {
class Sprite;
}

class EBarnacle : public Enemy {
    KVX_COMPONENT(EBarnacle)
public:
    static constexpr float kRestLength = 0.3f;
    static constexpr float kBiteDelay = 2;
    static constexpr float kFrontAngle = 110;  // degrees either side of its facing
    static constexpr float kKnockBack = 8;

    // What the barnacle needs to know of the helmet the hero wears: the hero's own Helmet
    // unless a test puts its own answer here.
    struct WornHelmet {
        const kvx::Component* helmet = nullptr;  // the Helmet component worn, or none
        bool isBarnacle = false;
    };
    using HelmetQuery = WornHelmet (*)(const PlayerController& hero);
    static HelmetQuery helmetQuery;

    // ---- template settings ----
    kvx::Handle<kvx::SpriteRenderer> beak, beakS, tendon, chonk;
    kvx::Handle<kvx::GameObject> neck, pointer;
    kvx::Handle<kvx::Component> helm;  // its own Helmet, by which the hero wears it
    kvx::Handle<kvx::Collider> neckCol;
    std::shared_ptr<kvx::Sprite> beakOpen, beakClosed, beakFro, tendonFro, chonkFro;

    // ---- run-time state ----
    bool open = false;
    float beakTime = 0;
    float length = kRestLength;
    float delay = 0;
    float range = 1;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void Freeze() override;

    // May the neck shoot out now? Also aims the pointer at the hero.
    bool CheckGoOut();
    // Its own bite: nothing during the cool-down; a hit sets it and throws the hero back.
    void DamagePlayer();
    using Enemy::DamagePlayer;

    WornHelmet HeroHelmet() const;

private:
    void Snap(float period);
};
