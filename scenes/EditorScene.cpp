/*
 * Builds the play field in code: the Game hub with its tile, background and music lists, the grid
 * layers, the parallax background, the PlayMode session, the camera overlays and the interface
 * canvas. BuildEditorScene makes the objects through the helpers above it and links hub, session
 * and renderer by pointers to the same layers. Order matters: items load before the tile tables
 * that look them up, and the camera and grid exist before the objects hung on them.
 * GameVar::onlyPlay, read during the build, decides whether an editor joins.
 */
#include "scenes/EditorScene.h"

#include "scenes/FireTemplates.h"
#include "scenes/FluidTemplates.h"
#include "scenes/HeroTemplate.h"

#include <cmath>

#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "scenes/PlayTemplates.h"
#include "scenes/PowerTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/GameLayers.h"
#include "scenes/PlayScreen.h"
#include "scenes/SceneMusic.h"
#include "scenes/SignTemplates.h"
#include "scenes/WeaponTemplates.h"
#include "scenes/HazardTemplates.h"
#include "scenes/RootedTemplates.h"
#include "scenes/BrainTemplates.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "engine/ui/Canvas.h"
#include "scenes/ChallengeScreenPanel.h"
#include "scenes/LevelEditorScene.h"
#include "scenes/ScenePictures.h"
#include "scenes/WinPanel.h"

using namespace kvx;

