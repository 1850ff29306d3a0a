#pragma once
// An upgrade button of the editor's player settings: the power it stands for, the slot it
// fills ("Hand", "Bottom", "Armor", "Jump" or "Wheel") and its highlight.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}

class PowerButton final : public kvx::Component {
    KVX_COMPONENT(PowerButton)
public:
    int powerNumber = -1;
    std::string powerType;
    kvx::Handle<kvx::GameObject> selector;
};
