#pragma once
// The base of every enemy as play reads it: what streaming, despawning and bosses need.
// The enemy kinds derive from it and fill in their behaviour.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
}

class PlayObject;

class Enemy : public kvx::Component {
    KVX_COMPONENT(Enemy)
public:
    std::string type;  // "Chomper" names the chomper
    kvx::Handle<PlayObject> po;
    int health = 1;
    bool frozen = false;
    bool isBoss = false;
    bool isEvilZelmo = false;  // the hero's evil double: never streams out or is suspended
    bool loose = false;        // a chomper not held by its stem
    bool pointerBounce = false;
    int direction = 1;
    // Scene objects the enemy made (shots); they leave play with it.
    std::vector<kvx::Handle<kvx::GameObject>> objects;

    bool IsChomper() const { return type == "Chomper"; }
};
