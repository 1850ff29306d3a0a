#include "scenes/EditorCanvas.h"

#include "_Scripts/editor/Toolbar.h"
#include "scenes/EditorPanels.h"

#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/MoveButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SceneText.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr float kStrip = 170;  // the palette strip, in units of a 1200-unit-high screen
constexpr int kFont = 30;

struct Words {
    const char* en;
    const char* ja;
    const char* es;
};

std::string Say(const Words& w) {
    switch (GameVar::UsedLang()) {
    case Language::kJapanese: return w.ja;
    case Language::kSpanish: return w.es;
    default: return w.en;
    }
}

RectTransform* Box(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                   Color color) {
    RectTransform* r = RectTransform::Create(name, &parent);
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot({anchorMin.x, anchorMin.y});
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    auto* image = r->gameObject().AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(true);
    return r;
}

Text* Label(Transform& parent, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleCenter) {
    return FillText(parent, text, size, align, 12);
}

template <class F>
void ButtonBox(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text,
               Color color, F&& onClick) {
    RectTransform* r = Box(parent, name, anchor, anchor, pos, size, color);
    auto* b = r->gameObject().AddComponent<Button>();
    b->SetTargetGraphic(r->gameObject().GetComponent<Image>());
    b->onClick().AddListener(std::forward<F>(onClick));
    Label(r->transform(), text, kFont);
}

} // namespace

