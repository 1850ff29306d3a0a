#pragma once
// The play templates of the boss-fight kit (the brain boss, its weak spots, the boss axe
// and the boss blocks) and of the beat boss with its notes.
class Game;
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* BrainBossTemplate(const Item& item);
// The catalogue's weak spot is the bumper; the other two types have no item of their own
// yet, and a registry entry can take either.
kvx::GameObject* PopWeakSpotTemplate(const Item& item);
kvx::GameObject* DamageWeakSpotTemplate(const Item& item);
kvx::GameObject* SquishWeakSpotTemplate(const Item& item);
kvx::GameObject* BossAxeTemplate(const Item& item);
kvx::GameObject* BossBlockTemplate(const Item& item, bool flip);
kvx::GameObject* BeatBoyTemplate(const Item& item);
// The beat boss's visual effects, into the game's effect table.
void FillBrainEffects(Game& g);

} // namespace scenes
