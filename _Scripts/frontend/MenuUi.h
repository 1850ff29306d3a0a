#pragma once
// Small pieces the front end's menus share: a label in the three languages, and showing
// or asking about an object that may already be gone.
#include <algorithm>
#include <string>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace menu_ui {

// Per label: English, Japanese, Spanish.
struct Words {
    const char* en;
    const char* ja;
    const char* es;
    std::string Pick() const {
        const int lang = GameVar::UsedLang();
        return lang == 22 ? ja : lang == 34 ? es : en;
    }
};

// The cleared and not-uploaded lines both library tabs show.
inline constexpr Words kCleared{"CLEARED? YES", "クリア? YES", "¿SUPERADO? SÍ"};
inline constexpr Words kNotCleared{"CLEARED? NO", "クリア? NO", "¿SUPERADO? NO"};
inline constexpr Words kNotUploaded{"UPLOADED? NO", "オンライン? NO", "¿PUBLICADO? NO"};

inline void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}

inline bool Shown(const kvx::Handle<kvx::GameObject>& o) {
    const kvx::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

inline void SetText(const kvx::Handle<KVXText>& t, const std::string& text) {
    if (KVXText* k = t.get()) k->SetText(text);
}

inline bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

} // namespace menu_ui
