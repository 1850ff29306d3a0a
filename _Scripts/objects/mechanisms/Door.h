#pragma once
// A placed door of the play field. The exit door wins the level as soon as the hero
// stands in it (a door is two cells high); the secret exit also marks the secret clear.
// Paired and locked doors keep their partner's cell for the action button.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class Door final : public kvx::Component {
    KVX_COMPONENT(Door)
public:
    std::string type;  // "Exit", "Silver Lock", "Gold Lock" or a plain paired door
    bool secret = false;
    kvx::Vector2Int position{-1, -1};  // the door's cell; taken from where it stands when unset
    kvx::Vector2Int exitPos{-1, -1};   // the partner door's cell

    void Start() override;
    void Update() override;

    // The hero's cell is at the door: its column, on either of its two rows.
    bool PlayerAt(kvx::Vector2Int playerCell) const {
        return playerCell.x == position.x && (playerCell.y == position.y || playerCell.y == position.y + 1);
    }

private:
    bool done_ = false;
};
