/*
 * Answers lookups by item number from one catalogue that is borrowed through a pointer, not
 * copied. Get() and IsPathItem() both go through Catalogue(), so the first lookup may run the
 * loader.
 */
#include "_Scripts/data/WorldItem.h"

#include "_Scripts/data/GameVar.h"

namespace {

const std::vector<WorldItem>* installed = nullptr;

} // namespace

void (*WorldItem::catalogueLoader)() = nullptr;

const std::vector<WorldItem>* WorldItem::InstallCatalogue(const std::vector<WorldItem>* items) {
    const std::vector<WorldItem>* previous = installed;
    installed = items;
    return previous;
}

std::span<const WorldItem> WorldItem::Catalogue() {
    if (!installed && catalogueLoader) catalogueLoader();
    // Tested again because the loader may leave nothing installed; an empty span then makes each
    // lookup answer none.
    if (!installed) return {};
    return {installed->data(), installed->size()};
}

const WorldItem* WorldItem::Get(int number) {
    const auto items = Catalogue();
    if (number < 0 || static_cast<std::size_t>(number) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(number)];
}

bool WorldItem::IsPathItem(int number) {
    const WorldItem* item = Get(number);
    return item && item->itemType == WorldItemType::Path;
}

std::string WorldItem::ItemName() const { return GameVar::Japanese() ? itemNameJ : itemName; }
