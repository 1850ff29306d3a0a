#pragma once
// The editor's stand-in for a placed object: a picture with a collider (so the pointer
// finds it) on the cell of its placement. The placement itself stays in the area's data;
// the proxy only knows its cell and item.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class EditorObject final : public kvx::Component {
    KVX_COMPONENT(EditorObject)
public:
    kvx::Vector2Int cell;
    int item = -1;
    bool dead = false;
    // A two-point object's proxy: the text key of its record ("x1,y1,x2,y2"); empty for
    // the proxy of a placement.
    std::string platformKey;

    // Shown on the front side only: objects live on the front layer.
    void SetVisible(bool visible);
};
