#pragma once
// Shared by the legacy file tests: the committed legacy fixtures and a small item
// catalogue with the kinds the old-level conversion looks at.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"

namespace legacytest {

inline std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/legacy/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Installs the catalogue for the lifetime of the object and puts the previous one back.
class TestCatalogue {
public:
    TestCatalogue() : saved_(std::move(GameVar::items)), savedLoaded_(GameVar::loadedItems) {
        GameVar::items.assign(140, Item());
        for (int n = 0; n < 140; ++n) GameVar::items[n].number = n;
        auto kind = [](std::initializer_list<int> numbers, ItemType type) {
            for (int n : numbers) GameVar::items[n].itemType = type;
        };
        kind({2, 3, 4, 5}, ItemType::Block);
        kind({79, 83, 94}, ItemType::Decoration);
        kind({7, 12, 19, 20, 21, 22, 23, 48, 56, 71, 72, 74, 77, 81, 82}, ItemType::Object);
        kind({60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}, ItemType::Enemy);
        kind({75}, ItemType::Icon);
        kind({121, 122, 123, 124}, ItemType::Fluid);
        kind({6, 54, 55, 118}, ItemType::Platform);
        GameVar::items[23].isDoor = true;
        GameVar::items[56].canContainEnemies = true;
        GameVar::items[62].canContainObjects = true;
        MenuOption a, b;
        a.defaultValue = 9;
        b.defaultValue = 9;
        GameVar::items[77].menuOptions = {a, b};
        GameVar::items[71].menuOptions = {a};
        GameVar::loadedItems = true;
    }
    ~TestCatalogue() {
        GameVar::items = std::move(saved_);
        GameVar::loadedItems = savedLoaded_;
    }
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;

private:
    std::vector<Item> saved_;
    bool savedLoaded_;
};

} // namespace legacytest
