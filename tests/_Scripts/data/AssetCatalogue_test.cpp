// Validation of the shipped catalogues (assets/Items, World Items, SoundEffects,
// SpeakerSamples, Tiles, Information) and the loader's handling of broken data.
//
// Numbers with a fixed role in the game, by kind (the code names them):
//   ground 0 (new levels, legacy ground kind 0) and the legacy ground kinds 8, 10, 25,
//   27, 29, 31, 33, 35, 37; ground slopes 1; stone block 2; block 3 (kept out of the
//   challenge replacement lists); brick 4; ice block 5 (ice tile map); blocks 2, 4, 5
//   break from below; harmful blocks 48, 49, 96; quick tools 48, 5, 3, 4, 2, 1, 0;
//   red and green switch blocks 43, 44, 46, 47 drawn as 132, 133, 134, 135 while off,
//   icons 208, 209 drawn as 210, 211; platforms 6, 54, 55, 118 (legacy two-point
//   objects); enemies 60-70 (legacy enemy table, 64 held by a container); icon 75
//   (legacy icons, arrows); object 77 (two options, legacy blocks 70 and 71); faucet 78
//   (option 0 the water level); fuse 79; legacy decorations 83, 94, 79; grow 104,
//   restore 105, shrink 421 potions; frog-boss bubble contents 107, 168; coin 108 (a
//   tile of the front layer); doors 112, 113, 114, 296 (not copied); 117 (a layer value
//   turned into a placement); merchant 119; fluids 121, 122 (legacy fluids 0 and 1);
//   start block 125; warp pot 158 (main area) and 159 (sub area); empty prize box 166;
//   169, 170 take no inner object; camera-lock zone 213 (options wall type, release
//   type); containers 226, 227; challenge replacements 259 (blocks) and 304 (ground);
//   load zone 276; phase marker 294; fluid 321 (nothing floats on it); modifiers 326
//   (tag), 472 attach to any object; 379, 380 become modifiers; speaker 420 (instrument,
//   note, octave, duration, trigger); NPC 430; enemies 435, 470, 471 with up to 50 health.
//   World map: default fluid 1, ladders 4, 5, 6 (topper slots 1, 2, 3), level dot 7,
//   secret path 18, castles 19-25, toolbar items 0, 2, 4, 7, 11, 31, 41.
//   Sound effects 0-66 are played by number.
#include "_Scripts/data/AssetCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "_Scripts/data/Information.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Tile.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AssetCatalogue::SetRoots({});
        items = new std::vector<Item>(AssetCatalogue::LoadList<Item>(AssetCatalogue::kItems));
        worldItems = new std::vector<WorldItem>(AssetCatalogue::LoadList<WorldItem>(AssetCatalogue::kWorldItems));
        tiles = new TileTable(AssetCatalogue::LoadTileSheets());
        std::sort(items->begin(), items->end(), [](const Item& a, const Item& b) { return a.number < b.number; });
    }
    static void TearDownTestSuite() {
        delete items;
        delete worldItems;
        delete tiles;
    }

    static const Item& At(int n) { return (*items)[static_cast<std::size_t>(n)]; }

    static std::vector<Item>* items;
    static std::vector<WorldItem>* worldItems;
    static TileTable* tiles;
};
std::vector<Item>* ShippedCatalogue::items = nullptr;
std::vector<WorldItem>* ShippedCatalogue::worldItems = nullptr;
TileTable* ShippedCatalogue::tiles = nullptr;

TEST_F(ShippedCatalogue, NumbersAreTheIndexesWithoutGapsOrRepeats) {
    ASSERT_GE(items->size(), 473u);  // 472 is the highest number the game names
    for (std::size_t n = 0; n < items->size(); ++n) ASSERT_EQ(At(static_cast<int>(n)).number, static_cast<int>(n));

    kvx::Log::Clear();
    const std::vector<Item> placed = AssetCatalogue::LoadItems();
    EXPECT_EQ(placed.size(), items->size());
    EXPECT_FALSE(kvx::Log::Contains("Items:"));  // no duplicate, gap or bad number
}

