#include "_Scripts/objects/fluids/Water.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void Water::ResetWater() {
    xOffset = 0;
    if (kvx::Camera* cam = camera.get()) lastCameraX = cam->transform().position().x;
}

void Water::MoveWater() {
    kvx::Camera* cam = camera.get();
    if (!cam) return;
    const float originY = grid ? grid->position().y : 0.0f;
    const float y = std::min(cam->transform().position().y + 12.0f, originY + static_cast<float>(waterLevel) + 0.5f);
    kvx::Vector3 p = transform().position();
    transform().SetPosition({p.x, y, 0});
}
