#pragma once
// A screen with the event system and scripted input on which keyboards are spawned from
// the scene's templates and typed on by taps, touches and a physical keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/Keyboard.h"
#include "_Scripts/editor/KeyboardKey.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Typeface.h"
#include "scenes/KeyboardTemplates.h"

namespace keyboardtest {

// Starts the input frame, as the window layer does.
class InputPump final : public kvx::EngineSystem {
public:
    explicit InputPump(kvx::Input& input) : input_(input) {}
    void PollInput() override { input_.BeginFrame(); }

private:
    kvx::Input& input_;
};

// The run-long language component as the keyboard sees it.
class Language final : public kvx::Component, public AdManagerBase {
    KVX_COMPONENT(Language)
};

// Records the sound effects played.
class Sounds final : public kvx::Component, public ISoundPlayer {
    KVX_COMPONENT(Sounds)
public:
    void Sound(int number) override { played.push_back(number); }
    std::vector<int> played;
};

class KeyboardScreen : public ::testing::Test {
protected:
    explicit KeyboardScreen(kvx::Vector2Int screen = {1600, 900}) {
        engine.AddSystem<InputPump>(input);
        events = &engine.AddSystem<kvx::EventSystem>();
        events->SetScreenSize(screen);
        language = kvx::GameObject::Create("Language")->AddComponent<Language>();
        language->eFont = kvx::Typeface::Latin();
        language->jFont = kvx::Typeface::Japanese();
        GameVar::adManager = language;
        sounds = kvx::GameObject::Create("Sounds")->AddComponent<Sounds>();
        GameVar::soundPlayer = sounds;
        savedSystem = kvx::Platform::Main().LanguageCode();
        kvx::Platform::Main().SetLanguageCode(std::string("en"));
    }
    ~KeyboardScreen() override {
        GameVar::adManager = nullptr;
        GameVar::soundPlayer = nullptr;
        kvx::Platform::Main().SetLanguageCode(savedSystem);
    }

    void SetLanguage(int usedLang, std::string system) {
        language->usedLang = usedLang;
        language->japanese = usedLang == ::Language::kJapanese;
        language->spanish = usedLang == ::Language::kSpanish;
        kvx::Platform::Main().SetLanguageCode(system);
    }

    // A keyboard from the editor's templates, set up as an owner does in its frame.
    Keyboard* Open(int maxLength = 22, scenes::KeyRouting routing = scenes::KeyRouting::Editor) {
        if (!templates.standard) templates = scenes::KeyboardTemplates::Build(routing);
        Keyboard* k = templates.Spawn();
        if (k) k->maxLength = maxLength;
        return k;
    }

    void Frame(int n = 1) { engine.RunFrames(n); }

    // The shown key that sends `text`; fails the test when there is none.
    static KeyboardKey* FindKey(Keyboard& k, const std::string& text) {
        for (KeyboardKey* key : k.gameObject().GetComponentsInChildren<KeyboardKey>())
            if (key->key == text && key->isActiveAndEnabled()) return key;
        ADD_FAILURE() << "no shown key " << text;
        return nullptr;
    }
    static kvx::Vector2 Centre(KeyboardKey& key) {
        return key.gameObject().GetComponent<kvx::RectTransform>()->worldRect().center();
    }
    static bool Shown(Keyboard& k, const std::string& text) {
        for (KeyboardKey* key : k.gameObject().GetComponentsInChildren<KeyboardKey>())
            if (key->key == text && key->isActiveAndEnabled()) return true;
        return false;
    }

    // A tap of the mouse (finger 0) on the key: down one frame, up the next.
    void Tap(Keyboard& k, const std::string& text) {
        KeyboardKey* key = FindKey(k, text);
        if (!key) return;
        const kvx::Vector2 at = Centre(*key);
        input.PressMouseButton(0, at);
        Frame();
        input.ReleaseMouseButton(0, at);
        Frame();
    }
    void TapAll(Keyboard& k, const std::vector<std::string>& keys) {
        for (const auto& key : keys) Tap(k, key);
    }
    void Type(const std::string& utf8) {
        input.TypeText(utf8);
        Frame();
    }
    void PressKey(kvx::KeyCode code) {
        input.PressKey(code);
        Frame();
        input.ReleaseKey(code);
        Frame();
    }

    kvx::Engine engine;
    kvx::Input input;
    kvx::EventSystem* events = nullptr;
    Language* language = nullptr;
    Sounds* sounds = nullptr;
    scenes::KeyboardTemplates templates;
    std::string savedSystem = "en";
};

} // namespace keyboardtest