namespace scenes {
namespace {

// Sorting orders of the play field, back to front.
constexpr int kBackOrder = -10, kFrontOrder = 0, kFluidOrder = 10, kDarkOrder = 150, kBlackOrder = 200;
constexpr int kMusicTracks = 15;
constexpr int kAcid = 140;
constexpr int kBossTracks = 6;  // the brain boss may pick track 5

// Four pixels at four pixels a unit make a one-unit square, so the local scale in Overlay is
// directly the quad's size in units.
std::shared_ptr<Sprite> Solid(Color c) {
    return Sprite::Create(Paint(4, 4, [&](int, int) { return Color32(c); }), {0.5f, 0.5f}, 4);
}

// A quad covering the view at the grid plane's distance, under the camera.
SpriteRenderer* Overlay(Transform& camera, const char* name, std::shared_ptr<Sprite> sprite, int order, bool active) {
    GameObject* o = GameObject::Create(name, &camera);
    // The camera stands at z -9.5, so local z 9 puts the quad at world z -0.5, just in front of
    // the grid at z 0.
    o->transform().SetLocalPosition({0, 0, 9});
    o->transform().SetLocalScale({48, 28, 1});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingOrder(order);
    o->SetActive(active);
    return r;
}

// A tile-map layer object: map, renderer and (unless none) a collider.
Tilemap* Layer(GameObject* o, int order, bool collider, bool trigger) {
    auto* map = o->AddComponent<Tilemap>();
    // INT32_MIN stands for no renderer: the Float layer passes it and takes part through its map
    // and trigger collider without being drawn.
    if (order != INT32_MIN) o->AddComponent<TilemapRenderer>()->SetSortingOrder(order);
    if (collider) {
        auto* c = o->AddComponent<TilemapCollider>();
        if (trigger) c->SetIsTrigger(true);
    }
    o->SetLayer(GameLayers::Map);
    return map;
}

// The renderer goes on a chunk template, whose map becomes the layer's refMap, while the layer
// object itself carries the tag, the ChunkMap and the collider and has no renderer of its own.
ChunkMap* Chunked(Transform& grid, const char* name, int order) {
    GameObject* templ = GameObject::CreateTemplate(std::string(name) + " Chunk");
    Tilemap* ref = Layer(templ, order, false, false);
    GameObject* o = GameObject::Create(name, &grid);
    o->SetTag("Ground");
    o->SetLayer(GameLayers::Map);
    auto* layer = o->AddComponent<ChunkMap>();
    layer->refMap = ref;
    layer->origin = &grid;
    o->AddComponent<TilemapCollider>();  // the layer is its source
    return layer;
}

// Unlike Chunked, the reference map sits on the layer object itself and has no collider, so these
// layers are seen but not collided with.
ChunkMap* Shell(Transform& grid, const char* name, int order) {
    GameObject* o = GameObject::Create(name, &grid);
    auto* layer = o->AddComponent<ChunkMap>();
    layer->shell = true;
    layer->refMap = Layer(o, order, false, false);
    layer->origin = &grid;
    return layer;
}

// Block and icon tiles the colour switches and the power flood compare against: the
// catalogue's tiles of the items that stand for them.
void FillTileTables(Game& g) {
    const TileTable& tiles = AssetCatalogue::Tiles();
    auto itemTile = [&](int item) -> std::shared_ptr<TileBase> {
        const Item* it = GameVar::GetItem(item);
        return it ? tiles.MakeTile(it->tile) : nullptr;
    };
    // Slots not filled below stay null, so a reader must expect null here; the four red and four
    // green indices have to stay under 85.
    g.blockTiles.assign(85, nullptr);
    // Both lists are read by the same i, so position links the colours: 43 fills kRedBlock and 46
    // fills kGreenBlock, 132 and 134 the slots after them. Reordering one list alone breaks the
    // pairs.
    const int red[4] = {43, 132, 44, 133}, green[4] = {46, 134, 47, 135};
    for (int i = 0; i < 4; ++i) {
        g.blockTiles[static_cast<std::size_t>(Game::kRedBlock + i)] = itemTile(red[i]);
        g.blockTiles[static_cast<std::size_t>(Game::kGreenBlock + i)] = itemTile(green[i]);
    }
    g.iconTiles.assign(13, nullptr);
    g.iconTiles[Game::kRedArrow] = itemTile(208);
    g.iconTiles[Game::kRedArrow + 1] = itemTile(210);
    g.iconTiles[Game::kGreenArrow] = itemTile(209);
    g.iconTiles[Game::kGreenArrow + 1] = itemTile(211);
    FillPowerTiles(g);
    g.blankTile = Tile::Create(nullptr, Color::white(), TileColliderType::Grid);
    g.blankTileTop = Tile::Create(nullptr, Color::white(), TileColliderType::Grid);
    g.tileColors = SaveLoad::GetTileColors();
    // Up to two acid tiles are added; a missing item or tile is skipped, so the list can stay
    // empty but gets no null.
    if (const Item* acid = GameVar::GetItem(kAcid))
        for (int id : {acid->tileSet.fullTM, acid->tileSet.fullMM})
            if (auto t = tiles.MakeTile(id)) g.acidTiles.push_back(t);
}

// One theme per background colour: a sky fading to the theme's colour and a row of hills.
void FillBackgrounds(Game& g) {
    const std::vector<Color> colors = SaveLoad::GetBackColors();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Color c = colors[i];
        auto sky = Paint(4, 64, [&](int, int y) {
            // t runs from 0 at row 0 to 1 at row 63, and the mix with white fades from 35% to
            // none: a channel of 0.2 starts at 0.48 and ends at 0.2.
            const float t = static_cast<float>(y) / 63.0f;
            return Color32(Color(c.r + (1 - c.r) * 0.35f * (1 - t), c.g + (1 - c.g) * 0.35f * (1 - t),
                                 c.b + (1 - c.b) * 0.35f * (1 - t), 1));
        });
        // The material below repeats the picture 40 times across, which needs wrapping instead of
        // clamping at the edge.
        sky->SetWrapMode(TextureWrapMode::Repeat);
        auto hills = Paint(128, 64, [&](int x, int y) {
            // The two waves move the ridge between rows 11 and 41 at the widest, so it stays
            // inside the 64 rows. Over 128 columns they make almost exactly two and five full
            // turns (128 * 0.098 is about 4 pi), so the repeated picture joins without a visible
            // step.
            const float top = 26 + 10 * std::sin(static_cast<float>(x) * 0.098f) + 5 * std::sin(static_cast<float>(x) * 0.245f + 1);
            if (static_cast<float>(y) > top) return Color32{0, 0, 0, 0};
            return Color32(Color(c.r * 0.6f, c.g * 0.75f, c.b * 0.6f, 1));
        });
        hills->SetWrapMode(TextureWrapMode::Repeat);
        Background b;
        b.bottomMaterial = Material::Create(sky);
        b.bottomMaterial->mainTextureScale = {40, 1};
        b.midMaterial = Material::Create(hills);
        b.midMaterial->mainTextureScale = {12, 1};
        // Wraps round the track list: theme 14 plays track 14 and theme 15 track 0, so the number
        // stays inside the musics filled with the same constant.
        b.musicNumber = static_cast<int>(i) % kMusicTracks;
        g.backgrounds.emplace_back(std::move(b));
    }
}

MeshRenderer* BackLayer(Transform& parent, const char* name, Vector2 size, Vector3 local, int order) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform().SetLocalPosition(local);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreateQuad(size));
    r->SetSortingOrder(order);
    return r;
}

} // namespace

