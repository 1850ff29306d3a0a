/*
 * Edits one UTF-8 string, currentString, from two sources: on-screen keys arrive at KeyPress, and
 * physical typing arrives at PhysicalKey as a changed input field. Edits from both end in Changed,
 * which copies the text back to the field without notifying and, in free mode, to the preview and
 * the owner's component. Enter and Cancel raise a flag for the owner to poll, and in free mode
 * also destroy the keyboard's object. Awake binds the field and fills the kana tables that Append,
 * the modifier keys and the caption swaps look things up in.
 */
#include "_Scripts/editor/Keyboard.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/editor/KeyboardKey.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Utf8.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kWideRatio = 1.88f;  // wider screens get the smaller panel
constexpr float kWideScale = 0.8f;

std::size_t Length(std::string_view s) { return kvx::Utf8::CodePointCount(s); }

// Byte offset where the last character starts (text.size() for an empty text).
std::size_t LastStart(std::string_view text) {
    // Walks from the front, since characters differ in byte length: for "aé" (3 bytes) start
    // becomes 0, then 1, and 1 is returned.
    std::size_t start = text.size();
    for (std::size_t pos = 0; pos < text.size();) {
        start = pos;
        kvx::Utf8::Next(text, pos);
    }
    return start;
}

// Upper case of the letters the physical path lets through: a-z and the accented Latin
// small letters, which all sit in U+00E0..U+00FE with their capitals 0x20 below.
std::string Upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = kvx::Utf8::Next(text, pos);
        // For example é, U+00E9, becomes É, U+00C9. U+00F7 is the division sign, and 0x20 below it
        // lies the multiplication sign, so it is left alone; ÿ, U+00FF, is outside the range
        // because its capital is not 0x20 below.
        if (c >= U'a' && c <= U'z') c -= 0x20;
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;
        kvx::Utf8::Append(out, c);
    }
    return out;
}

// Text from outside the keyboard (an owner's component, a level's sign) with every
// ill-formed sequence made one replacement character, so later cuts and appends cannot
// join stray bytes into new characters.
std::string WellFormed(std::string text) {
    if (kvx::Utf8::IsValid(text)) return text;
    return kvx::Utf8::Encode(kvx::Utf8::Decode(text));
}

kvx::Vector2 ScreenSize() {
    if (auto* events = kvx::EventSystem::current()) return kvx::Vector2(events->screenSize());
    const kvx::Platform& p = kvx::Platform::Main();
    return {static_cast<float>(p.ScreenWidth()), static_cast<float>(p.ScreenHeight())};
}

} // namespace

Keyboard* Keyboard::Spawn(const kvx::GameObject* standard, const kvx::GameObject* japanese,
                          const kvx::GameObject* spanishTemplate) {
    const kvx::GameObject* chosen = standard;
    // The Spanish setting is tested first, so it wins even when the language is Japanese.
    if (GameVar::SpanishKeyboard()) chosen = spanishTemplate;
    else if (GameVar::UsedLang() == Language::kJapanese) chosen = japanese;
    if (!chosen) chosen = standard;
    if (!chosen) {
        kvx::Log::Error("no on-screen keyboard template to make a keyboard from");
        return nullptr;
    }
    kvx::GameObject* copy = kvx::Instantiate(*chosen, kvx::Vector3{}, kvx::Quaternion::identity());
    Keyboard* keyboard = copy ? copy->GetComponent<Keyboard>() : nullptr;
    if (!keyboard) {
        kvx::Log::Error("keyboard template \"" + chosen->name() + "\" has no Keyboard component");
        // The copy is already in the scene, so it has to be removed or a panel nobody owns would
        // stay behind.
        if (copy) kvx::Destroy(copy);
    }
    return keyboard;
}

// ---- creation and frames ----------------------------------------------------------------

void Keyboard::Awake() {
    entered = false;
    canceled = false;
    if (kvx::GameObject* panel = root.get()) {
        const kvx::Vector2 screen = ScreenSize();
        // A 2400 x 1080 screen has ratio 2.22 and gets scale 0.8; 1920 x 1080 has 1.78 and keeps
        // 1. A height of zero counts as ratio 1, which avoids the division.
        const float ratio = screen.y > 0 ? screen.x / screen.y : 1.0f;
        const float s = ratio > kWideRatio ? kWideScale : 1.0f;
        panel->transform().SetLocalScale({s, s, 1});
    }
    if (spanish) {
        const bool portuguese = GameVar::SystemLanguage() == Language::kPortuguese;
        Show(spanishOnly, !portuguese);
        Show(portuOnly, portuguese);
    }
    // bound_ keeps a repeated Awake from adding the listeners twice, which would handle each
    // keystroke twice.
    if (kvx::InputField* field = inputField.get(); field && !bound_) {
        bound_ = true;
        // The listeners capture a handle instead of this, so an event that comes after the
        // keyboard is gone does nothing.
        kvx::Handle<Keyboard> self(this);
        field->SetCharacterLimit(0);  // the keyboard keeps its own limit
        field->onValueChanged().AddListener([self](const std::string&) {
            if (self) self->PhysicalKey();
        });
        field->onSubmit().AddListener([self](const std::string&) {
            if (self) self->PhysicalEnter();
        });
    }
    FillTables();
}

