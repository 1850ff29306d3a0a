#pragma once
// The world-map catalogue entry: one asset per world item, loaded once per run into
// GameVar's world-item list so that entry n is world item number n.
//
// The map records (WorldData) and the world previews look item kinds and colours up
// by number through the installed catalogue. Numbers come from saved and downloaded
// worlds, so a lookup outside the catalogue answers "no item" instead of failing.
#include <span>
#include <string>
#include <vector>

#include "_Scripts/data/TileSet.h"
#include "engine/core/Color.h"

enum class WorldItemType { Ground = 0, Path = 1, Decoration = 2, Wall = 3, Object = 5, Enemy = 6, Fluid = 7 };

class WorldItem {
public:
    std::string itemName;  // English
    std::string itemNameJ; // Japanese
    std::string itemNameE; // Spanish
    WorldItemType itemType = WorldItemType::Ground;
    int number = 0;
    bool menuItem = true;
    bool isBridge = false;   // a ground item that the ground tool gives supports
    int wallDirection = 0;   // the topper slot of a wall or ladder piece
    int upperVariation = -1; // numbers of the variants offered by the editor menu; -1 none
    int lowerVariation = -1;
    std::string icon; // sprite of the editor's tool button
    kvx::Color thumbnailColor{0, 0, 0, 0};
    TileSet tileSet; // auto-tiling of the item's two tile maps
    TileSet tileSetT;
    std::string worldObject; // template of the map object
    bool onlyOnPath = false;

    // The name in the current language: Japanese when it is Japanese, else English.
    std::string ItemName() const;
    bool HasMenuData() const { return upperVariation >= 0 || lowerVariation >= 0; }

    // The catalogue in use (GameVar's world-item list). The list must stay alive and
    // unchanged while installed; nullptr uninstalls. Returns the list installed before.
    static const std::vector<WorldItem>* InstallCatalogue(const std::vector<WorldItem>* items);
    // Called by Catalogue() while nothing is installed, so the world previews can load
    // the catalogues on first use (GameVar::LoadItems, installed by StartUp).
    static void (*catalogueLoader)();
    // Whether a number is a world item of type Path (TileSet::isPathItem, installed by StartUp).
    static bool IsPathItem(int number);

    static std::span<const WorldItem> Catalogue();
    // Entry `number`, or none outside the catalogue.
    static const WorldItem* Get(int number);

    // World-item numbers with a fixed role.
    static constexpr int kDefaultFluid = 1;
    static constexpr int kLadderUp = 4;    // in topper slot 1
    static constexpr int kLadderLeft = 5;  // in topper slot 2
    static constexpr int kLadderRight = 6; // in topper slot 3
    static constexpr int kLevelDot = 7;
    static constexpr int kFirstCastle = 19;
    static constexpr int kLastCastle = 25;

    static constexpr bool IsLevelDot(int type) { return type == kLevelDot || IsCastle(type); }
    static constexpr bool IsCastle(int type) { return type >= kFirstCastle && type <= kLastCastle; }
};
