#pragma once
// What the online level and world lists build alike: texts the code fills in, the row
// of four cards, the sort drop-downs (one per language) and the paging controls.
#include <array>
#include <functional>
#include <string>

#include "_Scripts/data/KVXText.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "scenes/TitleWidgets.h"

namespace kvx {
class Dropdown;
class Image;
}

namespace scenes::title {

inline constexpr std::array<float, 4> kCardX{-555, -185, 185, 555};
inline const kvx::Color kOpaquePanel{0.16f, 0.18f, 0.26f, 1};

// An empty label the code fills in (its texts are not set by the language).
KVXText* Blank(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos, kvx::Vector2 size, int fontSize,
               kvx::Color color = palette::kWhite);
// The like button of an information box: a star over its caption. The star's face, a
// gold star over the outline, is returned for the code to colour: shown once liked, clear
// before.
kvx::Image* LikeButton(kvx::Transform* parent, kvx::Vector2 pos, std::function<void()> click);
// A sort drop-down with the four orders, starting at "newest".
kvx::Dropdown* SortDropdown(kvx::Transform* parent, const std::string& name, const std::array<const char*, 4>& entries,
                            std::function<void(int)> changed);

// The three sort drop-downs, the previous/next buttons, the "more" button (stored in
// `moreButton`) and the page number of a list panel.
template <class Panel>
void BuildListControls(kvx::Transform* root, Panel& panel, void (Panel::*setSort)(int),
                       kvx::Handle<kvx::GameObject>& moreButton) {
    const kvx::Handle<Panel> h(&panel);
    const auto changed = [h, setSort](int v) {
        if (h) (h.get()->*setSort)(v);
    };
    // The drop-down entries follow LevelSortType; "uploaded" has no order to show.
    panel.sortDropdownEN = SortDropdown(root, "Sort EN", {"RANDOM", "NEWEST", "POPULAR", "LIKED"}, changed);
    panel.sortDropdownJP = SortDropdown(root, "Sort JP", {"ランダム", "しんちゃく", "にんき", "いいね"}, changed);
    panel.sortDropdownES = SortDropdown(root, "Sort ES", {"AL AZAR", "NUEVOS", "POPULARES", "ME GUSTA"}, changed);
    panel.previousButton = &MakeButton(root, "Previous", Same("<"), {-160, -300}, {120, 90}, palette::kButton,
                                       [h] { if (h) h->PreviousButton(); }, 50)->gameObject();
    panel.nextButton = &MakeButton(root, "Next", Same(">"), {160, -300}, {120, 90}, palette::kButton,
                                   [h] { if (h) h->NextButton(); }, 50)->gameObject();
    moreButton = &MakeButton(root, "More", {"MORE", "もっと", "MÁS"}, {0, -300}, {260, 90}, palette::kButton,
                             [h] { if (h) h->NextLevelsButton(); }, 40)->gameObject();
    KVXText* page = Blank(root, "Page", {0, -300}, {160, 80}, 44);
    page->SetText("1");
    panel.pageText = page;
}

}  // namespace scenes::title
