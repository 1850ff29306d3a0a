#include "scenes/WorldEditScene.h"

#include <cmath>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldTool.h"
#include "_Scripts/_World/WorldToolbar.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/play/ButtonListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "scenes/GameLayers.h"
#include "scenes/KeyboardTemplates.h"
#include "scenes/PlayScreen.h"
#include "scenes/ScenePictures.h"
#include "scenes/WorldEditCanvas.h"
#include "scenes/WorldLevelPicker.h"
#include "scenes/WorldPlayCanvas.h"
#include "scenes/WorldTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kTilePixels = 32;
constexpr float kCameraSize = 12;  // half the view's height in units: twelve cells tall

// Drawing order: layer k's ground, then its edges and shadows, then its grid and the paths
// lying on it, all below the map objects of layer k + 1 (4(k + 1) - 1) and above those of
// layer k (4k - 1).
int GroundOrder(int k) { return 4 * k; }
int ShadeOrder(int k) { return 4 * k + 1; }
int TopOrder(int k) { return 4 * k + 2; }
constexpr int kFluidOrder = -3, kShoreOrder = -2;

Tilemap* Layer(Transform& grid, const std::string& name, float lift, int order) {
    GameObject* o = GameObject::Create(name, &grid);
    o->SetLayer(GameLayers::Map);
    // The grid is scaled by two: a lift of u units is u / 2 in its own units.
    o->transform().SetLocalPosition({0, lift * 0.5f, 0});
    auto* map = o->AddComponent<Tilemap>();
    o->AddComponent<TilemapRenderer>()->SetSortingOrder(order);
    return map;
}

std::shared_ptr<TileBase> PaintedTile(const std::function<Color32(int, int)>& pixel) {
    auto tex = Paint(kTilePixels, kTilePixels, pixel);
    return Tile::Create(Sprite::Create(tex, Vector2{0.5f, 0.5f}, static_cast<float>(kTilePixels)), Color::white(), TileColliderType::None);
}

// The grid mark: a thin light line along the cell's left and bottom edges.
std::shared_ptr<TileBase> GridTile() {
    return PaintedTile([](int x, int y) {
        return x == 0 || y == 0 ? Color32{255, 255, 255, 70} : Color32{0, 0, 0, 0};
    });
}

// The seven shadow shapes that ground one layer up casts: 0 covered, 1 from above, 2 from
// the left, 3 from above and the upper left, 4 from the left and the upper left, 5 from
// the left and above, 6 the upper-left corner only.
std::shared_ptr<TileBase> ShadowTile(int shape) {
    constexpr int band = 12;
    return PaintedTile([shape](int x, int y) {
        const int top = kTilePixels - 1 - y;  // rows from the top edge
        bool dark = false;
        switch (shape) {
        case 0: dark = true; break;
        case 1: dark = top < band && x >= top; break;
        case 2: dark = x < band && top >= x; break;
        case 3: dark = top < band; break;
        case 4: dark = x < band; break;
        case 5: dark = top < band || x < band; break;
        case 6: dark = top < band && x < band && x + top < band; break;
        default: break;
        }
        return dark ? Color32{10, 20, 40, 90} : Color32{0, 0, 0, 0};
    });
}

// A flag on a pole, the start of the map.
std::shared_ptr<Sprite> StartFlag() {
    auto tex = Paint(32, 32, [](int x, int y) {
        if (x >= 8 && x <= 10 && y >= 2 && y <= 29) return Color32{90, 60, 40, 255};
        if (x > 10 && x <= 24 && y >= 18 && y <= 29 && (x - 10) <= 14 - std::abs(y - 23.5f) * 0.6f)
            return Color32{60, 220, 90, 255};
        if (y <= 3 && x >= 4 && x <= 14) return Color32{60, 60, 60, 200};
        return Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex, {0.3f, 0.1f}, 16);
}

template <class T>
T* AddTool(GameObject& editorObj, WorldEditor& editor, const char* name) {
    GameObject* o = GameObject::Create(std::string(name) + " Tool", &editorObj.transform());
    auto* tool = o->AddComponent<T>();
    tool->toolName = name;
    tool->editor = &editor;
    return tool;
}

} // namespace

