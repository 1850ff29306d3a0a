#pragma once
// The on-screen keyboard: a text entry panel any screen can put up, made from one of the
// keyboard templates that screen holds (scenes/KeyboardTemplates). It has a Latin layout,
// an accent layout and a kana layout in hiragana or katakana with three kana modifier
// keys (voicing mark, semi-voicing circle, small/large), and takes typing from a physical
// keyboard through its input field.
//
// Two ways of handing the text over:
//  - normal mode: the owner sets maxLength right after spawning, polls currentString,
//    entered and canceled every frame, and destroys the keyboard's object itself; the
//    keyboard never clears the flags (an owner refusing an entry clears entered);
//  - free mode (EnableFreeMode): the keyboard writes every change into the owner's text
//    component at once and destroys itself on Enter, Cancel or the escape key; the owner
//    takes the keyboard's disappearance as the end of the edit.
//
// Lengths count characters (code points), never bytes. Text is UTF-8 throughout.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KVXText;
class KeyboardKey;

namespace kvx {
class GameObject;
class InputField;
} // namespace kvx

class Keyboard final : public kvx::Component {
    KVX_COMPONENT(Keyboard)
public:
    using Table = std::unordered_map<std::string, std::string>;

    std::string currentString;  // the text typed so far
    int maxLength = 22;         // greatest length of currentString in characters; set by the owner
    bool entered = false;       // Enter was pressed
    bool canceled = false;      // Cancel or the escape key was pressed
    kvx::Handle<kvx::GameObject> freeBox;     // frame shown in free mode
    kvx::Handle<KVXText> previewText;         // optional preview of the text in free mode
    kvx::Handle<KVXText> freeText;            // the owner's text component edited in free mode
    std::vector<kvx::Handle<kvx::GameObject>> unsafeKeys;  // shown only while safe mode is off
    kvx::Handle<kvx::InputField> inputField;  // physical typing; only on templates that have one
    kvx::Handle<kvx::GameObject> root;        // the panel scaled to the screen
    std::vector<kvx::Handle<kvx::GameObject>> abc, hiragana, accents;  // key groups of the layouts
    std::vector<kvx::Handle<kvx::GameObject>> spanishOnly, portuOnly;  // Spanish keyboard only
    std::vector<kvx::Handle<KeyboardKey>> buttons;  // keys whose captions the kana layouts convert
    bool spanish = false;   // the Spanish keyboard template
    bool useKata = false;   // kana keys type katakana
    bool freeMode = false;
    bool safeMode = true;   // comma and quotes are kept out
    Table hiraToKata, kataToHira;
    Table addDashes, removeDashes;
    Table addCircle, removeCircle;
    Table shrink, grow;

    // Installed by the title scene's online menu: plays its key click. TitleKeyPressFast
    // calls it while the online menu is registered in GameVar::om.
    static inline void (*titleKeySound)() = nullptr;

    // Makes a keyboard from one of a screen's templates at the origin: the Spanish one when
    // GameVar::SpanishKeyboard(), else the Japanese one when the current language is
    // Japanese, else the standard one (a missing choice falls back on the standard one).
    // Null, with a log line, when there is no template to make it from.
    static Keyboard* Spawn(const kvx::GameObject* standard, const kvx::GameObject* japanese,
                           const kvx::GameObject* spanish);

    // One key: a control text ("Back", "Enter", "Cancel", "ABC", "ACCENT", "Hiragana",
    // "Katakana", "Dashes", "Circle", "Size", "Space") acts on the keyboard; any other text
    // is appended (as katakana in the katakana layout).
    void KeyPress(std::string_view character);
    // The title screen's keys: the online menu's key click, then KeyPress.
    void TitleKeyPressFast(std::string_view character);
    void TitleKeyPress(std::string_view character);  // does nothing

    // Switches to free mode on the owner's text component: safe mode off, the free box
    // shown, the text taken from editText.
    void EnableFreeMode(KVXText* editText);
    // false shows the unsafe keys, true hides them.
    void SetSafeMode(bool newSet);

    // Bound to the input field: its text changed / it was submitted.
    void PhysicalKey();
    void PhysicalEnter();
    // The escape key.
    void PhysicalCancel();

    void SetToABC();
    void SetToAccent();
    void SetToHiragana();
    void SetToKatakana();

    // Before the input field, so the field has its focus back in the frame a key was tapped.
    int ExecutionOrder() const override { return -10; }
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FillTables();
    void Append(std::string_view text);
    void Back();
    void ToggleDashes();
    void ToggleCircle();
    void ToggleSize();
    void Enter();
    void Cancel();
    // The text changed: free mode mirrors it and the input field follows it.
    void Changed();
    void SetCaptions(const Table& table);
    static void Show(const std::vector<kvx::Handle<kvx::GameObject>>& group, bool on);

    bool bound_ = false;  // the input field's events point at this keyboard
};
