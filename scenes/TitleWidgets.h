#pragma once
// The building blocks of the title scene's screens: panels, labels in three languages,
// buttons, sliders and toggles, all drawn from plain shapes on a canvas built for a
// 1600 by 900 screen.
#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

class KVXText;
namespace kvx {
class AudioSourceComponent;
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
} // namespace kvx

namespace scenes::title {

// One text in the three languages of the game (Spanish doubles as Portuguese).
struct Words {
    std::string english;
    std::string japanese;
    std::string spanish;
};
inline Words Same(const std::string& text) { return {text, text, text}; }

namespace palette {
inline const kvx::Color kPanel{0.12f, 0.14f, 0.20f, 0.96f};
inline const kvx::Color kBox{0.95f, 0.93f, 0.86f, 1};
inline const kvx::Color kButton{0.98f, 0.78f, 0.25f, 1};
inline const kvx::Color kBlue{0.35f, 0.62f, 0.95f, 1};
inline const kvx::Color kGreen{0.45f, 0.80f, 0.45f, 1};
inline const kvx::Color kRed{0.92f, 0.45f, 0.40f, 1};
inline const kvx::Color kGrey{0.70f, 0.73f, 0.78f, 1};
inline const kvx::Color kDark{0.10f, 0.10f, 0.12f, 1};
inline const kvx::Color kWhite{1, 1, 1, 1};
}  // namespace palette

// A rectangle centred on `pos` (relative to the anchor point `anchor` of the parent).
kvx::RectTransform* Rect(const std::string& name, kvx::Transform* parent, kvx::Vector2 pos, kvx::Vector2 size,
                         kvx::Vector2 anchor = {0.5f, 0.5f});
// A rectangle over the whole parent.
kvx::RectTransform* Fill(const std::string& name, kvx::Transform* parent);
// A panel bar along the top (or the bottom) edge of the parent, as wide as the parent.
kvx::RectTransform* EdgeBar(const std::string& name, kvx::Transform* parent, float height, bool top = true);
// A rounded panel.
kvx::Image* Panel(kvx::GameObject& on, kvx::Color color);
// A box of the library tabs, hidden until shown: plain, or framed so that it stands out
// from the info box it opens over.
kvx::GameObject* LibraryBox(kvx::Transform* parent, const std::string& name, kvx::Vector2 size, bool framed);
// A label with its three texts (rich text off: labels may show the player's text).
KVXText* Label(kvx::Transform* parent, const std::string& name, const Words& words, kvx::Vector2 pos,
               kvx::Vector2 size, int fontSize, kvx::Color color = palette::kDark, bool bold = true);
// The same text list for every language (entries of a KVXText).
void AddEntry(KVXText& text, const Words& words);
// A button with a caption; `click` runs on a tap.
kvx::Button* MakeButton(kvx::Transform* parent, const std::string& name, const Words& caption, kvx::Vector2 pos,
                        kvx::Vector2 size, kvx::Color color, std::function<void()> click, int fontSize = 34);
// A horizontal slider of [min, max].
kvx::Slider* MakeSlider(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos, float width, float min,
                        float max, bool whole);
kvx::Toggle* MakeToggle(kvx::Transform* parent, const std::string& name, kvx::Vector2 pos);
// A screen-space canvas with its raycaster, drawn at `order`.
kvx::GameObject* MakeCanvas(const std::string& name, int order);
// A short synthesised blip (select and back sounds).
kvx::AudioSourceComponent* MakeBlip(kvx::GameObject& on, float startHz, float endHz, float seconds);

}  // namespace scenes::title
