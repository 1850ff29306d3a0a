#pragma once
// One key of an on-screen keyboard. It types as a polled touch button does: the first
// pointer to come down on it, or a finger sliding onto it, presses it once; holding or
// further fingers do not repeat it until every pointer has left or gone up. A key of the
// editor scenes calls Keyboard::KeyPress and plays sound 6; a key of the title screen
// calls Keyboard::TitleKeyPressFast (its click is the online menu's).
//
// The key's picture (the graphic on its object) is darkened while it is held.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

class Keyboard;

namespace kvx {
class Text;
}

class KeyboardKey final : public kvx::Component,
                          public kvx::IPointerDownHandler,
                          public kvx::IPointerUpHandler,
                          public kvx::IPointerEnterHandler,
                          public kvx::IPointerExitHandler {
    KVX_COMPONENT(KeyboardKey)
public:
    static constexpr int kKeySound = 6;

    std::string key;                     // the key text sent
    kvx::Handle<kvx::Text> buttonText;   // the caption (the kana layouts swap it)
    kvx::Handle<Keyboard> keyboard;      // the keyboard it types into
    bool title = false;                  // a title-screen key

    bool held() const { return !pointers_.empty(); }

    void OnPointerDown(kvx::PointerEventData& e) override;
    void OnPointerUp(kvx::PointerEventData& e) override;
    void OnPointerEnter(kvx::PointerEventData& e) override;
    void OnPointerExit(kvx::PointerEventData& e) override;
    void OnDisable() override;

private:
    void Hold(int pointerId);
    void Let(int pointerId);
    void Press();
    void Tint();

    std::vector<int> pointers_;  // pointers holding the key
};