TEST_F(ShippedCatalogue, EveryNumberedRoleHasAnEntryOfTheRightKind) {
    using T = ItemType;
    const std::vector<std::pair<std::vector<int>, T>> roles = {
        {{0, 8, 10, 25, 27, 29, 31, 33, 35, 37}, T::Ground},
        {{1}, T::Slope},
        {{2, 3, 4, 5, 43, 44, 46, 47, 48, 49, 96, 108, 125, 132, 133, 134, 135}, T::Block},
        {{79, 83, 94}, T::Decoration},
        {{6, 54, 55, 118, 213}, T::Platform},
        {{42, 45, 77, 78, 104, 105, 107, 112, 113, 114, 117, 119, 158, 159, 166, 168, 169, 170, 226, 227, 259, 276,
          296, 304, 326, 379, 380, 420, 421, 472},
         T::Object},
        {{60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 430, 435, 470, 471}, T::Enemy},
        {{75, 208, 209, 210, 211, 294}, T::Icon},
        {{121, 122, 321}, T::Fluid},
    };
    for (const auto& [numbers, type] : roles)
        for (int n : numbers) EXPECT_EQ(At(n).itemType, type) << "item " << n;

    // The legacy block table may only name objects and blocks (anything else is dropped).
    for (int n : {4, 2, 3, 48, 19, 21, 22, 71, 72, 74, 20, 50, 76, 51, 23, 7, 81, 82, 115, 116, 112, 113, 114, 84, 92,
                  93, 91, 5, 98, 99, 100, 101, 102, 78, 125, 52, 49, 53, 42, 43, 132, 44, 133, 12, 97, 107, 108, 95,
                  96, 56, 110, 24, 14, 15, 16, 17, 13, 73, 57, 104, 105, 117, 103, 77, 119, 120, 58, 80, 111, 59,
                  123, 124, 45, 46, 134, 47, 135, 106, 109, 18})
        EXPECT_TRUE(At(n).itemType == T::Object || At(n).itemType == T::Block) << "legacy block target " << n;

    // Special maps and flags the code relies on.
    EXPECT_EQ(At(Item::kIceBlock).specialMap, MapType::Ice);
    EXPECT_EQ(At(Item::kFuse).specialMap, MapType::None);  // the fuse lies in the front tile map
    EXPECT_TRUE(At(Item::kFuse).flammable);
    for (int n : {2, 4, 5}) EXPECT_TRUE(At(n).bombable) << n;
    EXPECT_EQ(At(121).specialMap, MapType::Water);
    EXPECT_EQ(At(122).specialMap, MapType::Lava);
    EXPECT_EQ(At(321).specialMap, MapType::Sand);
    for (int n : {112, 113, 114, 296}) EXPECT_TRUE(At(n).isDoor) << n;
    for (int n : {104, 105, 421}) EXPECT_TRUE(At(n).containable) << n;
    for (int n : {326, 472}) EXPECT_FALSE(At(n).editorModifier.empty()) << n;
    EXPECT_NE(At(326).GetOptionIndex("Tag"), -1);
    for (int n : {48, 5, 3, 4, 2, 1, 0}) EXPECT_NE(At(n).section, ToolSection::None) << "quick tool " << n;
    EXPECT_EQ(At(Item::kWarpPotSub).section, ToolSection::None);  // placed only with its main-area half
    EXPECT_EQ(At(Item::kEmptyPrizeBox).section, ToolSection::None);
}

