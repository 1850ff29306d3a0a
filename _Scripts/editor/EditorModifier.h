#pragma once
// The picture of a modifier attached to a placed object's proxy: it keeps its own turn
// and size whatever its object's proxy does, and takes the modifier's colour.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class EditorModifier final : public kvx::Component {
    KVX_COMPONENT(EditorModifier)
public:
    int type = -1;
    int rotation = 0;
    int color = 0;
    kvx::Vector3 rotAngle;

    void SetType(int mType, int mRot, int mColor);
    void Update() override;
};
