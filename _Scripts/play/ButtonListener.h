#pragma once
// Drives the polled on-screen buttons of a menu screen after every frame: the number pad
// types into its number field and keyboard keys type through the title screen's key path.
// Play roles are ignored here; the hub handles them in "Editor Scene".
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GraphicRaycaster;
}

class ButtonListener final : public kvx::Component {
    KVX_COMPONENT(ButtonListener)
public:
    // Learnt from the first selected button, or set by the scene.
    kvx::Handle<kvx::GraphicRaycaster> mRaycaster;

    void LateUpdate() override;
    void ButtonAction(kvx::Vector2 position);
};
