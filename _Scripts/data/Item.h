#pragma once
// The item catalogue entry: what a catalogue number is (every item layer value and every
// Placement.type is one), how it is named in each language, its editor options, the
// editor's handling rules, its templates, preview colour and auto-tiling rules.
//
// The catalogue is data (assets/Items); entry n of GameVar::items is item number n.
// Template objects, pictures and effects are named here by their asset names (an empty
// name is none); the issues that build those objects register them under these names.
// Variants are item numbers (-1 none). A tile is an id into the tile table of the
// catalogue (AssetCatalogue::Tiles()).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/data/TileSet.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

enum class ItemType { Ground = 0, Slope = 1, Block = 2, Decoration = 3, Platform = 4, Object = 5, Enemy = 6, Icon = 7, Fluid = 8 };

// The tile map that shows an item's front tile (None: the plain front map).
enum class MapType { None = -1, Front = 0, Back = 1, Ice = 2, Icon = 3, Water = 4, Lava = 5, Sand = 6, Semi = 7 };

// Tabs of the editor's block palette and of its effects palette.
enum class ToolSection {
    None = -1,
    Blocks = 0,
    Physics = 1,
    Hazards = 2,
    Enemies = 3,
    Mechanics = 4,
    Decoration = 5,
    Decoration2 = 6,
    Powers = 7,
    Other = 8,
};
enum class EffectSection { None = -1, General = 0, Ambient = 1, Music1 = 2, Music2 = 3, Sound1 = 4, Sound2 = 5, Sound3 = 6 };

// The kind in the legacy level format.
enum class OldType { Ground = 0, Block = 1, Enemy = 3, Icon = 4, Fluid = 12 };

// Languages as the advertising component reports them (the system language numbers).
namespace Language {
inline constexpr int kEnglish = 10;
inline constexpr int kJapanese = 22;
inline constexpr int kPortuguese = 28;
inline constexpr int kSpanish = 34;
} // namespace Language

// One editor option of an item; option i of a placement is Placement.optionData[i].
class MenuOption {
public:
    std::string optionName;  // English
    std::string optionNameJ;
    std::string optionNameES;
    float defaultValue = 0;
    float min = 0;
    float max = 0;
    float increment = 0;
    bool useSlider = false;
    // Names of the values 0, 1, 2 ... per language.
    std::vector<std::string> valueNames;
    std::vector<std::string> valueNamesJ;
    std::vector<std::string> valueNamesES;

    std::string GetName() const;
    // "--" for a "Tag" at 0; the value's name when it has one; else the number itself.
    std::string GetValueName(float currentVal) const;

    static auto Members() {
        return std::make_tuple(
            Json::Field("optionName", &MenuOption::optionName), Json::Field("optionNameJ", &MenuOption::optionNameJ),
            Json::Field("optionNameES", &MenuOption::optionNameES),
            Json::Field("defaultValue", &MenuOption::defaultValue), Json::Field("min", &MenuOption::min),
            Json::Field("max", &MenuOption::max), Json::Field("increment", &MenuOption::increment),
            Json::Field("useSlider", &MenuOption::useSlider), Json::Field("valueNames", &MenuOption::valueNames),
            Json::Field("valueNamesJ", &MenuOption::valueNamesJ),
            Json::Field("valueNamesES", &MenuOption::valueNamesES));
    }
};

