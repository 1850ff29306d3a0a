/*
 * Makes the UI pieces that the title screens are put together from, as objects under a given
 * parent with their components already set. Rect, Fill and EdgeBar decide the placement, Panel
 * adds the rounded picture, and the buttons, sliders, toggles and boxes combine these. Positions
 * and sizes are in units of the 1600 by 900 reference that MakeCanvas sets. MakeBlip stands apart
 * and computes a short sound.
 */
#include "scenes/TitleWidgets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/CanvasFit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Typeface.h"
#include "scenes/ScenePictures.h"

namespace scenes::title {
namespace {

}  // namespace

kvx::RectTransform* Rect(const std::string& name, kvx::Transform* parent, kvx::Vector2 pos, kvx::Vector2 size,
                         kvx::Vector2 anchor) {
    kvx::RectTransform* rt = kvx::RectTransform::Create(name, parent);
    // With both anchors on one point the size delta is the real size, and pos is the distance from
    // that point to the centre of the rectangle.
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

kvx::RectTransform* Fill(const std::string& name, kvx::Transform* parent) {
    kvx::RectTransform* rt = kvx::RectTransform::Create(name, parent);
    // Anchors on opposite corners with no size delta make the rectangle follow its parent's size.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

kvx::RectTransform* EdgeBar(const std::string& name, kvx::Transform* parent, float height, bool top) {
    kvx::RectTransform* rt = kvx::RectTransform::Create(name, parent);
    // One value serves as anchor and pivot: 1 makes the bar hang down from the top edge, 0 makes
    // it stand on the bottom edge. The width follows the parent.
    const float edge = top ? 1.0f : 0.0f;
    rt->SetAnchors({0, edge}, {1, edge});
    rt->SetPivot({0.5f, edge});
    rt->SetSizeDelta({0, height});
    rt->SetAnchoredPosition({0, 0});
    Panel(rt->gameObject(), palette::kPanel);
    return rt;
}

kvx::Image* Panel(kvx::GameObject& on, kvx::Color color) {
    auto* image = on.AddComponent<kvx::Image>();
    image->SetSprite(RoundedSprite());
    // Slicing keeps the rounded corners at their size when the panel is stretched.
    image->SetType(kvx::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

kvx::GameObject* LibraryBox(kvx::Transform* parent, const std::string& name, kvx::Vector2 size, bool framed) {
    kvx::RectTransform* box = Rect(name, parent, {0, 0}, size);
    Panel(box->gameObject(), framed ? palette::kGrey : kvx::Color{0.12f, 0.14f, 0.20f, 1});
    if (framed) {
        // The face is 12 smaller both ways and centred, so 6 of the grey shows on all sides: a box
        // of 400 by 300 gets a face of 388 by 288.
        kvx::RectTransform* face = Rect("Face", &box->transform(), {0, 0}, {size.x - 12, size.y - 12});
        Panel(face->gameObject(), {0.18f, 0.21f, 0.30f, 1});
    }
    box->gameObject().SetActive(false);
    return &box->gameObject();
}

// The four lists must grow together, since one index stands for the same entry in all languages.
// Portuguese is given the Spanish words.
void AddEntry(KVXText& text, const Words& words) {
    text.englishText.push_back(words.english);
    text.japaneseText.push_back(words.japanese);
    text.spanishText.push_back(words.spanish);
    text.portuText.push_back(words.spanish);
}

KVXText* Label(kvx::Transform* parent, const std::string& name, const Words& words, kvx::Vector2 pos, kvx::Vector2 size,
               int fontSize, kvx::Color color, bool bold) {
    kvx::RectTransform* rt = Rect(name, parent, pos, size);
    auto* t = rt->gameObject().AddComponent<kvx::Text>();
    t->SetFont(kvx::Typeface::Latin());
    t->SetFontSize(fontSize);
    t->SetAlignment(kvx::TextAnchor::MiddleCenter);
    t->SetColor(color);
    // Tags in a typed name are shown as written and do not change the style.
    t->SetSupportRichText(false);
    if (bold) t->SetFontStyle(kvx::FontStyle::Bold);
    // The English words show at once; the KVXText added next holds the words of all languages.
    t->SetText(words.english);
    auto* k = rt->gameObject().AddComponent<KVXText>();
    AddEntry(*k, words);
    return k;
}

kvx::Button* MakeButton(kvx::Transform* parent, const std::string& name, const Words& caption, kvx::Vector2 pos,
                        kvx::Vector2 size, kvx::Color color, std::function<void()> click, int fontSize) {
    kvx::RectTransform* rt = Rect(name, parent, pos, size);
    Panel(rt->gameObject(), color);
    auto* button = rt->gameObject().AddComponent<kvx::Button>();
    // An empty function is not added, because calling one would throw.
    if (click) button->onClick().AddListener(std::move(click));
    // The test looks at the English words alone, so a caption needs them to appear. The label is
    // inset by 8 at the sides and 4 above and below.
    if (!caption.english.empty()) Label(&rt->transform(), "Caption", caption, {0, 0}, size - kvx::Vector2(16, 8), fontSize);
    return button;
}

kvx::Slider* MakeSlider(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos, float width, float min,
                        float max, bool whole) {
    kvx::RectTransform* rt = Rect(name, parent, pos, {width, 44});
    Panel(Rect("Track", &rt->transform(), {0, 0}, {width, 14})->gameObject(), palette::kGrey);
    kvx::RectTransform* area = Fill("Handle Area", &rt->transform());
    // The area is narrower by the handle's width, so the handle stays inside at both ends: with a
    // width of 300 its centre runs from 20 to 280.
    area->SetSizeDelta({-40, 0});
    kvx::RectTransform* handle = Rect("Handle", &area->transform(), {0, 0}, {40, 44});
    Panel(handle->gameObject(), palette::kButton);
    auto* slider = rt->gameObject().AddComponent<kvx::Slider>();
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetWholeNumbers(whole);
    slider->SetHandleRect(handle);
    slider->SetTargetGraphic(handle->gameObject().GetComponent<kvx::Image>());
    return slider;
}

kvx::Toggle* MakeToggle(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos) {
    kvx::RectTransform* rt = Rect(name, parent, pos, {56, 56});
    Panel(rt->gameObject(), palette::kWhite);
    kvx::RectTransform* check = Rect("Check", &rt->transform(), {0, 0}, {34, 34});
    auto* mark = Panel(check->gameObject(), palette::kGreen);
    auto* toggle = rt->gameObject().AddComponent<kvx::Toggle>();
    // The toggle shows and hides this mark, while the white box behind it stays visible.
    toggle->SetGraphic(mark);
    return toggle;
}

kvx::GameObject* MakeCanvas(const std::string& name, int order) {
    kvx::GameObject* o = kvx::GameObject::Create(name);
    auto* canvas = o->AddComponent<kvx::Canvas>();
    canvas->SetSortingOrder(order);
    canvas->SetReferenceResolution({1600, 900});
    o->AddComponent<CanvasFit>();
    // Without a raycaster the buttons on the canvas would get no clicks.
    o->AddComponent<kvx::GraphicRaycaster>();
    return o;
}

kvx::AudioSourceComponent* MakeBlip(kvx::GameObject& on, float startHz, float endHz, float seconds) {
    constexpr int kRate = 22050;
    // The fraction is cut off: 0.07 seconds give 1543 samples.
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> samples(static_cast<std::size_t>(n));
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // The phase counts cycles and is summed step by step, so the wave has no jumps while the
        // pitch slides.
        phase += (startHz + (endHz - startHz) * t) / kRate;
        // The first half of a cycle is high and the second low, a square wave. The factor 1 - t
        // fades it out, so the sound does not end in a click.
        samples[static_cast<std::size_t>(i)] = (std::fmod(phase, 1.0f) < 0.5f ? 0.25f : -0.25f) * (1 - t);
    }
    auto* source = on.AddComponent<kvx::AudioSourceComponent>();
    source->SetClip(kvx::AudioClip::Create("blip", std::move(samples), 1, kRate));
    return source;
}

}  // namespace scenes::title
