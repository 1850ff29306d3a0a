#pragma once
// Paging and order switching shared by the online level and world lists. The panels keep
// their own fields and operations (page, offset, the buttons, the sorters); these pieces
// only do what both do the same way.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "engine/core/Handle.h"

class KVXText;
namespace kvx {
class Dropdown;
class GameObject;
} // namespace kvx

namespace ListPaging {

inline constexpr int kPageSize = 4;
inline constexpr int kSortCount = 4;

// The sort drop-down of the player's language; the other two are hidden.
const kvx::Handle<kvx::Dropdown>& LanguageDropdown(const kvx::Handle<kvx::Dropdown>& en,
                                            const kvx::Handle<kvx::Dropdown>& jp,
                                            const kvx::Handle<kvx::Dropdown>& es);
// The drop-down's order, or newest when there is none.
int SortValue(const kvx::Handle<kvx::Dropdown>& dropdown);
void SetPageText(const kvx::Handle<KVXText>& pageText, int shown);
void ShowPageText(const kvx::Handle<KVXText>& pageText, bool on);
// The page number goes with the paging buttons, and hides behind the "more" button.
void ShowButtons(const kvx::Handle<kvx::GameObject>& nextButton, const kvx::Handle<kvx::GameObject>& previousButton,
                 const kvx::Handle<kvx::GameObject>& moreButton, const kvx::Handle<KVXText>& pageText, bool next,
                 bool previous, bool more);

// Moves `step` pages (1 or -1) and fetches; back from the first page does nothing.
template <class Panel, class Fetch>
void Turn(Panel& p, int step, Fetch fetch) {
    if (step < 0) {
        if (p.page == 0) return;
        --p.page;
        p.offset -= kPageSize;
        if (p.offset < 0) p.page = p.offset = 0;
    } else {
        ++p.page;
        p.offset += kPageSize;
    }
    p.SetPageText(p.page + 1);
    p.DisableButtons();
    fetch();
}

// Back to the first page of the next batch (the random order's "more").
template <class Panel, class Fetch>
void Restart(Panel& p, Fetch fetch) {
    p.page = 0;
    p.offset = 0;
    p.DisableButtons();
    fetch();
}

// A new order: the cards are already cleared; back to page one with the paging hidden
// until the sorter's fetch shows it.
template <class Panel, class Sort, std::size_t N>
void UseSort(Panel& p, Sort*& current, const std::array<std::unique_ptr<Sort>, N>& sorts, int sortType) {
    p.page = 0;
    p.offset = 0;
    p.SetPageText(1);
    current = sorts[static_cast<std::size_t>(std::clamp(sortType, 0, kSortCount - 1))].get();
    p.ShowPageText(false);
    p.DisableButtons();
}

} // namespace ListPaging
