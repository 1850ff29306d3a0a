#pragma once
// The hero's weapons and shots as scene data: the sword, the magnet beam and aiming
// circles, the bur shield, the after-images and the boomerang template on the hero, and
// the shot effects of the hub's effect table (1 fire shot, 2 ice blast, 20 acid shot).
class Game;
class PlayerController;

namespace kvx {
class GameObject;
}

namespace scenes {

void AttachHeroWeapons(kvx::GameObject& hero, PlayerController& controller);
// Replaces the plain pictures of the shot effects; call after the effect table is filled.
void FillWeaponEffects(Game& g);

} // namespace scenes
