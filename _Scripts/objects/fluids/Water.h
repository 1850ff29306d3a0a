#pragma once
// A fluid body: one of the five flood bodies of the play scene, or the body that sits on a
// fluid tile map. A flood body spans the view with its surface at the area's fluid level:
// it follows the camera sideways (its pattern still in the world), rises and sinks toward
// the level at 10 units a second, and never sits more than 12 units above the view's
// centre. Every body decides what touching its fluid does: swimming, death in lava and
// acid (unless the hero's cookie time runs), acid melting bodies, poison.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Camera;
class Collider;
class GameObject;
class TileBase;
class Tilemap;
} // namespace kvx
class SpriteAnimation;

class Water final : public kvx::Component {
    KVX_COMPONENT(Water)
public:
    static constexpr float kSpeed = 10;        // units per second toward the level
    static constexpr float kViewReach = 12;    // highest surface above the camera
    static constexpr float kPoisonReach = 0.35f;
    static constexpr int kStillFrames = 2;

    std::string type = "Water";  // "Water", "Lava", "Acid", "Poison" or "Quicksand"
    bool isTilemap = false;      // sits on a fluid tile map: neither moves nor animates
    int waterLevel = -1;         // row of the surface; -1 none
    kvx::Handle<kvx::GameObject> waterWaves, waterBody;
    float xOffset = 0;
    float lastCameraX = 0;
    std::vector<std::shared_ptr<kvx::TileBase>> poisonTiles;  // of fluid map 0
    float maxOffset = 2.5f;
    kvx::Handle<SpriteAnimation> sa, sa2;
    kvx::Handle<kvx::Collider> collider;
    int frames = 0;
    kvx::Handle<kvx::Camera> camera;
    kvx::Handle<kvx::Transform> grid;  // the play grid (origin)

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(kvx::Collider& other) override;
    void OnTriggerExit(kvx::Collider& other) override;

    // Wave scrolling starts again from the camera's x.
    void ResetWater();
    // The surface goes to its target height at once.
    void MoveWater();
    // The lower of the level's surface and 12 above the camera.
    float TargetHeight() const;
    // One of the four points 0.35 around `pos` (both axes) lies on a poison tile of fluid map 0.
    bool CheckForPoison(kvx::Vector3 pos) const;

private:
    void Animate();
    float CameraX() const;
    std::array<kvx::Collider*, 256> hits_{};  // what the acid flood covers, each step
};