class Item {
public:
    std::string type;  // English name
    ItemType itemType = ItemType::Ground;
    int number = 0;
    ToolSection section = ToolSection::Blocks;
    EffectSection sectionE = EffectSection::None;
    MapType specialMap = MapType::None;
    int upperVariation = -1;
    int lowerVariation = -1;
    std::vector<MenuOption> menuOptions;
    kvx::Color thumbnailColor{0, 0, 0, 0};
    TileSet::Tile tile = -1;
    std::string editorObject;
    std::string playObject;
    std::string blockStandin;
    std::string editorModifier;
    std::string icon;
    kvx::Vector2 spawnOffset{0.5f, 0.5f};
    kvx::Vector2 size{1, 1};
    kvx::Vector2Int lowerBound{0, 0};
    kvx::Vector2Int upperBound{0, 0};
    TileSet tileSet;
    bool colorChange = false;
    bool background = false;
    bool canDrag = false;
    bool canGrab = true;
    bool canRotate = false;
    int rotateInc = 90;
    bool arrowStick = false;
    bool wallStick = false;
    bool stickTo = false;
    bool canGrow = false;
    bool containable = false;
    bool blockContain = false;
    bool canContainObjects = false;
    bool canContainEnemies = false;
    bool isDoor = false;
    bool evenOdd = false;
    bool flammable = false;
    bool bombable = false;
    bool recursive = false;
    bool noEditorGrow = false;
    bool insertionGrow = false;
    bool noSizeChange = false;
    bool noModifier = false;
    bool storeText = false;
    int textMax = 0;
    std::string bombEffect;
    std::string typeJ;
    std::string typeES;
    std::string description;
    std::string descriptionJ;
    std::string descriptionES;
    OldType oldType = OldType::Ground;
    int oldNumber = 0;

    // Name and description in the current language.
    std::string GetType() const;
    std::string GetDescription() const;

    // A new placement of this item: type = number, rotation and colour 0, each option
    // at its default; everything else at the Placement defaults.
    Placement GetDefaultPlacement() const;

    // The cell (type, shape layer) shows this item as one of the slope pieces 16-19.
    bool IsSlope(int type, int rotation) const;
    // The cell shows this item as one of the four full corner pieces 0, 2, 6, 8.
    bool IsCorner(int type, int rotation) const;

    // Index of the first option whose English name is exactly `optionName`, or -1.
    int GetOptionIndex(std::string_view optionName) const;

    // The editor's property panel opens only for items that answer true.
    bool HasMenuData() const;

    static auto Members() {
        return std::make_tuple(
            Json::Field("type", &Item::type), Json::Field("itemType", &Item::itemType),
            Json::Field("number", &Item::number), Json::Field("section", &Item::section),
            Json::Field("sectionE", &Item::sectionE), Json::Field("specialMap", &Item::specialMap),
            Json::Field("upperVariation", &Item::upperVariation), Json::Field("lowerVariation", &Item::lowerVariation),
            Json::Field("menuOptions", &Item::menuOptions), Json::Field("thumbnailColor", &Item::thumbnailColor),
            Json::Field("tile", &Item::tile), Json::Field("editorObject", &Item::editorObject),
            Json::Field("playObject", &Item::playObject), Json::Field("blockStandin", &Item::blockStandin),
            Json::Field("editorModifier", &Item::editorModifier), Json::Field("icon", &Item::icon),
            Json::Field("spawnOffset", &Item::spawnOffset), Json::Field("size", &Item::size),
            Json::Field("lowerBound", &Item::lowerBound), Json::Field("upperBound", &Item::upperBound),
            Json::Field("tileSet", &Item::tileSet), Json::Field("colorChange", &Item::colorChange),
            Json::Field("background", &Item::background), Json::Field("canDrag", &Item::canDrag),
            Json::Field("canGrab", &Item::canGrab), Json::Field("canRotate", &Item::canRotate),
            Json::Field("rotateInc", &Item::rotateInc), Json::Field("arrowStick", &Item::arrowStick),
            Json::Field("wallStick", &Item::wallStick), Json::Field("stickTo", &Item::stickTo),
            Json::Field("canGrow", &Item::canGrow), Json::Field("containable", &Item::containable),
            Json::Field("blockContain", &Item::blockContain),
            Json::Field("canContainObjects", &Item::canContainObjects),
            Json::Field("canContainEnemies", &Item::canContainEnemies), Json::Field("isDoor", &Item::isDoor),
            Json::Field("evenOdd", &Item::evenOdd), Json::Field("flammable", &Item::flammable),
            Json::Field("bombable", &Item::bombable), Json::Field("recursive", &Item::recursive),
            Json::Field("noEditorGrow", &Item::noEditorGrow), Json::Field("insertionGrow", &Item::insertionGrow),
            Json::Field("noSizeChange", &Item::noSizeChange), Json::Field("noModifier", &Item::noModifier),
            Json::Field("storeText", &Item::storeText), Json::Field("textMax", &Item::textMax),
            Json::Field("bombEffect", &Item::bombEffect), Json::Field("typeJ", &Item::typeJ),
            Json::Field("typeES", &Item::typeES), Json::Field("description", &Item::description),
            Json::Field("descriptionJ", &Item::descriptionJ), Json::Field("descriptionES", &Item::descriptionES),
            Json::Field("oldType", &Item::oldType), Json::Field("oldNumber", &Item::oldNumber));
    }

