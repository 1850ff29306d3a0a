#pragma once
// The sky of rain or meteors over the view. Rain is a row of falling columns, symmetric
// about the sky's centre, that follows the camera in whole-cell steps so the columns keep
// their alignment with the grid; a meteor sky drops one meteor every 0.25 to 1.5 s.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Camera;
}

class RainSky final : public kvx::Component {
    KVX_COMPONENT(RainSky)
public:
    static constexpr int kRainSound = 47;

    kvx::Handle<kvx::GameObject> rainTemplate;  // one rain column, or one meteor
    kvx::Handle<kvx::Transform> skySprite;      // optional sky picture at the screen's top centre
    bool rainSound = false;
    bool meteorMode = false;
    float rainTime = 0;
    float dropTime = 0;
    int width = 0, height = 0;  // half-width in columns, drop height in cells
    kvx::Vector3 offset;        // the sky picture from the camera

    void Start() override;
    void Update() override;
    void MeteorStart();
    void DropMeteor();

private:
    kvx::Camera* PlayCamera() const;
    kvx::Vector3 TopCentre(const kvx::Camera& cam) const;
};
