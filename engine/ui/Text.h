#pragma once
// A text widget: font, size (canvas units), bold, colour, alignment in its rectangle,
// wrapping at the rectangle's width, several lines, and rich-text colour spans
// (<color=#RRGGBB>...</color>, see TextGenerator). Plain text is no raycast target, so a
// label over a button does not take the button's touches.
//
// The text is rasterised at the size it has on screen (the font size times the canvas
// scale, or the camera's scale for a world-space canvas) from a glyph cache; its quads are
// kept until the text, its settings, its rectangle or that size change.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace kvx {

class Texture;
class Typeface;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
    KVX_COMPONENT(Text)
public:
    Text();
    // Settings only; cached layout and quads are made again.
    Text(const Text& o);

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // The Latin system typeface unless set.
    const std::shared_ptr<Typeface>& font() const { return font_; }
    void SetFont(std::shared_ptr<Typeface> font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow_ = m; }
    // Truncate drops the lines that do not fit the rectangle's height (never the first).
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m) { verticalOverflow_ = m; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool on) { richText_ = on; }

    // In canvas units: the widest line without wrapping, and the height of all lines as
    // wrapped at the rectangle's width (when wrapping is on).
    float preferredWidth();
    float preferredHeight();
    // Lines as wrapped at the rectangle's width.
    int lineCount();

    void Draw(UiPainter& painter) override;

private:
    struct Settings {
        std::string text;
        const Typeface* font = nullptr;
        int size = 0;
        bool bold = false;
        float lineSpacing = 1;
        bool richText = true;
        float wrapWidth = 0;
        bool operator==(const Settings&) const = default;
    };
    struct Measured {
        Settings key;
        bool valid = false;
        float width = 0, height = 0;
        int lines = 0;
    };
    struct GlyphQuad {
        std::shared_ptr<Texture> page;
        Rect local;
        Vector2 uv0, uv1;
        bool spanned = false;
        Color32 color;
    };
    struct DrawKey {
        Settings settings;
        TextAnchor alignment{};
        VerticalWrapMode vertical{};
        Rect rect;
        bool operator==(const DrawKey&) const = default;
    };

    Settings MakeSettings(int pixelSize, float wrapWidth) const;
    Measured& Measure(bool wrapped);
    void Build(const DrawKey& key, float unitsPerPixel);

    std::string text_;
    std::shared_ptr<Typeface> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1;
    bool richText_ = true;

    Measured unwrapped_, wrapped_;
    DrawKey drawKey_;
    bool drawValid_ = false;
    std::vector<GlyphQuad> quads_;
};

} // namespace kvx