void Keyboard::Start() {
    if (kvx::InputField* field = inputField.get()) {
        // Shows whatever currentString holds by now. Notifying would send it through PhysicalKey
        // as if it had been typed.
        field->SetTextWithoutNotify(currentString);
        field->ActivateInputField();
    }
}

void Keyboard::Update() {
    // A tap on a key takes the selection away from the input field; give it back so a
    // physical keyboard keeps typing.
    if (kvx::InputField* field = inputField.get(); field && !field->isFocused() && field->isActiveAndEnabled())
        field->ActivateInputField();
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) PhysicalCancel();
}

// ---- keys --------------------------------------------------------------------------------

void Keyboard::KeyPress(std::string_view character) {
    // Closed by Enter or Cancel earlier in this frame: the owner already has the text.
    if (gameObject().destroyed()) return;
    // Control texts are matched whole and case-sensitively; "Space" needs its own branch or the
    // word itself would be appended.
    if (character == "Back") Back();
    else if (character == "Enter") Enter();
    else if (character == "Cancel") Cancel();
    else if (character == "ABC") SetToABC();
    else if (character == "ACCENT") SetToAccent();
    else if (character == "Hiragana") SetToHiragana();
    else if (character == "Katakana") SetToKatakana();
    else if (character == "Dashes") ToggleDashes();
    else if (character == "Circle") ToggleCircle();
    else if (character == "Size") ToggleSize();
    else if (character == "Space") Append(" ");
    else Append(character);
}

void Keyboard::TitleKeyPressFast(std::string_view character) {
    // The click needs both the online menu and an installed function, but the key press goes
    // through either way.
    if (GameVar::om && titleKeySound) titleKeySound();
    KeyPress(character);
}

void Keyboard::TitleKeyPress(std::string_view) {}

void Keyboard::Append(std::string_view text) {
    std::string add(text);
    // The whole key text is looked up, so "か" becomes "カ" while a text without an entry, such as
    // "A", passes unchanged.
    if (useKata)
        if (auto it = hiraToKata.find(add); it != hiraToKata.end()) add = it->second;
    add = WellFormed(std::move(add));
    if (add.empty()) return;
    // A negative maxLength becomes 0 before the cast, which would otherwise turn it into a huge
    // limit.
    const std::size_t limit = static_cast<std::size_t>(std::max(maxLength, 0));
    // A text that is already full (an owner's text may come in longer than the limit)
    // takes nothing more and loses nothing.
    if (Length(currentString) >= limit) return;
    currentString += add;
    // A key may add several characters: with 21 of 22 used, a two-character text keeps only its
    // first.
    if (Length(currentString) > limit) currentString = kvx::Utf8::Substring(currentString, 0, limit);
    Changed();
}

void Keyboard::Back() {
    if (currentString.empty()) return;
    currentString.erase(LastStart(currentString));
    Changed();
}

namespace {
// Replaces the last character by its entry in the table; false when it has none.
bool ReplaceLast(std::string& text, const Keyboard::Table& table) {
    const std::size_t start = LastStart(text);
    auto it = table.find(text.substr(start));
    if (it == table.end()) return false;
    text.replace(start, std::string::npos, it->second);
    return true;
}
} // namespace

void Keyboard::ToggleDashes() {
    if (currentString.empty()) return;
    // A marked character loses its mark: "ば" becomes "は". Otherwise a circle is taken off first,
    // because addDashes is keyed by plain kana: "ぱ" becomes "は", then "ば".
    bool changed = ReplaceLast(currentString, removeDashes);
    if (!changed) {
        changed = ReplaceLast(currentString, removeCircle);
        // ReplaceLast stands left of the || so that it runs even when the circle was already
        // removed.
        changed = ReplaceLast(currentString, addDashes) || changed;
    }
    if (changed) Changed();
}

void Keyboard::ToggleCircle() {
    if (currentString.empty()) return;
    bool changed = ReplaceLast(currentString, removeCircle);
    if (!changed) {
        // The mirror of ToggleDashes, except that few kana take a circle: "が" becomes "か" and
        // stays so, and the kept value of changed still reports that edit.
        changed = ReplaceLast(currentString, removeDashes);
        changed = ReplaceLast(currentString, addCircle) || changed;
    }
    if (changed) Changed();
}

void Keyboard::ToggleSize() {
    if (currentString.empty()) return;
    // The short circuit matters: after "ゃ" grows to "や", running shrink as well would turn it
    // straight back.
    if (ReplaceLast(currentString, grow) || ReplaceLast(currentString, shrink)) Changed();
}

