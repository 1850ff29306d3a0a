// Font switching of text widgets between the plain and the Japanese font (GameVar).
#include <cmath>
#include <unordered_map>

#include "_Scripts/data/GameVar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Typeface.h"

namespace {

// The size each converted widget had in the plain font, so that switching back gives
// exactly that size: dividing the enlarged, truncated size loses a point on most sizes.
struct Converted {
    kvx::Handle<kvx::Text> widget;
    int plainSize = 0;
    int convertedSize = 0;
};
std::unordered_map<const kvx::Text*, Converted>& ConvertedWidgets() {
    static std::unordered_map<const kvx::Text*, Converted> table;
    return table;
}

void ForgetDestroyedWidgets() {
    auto& table = ConvertedWidgets();
    if (table.size() < 256) return;
    std::erase_if(table, [](const auto& entry) { return !entry.second.widget; });
}

void Convert(kvx::Text* text, float factor) {
    if (!text) return;
    std::shared_ptr<kvx::Typeface> japanese = GameVar::JapaneseFont();
    if (text->font() == japanese) return;
    const int plainSize = text->fontSize();
    text->SetFont(japanese);
    text->SetFontStyle(kvx::FontStyle::Bold);
    text->SetFontSize(static_cast<int>(static_cast<float>(plainSize) * factor));
    ForgetDestroyedWidgets();
    ConvertedWidgets().insert_or_assign(text, Converted{kvx::Handle<kvx::Text>(text), plainSize, text->fontSize()});
}

void Revert(kvx::Text* text, float factor, bool roundUp) {
    if (!text) return;
    std::shared_ptr<kvx::Typeface> plain = GameVar::PlainFont();
    if (text->font() == plain) return;
    auto& table = ConvertedWidgets();
    auto it = table.find(text);
    int size;
    if (it != table.end() && it->second.widget.get() == text && it->second.convertedSize == text->fontSize()) {
        size = it->second.plainSize;
    } else {
        // Not converted here, or resized since: only the division is left.
        const float divided = static_cast<float>(text->fontSize()) / factor;
        size = static_cast<int>(roundUp ? std::ceil(divided) : divided);
    }
    if (it != table.end()) table.erase(it);
    text->SetFont(plain);
    text->SetFontStyle(kvx::FontStyle::Normal);
    text->SetFontSize(size);
}

} // namespace

std::shared_ptr<kvx::Typeface> GameVar::PlainFont() {
    if (adManager && adManager->eFont) return adManager->eFont;
    return kvx::Typeface::Latin();
}

std::shared_ptr<kvx::Typeface> GameVar::JapaneseFont() {
    if (adManager && adManager->jFont) return adManager->jFont;
    return kvx::Typeface::Japanese();
}

void GameVar::ConvertText(kvx::Text* text) { Convert(text, 1.4f); }
void GameVar::ConvertText(kvx::Text* text, float factor) { Convert(text, factor); }
void GameVar::RevertText(kvx::Text* text) { Revert(text, 1.4f, true); }
void GameVar::RevertText(kvx::Text* text, float factor) { Revert(text, factor, false); }
