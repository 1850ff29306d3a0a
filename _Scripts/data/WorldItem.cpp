#include "_Scripts/data/WorldItem.h"

namespace {

const std::vector<WorldItem>* installed = nullptr;

bool IsPathItem(int number) {
    const WorldItem* item = WorldItem::Get(number);
    return item && item->itemType == WorldItemType::Path;
}

} // namespace

void (*WorldItem::catalogueLoader)() = nullptr;

const std::vector<WorldItem>* WorldItem::InstallCatalogue(const std::vector<WorldItem>* items) {
    const std::vector<WorldItem>* previous = installed;
    installed = items;
    TileSet::isPathItem = items ? &IsPathItem : nullptr;
    return previous;
}

std::span<const WorldItem> WorldItem::Catalogue() {
    if (!installed && catalogueLoader) catalogueLoader();
    if (!installed) return {};
    return {installed->data(), installed->size()};
}

const WorldItem* WorldItem::Get(int number) {
    const auto items = Catalogue();
    if (number < 0 || static_cast<std::size_t>(number) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(number)];
}
