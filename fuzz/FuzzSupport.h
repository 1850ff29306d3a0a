#pragma once
// Shared by the fuzz targets: a private data folder for the readers that take a path,
// a quiet log, and the item catalogues the conversions and pictures look numbers up in.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/PreviewPalette.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"

namespace fuzz {

// Set up once per process: the log stays quiet and bounded, and SaveLoad works in a
// data folder of its own that lasts as long as the process.
class Environment {
public:
    static Environment& Get() {
        static Environment environment;
        return environment;
    }
    kvx::Storage& folder() { return *folder_; }
    // Replaces the whole data folder's content by one file.
    void PutOnly(std::string_view path, std::span<const std::uint8_t> bytes) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) std::filesystem::remove_all(entry, ec);
        folder_->Write(path, bytes);
    }
    ~Environment() {
        SaveLoad::SetFolder(nullptr);
        folder_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    Environment() {
        kvx::Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "kvx-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        folder_ = std::make_unique<kvx::Storage>(root_);
        SaveLoad::SetFolder(folder_.get());
        InstallItems();
    }
    // A catalogue with every kind the legacy conversion looks at, some colour-changing
    // items for the pictures, and gaps (numbers past the end) for unknown items.
    static void InstallItems() {
        GameVar::items.assign(140, Item());
        for (int n = 0; n < 140; ++n) {
            Item& item = GameVar::items[n];
            item.number = n;
            item.thumbnailColor = {n / 140.0f, 0.5f, 1 - n / 140.0f, n % 11 ? 1.0f : 0.0f};
            item.colorChange = n % 9 == 1;
        }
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
        MenuOption option;
        option.defaultValue = 9;
        GameVar::items[77].menuOptions = {option, option};
        GameVar::items[71].menuOptions = {option};
        GameVar::loadedItems = true;
    }

    std::filesystem::path root_;
    std::unique_ptr<kvx::Storage> folder_;
};

// Called at the start of every input: keeps the log from filling up.
inline void BeginInput() {
    Environment::Get();
    kvx::Log::Clear();
}

// The input split into a selector byte and the rest.
struct Selected {
    int selector = 0;
    std::span<const std::uint8_t> rest;
};
inline Selected Select(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    return {data[0], {data + 1, size - 1}};
}
inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A broken invariant is a fault: stop so the fuzzer keeps the input.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    kvx::Log::SetEcho(true);
    kvx::Log::Error(std::string("fuzz invariant broken: ") + what);
    std::abort();
}

} // namespace fuzz