void BuildEditorCanvas(LevelEditor& editor) {
    Handle<LevelEditor> ed(&editor);
    GameObject* root = GameObject::Create("Editor Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(10);
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, 1200});
    canvas->SetMatchWidthOrHeight(1);
    root->AddComponent<GraphicRaycaster>();  // the editor's widgets take their presses
    editor.canvas = root;
    Transform& top = root->transform();
    const Color panel{0.12f, 0.14f, 0.2f, 0.92f}, button{0.25f, 0.32f, 0.5f, 1}, accent{0.2f, 0.55f, 0.3f, 1};

    // The command bar along the top of the editing area.
    // It starts right of a two-row quick-tool column, whichever the layout.
    RectTransform* commands = RectTransform::Create("Commands", &top);
    commands->SetAnchors({0, 0}, {1, 1});
    commands->SetSizeDelta({0, 0});
    editor.editorButtons = &commands->gameObject();
    RectTransform* bar = Box(commands->transform(), "Command Bar", {0, 1}, {1, 1}, {2 * kStrip, 0}, {-2 * kStrip, 90}, panel);
    Transform& b = bar->transform();
    const Vector2 left{0, 0};
    float x = 10;
    auto command = [&](const Words& w, float width, Color c, std::function<void(LevelEditor&)> f) {
        ButtonBox(b, w.en, left, {x, 10}, {width, 70}, Say(w), c, [ed, f] {
            if (LevelEditor* e = ed.get()) f(*e);
        });
        x += width + 10;
    };
    command({"Save", "セーブ", "Guardar"}, 150, accent, [](LevelEditor& e) { e.SaveLevel(); });
    command({"Play", "プレイ", "Jugar"}, 150, accent, [](LevelEditor& e) { e.SwitchToPlayMode(); });
    command({"From Start", "スタートから", "Desde inicio"}, 200, accent, [](LevelEditor& e) { e.PlayModeAtStart(); });
    command({"Area", "エリア", "Zona"}, 130, button, [](LevelEditor& e) { e.SwitchWorld(); });
    command({"Side", "おく/てまえ", "Capa"}, 150, button, [](LevelEditor& e) { e.SwitchLayer(); });
    command({"Undo", "もどす", "Deshacer"}, 160, button, [](LevelEditor& e) { e.Undo(); });
    command({"Menu", "メニュー", "Menú"}, 130, Color(0.55f, 0.2f, 0.2f, 1), [](LevelEditor& e) { e.EscapeKey(); });

    // The tool column at the right edge under it: the special tools, the tool's
    // properties, copy and paste. The corner of the grid where a level starts stays free.
    RectTransform* toolsBar = Box(commands->transform(), "Tool Bar", {1, 1}, {1, 1}, {-10, -100}, {210, 410}, panel);
    toolsBar->SetPivot({1, 1});
    Transform& tb = toolsBar->transform();
    float ty = 10 + 4 * 80;
    auto tool = [&](const Words& w, Color c, std::function<void(LevelEditor&)> f) {
        ButtonBox(tb, w.en, left, {10, ty}, {190, 70}, Say(w), c, [ed, f] {
            if (LevelEditor* e = ed.get()) f(*e);
        });
        ty -= 80;
    };
    tool({"Erase", "けす", "Borrar"}, Color(0.55f, 0.2f, 0.2f, 1), [](LevelEditor& e) { e.SetTool(LevelEditor::kErase, nullptr); });
    tool({"Edit", "へんしゅう", "Editar"}, button, [](LevelEditor& e) { e.SetTool(LevelEditor::kEditObjects, nullptr); });
    tool({"Properties", "せってい", "Ajustes"}, button, [](LevelEditor& e) { e.OpenToolEditMenu(); });
    tool({"Copy", "コピー", "Copiar"}, button, [](LevelEditor& e) { e.CopyButton(); });
    tool({"Paste", "はる", "Pegar"}, button, [](LevelEditor& e) { e.PasteButton(); });
    editor.pasteButton = &tb.GetChild(tb.childCount() - 1)->gameObject();

    // Tool name and save status, under the tool column: the bar has no room left at 4:3.
    // The tool name belongs to the command buttons and hides with them (the level menu,
    // copy and paste), so at 4:3 it never lies over the open level menu.
    RectTransform* status = Box(commands->transform(), "Status", {1, 1}, {1, 1}, {-10, -520}, {420, 60}, panel);
    status->SetPivot({1, 1});
    status->gameObject().GetComponent<Image>()->SetRaycastTarget(false);  // shows only; touches go through
    editor.toolText = Label(status->transform(), "", 26);
    RectTransform* saved = RectTransform::Create("Save Status", &top);
    saved->SetAnchors({1, 1}, {1, 1});
    saved->SetPivot({1, 1});
    saved->SetAnchoredPosition({-10, -585});
    saved->SetSizeDelta({420, 50});
    editor.saveText = Label(saved->transform(), "", 24);

    // Markers of the back side and the sub area.
    RectTransform* layer = Box(top, "Back Side", {1, 0}, {1, 0}, {-230, 20}, {210, 50}, Color(0.5f, 0.35f, 0.1f, 0.9f));
    Label(layer->transform(), Say({"Back", "おく", "Fondo"}), 26);
    layer->gameObject().SetActive(false);
    editor.layerSelector = &layer->gameObject();
    RectTransform* sub = Box(top, "Sub Area", {1, 0}, {1, 0}, {-460, 20}, {210, 50}, Color(0.35f, 0.2f, 0.5f, 0.9f));
    Label(sub->transform(), Say({"Sub Area", "サブエリア", "Zona 2"}), 26);
    sub->gameObject().SetActive(false);
    editor.subSelector = &sub->gameObject();

    // Move buttons: they scroll the view while held.
    RectTransform* moves = RectTransform::Create("Move Buttons", &top);
    moves->SetAnchors({1, 0}, {1, 0});
    moves->SetPivot({1, 0});
    moves->SetAnchoredPosition({-20, 90});
    moves->SetSizeDelta({300, 300});
    struct Move {
        const char* name;
        const char* label;
        Vector2 pos, amount;
    } buttons[] = {{"Up", "^", {100, 200}, {0, -1}},
                   {"Left", "<", {0, 100}, {1, 0}},
                   {"Right", ">", {200, 100}, {-1, 0}},
                   {"Down", "v", {100, 0}, {0, 1}}};
    for (const Move& m : buttons) {
        RectTransform* r = Box(moves->transform(), m.name, {0, 0}, {0, 0}, m.pos, {95, 95}, Color(0.25f, 0.32f, 0.5f, 0.8f));
        auto* mb = r->gameObject().AddComponent<MoveButton>();
        mb->editor = ed;
        mb->amount = m.amount;
        Label(r->transform(), m.label, 44);
    }
    editor.otherMoveButtons = &moves->gameObject();

    // The level-name box, shown while a name is typed: under the tool bar, above the
    // on-screen keyboard that opens along the bottom edge.
    RectTransform* nameBox = Box(top, "Level Name", {0.5f, 1}, {0.5f, 1}, {0, -150}, {700, 200}, panel);
    RectTransform* caption = RectTransform::Create("Caption", &nameBox->transform());
    caption->SetAnchors({0, 0.5f}, {1, 1});
    caption->SetSizeDelta({0, 0});
    Label(caption->transform(), Say({"Level name", "レベルの なまえ", "Nombre del nivel"}), kFont);
    RectTransform* entry = Box(nameBox->transform(), "Entry", {0, 0}, {1, 0}, {20, 20}, {-40, 80}, Color(0, 0, 0, 0.6f));
    editor.newSaveText = Label(entry->transform(), "", kFont);
    nameBox->gameObject().SetActive(false);
    editor.newSaveMenu = &nameBox->gameObject();

    BuildItemPalette(editor, top);
    editor.toolCanvas = editor.toolBarMenu ? &editor.toolBarMenu->gameObject() : nullptr;
    BuildPropertyMenu(editor, top);
    BuildSettingsMenus(editor, top);
    BuildCopyControls(editor, top);
    // A rename types over the open level menu: the name box draws above it.
    nameBox->transform().SetAsLastSibling();
}

} // namespace scenes
