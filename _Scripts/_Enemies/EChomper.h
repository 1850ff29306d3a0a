#pragma once
// The chomper: a biting head on a stem that grows out of the block behind it. The stem runs
// out and back in every two seconds (two block tiles hold it in or out); the mouth grabs any
// moving body that touches it and holds it until the stem pulls in. When its root block is
// gone, iced over or passable, or something carries it, it comes loose and falls.
//
// Whatever it holds is let go whenever it stops holding for good: its stem pulls in, it
// comes loose, dies, or leaves play, so a held hero always gets its body back.
#include <string>

#include "_Scripts/_Enemies/Enemy.h"

class EChomper : public Enemy {
    KVX_COMPONENT(EChomper)
public:
    static constexpr float kSwitchSeconds = 2;
    static constexpr float kStemSpeed = 5;  // stem scale per second
    static constexpr float kDefaultLength = 0.125f;
    static constexpr float kMaxLength = 8;  // a longer stem in a file is cut to this
    static constexpr float kShootDelay = 0.25f;
    static constexpr int kInTile = 2, kOutTile = 11;  // block tiles that hold the stem in / out

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> stem;
    kvx::Handle<SpriteAnimation> stemAnimation;
    kvx::Handle<kvx::SpriteRenderer> stemRenderer;
    kvx::Handle<kvx::GameObject> ammo;  // the bone chomper's shot

    // ---- run-time state ----
    bool grabbing = false;
    kvx::Handle<kvx::GameObject> grabbed;
    float delay = 0;
    float scaleTo = -1;
    float startAngle = 0;
    float maxLength = kDefaultLength;
    float shootDelay = 0;
    kvx::Vector2 rootPoint;        // world centre of the root cell
    kvx::Vector2Int rootCell;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void EnemyDeath() override;
    void Freeze() override;
    // Its own contact test replaces the base one: the mouth grabs moving bodies.
    void OnCollisionStay(const kvx::Collision& contact) override;
    void OnDisable() override {
        StopGrab();
        Enemy::OnDisable();
    }
    void OnDestroy() override { StopGrab(); }

    void ChomperGrab(kvx::GameObject& grabObject);
    void StopGrab();
    void ComeLoose();
    bool HoldsHero() const;
    float StemLength() const;

private:
    bool RootHolds() const;
    void UpdateShoot();
    void Head(const std::string& frames, float seconds);
};
