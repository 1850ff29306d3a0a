/*
 * Answers three template requests by one pattern: return the cached entry if the number has one,
 * otherwise look up the item, run a builder and cache the result, null included. A cached entry is
 * not rebuilt here, so a builder registered after an item's first request has no effect on that
 * item.
 */
#include "_Scripts/play/ObjectTemplates.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "engine/core/GameObject.h"

using namespace kvx;

GameObject* ObjectTemplates::PlayTemplate(int number) {
    if (auto it = built_.find(number); it != built_.end()) return it->second.get();
    const Item* item = GameVar::GetItem(number);
    GameObject* made = nullptr;
    if (item && !item->playObject.empty()) {
        // The item's own builder wins over the default, which is tested first because calling an
        // empty std::function throws.
        auto b = builders_.find(number);
        if (b != builders_.end()) made = b->second(*item);
        else if (default_) made = default_(*item);
    }
    // Remembered even when none, so an item without a play object is looked up once.
    built_.emplace(number, made);
    return made;
}

GameObject* ObjectTemplates::TwoPointTemplate(int number) {
    if (auto it = twoPointBuilt_.find(number); it != twoPointBuilt_.end()) return it->second.get();
    const Item* item = GameVar::GetItem(number);
    GameObject* made = nullptr;
    // No default applies here.
    if (auto b = twoPointBuilders_.find(number); item && b != twoPointBuilders_.end()) made = b->second(*item);
    twoPointBuilt_.emplace(number, made);
    return made;
}

GameObject* ObjectTemplates::StandinTemplate(int number) {
    if (auto it = standinBuilt_.find(number); it != standinBuilt_.end()) return it->second.get();
    const Item* item = GameVar::GetItem(number);
    GameObject* made = item && !item->blockStandin.empty() && standinBuilder_ ? standinBuilder_(*item) : nullptr;
    standinBuilt_.emplace(number, made);
    return made;
}