EditorSceneObjects BuildEditorScene() {
    // Templates and queries name their layers, so the table must be in place first.
    GameLayers::Install();
    // FillTileTables looks items up by number, so the catalogue has to be loaded before it runs.
    GameVar::LoadItems();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({10, 6, -9.5f});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetFieldOfView(60);
    cam->SetBackgroundColor({0.45f, 0.7f, 0.95f, 1});

    // The hub first: the editor and the play session read it when they start.
    GameObject* hubObj = GameObject::Create("Game");
    auto* g = hubObj->AddComponent<Game>();
    g->mCamera = cam;
    g->musicPlayer = std::make_shared<AudioSource>();
    for (int i = 0; i < kMusicTracks; ++i) g->musics.push_back(Tune(kLevelTuneBase + i));
    for (int i = 0; i < kBossTracks; ++i) g->bossMusics.push_back(Tune(kBossTuneBase + i));
    FillTileTables(*g);
    FillBackgrounds(*g);
    g->playerTemplate = BuildHeroTemplate();
    GameObject* adTemplate = GameObject::CreateTemplate("Ad Manager");
    adTemplate->AddComponent<AdManager>();
    g->adManagerTemplate = adTemplate;

    GameObject* gridObj = GameObject::Create("Play Grid");
    gridObj->AddComponent<Grid>();
    Transform& grid = gridObj->transform();

    ChunkMap* front = Chunked(grid, "Front", kFrontOrder);
    ChunkMap* ice = Chunked(grid, "Ice", kFrontOrder);
    ChunkMap* semi = Chunked(grid, "Semi", kFrontOrder);
    ChunkMap* back = Shell(grid, "Back", kBackOrder);
    // Between the back layer at -10 and the front layers at 0, so icons show over the back blocks
    // and under the front ones.
    ChunkMap* icon = Shell(grid, "Icons", -5);
    std::vector<Handle<Tilemap>> fluids;
    for (const char* name : {"Fluid", "Fluid Hot", "Fluid Sand"}) {
        GameObject* o = GameObject::Create(name, &grid);
        o->SetTag("Water");
        fluids.emplace_back(Layer(o, kFluidOrder, true, true));
    }
    GameObject* floatObj = GameObject::Create("Float", &grid);
    Tilemap* floatMap = Layer(floatObj, INT32_MIN, true, true);

    g->groundMap = front;
    g->frontMap = front;
    g->fluidMaps = fluids;
    g->floatMap = floatMap;

    // Parallax background, fixed to the grid and moved by the camera's offset.
    GameObject* backRoot = GameObject::Create("Play Mode Back", &grid);
    backRoot->transform().SetLocalPosition({0, 0, 0});
    GameObject* plate = GameObject::Create("Back Plate", &backRoot->transform());
    GameObject* mid = GameObject::Create("Mid Scroll", &backRoot->transform());
    GameObject* plate2 = GameObject::Create("Back Plate 2", &backRoot->transform());
    // Both quads are far larger than the view and lie behind the grid at different depths; the
    // farther one has the lower order and is drawn first.
    g->backgroundBottom = BackLayer(plate->transform(), "Background Bottom", {700, 260}, {100, 40, 40}, -40);
    g->backgroundMid = BackLayer(mid->transform(), "Background Mid", {500, 40}, {100, 4, 24}, -30);
    g->backgroundMidScroll = &mid->transform();

    GameObject* pmObj = GameObject::Create("Play Mode");
    auto* pm = pmObj->AddComponent<PlayMode>();
    auto* pr = pmObj->AddComponent<PlayRenderer>();
    pr->pm = pm;
    pr->templates = BuildPlayTemplates();
    pm->pr = pr;
    pm->bombTemplate = DroppedBombTemplate();  // what the bomb button throws
    pm->mainGrid = &grid;
    pm->groundMap = front;
    pm->frontMap = front;
    pm->iceMap = ice;
    pm->semiMap = semi;
    pm->backMap = back;
    pm->iconMap = icon;
    pm->fluidMaps = fluids;
    pm->floatMap = floatMap;
    pm->mCamera = cam;
    pm->playModeBack = &backRoot->transform();
    pm->backPlate = &plate->transform();
    pm->backgroundMidScroll = &mid->transform();
    pm->backPlate2 = &plate2->transform();
    g->playMode = pm;

    GameObject* target = GameObject::Create("Camera Target");
    auto* targetBody = target->AddComponent<RigidBody>();
    // Kinematic, so gravity and contacts do not push the camera's target.
    targetBody->SetBodyType(RigidBodyType::Kinematic);
    pm->camTarget = targetBody;

    Transform& camT = camObj->transform();
    // Darkness starts hidden, while Blackout starts shown and opaque above it (200 against 150),
    // so the scene opens black until other code fades or hides it.
    pm->darkness = Overlay(camT, "Darkness", Solid({0.02f, 0.02f, 0.08f, 0.88f}), kDarkOrder, false);
    pm->blackout = Overlay(camT, "Blackout", Solid({0, 0, 0, 1}), kBlackOrder, true);
    pm->blackout->SetColor({0, 0, 0, 1});
    const Skies skies = BuildSkies();
    pm->rainSky = skies.rain;
    pm->snowSky = skies.snow;
    pm->meteorSky = skies.meteor;
    FillEffectTemplates(*g);
    FillWeaponEffects(*g);
    FillHazardEffects(*g);
    FillRootedEffects(*g);
    FillBrainEffects(*g);

    Handle<Camera> camH(cam);
    BuildFluidBodies(*pm, camH, grid);
    AddFluidMapBodies(fluids, grid);
    BuildFireTemplates(*pm);

    // Creates the canvas that the HUD, pause menu, win panel and challenge screen are built on, so
    // it comes before them.
    Canvas* playCanvas = BuildTouchControls(*pm, *g);
    BuildHud(*pm, *playCanvas);
    BuildPauseMenu(*pm, *playCanvas);
    BuildWinPanel(*pm, *playCanvas);
    BuildChallengeScreen(*pm, *playCanvas);
    BuildSoundPlayer();
    BuildSpeakerPlayer(*g);
    pm->playScreen = &playCanvas->gameObject();
    if (!GameVar::onlyPlay) playCanvas->gameObject().SetActive(false);  // editing comes first

    // The editor joins unless the level is only played.
    LevelEditor* editor = GameVar::onlyPlay ? nullptr : AddLevelEditor(*g, *pm);
    return {g, pm, editor};
}

// The builder runs when the scene is loaded, not here, so GameVar::onlyPlay must hold its value
// before LoadScene is called.
void RegisterEditorScene(Engine& engine) {
    engine.RegisterScene(kEditorScene, [] { BuildEditorScene(); });
}

} // namespace scenes