TEST_F(ShippedCatalogue, OptionsTheCodeReadsByIndex) {
    const Item& speaker = At(Item::kSpeaker);
    ASSERT_EQ(speaker.menuOptions.size(), 5u);
    const char* speakerOptions[] = {"Instrument", "Note", "Octave", "Duration", "Trigger"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(speaker.GetOptionIndex(speakerOptions[i]), i);
    EXPECT_EQ(speaker.menuOptions[2].min, -1);
    EXPECT_EQ(speaker.menuOptions[2].max, 2);
    EXPECT_EQ(speaker.menuOptions[4].valueNames.size(), 3u);  // power, start, collision
    // The note slider stays within the note names.
    EXPECT_EQ(speaker.menuOptions[1].valueNames.size(), static_cast<std::size_t>(speaker.menuOptions[1].max) + 1);

    EXPECT_GE(At(Item::kCameraLock).menuOptions.size(), 2u);  // wall type, release type
    EXPECT_EQ(At(Item::kCameraLock).menuOptions[0].max, 2);
    EXPECT_GE(At(Item::kFaucet).menuOptions.size(), 1u);
    EXPECT_GE(At(77).menuOptions.size(), 2u);
}

TEST_F(ShippedCatalogue, NamesOptionsAndVariantsAreComplete) {
    for (const Item& item : *items) {
        SCOPED_TRACE("item " + std::to_string(item.number) + " " + item.type);
        EXPECT_FALSE(item.type.empty());
        EXPECT_FALSE(item.typeJ.empty());
        EXPECT_FALSE(item.typeES.empty());
        EXPECT_FALSE(item.description.empty());
        EXPECT_FALSE(item.descriptionJ.empty());
        EXPECT_FALSE(item.descriptionES.empty());
        EXPECT_FALSE(item.icon.empty());
        EXPECT_GT(item.thumbnailColor.a, 0);
        for (const MenuOption& o : item.menuOptions) {
            EXPECT_FALSE(o.optionName.empty());
            EXPECT_FALSE(o.optionNameJ.empty());
            EXPECT_FALSE(o.optionNameES.empty());
            EXPECT_GE(o.valueNamesJ.size(), o.valueNames.size()) << o.optionName;
            EXPECT_GE(o.valueNamesES.size(), o.valueNames.size()) << o.optionName;
            EXPECT_LE(o.min, o.defaultValue) << o.optionName;
            EXPECT_LE(o.defaultValue, o.max) << o.optionName;
            EXPECT_GT(o.increment, 0) << o.optionName;
        }
        for (int v : {item.upperVariation, item.lowerVariation}) {
            if (v < 0) continue;
            ASSERT_LT(v, static_cast<int>(items->size()));
            EXPECT_EQ(At(v).itemType, item.itemType) << "variant " << v;
        }
        if (item.upperVariation >= 0) {
            EXPECT_EQ(At(item.upperVariation).lowerVariation, item.number);
        }
        if (item.itemType == ItemType::Object || item.itemType == ItemType::Enemy || item.itemType == ItemType::Platform) {
            EXPECT_FALSE(item.editorObject.empty());
            EXPECT_FALSE(item.playObject.empty());
        }
        EXPECT_GE(item.size.x, 1);
        EXPECT_GE(item.size.y, 1);
        EXPECT_LE(item.lowerBound.x, item.upperBound.x);
        EXPECT_LE(item.lowerBound.y, item.upperBound.y);
    }
}

TEST_F(ShippedCatalogue, TileSetsAreCompleteAndTilesExist) {
    const auto pieces = [](const TileSet& s) {
        return std::array<int, 20>{s.fullTL, s.fullTM, s.fullTR, s.fullML, s.fullMM, s.fullMR, s.fullBL,
                                   s.fullBM, s.fullBR, s.endU,   s.endD,   s.endL,   s.endR,   s.vert,
                                   s.hori,   s.single, s.slopeTL, s.slopeTR, s.slopeBL, s.slopeBR};
    };
    // A set's pieces are the 20 pieces of one sheet, in piece order.
    const auto completeSet = [&](const TileSet& s) {
        const auto p = pieces(s);
        const auto first = tiles->Find(p[0]);
        if (!first || first->sheet->pieces != TileSheet::kSetPieces) return false;
        for (int i = 0; i < 20; ++i) {
            const auto t = tiles->Find(p[static_cast<std::size_t>(i)]);
            if (!t || t->sheet != first->sheet || t->piece != i) return false;
        }
        return true;
    };
    for (const Item& item : *items) {
        SCOPED_TRACE("item " + std::to_string(item.number) + " " + item.type);
        switch (item.itemType) {
        case ItemType::Ground:
        case ItemType::Slope:
        case ItemType::Decoration:
        case ItemType::Fluid:
            EXPECT_TRUE(item.tileSet.useTileSet);
            EXPECT_TRUE(completeSet(item.tileSet));
            break;
        case ItemType::Block:
        case ItemType::Icon: {
            const auto t = tiles->Find(item.tile);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->sheet->pieces, 1);
            break;
        }
        default: EXPECT_FALSE(item.tileSet.useTileSet); break;
        }
    }
    // A ground and its slopes join each other (the sets list each other as extra items).
    for (const Item& item : *items) {
        if (item.itemType != ItemType::Slope) continue;
        ASSERT_EQ(item.tileSet.extraConnections.size(), 1u) << item.number;
        const Item& ground = At(item.tileSet.extraConnections[0]);
        EXPECT_EQ(ground.itemType, ItemType::Ground) << item.number;
        EXPECT_EQ(ground.tileSet.extraConnections, std::vector<int>{item.number});
        EXPECT_EQ(ground.tileSet.fullTL, item.tileSet.fullTL);  // one picture, so the joins are seamless
    }
    // Slope pieces collide by their outline.
    EXPECT_EQ(tiles->Find(At(Item::kGroundSlopes).tileSet.slopeTL)->sheet->collider, TileCollider::Shape);
    EXPECT_EQ(tiles->Find(At(Item::kCoin).tile)->sheet->collider, TileCollider::None);
}

