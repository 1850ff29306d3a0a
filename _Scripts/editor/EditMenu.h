#pragma once
// The property menu of one placement: its variation within a chain of related items,
// its colour, an NPC's look, an enemy's health, the item's options and, for the speaker,
// instrument, note, octave, duration and trigger. In tool mode it edits the placement of
// the quick-tool button that set the tool; in specific mode one placed object or block of
// the shown area, whose stored data it writes at once.
//
// In specific mode the menu edits the stored placement itself and checks before every
// write, and every frame, that the cell still holds that placement as the menu left it;
// when undo, a paste or an eraser replaced it, the menu closes instead of writing.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "_Scripts/data/Placement.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
} // namespace kvx

class EditorObject;
class Item;
class LevelData;
class LevelEditor;
class ToolButton;

class EditMenu final : public kvx::Component {
    KVX_COMPONENT(EditMenu)
public:
    // What the menu needs of an item's play template: its base health and boss flag.
    struct EnemyInfo {
        int health = 0;
        bool isBoss = false;
    };

    // ---- scene wiring ----
    kvx::Handle<LevelEditor> editor;
    kvx::Handle<kvx::Text> titleText;
    std::vector<kvx::Handle<kvx::GameObject>> colorSelectors;
    std::vector<kvx::Handle<kvx::GameObject>> options, optionSl;
    std::vector<kvx::Handle<kvx::Text>> optionTexts, optionTextSl;
    std::vector<kvx::Handle<kvx::Slider>> optionSliders;
    kvx::Handle<ToolButton> typeButton, instrumentButton;
    kvx::Handle<kvx::RectTransform> typePanel, colorPanel, optionPanel, instrumentPanel, speakerPanel, npcPanel, enemyPanel;
    std::array<kvx::Handle<kvx::Text>, 2> noteTexts, durationTexts, enemyHPTexts;
    kvx::Handle<kvx::Slider> noteSlider, durationSlider;
    kvx::Handle<kvx::Text> octaveText, typeText;
    kvx::Handle<kvx::Image> headImg, eyeImg, bodyImg, bodyGImg;
    kvx::Handle<kvx::Toggle> isEnemyToggle;
    // The NPC look: how many head and body sets the NPC sprite offers, and their colours
    // for the preview (the scene's stand-in for the NPC template's sprite sets).
    int npcHeadSets = 1, npcBodySets = 1;
    std::function<kvx::Color(bool head, int set)> npcPartColor;
    std::function<std::optional<EnemyInfo>(int item)> enemyTemplate;
    kvx::Color goodCol{0, 1, 1, 1}, evilCol{1, 0, 0, 1};
    int spacing = -20;

    // ---- state ----
    std::array<kvx::Handle<kvx::GameObject>, 2> selectors;
    std::vector<int> lastOptionSl;
    int lastNote = 0, lastDuration = 0;
    bool lastEnemyToggle = false;
    int offsetY = -85;
    Placement* placement = nullptr;
    const Item* item = nullptr;
    kvx::Handle<ToolButton> toolButton;
    std::vector<kvx::Handle<kvx::GameObject>> destroyOnClose;
    kvx::Handle<EditorObject> changeObject;
    kvx::Vector2Int changePos;
    bool specific = false;
    bool disableSound = false;
    bool isBoss = false;

    bool IsShown() const;
    // Specific mode on a placed object (its stored placement and proxy) or, without
    // them, on the block of the edited side at pos.
    void OpenMenu(Placement* placement, EditorObject* obj, kvx::Vector2Int pos);
    // Tool mode: the placement of a quick-tool button.
    void OpenMenu(std::shared_ptr<Placement> placement, ToolButton* button);
    void CloseMenu();

    void SetColor(int newColor);
    void OptionUp(int index);
    void OptionDown(int index);
    void AddOctave(int amount);
    void AddSpeakerType(int amount);
    void AddHead(int amount);
    void AddBody(int amount);
    void AddEnemyHP(int amount);
    void SwitchType(int newItem);
    void SetSample(int sampleNumber);
    void SetTypeSelector(kvx::GameObject* newSelector);
    void SetColorSelector(kvx::GameObject* newSelector);

    // The variation chain of an item, lowest first.
    static std::vector<int> Variations(const Item& item);
    // The shown health of an enemy placement and its cap.
    int TemplateHealth() const;
    int HealthCap() const;
    int ShownHealth() const;
    // The stored option i of the edited placement (0 when it has none).
    float Option(std::size_t i) const;

    void Update() override;

private:
    // One step through a look's sets, wrapping at both ends.
    void StepNPCSet(int& set, int sets, int amount);
    void Open();
    void ClearMenu();
    void Place(kvx::RectTransform* panel, float height);
    void OpenTypePanel();
    void OpenOptionPanel();
    void OpenInstrumentPanel();
    void OpenSpeakerPanel();
    void UpdateNPCUI();
    void UpdateSpeakerUI();
    void UpdateOptionText(int index);
    void UpdateOptionSlider(int index);
    void FixEnemyHP(int amount);
    void SetOption(std::size_t i, float value);
    void StepOption(int index, int direction);
    void SwitchTypeSpecific(int newItem, const Placement& newPlacement);
    // Specific mode: the cell still holds what the menu edits; closes the menu otherwise.
    bool Live();
    // After a write: the state the next check compares with, and the tool's copy.
    void Wrote();
    LevelData* Area() const;
    void Sound(int number) const;

    std::shared_ptr<Placement> toolPlacement_;  // tool mode: the button's placement
    std::optional<Placement> blockPlacement_;   // specific mode on a block
    std::optional<Placement> shadow_;           // specific mode: the stored placement as left
    const LevelData* openedArea_ = nullptr;
    bool fore_ = true;
};
