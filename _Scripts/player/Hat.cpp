/*
 * Picks a hat's name by the language in use and looks hats up in the shared table by index.
 */
#include "_Scripts/player/Hat.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "engine/core/Log.h"

const std::string& Hat::GetName() const {
    switch (GameVar::UsedLang()) {
    case Language::kJapanese: return hatNameJ;
    case Language::kSpanish: return hatNameES;
    default: return hatName;
    }
}

const Hat* Hat::FromTable(int index) {
    if (index < 0) return nullptr;
    if (index >= static_cast<int>(GameVar::hats.size())) {
        kvx::Log::Warning("hat " + std::to_string(index) + " refused: the hat table has " +
                          std::to_string(GameVar::hats.size()) + " hats");
        return nullptr;
    }
    // Points into the table itself, so the result is good only while the table's entries stay
    // where they are.
    return &GameVar::hats[static_cast<std::size_t>(index)];
}