void Keyboard::Enter() {
    entered = true;
    // In normal mode the object stays, so the owner can still read currentString.
    if (freeMode) kvx::Destroy(&gameObject());
}

void Keyboard::Cancel() {
    canceled = true;
    if (freeMode) kvx::Destroy(&gameObject());
}

void Keyboard::Changed() {
    if (freeMode) {
        if (KVXText* p = previewText.get()) p->SetText(currentString);
        if (KVXText* t = freeText.get()) t->SetText(currentString);
    }
    // A notifying setter would call PhysicalKey, which calls Changed again.
    if (kvx::InputField* field = inputField.get()) field->SetTextWithoutNotify(currentString);
}

// ---- modes -------------------------------------------------------------------------------

void Keyboard::EnableFreeMode(KVXText* editText) {
    SetSafeMode(false);
    if (kvx::GameObject* box = freeBox.get()) box->SetActive(true);
    freeText = editText;
    // The owner's text is taken at full length, even beyond maxLength, and a null editText starts
    // empty. Nothing is written back to the owner until the first change.
    currentString = editText ? WellFormed(editText->text()) : std::string();
    if (KVXText* p = previewText.get()) p->SetText(currentString);
    freeMode = true;
    if (kvx::InputField* field = inputField.get()) field->SetTextWithoutNotify(currentString);
}

void Keyboard::SetSafeMode(bool newSet) {
    Show(unsafeKeys, !newSet);
    // PhysicalKey hands this flag to FilterSafe, so physical typing follows the same mode as the
    // visible keys.
    safeMode = newSet;
}

// ---- physical keyboard -------------------------------------------------------------------

void Keyboard::PhysicalKey() {
    kvx::InputField* field = inputField.get();
    if (!field || gameObject().destroyed()) return;
    const std::string& typed = field->text();
    // The field only grows or shrinks at its end. What is new is filtered and upper-cased;
    // what the keyboard already held stays exactly as it was.
    std::string next;
    // With "AB" held and "ABc" in the field, only "c" is filtered and raised, giving "ABC".
    if (typed.starts_with(currentString)) {
        const std::string_view added = std::string_view(typed).substr(currentString.size());
        next = currentString + Upper(GameVar::FilterSafe(added, safeMode));
    } else if (currentString.starts_with(typed)) {
        // Characters were deleted; an emptied field also lands here, since every string starts
        // with the empty one.
        next = typed;
    } else {
        // The text was changed elsewhere than at its end, so old and new parts can't be told apart
        // and all of it is filtered and upper-cased.
        next = Upper(GameVar::FilterSafe(typed, safeMode));
    }
    next = WellFormed(std::move(next));
    // A text longer than maxLength may keep its length but not grow: at 30 characters with a
    // maxLength of 22 the limit is 30, and after one deletion it is 29.
    const std::size_t limit = std::max(static_cast<std::size_t>(std::max(maxLength, 0)), Length(currentString));
    if (Length(next) > limit) next = kvx::Utf8::Substring(next, 0, limit);
    currentString = std::move(next);
    // Called even if the filter dropped everything typed, because the field must be set back to
    // the accepted text.
    Changed();
}

void Keyboard::PhysicalEnter() { Enter(); }

void Keyboard::PhysicalCancel() { Cancel(); }

// ---- layouts -------------------------------------------------------------------------------

void Keyboard::Show(const std::vector<kvx::Handle<kvx::GameObject>>& group, bool on) {
    for (const auto& h : group)
        if (kvx::GameObject* o = h.get()) o->SetActive(on);
}

void Keyboard::SetCaptions(const Table& table) {
    for (const auto& h : buttons) {
        KeyboardKey* key = h.get();
        kvx::Text* caption = key ? key->buttonText.get() : nullptr;
        if (!caption) continue;
        // A caption without an entry stays as it is, so converting twice to the same script
        // changes nothing.
        if (auto it = table.find(caption->text()); it != table.end()) caption->SetText(it->second);
    }
}

// useKata is left alone: plain Latin text has no entry in hiraToKata, so Append passes it on
// unchanged.
void Keyboard::SetToABC() {
    Show(abc, true);
    Show(hiragana, false);
    Show(accents, false);
}

void Keyboard::SetToAccent() {
    Show(abc, false);
    Show(accents, true);
}

void Keyboard::SetToHiragana() {
    // Both kana modes show this one group. Only the captions are swapped; the text a key sends
    // stays the same, and Append converts it while useKata is set.
    Show(abc, false);
    Show(hiragana, true);
    SetCaptions(kataToHira);
    useKata = false;
}

void Keyboard::SetToKatakana() {
    Show(abc, false);
    Show(hiragana, true);
    SetCaptions(hiraToKata);
    useKata = true;
}
