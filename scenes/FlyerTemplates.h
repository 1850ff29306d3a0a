#pragma once
// The play templates of the spider with its web and thread, the bat, the jellyfish, the
// snapper, the piranha and the serpent with its tail segment.
class Item;

namespace kvx {
class GameObject;
}

namespace scenes {

kvx::GameObject* SpiderTemplate(const Item& item);
kvx::GameObject* BatTemplate(const Item& item);
kvx::GameObject* JellyFishTemplate(const Item& item);
kvx::GameObject* SnapperTemplate(const Item& item);
kvx::GameObject* PiranhaTemplate(const Item& item);
kvx::GameObject* SerpentTemplate(const Item& item);

// A web as the spider spins it: it burns when fire reaches it.
kvx::GameObject* SpunWebTemplate();
// A serpent's tail segment of its own, not shared with the serpent's (whose tail a variant
// may draw differently).
kvx::GameObject* NewSegmentTemplate();
// A shot of the swimming and flying kinds: it hurts the hero and flies along its up axis.
kvx::GameObject* FlyerShotTemplate();

} // namespace scenes
