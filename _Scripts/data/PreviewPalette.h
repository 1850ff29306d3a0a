#pragma once
// What the level pictures need of the item catalogue: per item number its preview
// colour and whether it takes its colour from the tile colour table instead.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

class PreviewPalette {
public:
    struct Entry {
        kvx::Color thumbnailColor{0, 0, 0, 0};
        bool colorChange = false;
        bool present = false; // false: no catalogue entry behind this number
    };

    PreviewPalette() = default;
    explicit PreviewPalette(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // From the catalogue list (entry n is item n), of items or of pointers to items;
    // anything with `thumbnailColor` and `colorChange` will do.
    template <class Items>
    static PreviewPalette FromItems(const Items& items) {
        std::vector<Entry> entries;
        for (const auto& item : items) {
            if constexpr (requires { item->thumbnailColor; }) {
                entries.push_back(item ? Entry{item->thumbnailColor, static_cast<bool>(item->colorChange), true}
                                       : Entry{});
            } else {
                entries.push_back(Entry{item.thumbnailColor, static_cast<bool>(item.colorChange), true});
            }
        }
        return PreviewPalette(std::move(entries));
    }

    // The entry of an item number; none outside the catalogue.
    const Entry* Find(int number) const {
        if (number < 0 || static_cast<std::size_t>(number) >= entries_.size()) return nullptr;
        const Entry& e = entries_[static_cast<std::size_t>(number)];
        return e.present ? &e : nullptr;
    }

private:
    std::vector<Entry> entries_;
};
