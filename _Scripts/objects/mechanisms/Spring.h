#pragma once
// A spring: a body that comes to rest on its face (or, turned over, on its back) is held
// while the box at its top squashes, then thrown along the spring's up direction at 10
// units per second. The hero is thrown the same way and escapes the throw by pressing
// jump while the box squashes. After each throw the spring ignores contacts for a short
// recovery while its box returns to rest. A body without a body of its own that is part
// of a carried assembly makes the spring kick the carrier instead.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class GameObject;
class RigidBody;
class SpriteRenderer;
} // namespace kvx

class Spring final : public kvx::Component {
    KVX_COMPONENT(Spring)
public:
    static constexpr float kLaunchSpeed = 10;
    static constexpr float kHoldTime = 0.2f;
    static constexpr float kLaunchedTime = 0.02f;
    static constexpr float kRecovery = 0.15f;
    static constexpr float kPlayerDelay = 0.2f;
    static constexpr float kPress = -50;
    static constexpr float kKick = 8;
    static constexpr float kSelfSpringDelay = 0.25f;
    static constexpr float kSquash = 0.25f;
    static constexpr float kScaleSpeed = 10, kMoveSpeed = 5;
    static constexpr int kSound = 7;

    // ---- template ----
    kvx::Handle<kvx::GameObject> springBox;
    kvx::Handle<kvx::SpriteRenderer> sprite;
    bool solid = false;

    // ---- state ----
    // The bodies held for the current launch, each with its side (1 face, -1 back); weak.
    std::vector<std::pair<kvx::Handle<kvx::GameObject>, int>> objects;
    std::vector<kvx::Handle<kvx::GameObject>> remove;
    bool springing = false;
    bool playerSpring = false;
    bool springJump = false;
    float springTime = 0;
    float springDelay = 0;
    float playerDelay = 0;
    kvx::Vector3 fromPos, toPos;
    kvx::Handle<kvx::RigidBody> rb;

    int GetObjectDirection(const kvx::GameObject& obj) const;
    kvx::Vector2 GetDirectionVector(const kvx::GameObject& obj) const;
    bool StartSpringing(kvx::GameObject& tempObject, int tempDir);
    void StartPlayerBounce(kvx::GameObject& playerObject);
    void SpringAt(kvx::RigidBody& body, const kvx::GameObject& posObj);
    void SpringObjects();
    bool Holds(const kvx::GameObject& obj) const;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

private:
    void StartSquash(int side);
    void Release(const kvx::GameObject& obj);
    void MoveBox(kvx::Vector3 scale, kvx::Vector3 position, float dt);
    static bool JumpHeld();
};