    // Catalogue numbers with a fixed role in the game (the data must agree; the
    // catalogue validation test checks each one's kind).
    static constexpr int kGround = 0;
    static constexpr int kGroundSlopes = 1;
    static constexpr int kStoneBlock = 2;
    static constexpr int kIceBlock = 5;
    static constexpr int kFaucet = 78;
    static constexpr int kFuse = 79;
    static constexpr int kArrow = 75;
    static constexpr int kCoin = 108;
    static constexpr int kLayerObject = 117;  // a layer holding it becomes a placement
    static constexpr int kMerchant = 119;
    static constexpr int kFirstFluid = 121;
    static constexpr int kStartBlock = 125;
    static constexpr int kWarpPotMain = 158;
    static constexpr int kWarpPotSub = 159;
    static constexpr int kEmptyPrizeBox = 166;
    static constexpr int kCameraLock = 213;
    static constexpr int kLoadZone = 276;
    static constexpr int kPhase = 294;
    static constexpr int kSpeaker = 420;
    static constexpr int kNpc = 430;
};

// ---- JSON forms of the engine values and the tile set of an item asset ------------

template <>
struct Json::Binding<kvx::Vector2> {
    static auto Members() {
        return std::make_tuple(Json::Field("x", &kvx::Vector2::x), Json::Field("y", &kvx::Vector2::y));
    }
};

template <>
struct Json::Binding<kvx::Color> {
    static auto Members() {
        return std::make_tuple(Json::Field("r", &kvx::Color::r), Json::Field("g", &kvx::Color::g),
                               Json::Field("b", &kvx::Color::b), Json::Field("a", &kvx::Color::a));
    }
};

// The members an asset sets; the rest is built by TileSet::Initialize.
template <>
struct Json::Binding<TileSet> {
    static auto Members() {
        return std::make_tuple(
            Json::Field("useTileSet", &TileSet::useTileSet), Json::Field("tileOtherColors", &TileSet::tileOtherColors),
            Json::Field("tilePaths", &TileSet::tilePaths), Json::Field("fullTL", &TileSet::fullTL),
            Json::Field("fullTM", &TileSet::fullTM), Json::Field("fullTR", &TileSet::fullTR),
            Json::Field("fullML", &TileSet::fullML), Json::Field("fullMM", &TileSet::fullMM),
            Json::Field("fullMR", &TileSet::fullMR), Json::Field("fullBL", &TileSet::fullBL),
            Json::Field("fullBM", &TileSet::fullBM), Json::Field("fullBR", &TileSet::fullBR),
            Json::Field("endU", &TileSet::endU), Json::Field("endD", &TileSet::endD), Json::Field("endL", &TileSet::endL),
            Json::Field("endR", &TileSet::endR), Json::Field("vert", &TileSet::vert), Json::Field("hori", &TileSet::hori),
            Json::Field("single", &TileSet::single), Json::Field("slopeTL", &TileSet::slopeTL),
            Json::Field("slopeTR", &TileSet::slopeTR), Json::Field("slopeBL", &TileSet::slopeBL),
            Json::Field("slopeBR", &TileSet::slopeBR), Json::Field("extraConnections", &TileSet::extraConnections));
    }
};