TEST_F(ShippedCatalogue, WorldItemsHaveTheirRolesAndTileSets) {
    std::sort(worldItems->begin(), worldItems->end(),
              [](const WorldItem& a, const WorldItem& b) { return a.number < b.number; });
    ASSERT_GE(worldItems->size(), 42u);
    for (std::size_t n = 0; n < worldItems->size(); ++n) ASSERT_EQ((*worldItems)[n].number, static_cast<int>(n));
    const auto& w = *worldItems;
    using T = WorldItemType;
    EXPECT_EQ(w[WorldItem::kDefaultFluid].itemType, T::Fluid);
    EXPECT_EQ(w[WorldItem::kLadderUp].itemType, T::Wall);
    EXPECT_EQ(w[WorldItem::kLadderUp].wallDirection, 1);
    EXPECT_EQ(w[WorldItem::kLadderLeft].wallDirection, 2);
    EXPECT_EQ(w[WorldItem::kLadderRight].wallDirection, 3);
    EXPECT_EQ(w[18].itemType, T::Path);
    for (int n = WorldItem::kFirstCastle; n <= WorldItem::kLastCastle; ++n) EXPECT_EQ(w[static_cast<std::size_t>(n)].itemType, T::Object);
    EXPECT_EQ(w[WorldItem::kLevelDot].itemType, T::Object);
    for (int n : {0, 2, 4, 7, 11, 31, 41}) EXPECT_TRUE(w[static_cast<std::size_t>(n)].menuItem) << "toolbar " << n;

    for (const WorldItem& item : w) {
        SCOPED_TRACE("world item " + std::to_string(item.number) + " " + item.itemName);
        EXPECT_FALSE(item.itemName.empty());
        EXPECT_FALSE(item.itemNameJ.empty());
        EXPECT_FALSE(item.itemNameE.empty());
        EXPECT_GT(item.thumbnailColor.a, 0);
        if (item.isBridge) {
            ASSERT_LT(static_cast<std::size_t>(item.number) + 1, w.size());
            EXPECT_EQ(w[static_cast<std::size_t>(item.number) + 1].itemType, T::Ground);
        }
        switch (item.itemType) {
        case T::Ground:
        case T::Path:
            EXPECT_TRUE(item.tileSet.useTileSet);
            for (int t : {item.tileSet.fullTL, item.tileSet.single, item.tileSet.slopeBR, item.tileSetT.fullMM})
                EXPECT_TRUE(tiles->Find(t)) << t;
            break;
        case T::Fluid:
            EXPECT_TRUE(tiles->Find(item.tileSet.fullTM));
            EXPECT_TRUE(tiles->Find(item.tileSet.fullMM));
            break;
        case T::Decoration:
        case T::Wall: EXPECT_TRUE(tiles->Find(item.tileSet.fullMM)); break;
        default: EXPECT_FALSE(item.worldObject.empty()); break;
        }
    }
}

