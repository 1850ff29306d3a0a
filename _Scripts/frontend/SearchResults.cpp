/*
 * Turns a search reply into lines and shows four of them at a time on bars. SplitLines runs once
 * for a reply, and Display then picks the lines of the asked screen, so turning a screen needs no
 * new request. No state lives here: the caller owns the lines and passes the bars and paging
 * widgets on each call.
 */
#include "_Scripts/frontend/SearchResults.h"

#include <string_view>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace SearchResults {
namespace {
// Players' names may be in any script: the font follows the text.
void Fonted(kvx::Text* t, const std::string& text) {
    if (!t) return;
    t->SetText(text);
    if (GameVar::CheckIfEnglish(text)) GameVar::RevertText(t);
    else GameVar::ConvertText(t);
}
}  // namespace

std::vector<std::string> SplitLines(const std::string& reply) {
    std::vector<std::string> lines;
    // The last character is cut whatever it is, so "a\nb\n" gives "a" and "b" with no empty third
    // line.
    const std::string_view body = std::string_view(reply).substr(0, reply.size() - 1);
    for (std::size_t begin = 0;;) {
        const std::size_t end = body.find('\n', begin);
        lines.emplace_back(body.substr(begin, end == std::string_view::npos ? body.npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return lines;
}

void Display(const std::array<Bar, 4>& bars, const std::vector<std::string>& lines, int screen,
             const kvx::Handle<kvx::GameObject>& backButton, const kvx::Handle<kvx::GameObject>& nextButton,
             const kvx::Handle<kvx::Text>& numberText, int number) {
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(4 * screen) + i;
        const auto fields = at < lines.size() ? ServerProtocol::Fields(lines[at]) : std::vector<std::string_view>{};
        // Field 0 is the id that SearchTab's result button reads; fields 1 and 2 are needed for
        // the two texts.
        const bool shown = fields.size() > 2;
        menu_ui::Show(bars[i].obj, shown);
        if (!shown) continue;
        Fonted(bars[i].levelText.get(), std::string(fields[1]));
        Fonted(bars[i].userText.get(), std::string(fields[2]));
    }
    menu_ui::Show(backButton, true);
    menu_ui::Show(nextButton, true);
    if (kvx::Text* t = numberText.get()) {
        t->gameObject().SetActive(true);
        t->SetText(std::to_string(number));
    }
}

void Hide(const std::array<Bar, 4>& bars, const kvx::Handle<kvx::GameObject>& backButton,
          const kvx::Handle<kvx::GameObject>& nextButton, const kvx::Handle<kvx::Text>& numberText) {
    for (const auto& bar : bars) menu_ui::Show(bar.obj, false);
    menu_ui::Show(backButton, false);
    menu_ui::Show(nextButton, false);
    if (kvx::Text* t = numberText.get()) t->gameObject().SetActive(false);
}

} // namespace SearchResults
