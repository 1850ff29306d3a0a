#pragma once
// The beetle: walks and turns only when stuck; it walks off ledges and falls.
#include "_Scripts/_Enemies/Enemy.h"

class EBeetle : public Enemy {
    KVX_COMPONENT(EBeetle)
public:
    static constexpr float kStartDelay = 0.2f;
    float delay = 0;  // seconds of the start delay left, held by the template's constraints

    void EnemyStart() override;
    void EnemyUpdate() override;
};