TEST(ShippedSounds, EveryNumberedSoundAndInstrumentIsListed) {
    AssetCatalogue::SetRoots({});
    const auto sounds = AssetCatalogue::LoadList<SoundEffect>(AssetCatalogue::kSoundEffects);
    ASSERT_GE(sounds.size(), 67u);  // the game plays sounds 0 to 66
    for (const SoundEffect& s : sounds) {
        EXPECT_FALSE(s.clipName.empty());
        EXPECT_GT(s.volume, 0);
        EXPECT_LE(s.volume, 1);
        EXPECT_GT(s.pitch, 0);
    }
    const auto samples = AssetCatalogue::LoadList<SpeakerSample>(AssetCatalogue::kSpeakerSamples);
    ASSERT_FALSE(samples.empty());
    for (std::size_t n = 0; n < samples.size(); ++n) {
        EXPECT_EQ(samples[n].number, static_cast<int>(n));
        EXPECT_FALSE(samples[n].sampleName.empty());
        EXPECT_FALSE(samples[n].clipName.empty());
    }
    // The speaker's instrument option indexes this list.
    const auto items = AssetCatalogue::LoadItems();
    const MenuOption& instrument = items[Item::kSpeaker].menuOptions[0];
    EXPECT_EQ(instrument.max, static_cast<float>(samples.size() - 1));
    ASSERT_EQ(instrument.valueNames.size(), samples.size());
    for (std::size_t n = 0; n < samples.size(); ++n) EXPECT_EQ(instrument.valueNames[n], samples[n].sampleName);
}

TEST(ShippedHelp, ToolHelpCoversThePaletteToolsInBothLanguages) {
    AssetCatalogue::SetRoots({});
    const auto rows = AssetCatalogue::LoadList<InformationRow>(AssetCatalogue::kInformation);
    const auto items = AssetCatalogue::LoadItems();
    std::set<std::string> names;
    for (const Item& item : items) names.insert(item.type);
    int withHelp = 0;
    for (const InformationRow& row : rows) {
        EXPECT_FALSE(row.toolJ.empty()) << row.tool;
        if (row.info.empty()) {
            EXPECT_EQ(row.tool, "Eraser");
            continue;
        }
        ++withHelp;
        EXPECT_FALSE(row.infoJ.empty()) << row.tool;
        EXPECT_TRUE(names.count(row.tool)) << row.tool << " is no item";
    }
    EXPECT_EQ(withHelp, 89);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].tool, "Ground");
    EXPECT_EQ(rows[1].tool, "Ground Slopes");
    EXPECT_EQ(rows[2].tool, "Stone Block");
    EXPECT_EQ(rows[withHelp - 2].tool, "Water");
    EXPECT_EQ(rows[withHelp - 1].tool, "Lava");
}

TEST_F(ShippedCatalogue, TileIdsBecomeTileMapTiles) {
    const TileTable& table = AssetCatalogue::Tiles();
    const Item& ground = At(Item::kGround);
    const auto full = table.MakeTile(ground.tileSet.fullMM);
    ASSERT_TRUE(full);
    EXPECT_EQ(full, table.MakeTile(ground.tileSet.fullMM));  // one shared tile per id
    ASSERT_TRUE(full->sprite);
    EXPECT_EQ(full->sprite->texture()->width(), 160);
    EXPECT_FLOAT_EQ(full->sprite->size().x, 1.0f);  // one cell is one world unit
    EXPECT_EQ(full->sprite->rect().x, 4 * 32 % 160);
    EXPECT_EQ(full->sprite->rect().y, 96);  // piece 4: the top row of four (rects count from the bottom)
    EXPECT_TRUE(full->sprite->customPhysicsShape().empty());

    // A rising slope collides by its triangle, solid at the lower right.
    const auto slope = table.MakeTile(ground.tileSet.slopeTL);
    ASSERT_TRUE(slope);
    EXPECT_EQ(slope->colliderType, kvx::TileColliderType::Sprite);
    ASSERT_EQ(slope->sprite->customPhysicsShape().size(), 1u);
    const auto& triangle = slope->sprite->customPhysicsShape()[0];
    ASSERT_EQ(triangle.size(), 3u);
    for (const kvx::Vector2& p : triangle) EXPECT_TRUE(p.x > 0 || p.y < 0) << p.x << "," << p.y;

    EXPECT_EQ(table.MakeTile(At(Item::kCoin).tile)->colliderType, kvx::TileColliderType::None);
    EXPECT_EQ(table.MakeTile(At(Item::kStoneBlock).tile)->colliderType, kvx::TileColliderType::Grid);
    EXPECT_FALSE(table.MakeTile(-1));
    EXPECT_FALSE(table.MakeTile(table.Count()));
}

// ---- loader faults, on a small folder of their own ----------------------------------

class CatalogueFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kvx_catalogue_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Items");
        AssetCatalogue::SetRoots({root.string()});
        kvx::Log::SetEcho(false);
        kvx::Log::Clear();
    }
    void TearDown() override {
        AssetCatalogue::SetRoots({});
        kvx::Log::SetEcho(true);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    fs::path root;
};

