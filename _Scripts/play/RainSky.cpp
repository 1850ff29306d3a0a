/*
 * Keeps a sky of rain or meteors over the play camera. Start sizes the area from the view's
 * corners and, for rain, builds the columns as children, so moving the sky moves them all. Update
 * then follows the camera, repeats the rain sound and, in meteor mode, counts down to the next
 * DropMeteor. The camera is looked up anew through the hub and play mode, and following is skipped
 * while either is unset.
 */
#include "_Scripts/play/RainSky.h"

#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using namespace kvx;

Camera* RainSky::PlayCamera() const {
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    return pm ? pm->mCamera.get() : nullptr;
}

Vector3 RainSky::TopCentre(const Camera& cam) const {
    const Vector3 camPos = cam.transform().position();
    // The depth is the camera's distance from the z = 0 plane, so the point lies on the play field
    // for a camera looking along z.
    return cam.ScreenToWorldPoint({static_cast<float>(cam.pixelWidth()) * 0.5f, static_cast<float>(cam.pixelHeight()),
                                   std::fabs(camPos.z)});
}

void RainSky::Start() {
    rainTime = 0.2f;
    Camera* cam = PlayCamera();
    const Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    Transform& t = transform();
    if (cam) {
        const Vector3 c = cam->transform().position();
        t.SetPosition({c.x, c.y, 0});
    }
    // Whole cells, halves to even, so the columns line up with the grid.
    const Vector3 local = t.localPosition();
    t.SetLocalPosition({std::nearbyint(local.x), std::nearbyint(local.y), local.z});
    const Vector2Int bl = pm ? pm->bottomLeft : Vector2Int{}, tr = pm ? pm->topRight : Vector2Int{};
    // Half the view, rounded up: 17 cells give 9, and the extra row below makes 10.
    height = std::max(6, static_cast<int>(std::ceil(static_cast<float>(tr.y - bl.y) * 0.5f)));
    width = std::max(10, static_cast<int>(std::ceil(static_cast<float>(tr.x - bl.x) * 0.5f)));
    if (Transform* sky = skySprite.get(); sky && cam) {
        sky->SetPosition(TopCentre(*cam));
        // Taken once here; Update adds it to the camera position, so the picture follows smoothly
        // while the columns move in whole cells.
        offset = sky->position() - cam->transform().position();
    }
    height += 1;
    if (meteorMode) {
        dropTime = 0.5f;
        width -= 1;
        return;
    }
    width += 1;
    const GameObject* rain = rainTemplate.get();
    if (!rain) return;
    for (int c = 0; c < width; ++c)
        for (float side : {1.0f, -1.0f}) {
            GameObject* column = Instantiate(*rain, &t);
            // Columns sit at half cells on both sides, 0.5 and -0.5 first, which makes twice width
            // in all.
            column->transform().SetLocalPosition({side * (static_cast<float>(c) + 0.5f), static_cast<float>(height), 0});
            column->SetActive(true);
        }
}

void RainSky::Update() {
    const float dt = Time::deltaTime();
    rainTime -= dt;
    if (rainTime <= 0 && rainSound) {
        if (Game* g = GameVar::g.get()) g->Sound(kRainSound);
        rainTime = 0.13f;
    }
    // Only switches the object off; the rest of this update still runs.
    if (const Game* g = GameVar::g.get(); !g || !g->playing) gameObject().SetActive(false);
    if (Camera* cam = PlayCamera()) {
        const Vector3 c = cam->transform().position();
        // Whole steps keep the fraction set in Start: with the sky at 11 and the camera at 12.4,
        // it moves to 12 and then waits.
        Vector3 p = transform().position();
        while (p.x - c.x > 1) p.x -= 1;
        while (c.x - p.x > 1) p.x += 1;
        while (p.y - c.y > 1) p.y -= 1;
        while (c.y - p.y > 1) p.y += 1;
        transform().SetPosition(p);
        if (Transform* sky = skySprite.get()) sky->SetPosition(c + offset);
    }
    if (meteorMode) {
        dropTime -= dt;
        if (dropTime <= 0) DropMeteor();
    }
}

void RainSky::DropMeteor() {
    if (const GameObject* meteor = rainTemplate.get()) {
        const float r = Random::Range(static_cast<float>(-width), static_cast<float>(width));
        // Made without a parent, so a falling meteor is not dragged along with the sky.
        GameObject* o = Instantiate(*meteor, transform().position() + Vector3(r, static_cast<float>(height), 0), Quaternion::identity());
        o->SetActive(true);
    }
    dropTime = Random::Range(0.25f, 1.5f);
}

// Makes the same adjustments as the meteor branch of Start, relative to the current size, so each
// call shifts it again.
void RainSky::MeteorStart() {
    dropTime = 0.5f;
    width -= 1;
    height += 1;
}
