#pragma once
// The play-object templates of the catalogue's items, keyed by item number. Each template
// is built the first time play asks for it (opening a level stays fast whatever the
// catalogue holds) by the builder registered for its item, or by the default builder.
// The scene's registry (scenes/PlayTemplates) registers the builders; adding an object
// kind is one builder there.
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}
class Item;

class ObjectTemplates {
public:
    using Builder = std::function<kvx::GameObject*(const Item&)>;

    void SetDefault(Builder builder) { default_ = std::move(builder); }
    void Register(int item, Builder builder) { builders_[item] = std::move(builder); }
    bool HasBuilder(int item) const { return builders_.count(item) != 0; }

    // The template of the item's play object; none when the item has no play object or is
    // not in the catalogue.
    kvx::GameObject* PlayTemplate(int item);
    std::size_t BuiltCount() const { return built_.size(); }

    // Two-point objects (platforms) are made from their own template, whose component is an
    // ILevelDataManager; an item without a registered builder makes none.
    void RegisterTwoPoint(int item, Builder builder) { twoPointBuilders_[item] = std::move(builder); }
    kvx::GameObject* TwoPointTemplate(int item);

    // The object a ground tile of the item becomes when an assembly takes it (items that
    // name a block standin); none without a standin builder or for other items.
    void SetStandinBuilder(Builder builder) { standinBuilder_ = std::move(builder); }
    kvx::GameObject* StandinTemplate(int item);

private:
    Builder standinBuilder_;
    std::unordered_map<int, kvx::Handle<kvx::GameObject>> standinBuilt_;
    std::unordered_map<int, Builder> twoPointBuilders_;
    std::unordered_map<int, kvx::Handle<kvx::GameObject>> twoPointBuilt_;
    Builder default_;
    std::unordered_map<int, Builder> builders_;
    std::unordered_map<int, kvx::Handle<kvx::GameObject>> built_;
};