TEST_F(CatalogueFiles, RecordsArePlacedByNumberAcrossFiles) {
    Write("Items/b.json", R"({"entries":[{"type":"Two","number":2},{"type":"Zero","number":0}]})");
    Write("Items/a.json", R"({"about":"notes are skipped","entries":[{"type":"One","number":1,"itemType":2}]})");
    const auto items = AssetCatalogue::LoadItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, "Zero");
    EXPECT_EQ(items[1].type, "One");
    EXPECT_EQ(items[1].itemType, ItemType::Block);
    EXPECT_EQ(items[2].type, "Two");
    EXPECT_FALSE(kvx::Log::Contains("Items:"));
}

TEST_F(CatalogueFiles, BrokenDataIsSkippedWithALogLine) {
    Write("Items/a.json", R"({"entries":[{"type":"Zero","number":0},{"type":"Again","number":0},{"type":"Three","number":3},{"type":"Far","number":100000},{"type":"Neg","number":-4}]})");
    Write("Items/b.json", R"({"entries":[{"type":"broken", )");
    Write("Items/c.json", R"({"entries":[{"type":"One","number":"one"}]})");
    Write("Items/notes.txt", "not a catalogue file");
    const auto items = AssetCatalogue::LoadItems();
    ASSERT_EQ(items.size(), 4u);  // 0 to 3; the gaps are empty records of their number
    EXPECT_EQ(items[0].type, "Zero");
    EXPECT_EQ(items[1].number, 1);
    EXPECT_EQ(items[1].type, "");
    EXPECT_EQ(items[3].type, "Three");
    EXPECT_TRUE(kvx::Log::Contains("number 0 appears twice"));
    EXPECT_TRUE(kvx::Log::Contains("no record numbered 1"));
    EXPECT_TRUE(kvx::Log::Contains("100000"));
    EXPECT_TRUE(kvx::Log::Contains("b.json skipped"));
    EXPECT_TRUE(kvx::Log::Contains("c.json skipped"));
}

TEST_F(CatalogueFiles, NamesAreRelativeToTheRoots) {
    EXPECT_FALSE(AssetCatalogue::Find("../etc/passwd"));
    EXPECT_FALSE(AssetCatalogue::Find("/etc/passwd"));
    EXPECT_TRUE(AssetCatalogue::FolderFiles("../Items").empty());
    EXPECT_TRUE(AssetCatalogue::LoadList<Item>("Missing").empty());
    EXPECT_FALSE(AssetCatalogue::LoadTexture("Textures/none"));
    EXPECT_FALSE(AssetCatalogue::LoadClip("Sounds/none"));
    EXPECT_TRUE(kvx::Log::Contains("missing from the assets"));
}

TEST(TileTableTest, IdsMapToSheetAndPiece) {
    kvx::Log::SetEcho(false);
    std::vector<TileSheet> sheets(4);
    sheets[0] = {"set", 0, 20, TileCollider::Shape};
    sheets[1] = {"one", 25, 1, TileCollider::Box};
    sheets[2] = {"overlap", 10, 1, TileCollider::Box};  // inside the set: dropped
    sheets[3] = {"odd", 30, 7, TileCollider::Box};      // neither 1 nor 20 pieces: dropped
    const TileTable table(sheets);
    kvx::Log::SetEcho(true);
    ASSERT_EQ(table.Sheets().size(), 2u);
    EXPECT_EQ(table.Find(19)->piece, 19);
    EXPECT_EQ(table.Find(19)->sheet->name, "set");
    EXPECT_EQ(table.Find(25)->sheet->name, "one");
    EXPECT_FALSE(table.Find(22));  // a gap
    EXPECT_FALSE(table.Find(-1));
    EXPECT_FALSE(table.Find(26));
    // Piece 0 is the top left cell of the 5 x 4 picture, piece 19 the bottom right.
    EXPECT_EQ(table.Sheets()[0].PieceX(0), 0);
    EXPECT_EQ(table.Sheets()[0].PieceY(0), 96);
    EXPECT_EQ(table.Sheets()[0].PieceX(19), 128);
    EXPECT_EQ(table.Sheets()[0].PieceY(19), 0);
}

} // namespace
