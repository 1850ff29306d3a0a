// Game: visual effects made from the scene's effect templates.
#include "_Scripts/play/Game.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace kvx;

// The scale passed in replaces the template's own, so the default leaves the copy at scale 1.
// Switching the copy on makes an inactive template usable too.
GameObject* Game::Effect(int number, Vector3 position, Vector3 scale) {
    if (number < 0 || number >= static_cast<int>(vEffects.size())) return nullptr;
    const GameObject* templ = vEffects[static_cast<std::size_t>(number)].get();
    if (!templ) return nullptr;
    GameObject* copy = Instantiate(*templ, position, Quaternion::identity());
    copy->transform().SetLocalScale(scale);
    copy->SetActive(true);
    return copy;
}

// The first match in table order wins, gaps are skipped, and the copy gets the default scale.
GameObject* Game::NamedEffect(const std::string& name, Vector3 position) {
    for (std::size_t i = 0; i < vEffects.size(); ++i)
        if (const GameObject* t = vEffects[i].get(); t && t->name() == name)
            return Effect(static_cast<int>(i), position);
    return nullptr;
}
