/*
 * Each frame Update looks up the placement at the cell and, if it is a speaker, hands it to Show.
 * Show compares instrument and note with the last ones shown and touches the icon or text only
 * when they differ.
 */
#include "_Scripts/editor/EditorSpeaker.h"

#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/LevelEditor.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

void EditorSpeaker::Update() {
    const LevelEditor* e = editor.get();
    if (!e || !e->levelData) return;
    const ::EditorObject* proxy = gameObject().GetComponent<::EditorObject>();
    if (proxy && proxy->grabbing) return;  // its placement is in the hand, not at the cell
    if (const Placement* p = e->levelData->Placement(cell.x, cell.y); p && p->type == Item::kSpeaker) Show(*p);
}

void EditorSpeaker::Show(const Placement& speaker) {
    auto whole = [&](std::size_t i) {
        // Options are stored as floats: 3.7 counts as 3, and an option missing from a short list
        // counts as 0.
        return i < speaker.optionData.size() ? static_cast<int>(std::floor(speaker.optionData[i])) : 0;
    };
    const int instrument = whole(0), n = whole(1);
    if (instrument != instrumentN) {
        instrumentN = instrument;
        kvx::Color c = kvx::Color::white();
        if (instrument >= 0 && instrument < static_cast<int>(GameVar::samples.size()))
            c = GameVar::samples[static_cast<std::size_t>(instrument)].color;
        // The icon stays opaque whatever alpha the sample's colour has.
        c.a = 1;
        if (kvx::SpriteRenderer* r = icon.get()) r->SetColor(c);
    }
    if (n != noteN) {
        noteN = n;
        if (kvx::TextRenderer* t = note.get()) t->SetText(NoteName(n));
    }
}

std::string EditorSpeaker::NoteName(int note) {
    const Item* it = GameVar::GetItem(Item::kSpeaker);
    // Entry 1 of the menu options matches optionData[1], the note, so its value names are indexed
    // by note number.
    if (it && it->menuOptions.size() > 1) {
        const auto& names = it->menuOptions[1].valueNames;
        if (note >= 0 && note < static_cast<int>(names.size())) return names[static_cast<std::size_t>(note)];
    }
    return std::to_string(note);
}
