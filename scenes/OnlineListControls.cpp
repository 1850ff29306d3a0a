/*
 * Builds the small widgets that the online lists share: a blank text, a like button and a sort
 * drop-down. Each takes its parent and, if it can be used, a callback, and returns the part the
 * caller has to change later. No state is kept here.
 */
#include "scenes/OnlineListControls.h"

#include <utility>

#include "_Scripts/_LevelSort/LevelSort.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/ScenePictures.h"

namespace scenes::title {

KVXText* Blank(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos, kvx::Vector2 size, int fontSize,
               kvx::Color color) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, color);
    t->initText = false;
    return t;
}

kvx::Image* LikeButton(kvx::Transform* parent, kvx::Vector2 pos, std::function<void()> click) {
    kvx::Button* like = MakeButton(parent, "Like", Same(""), pos, {160, 110}, palette::kGrey, std::move(click));
    kvx::Image* face = nullptr;
    // The outline is made first and the gold star second, so `face` ends as the gold one; the
    // other order would return the outline.
    for (const bool filled : {false, true}) {
        kvx::RectTransform* star = Rect(filled ? "Star" : "Star Outline", &like->transform(), {0, 14}, {72, 72});
        auto* image = star->gameObject().AddComponent<kvx::Image>();
        image->SetSprite(StarSprite(filled));
        // Taps on the star must reach the button beneath it.
        image->SetRaycastTarget(false);
        face = image;
    }
    Label(&like->transform(), "Caption", {"LIKE", "いいね", "ME GUSTA"}, {0, -36}, {150, 34}, 24);
    return face;
}

kvx::Dropdown* SortDropdown(kvx::Transform* parent, const std::string& name, const std::array<const char*, 4>& entries,
                            std::function<void(int)> changed) {
    kvx::RectTransform* rt = Rect(name, parent, {-520, 255}, {360, 70});
    Panel(rt->gameObject(), palette::kBox);
    KVXText* caption = Label(&rt->transform(), "Caption", Same(entries[1]), {0, 0}, {340, 60}, 32);
    caption->initText = false;
    auto* d = rt->gameObject().AddComponent<kvx::Dropdown>();
    d->AddOptions({entries[0], entries[1], entries[2], entries[3]});
    d->SetCaptionText(caption->gameObject().GetComponent<kvx::Text>());
    d->SetListColor(palette::kBox);
    // The caption was given entries[1], so that entry must be the one for Newest. The value is set
    // silently and before the listener is added, so building the list starts no sorting.
    d->SetValueWithoutNotify(static_cast<int>(LevelSortType::Newest));
    d->onValueChanged().AddListener(std::move(changed));
    return d;
}

}  // namespace scenes::title
