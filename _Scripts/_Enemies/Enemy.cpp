#include "_Scripts/_Enemies/Enemy.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"

void Enemy::TakeDamage(int amount, float dmgDelay, float /*delay*/, bool /*squish*/) {
    if (damageDelay > 0 || health <= 0) return;
    damageDelay = dmgDelay;
    health = std::max(0, health - amount);
}

void Enemy::TakeFireDamage(const kvx::Collider* /*hitCol*/) {}

void Enemy::Freeze() { frozen = true; }

std::string Enemy::GetBossName() const {
    const int lang = GameVar::adManager ? GameVar::adManager->usedLang : 10;
    const std::size_t index = lang == 34 ? 2 : lang == 22 ? 1 : 0;
    if (index < bossNames.size()) return bossNames[index];
    return bossNames.empty() ? std::string() : bossNames.front();
}
