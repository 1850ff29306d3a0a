#pragma once
// The coconut crab: walks, turns at ledges and leaves a coconut. Its bone variant falls
// apart when stomped into its body and a movable skull, and rebuilds where the skull lies
// 8 s later, or vanishes when the skull is gone.
#include "_Scripts/_Enemies/Enemy.h"
#include "engine/core/Handle.h"

class PlayObject;
class Skull;

class ECocoCrab : public Enemy {
    KVX_COMPONENT(ECocoCrab)
public:
    static constexpr float kBoneSeconds = 8;
    kvx::Handle<kvx::GameObject> coconutTemplate;  // left on death
    kvx::Handle<kvx::GameObject> skullTemplate;    // made by a bone smash (a Skull)
    kvx::Handle<Skull> skull;                      // the skull of the current smash

    void EnemyStart() override {}
    void EnemyUpdate() override;
    void EnemyDeath() override;
    void BoneSmash() override;
    void BoneRecover() override;
};

// The skull of a smashed bone crab: an ordinary play object whose picture shakes with the
// crab during the crab's last second apart.
class Skull final : public kvx::Component {
    KVX_COMPONENT(Skull)
public:
    kvx::Handle<kvx::Transform> sprite;  // the picture's object, a child
    kvx::Handle<PlayObject> po;
    kvx::Handle<Enemy> en;

    void Update() override;
};
