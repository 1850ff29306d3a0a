#pragma once
// A speech bubble: a small world-space panel with a text over its speaker (a placed object
// or the hero), its backdrop sized to the text but never wider than 8 units. It follows
// the speaker upright and vanishes when its time runs out, the speaker is gone or play
// stops; every new line restarts its time. The play session makes one per speaker.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class RectTransform;
class Text;
} // namespace kvx
class KVXText;

class SpeechBubble final : public kvx::Component {
    KVX_COMPONENT(SpeechBubble)
public:
    static constexpr float kMaxWidth = 8, kPadding = 0.5f;
    static constexpr int kMeasureFrames = 10;

    // ---- template ----
    kvx::Handle<kvx::Text> textObj;  // measured for the backdrop
    kvx::Handle<KVXText> text;
    kvx::Handle<kvx::RectTransform> backdrop;

    // ---- state ----
    kvx::Vector2 delta;
    int updates = kMeasureFrames;
    float lifeTime = 0;
    float attachHeight = 0;  // above the speaker's position, set by the play session

    // Shows `newText` for `timing` seconds; the backdrop is measured again.
    void SetText(const std::string& newText, float timing);
    void Update() override;
};
