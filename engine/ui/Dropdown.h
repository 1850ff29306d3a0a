#pragma once
// A choice among text options. A click opens the list of options under the widget (above
// it when there is no room below), drawn over every other canvas; choosing an entry sets
// the value and closes the list, and a press anywhere else closes it. The caption shows
// the chosen option's text. Every change of the value, by the list or by code, runs
// onValueChanged.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kvx {

class GameObject;
class Text;

class Dropdown final : public Selectable, public IPointerClickHandler {
    KVX_COMPONENT(Dropdown)
public:
    struct OptionData {
        std::string text;
    };

    Dropdown() = default;
    // Settings and options; an open list stays with the original.
    Dropdown(const Dropdown& o);

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options; the caption follows.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();

    Text* captionText() const { return captionText_.get(); }
    void SetCaptionText(Text* t);
    // Height of one entry of the list in canvas units; 0: the widget's own height.
    float itemHeight() const { return itemHeight_; }
    void SetItemHeight(float h) { itemHeight_ = h; }
    Color listColor() const { return listColor_; }
    void SetListColor(Color c) { listColor_ = c; }

    bool isExpanded() const { return list_.get() != nullptr; }
    void Show();
    void Hide();
    // The open list's root object (its own canvas), for tests and styling.
    GameObject* listObject() const { return list_.get(); }

    UiEvent<int>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Set(int v, bool notify);

    std::vector<OptionData> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    float itemHeight_ = 0;
    Color listColor_ = Color::white();
    Handle<GameObject> list_;
    UiEvent<int> onValueChanged_;
};

} // namespace kvx
