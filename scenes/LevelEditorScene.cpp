#include "scenes/LevelEditorScene.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/KeyboardNameEntry.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "scenes/GameLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/ui/Text.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "scenes/EditorCanvas.h"
#include "scenes/EditorTemplates.h"
#include "scenes/KeyboardTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

// Drawing order of the edit maps, back to front; icons go above all (set at the start).
constexpr int kBackOrder = -10, kFrontOrder = 0, kIceOrder = 1, kSemiOrder = 2, kFluidOrder = 12, kIconOrder = 10;

Tilemap* EditMap(Transform& grid, const char* name, int order) {
    GameObject* o = GameObject::Create(name, &grid);
    o->SetLayer(GameLayers::Map);
    auto* map = o->AddComponent<Tilemap>();
    o->AddComponent<TilemapRenderer>()->SetSortingOrder(order);
    return map;
}

} // namespace

LevelEditor* AddLevelEditor(Game& game, PlayMode& playMode) {
    BuildEditorTemplates();
    GameObject* gridObj = GameObject::Create("Edit Grid");
    gridObj->AddComponent<Grid>();
    Transform& grid = gridObj->transform();

    GameObject* editorObj = GameObject::Create("Level Editor");
    auto* editor = editorObj->AddComponent<LevelEditor>();
    auto* undo = editorObj->AddComponent<::Undo>();
    undo->editor = editor;
    editor->undo = undo;
    editor->touchControls = false;  // desktop build: mouse, wheel and keys
    editor->mainGrid = &grid;
    editor->camera = game.mCamera;
    editor->backMap = EditMap(grid, "Edit Back", kBackOrder);
    editor->frontMap = EditMap(grid, "Edit Front", kFrontOrder);
    editor->iceMap = EditMap(grid, "Edit Ice", kIceOrder);
    editor->semiMap = EditMap(grid, "Edit Semi", kSemiOrder);
    editor->waterMap = EditMap(grid, "Edit Water", kFluidOrder);
    editor->lavaMap = EditMap(grid, "Edit Lava", kFluidOrder);
    editor->iconMap = EditMap(grid, "Edit Icons", kIconOrder);
    editor->groundMap = editor->frontMap;
    editor->editorTemplate = [](int item) { return EditorTemplate(item); };
    // The level name is typed on the on-screen keyboard (or a physical one, through its
    // input field); the templates are built once for the scene.
    auto keyboards = std::make_shared<KeyboardTemplates>(KeyboardTemplates::Build(KeyRouting::Editor));
    editor->spawnKeyboard = [keyboards](int maxLength) -> std::shared_ptr<INameEntry> {
        Keyboard* k = keyboards->Spawn();
        if (!k) return nullptr;
        k->maxLength = maxLength;
        return std::make_shared<KeyboardNameEntry>(*k);
    };
    editor->modifierTemplate = [](int item) { return ModifierTemplate(item); };
    // A speaker's note: its instrument's clip, raised by the note in semitones and the octave.
    auto* speaker = editorObj->AddComponent<AudioSourceComponent>();
    editor->speakerSound = [h = Handle<AudioSourceComponent>(speaker)](int sample, int note, int octave, float) {
        GameVar::LoadSamples();
        AudioSourceComponent* s = h.get();
        if (!s || sample < 0 || sample >= static_cast<int>(GameVar::samples.size())) return;
        const auto& clip = GameVar::samples[static_cast<std::size_t>(sample)].clip;
        if (!clip) return;
        s->source().SetClip(clip);
        s->source().SetPitch(std::pow(2.0f, static_cast<float>(octave) + static_cast<float>(note) / 12.0f));
        GameVar::PlaySound(s->source());
    };
    editor->editorSprite = InnerMarkerTemplate();
    editor->spawnFreeKeyboard = [keyboards]() { return keyboards->Spawn(); };
    // The picture of a dragged block, the paste preview and the copy rectangle's edges.
    if (const GameObject* piece = PieceTemplate()) {
        GameObject* grab = Instantiate(*piece);
        grab->SetName("Grab Sprite");
        grab->GetComponent<SpriteRenderer>()->SetSortingOrder(30);
        grab->SetActive(false);
        editor->grabSprite = grab->GetComponent<SpriteRenderer>();
        Handle<GameObject>* bars[] = {&editor->cSpriteUp, &editor->cSpriteDown, &editor->cSpriteLeft, &editor->cSpriteRight};
        for (Handle<GameObject>* bar : bars) {
            GameObject* b = Instantiate(*piece);
            b->SetName("Copy Edge");
            auto* sr = b->GetComponent<SpriteRenderer>();
            sr->SetColor({1, 0.85f, 0.2f, 0.55f});
            sr->SetSortingOrder(41);
            b->SetActive(false);
            *bar = b;
        }
    }
    // The line that marks the area's fluid level, one per fluid: water, lava, acid,
    // poison, sand. A thin bar wider than any view; the editor places the shown one.
    if (const GameObject* piece = PieceTemplate()) {
        const Color colors[] = {{0.3f, 0.6f, 1, 0.8f}, {1, 0.4f, 0.1f, 0.8f}, {0.5f, 1, 0.2f, 0.8f}, {0.7f, 0.3f, 0.9f, 0.8f},
                                {0.9f, 0.8f, 0.5f, 0.8f}};
        for (std::size_t i = 0; i < editor->fluidLines.size(); ++i) {
            GameObject* line = Instantiate(*piece);
            line->SetName("Fluid Line");
            line->transform().SetLocalScale({200, 0.12f, 1});
            auto* sr = line->GetComponent<SpriteRenderer>();
            sr->SetColor(colors[i]);
            sr->SetSortingOrder(45);
            line->SetActive(false);
            editor->fluidLines[i] = line;
        }
    }
    GameObject* pasteGroup = GameObject::Create("Paste Preview");
    pasteGroup->SetActive(false);
    editor->pasteSpriteGroup = pasteGroup;
    // The hidden text a sign's keyboard types into.
    GameObject* hidden = GameObject::Create("Sign Entry");
    hidden->AddComponent<Text>();
    editor->hiddenEntryText = hidden->AddComponent<KVXText>();
    editor->hiddenEntryText->initText = false;  // starts empty; the keyboard writes it
    BuildEditorCanvas(*editor);
    (void)playMode;
    return editor;
}

} // namespace scenes
