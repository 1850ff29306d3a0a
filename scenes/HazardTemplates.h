#pragma once
// Scene data of the hazards and ice objects: the play templates of bombs (and their fused
// variant), crushers, pumpkins, ice and stone makers, icicles and snowballs, by catalogue
// number, and the explosion effect that carries a blast's damage.
class Game;
class Item;
class ObjectTemplates;

namespace kvx {
class GameObject;
}

namespace scenes {

void RegisterHazardTemplates(ObjectTemplates& templates);
// Effect 0 becomes the explosion; the bomb effects of the breakable blocks join the table.
void FillHazardEffects(Game& g);

// Variants no catalogue item names yet; a registry entry can take either.
kvx::GameObject* PoweredCrusherTemplate(const Item& item);
kvx::GameObject* EggTemplate(const Item& item);
// The bomb a walking bomb leaves behind (the placed bomb's template; none without the catalogue).
kvx::GameObject* DroppedBombTemplate();

} // namespace scenes
