#pragma once
// Goop: gives its carrier a sticky side. It lays one sticky overlay over the carrier (goops
// on the same carrier share it) and opens the side its rotation points to. Without a
// carrier it leaves play.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}
class PlayModifier;
class PlayObject;

class Goop final : public kvx::Component {
    KVX_COMPONENT(Goop)
public:
    static constexpr const char* kOverlayName = "StickyOverlay";

    kvx::Handle<PlayModifier> modif;
    kvx::Handle<PlayObject> po;
    kvx::Handle<kvx::GameObject> overlay;  // template of the sticky overlay

    void Start() override;
    void Update() override;

    // The overlay side a goop turned by `degrees` about z opens: 0 up, 1 down, 2 left,
    // 3 right; -1 for an angle that is no quarter turn.
    static int SideForAngle(float degrees);
    // The carrier's overlay, made from `templ` when it has none yet; null without a template.
    static kvx::GameObject* OverlayOf(PlayObject& carrier, const kvx::GameObject* templ);

    PlayObject* Carrier() const;
};