WorldEditObjects BuildWorldEditScene() {
    GameLayers::Install();
    GameVar::LoadItems();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(kCameraSize);
    cam->SetBackgroundColor({0.2f, 0.5f, 0.85f, 1});  // near the default sea beyond the drawn fluid

    // The hub first: the editor and the map objects read it when they start.
    GameObject* hubObj = GameObject::Create("World Game");
    auto* hub = hubObj->AddComponent<WorldGame>();
    GameObject* adTemplate = GameObject::CreateTemplate("Ad Manager");
    adTemplate->AddComponent<AdManager>();
    hub->adManagerTemplate = adTemplate;
    BuildWorldTemplates();

    GameObject* editorObj = GameObject::Create("World Editor");
    editorObj->SetActive(false);  // wired before it starts
    auto* editor = editorObj->AddComponent<WorldEditor>();
    editor->cam = cam;
    editor->worldGame = hub;
    hub->editor = editor;
    editor->worldObjectTemplate = [](int item) { return WorldObjectTemplate(item); };

    // The map: cells two units wide; layer i lifted by i + 0.5 units, as the touch grids.
    GameObject* gridObj = GameObject::Create("World Grid");
    gridObj->AddComponent<Grid>();
    gridObj->transform().SetLocalScale({2, 2, 1});
    Transform& grid = gridObj->transform();
    editor->fluidMaps[0] = Layer(grid, "Fluid", 0.5f, kFluidOrder);
    editor->fluidMaps[1] = Layer(grid, "Shore", 0.5f, kShoreOrder);
    for (int z = 0; z < WorldData::kGroundLayers; ++z) {
        const float lift = static_cast<float>(z) + 0.5f;
        const std::string n = std::to_string(z);
        editor->groundMaps[static_cast<std::size_t>(z)] = Layer(grid, "Ground " + n, lift, GroundOrder(z));
        editor->groundMapsT[static_cast<std::size_t>(z)] = Layer(grid, "Ground Edge " + n, lift, ShadeOrder(z));
        if (z < 4) {
            editor->shadowMaps[static_cast<std::size_t>(z)] = Layer(grid, "Shadow " + n, lift, ShadeOrder(z));
            // Paths of layer z + 1 lie on the ground of layer z.
            editor->pathMaps[static_cast<std::size_t>(z)] = Layer(grid, "Path " + std::to_string(z + 1), lift, TopOrder(z));
            if (z >= 1) editor->gridMaps[static_cast<std::size_t>(z)] = Layer(grid, "Grid " + n, lift, TopOrder(z));
        }
    }
    editor->gridTile = GridTile();
    for (int s = 0; s < 7; ++s) editor->shadowTiles[static_cast<std::size_t>(s)] = ShadowTile(s);
    Tilemap* back = Layer(grid, "Back Grid", 0.5f, TopOrder(0));
    for (int x = 0; x < WorldData::kSize; ++x)
        for (int y = 0; y < WorldData::kSize; ++y) back->SetTile({x, y, 0}, editor->gridTile);
    editor->backGrid = &back->gameObject();

    // The start marker is one fixed object, outside the registry.
    GameObject* startObj = GameObject::Create("Start Point");
    auto* start = startObj->AddComponent<WStartObject>();
    GameObject* flag = GameObject::Create("Flag", &startObj->transform());
    auto* flagSprite = flag->AddComponent<SpriteRenderer>();
    flagSprite->SetSprite(StartFlag());
    start->sprite = flagSprite;
    editor->startPoint = start;

    editor->groundTool = AddTool<WGroundTool>(*editorObj, *editor, "Ground");
    editor->pathTool = AddTool<WPathTool>(*editorObj, *editor, "Path");
    editor->topperTool = AddTool<WTopperTool>(*editorObj, *editor, "Topper");
    editor->objectTool = AddTool<WObjectTool>(*editorObj, *editor, "Object");
    editor->decotationTool = AddTool<WDecorationTool>(*editorObj, *editor, "Decoration");
    editor->eraserTool = AddTool<WEraseTool>(*editorObj, *editor, "Eraser");

    // Texts are typed on the on-screen keyboard of the language (or a physical one).
    auto keyboards = std::make_shared<KeyboardTemplates>(KeyboardTemplates::Build(KeyRouting::Editor));
    editor->spawnKeyboard = [keyboards]() -> Keyboard* { return keyboards->Spawn(); };

    BuildSoundPlayer();
    GameObject::Create("Button Listener")->AddComponent<ButtonListener>();
    WorldToolbar* toolbar = BuildWorldEditCanvas(*editor);
    BuildWorldPlay(*editor, *hub, *cam);
    BuildWorldLevelPicker(*editor);
    editorObj->SetActive(true);
    return {hub, editor, toolbar};
}

void RegisterWorldEditScene(Engine& engine) {
    engine.RegisterScene(kWorldEditScene, [] { BuildWorldEditScene(); });
}

} // namespace scenes
