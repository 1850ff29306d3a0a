#pragma once
// The play templates of the rooted enemies (barnacle, chomper, oyster), the moss and the
// plant boss with its thorns and stalk, and the three effects the mosses use (the leaf of a
// charging bur, the bur and the gold bur).
class Game;
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* BarnacleTemplate(const Item& item);
kvx::GameObject* ChomperTemplate(const Item& item);
kvx::GameObject* OysterTemplate(const Item& item);
kvx::GameObject* MossTemplate(const Item& item);
kvx::GameObject* PlantBossTemplate(const Item& item);

// Effects 22 (leaf), 23 (bur) and 24 (gold bur) of the hub; whatever stood there moves to
// the end of the table.
void FillRootedEffects(Game& g);

} // namespace scenes
