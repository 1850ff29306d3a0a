#pragma once
// The serpent: a flying head that crosses the level on 45-degree diagonals at a constant
// speed, bouncing off whatever it touches away from the contact and toward the hero, with a
// tail of separate segments (Follower) that trail along the path it has flown. The number of
// segments is the placement's first option.
//
// The segments are registered with the head, so they leave play with it.
#include <vector>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/play/ObjectHooks.h"

class DamageDealer;
class Follower;

class ERiko : public Enemy, public IMakeInvisible {
    KVX_COMPONENT(ERiko)
public:
    static constexpr int kDefaultLength = 5;
    static constexpr int kMaxLength = 20;  // a longer option is cut to this
    static constexpr int kBounceSound = 46;
    static constexpr float kDeadZone = 0.1f;
    static constexpr float kLeadFactor = 0.6f;  // trail point 0 lies this far ahead, in followDist

    // ---- template ----
    kvx::Handle<kvx::GameObject> tailTemplate;  // carries a Follower
    kvx::Handle<DamageDealer> dd;
    kvx::Handle<kvx::Collider> activeCol, frozenCol;
    float flySpeed = 3;
    float followDist = 0.6f;

    // ---- run time ----
    std::vector<kvx::Handle<Follower>> tailChunks;  // nearest the head first
    std::vector<kvx::Vector3> posList;              // one trail point per segment, newest first
    float lerp = 0;
    int length = 0;
    float pollRate = 0.2f;
    float pollTime = 0;

    void EnemyStart() override;
    void EnemyUpdate() override;
    void OnCollisionStay(const kvx::Collision& contact) override;
    void Freeze() override;
    void MakeInvisible() override;
    void OnEnable() override;
    void OnDisable() override;

    void Poll();
    // The new up axis after a contact at offset (dx, dy) from the head's centre; `heroLeft`
    // and `heroBelow` say where the hero is. Zero when the contact is at the centre.
    static kvx::Vector2 BounceDirection(float dx, float dy, bool heroLeft, bool heroBelow);
    // Turns the head so that its up axis points along `dir`.
    void PointUp(kvx::Vector2 dir);
    // The segment count from the placement's first option: default 5, within 0..kMaxLength.
    int TailLength() const;
};
