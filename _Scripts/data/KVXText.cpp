/*
 * Keeps one string, font choice and colour in step across a group of text widgets. Operations that
 * touch the widgets run Collect first, so the handle list fills on first use. An indexed request
 * picks a list by language and then goes through the string overload.
 */
#include "_Scripts/data/KVXText.h"

#include "_Scripts/data/GameVar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

void KVXText::Collect() {
    // Dead handles go first, so a list whose widgets were all destroyed becomes empty and is
    // searched again; while one handle survives, no new search is made.
    std::erase_if(texts, [](const kvx::Handle<kvx::Text>& t) { return !t; });
    if (!texts.empty()) return;
    for (kvx::Text* t : gameObject().GetComponentsInChildren<kvx::Text>(true)) texts.emplace_back(t);
}

std::string KVXText::text() {
    Collect();
    return texts.empty() ? std::string() : texts.front()->text();
}

void KVXText::SetText(const std::string& value) {
    Collect();
    // Judged once for the whole string, so all the widgets get the same font treatment.
    const bool english = GameVar::CheckIfEnglish(std::string_view(value));
    for (auto& handle : texts) {
        kvx::Text* widget = handle.get();
        if (!widget) continue;
        if (english) GameVar::RevertText(widget, resize);
        else GameVar::ConvertText(widget, resize);
        widget->SetText(value);
    }
}

const std::vector<std::string>& KVXText::CurrentList() const {
    switch (GameVar::UsedLang()) {
    case Language::kJapanese: return japaneseText;
    case Language::kPortuguese: return portuText;
    case Language::kSpanish: return spanishText;
    default: return englishText;
    }
}

void KVXText::SetText(int index) {
    const std::vector<std::string>& list = CurrentList();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        kvx::Log::Warning("KVXText of \"" + gameObject().name() + "\" has no text " + std::to_string(index) +
                          " in the current language");
        return;
    }
    SetText(list[static_cast<std::size_t>(index)]);
}

kvx::Color KVXText::color() {
    Collect();
    return texts.empty() ? kvx::Color::white() : texts.front()->color();
}

void KVXText::SetColor(kvx::Color c) {
    Collect();
    for (auto& handle : texts)
        if (kvx::Text* widget = handle.get()) widget->SetColor(c);
}

void KVXText::Start() {
    Collect();
    // With an empty list for the current language, index 0 is out of range too: a warning is
    // logged and the widgets keep their text.
    if (initText) SetText(0);
}
