/*
 * Holds the parts of list paging that need no panel type: choosing the sort drop-down, reading its
 * order, and showing page number and buttons. The functions keep no state and work on the handles
 * passed in. An empty handle is skipped, so a scene may leave out a widget.
 */
#include "_Scripts/frontend/ListPaging.h"

#include <string>

#include "_Scripts/_LevelSort/LevelSort.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"

namespace ListPaging {
namespace {
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

const kvx::Handle<kvx::Dropdown>& LanguageDropdown(const kvx::Handle<kvx::Dropdown>& en,
                                            const kvx::Handle<kvx::Dropdown>& jp,
                                            const kvx::Handle<kvx::Dropdown>& es) {
    const int lang = GameVar::UsedLang();
    // A reference, not a copy: handles copied while a tree is being cloned get remapped.
    const kvx::Handle<kvx::Dropdown>& used = lang == 22 ? jp : lang == 34 ? es : en;
    // When the chosen handle is empty, used.get() is null and the drop-downs that do exist are all
    // hidden.
    for (kvx::Dropdown* d : {en.get(), jp.get(), es.get()})
        if (d) d->gameObject().SetActive(d == used.get());
    return used;
}

int SortValue(const kvx::Handle<kvx::Dropdown>& dropdown) {
    const kvx::Dropdown* d = dropdown.get();
    // Clamped to the sorter range: a value of 7 gives 3.
    return d ? std::clamp(d->value(), 0, kSortCount - 1) : static_cast<int>(LevelSortType::Newest);
}

void SetPageText(const kvx::Handle<KVXText>& pageText, int shown) {
    if (KVXText* t = pageText.get()) t->SetText(std::to_string(shown));
}

void ShowPageText(const kvx::Handle<KVXText>& pageText, bool on) {
    if (KVXText* t = pageText.get()) t->gameObject().SetActive(on);
}

void ShowButtons(const kvx::Handle<kvx::GameObject>& nextButton, const kvx::Handle<kvx::GameObject>& previousButton,
                 const kvx::Handle<kvx::GameObject>& moreButton, const kvx::Handle<KVXText>& pageText, bool next,
                 bool previous, bool more) {
    Show(nextButton, next);
    Show(previousButton, previous);
    Show(moreButton, more);
    // The order matters: with next and more both on, the second test wins and hides the number.
    // With all three off, its visibility stays as it was.
    if (next || previous) ShowPageText(pageText, true);
    if (more) ShowPageText(pageText, false);
}

} // namespace ListPaging
