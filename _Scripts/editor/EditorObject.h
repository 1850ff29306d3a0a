#pragma once
// The editor's stand-in for a placed object: a picture with a collider (so the pointer
// finds it) on the cell of its placement. The placement itself stays in the area's data;
// the proxy only knows its cell and item, and shows the placement's modifiers and inner
// object as child pictures.
#include <map>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
}

class EditorObject final : public kvx::Component {
    KVX_COMPONENT(EditorObject)
public:
    kvx::Vector2Int cell;
    int item = -1;
    bool dead = false;
    bool grabbing = false;  // being dragged
    // A two-point object's proxy: the text key of its record ("x1,y1,x2,y2"); empty for
    // the proxy of a placement.
    std::string platformKey;
    // A two-point proxy's parts: the body between the ends, and the two end handles.
    kvx::Handle<kvx::GameObject> body, leftEnd, rightEnd;
    // Modifier pictures by (type, rotation); the inner object's marker.
    std::map<std::pair<int, int>, kvx::Handle<kvx::GameObject>> modifs;
    kvx::Handle<kvx::GameObject> editorSprite;

    // Shown on the front side only: objects live on the front layer.
    void SetVisible(bool visible);
    // Files a modifier picture; one of the same type and rotation goes.
    void AddModifier(int mType, int mRot, kvx::GameObject* modifier);
};
