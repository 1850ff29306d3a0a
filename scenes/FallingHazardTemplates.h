#pragma once
// Scene data of the hazards that fall: the crumbling rock the catalogue places (it
// trembles under the hero and breaks into four chunks) and the meteor the meteor weather
// drops (it carries a bomb of radius 1 for the cells where it lands).
class ObjectTemplates;

namespace kvx {
class GameObject;
}

namespace scenes {

void RegisterFallingHazardTemplates(ObjectTemplates& templates);
kvx::GameObject* MeteorTemplate();

} // namespace scenes
