#pragma once
// The play templates of the frog, the spy, the ghost and its following kind, the
// non-player character and the merchant, and the picture sets of the characters.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

class Item;
struct SpriteSet;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* FrogTemplate(const Item& item);
kvx::GameObject* SpyTemplate(const Item& item);
kvx::GameObject* GhostTemplate(const Item& item, bool follow);
kvx::GameObject* NpcTemplate(const Item& item);
kvx::GameObject* MerchantTemplate(const Item& item);

// The eight body and eight head sets the editor's character menu steps through.
const std::shared_ptr<const std::vector<SpriteSet>>& NpcBodySets();
const std::shared_ptr<const std::vector<SpriteSet>>& NpcHeadSets();

// Gives the character's editor proxy its composite picture, which follows the placement.
void DressNpcProxy(std::unordered_map<int, kvx::Handle<kvx::GameObject>>& proxies);

} // namespace scenes
