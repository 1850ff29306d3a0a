// PlayMode: the play camera (distance for the screen's shape, bounds inside the grid,
// dead zone and smoothing, parallax layers, visible cells, screen-size checks).
#include <algorithm>
#include <cmath>
#include <limits>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

using namespace kvx;

namespace {
// The searches step the camera by a fixed amount until a condition holds; the condition
// only ever turns from false to true along the walk, so the first step where it holds is
// found by bisection with the same result. Bounded: a condition that never holds within
// maxSteps gives maxSteps (and ok false).
template <class Holds>
int FirstStep(int maxSteps, Holds&& holds, bool& ok) {
    ok = true;
    // The predicate may have side effects, and both searches in this file move the camera inside
    // it. The last probe is not always the answer, so a caller has to place the camera again from
    // the returned step.
    if (holds(0)) return 0;
    if (!holds(maxSteps)) {
        ok = false;
        return maxSteps;
    }
    // Each round keeps lo on a failing step and hi on a holding one, so when they are neighbours
    // hi is the first step that holds. For 10000 steps that takes at most 14 probes after the two
    // end checks.
    int lo = 0, hi = maxSteps;  // holds(lo) false, holds(hi) true
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (holds(mid) ? hi : lo) = mid;
    }
    return hi;
}

constexpr int kMaxZoomSteps = 10000;    // z down to about -200
constexpr int kMaxBoundSteps = 30000;   // 300 units along an axis
} // namespace

// Where the hero is drawn this frame: an interpolated body shows a blend of its last two
// steps, so the camera follows that blend and not the step pose, or it would jitter
// against the hero whenever frames and physics steps do not line up.
Vector3 PlayMode::HeroDrawnPosition() const {
    const PlayHero* hero = player.get();
    if (!hero) return {};
    Vector3 p = hero->transform().position();
    const RigidBody* body = hero->Body();
    if (!body || body->interpolation() != RigidBodyInterpolation::Interpolate || body->bodyType() == RigidBodyType::Static)
        return p;
    // The previous pose is not stored, so it is estimated by going back along the velocity. With a
    // step of 0.02 s, a velocity of 10 and alpha 0.25, the hero is drawn 0.75 * 10 * 0.02 = 0.15
    // units behind the step pose.
    const float step = Time::fixedDeltaTime();
    const float alpha = std::clamp((Time::time() - Time::fixedTime()) / step, 0.0f, 1.0f);
    const Vector2 v = body->velocity();
    p.x -= (1 - alpha) * v.x * step;
    p.y -= (1 - alpha) * v.y * step;
    return p;
}

// False means the sizes must not be used: without a camera w and h stay untouched, and for an
// empty window they are written but would lead to a division by zero in the ratio.
bool PlayMode::ScreenSize(int& w, int& h) const {
    const Camera* cam = mCamera.get();
    if (!cam) return false;
    w = cam->pixelWidth();
    h = cam->pixelHeight();
    return w > 0 && h > 0;  // a minimised window is 0 x 0
}

// The camera must exist here; CalibrateScreen checks for it before its search calls this.
Vector3 PlayMode::ViewportOf(Vector3 world) const { return mCamera->WorldToViewportPoint(world); }

// Turns a pixel into the world point under it on castPlane. The hit is written only on success, so
// the result has to be checked before a fresh point is read from it.
bool PlayMode::CastToPlane(Vector2 screen, Vector3& hit) const {
    const Camera* cam = mCamera.get();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    float enter = 0;
    if (!castPlane.Raycast(ray, enter)) return false;
    hit = ray.GetPoint(enter);
    return true;
}

// Finds how far back the camera must stand for the play area to fill the screen. The result is
// left only in the camera's z; CheckForResize copies it to cameraZoom afterwards, and the bounds
// search depends on that value.
void PlayMode::FixCameraZoom() {
    if (editorSwitch) return;
    Camera* cam = mCamera.get();
    int w = 0, h = 0;
    if (!cam || !ScreenSize(w, h)) return;
    Transform& t = cam->transform();
    const float r = static_cast<float>(w) / static_cast<float>(h);
    // Ratios strictly between these limits skip the search and take a fixed distance. A window of
    // 1360 x 768, about 1.771, lands here, while 1280 x 720, about 1.778, goes on to the search.
    if (r > 1.6772728f && r < 1.7772727f) {
        const Vector3 p = t.position();
        t.SetPosition({p.x, p.y, -9.5f});
        return;
    }
    const Vector3 kept = t.position();
    const Vector3 base = playModeBack ? playModeBack->position() : kept;
    const bool wide = r >= GameVar::lockRatio;
    const float needW = wide ? 19.25f : 19.5f, needH = wide ? 11.25f : 11.5f;
    const Vector2 a{2, 2}, b{static_cast<float>(w) - 2, static_cast<float>(h) - 2};
    Vector3 ha, hb;
    auto covers = [&](int k) {
        if (k == 0) return false;  // the walk steps before it looks
        // The probes stand at the x and y of playModeBack when there is one. They move the real
        // camera, which is why its own x and y were kept for the end.
        t.SetPosition({base.x, base.y, -0.5f - 0.02f * static_cast<float>(k)});
        CastToPlane(a, ha);
        CastToPlane(b, hb);
        return std::fabs(hb.x - ha.x) >= needW && std::fabs(hb.y - ha.y) >= needH;
    };
    bool ok = true;
    const int k = FirstStep(kMaxZoomSteps, covers, ok);
    if (!ok) Log::Warning("Camera distance search found no fit for the screen; using the farthest");
    // Puts back the x and y from before the search and keeps only the distance found. Step 450,
    // for example, gives -0.5 - 9 = -9.5.
    t.SetPosition({kept.x, kept.y, -0.5f - 0.02f * static_cast<float>(k)});
}

// Works out how close the camera centre may come to each grid edge before the view would show what
// lies beyond. It needs the final cameraZoom, and it leaves the camera at the last searched spot,
// so the caller must restore the position.
void PlayMode::CalibrateScreen() {
    if (editorSwitch) return;
    Camera* cam = mCamera.get();
    int w = 0, h = 0;
    if (!cam || !ScreenSize(w, h)) return;
    // Recording the size here is what stops CheckForResize from starting the same work again at
    // its next check.
    lastScreenW = w;
    lastScreenH = h;
    Transform& t = cam->transform();
    const Vector3 o = GridOrigin();
    const Vector3 far = o + Vector3(kSize, kSize, 0);
    bool ok = true, all = true;
    auto search = [&](Vector3 start, Vector3 step, Vector3 point, bool useX, bool below1) {
        // The walk starts with the camera right over a grid corner, which then sits at the middle
        // of the view, 0.5. Moving inwards pushes the corner outwards until it reaches the view's
        // edge: 0 for the low corner, 1 for the high one. With half a view of 9 units, that is
        // about 900 steps of 0.01.
        auto stops = [&](int k) {
            t.SetPosition(start + step * static_cast<float>(k));
            const Vector3 v = ViewportOf(point);
            const float c = useX ? v.x : v.y;
            return below1 ? !(c < 1) : !(c > 0);
        };
        const int k = FirstStep(kMaxBoundSteps, stops, ok);
        // FirstStep sets ok anew on every call, so the four results are gathered separately;
        // otherwise a later success would hide an earlier failure.
        all = all && ok;
        const Vector3 at = start + step * static_cast<float>(k);
        t.SetPosition(at);
        return useX ? at.x : at.y;
    };
    cameraMin.x = search({o.x, o.y, cameraZoom}, {0.01f, 0, 0}, o, true, false);
    cameraMin.y = search({o.x, o.y, cameraZoom}, {0, 0.01f, 0}, o, false, false);
    cameraMax.x = search({far.x, far.y, cameraZoom}, {-0.01f, 0, 0}, far, true, true);
    cameraMax.y = search({far.x, far.y, cameraZoom}, {0, -0.01f, 0}, far, false, true);
    if (!all) Log::Warning("Camera bounds search stopped at its limit: the view is larger than the grid");
}

void PlayMode::FixCameraPos() {
    if (editorSwitch) return;
    Camera* cam = mCamera.get();
    if (!cam) return;
    Transform& t = cam->transform();
    Vector3 p = t.position();
    bool clamped = false;
    auto clamp = [&](float& v, float lo, float hi) {
        if (v < lo) v = lo, clamped = true;
        else if (v > hi) v = hi, clamped = true;
    };
    // When the view is larger than the grid the upper bound can fall below the lower one. With a
    // minimum of 12 and a maximum of 8, both limits become 12 and the camera is pinned there.
    clamp(p.x, cameraMin.x, std::max(cameraMin.x, cameraMax.x));
    clamp(p.y, cameraMin.y, std::max(cameraMin.y, cameraMax.y));
    if (clamped) p.z = cameraZoom;
    t.SetPosition(p);
    const Vector2 d{p.x - cameraMin.x, p.y - cameraMin.y};
    // Layer offsets are measured from the lower camera bound, where they are zero. A camera 10
    // units to the right of it shifts the layers by 6.5, 5.8 and 5, and the differences give the
    // depth.
    if (Transform* b = backPlate.get()) b->SetLocalPosition({0.65f * d.x, 0.65f * d.y, 0});
    if (Transform* b = backgroundMidScroll.get()) b->SetLocalPosition({0.58f * d.x, 0.58f * d.y, 0});
    if (Transform* b = backPlate2.get()) b->SetLocalPosition({0.5f * d.x, 0.5f * d.y, 0});
}

// Jumps without smoothing and without clamping to the bounds. The target body is moved along,
// since a lock copies its position back to the camera.
void PlayMode::SetCameraPos(Vector3 newPos) {
    if (editorSwitch) return;
    cameraPos = {newPos.x, newPos.y};
    Camera* cam = mCamera.get();
    if (!cam) return;
    cam->transform().SetPosition({newPos.x, newPos.y, cameraZoom});
    if (RigidBody* target = camTarget.get()) target->transform().SetPosition(cam->transform().position());
}

void PlayMode::UpdateCorners() {
    int w = 0, h = 0;
    if (!ScreenSize(w, h)) return;
    Vector3 hit;
    auto cellOf = [&](Vector2 screen) {
        // A ray that misses the plane counts as cell 0, 0. The corners are taken 5 pixels inside
        // the screen and are not limited to the grid, so they can be negative or past its end.
        if (!CastToPlane(screen, hit)) return Vector2{0, 0};
        return GetGridedPos(Vector2(hit.x, hit.y));
    };
    const Vector2 bl = cellOf({5, 5});
    const Vector2 tr = cellOf({static_cast<float>(w) - 5, static_cast<float>(h) - 5});
    bottomLeft = {static_cast<int>(bl.x), static_cast<int>(bl.y)};
    topRight = {static_cast<int>(tr.x), static_cast<int>(tr.y)};
    if (Game* g = hub()) {
        g->bottomLeft = bl;
        g->topRight = tr;
    }
}

// Follows the hero in a fixed order: a delay or a lock takes over completely, then the hard
// vertical limits, the target point, the smoothing and last the clamp to the bounds. The clamp has
// to follow the smoothing, which could otherwise carry the view past the grid.
void PlayMode::MoveCamera(float dt) {
    PlayHero* hero = player.get();
    Camera* cam = mCamera.get();
    if (!hero || !cam || editorSwitch || hero->enterDoor) return;
    if (cameraDelay > 0) {
        cameraDelay -= dt;
        return;
    }
    if (cameraLock) {
        LockedCamera();
        return;
    }
    Transform& t = cam->transform();
    const Vector3 hp = HeroDrawnPosition();
    if (hero->underWater || hero->wheelUpgrade == "Jet" || hero->mounted) {
        // The allowed gap below the hero shrinks from 4 to 2 over about two thirds of a second, so
        // the view closes in gradually. Leaving these states restores 4 at once.
        if (maxYOffset > 2) maxYOffset -= 3 * dt;
        if (maxYOffset < 2) maxYOffset = 2;
    } else {
        maxYOffset = 4;
    }
    auto snapY = [&](float y) {
        cameraPos.y = y;
        const Vector3 p = t.position();
        t.SetPosition({p.x, y, cameraZoom});
        if (RigidBody* target = camTarget.get()) {
            target->transform().SetPosition(t.position());
            target->SetVelocity({0, 0});
        }
    };
    // These limits act without smoothing. With the hero at y 10 and an offset of 4, a camera at 12
    // drops to 11.05 and one at 3 rises to 6; in between nothing happens here.
    if (t.position().y > hp.y + 1.05f) snapY(hp.y + 1.05f);
    if (t.position().y < hp.y - maxYOffset) snapY(hp.y - maxYOffset);
    // The vertical target is renewed only after a moment on the ground, so a short jump inside the
    // dead zone does not pull the view up and down. One unit above the hero stays just within the
    // 1.05 limit.
    if (hero->grounded && hero->groundTime > 0.08f) cameraPos.y = hp.y + 1;

    const Transform* ride = hero->minecart ? hero->minecart.get() : hero->mount ? hero->mount.get() : nullptr;
    cameraPos.x = ride ? ride->position().x : hp.x;

    float smooth = 0.2f;
    const RigidBody* body = hero->Body();
    // A shorter smoothing time keeps the camera closer to a fast hero. The measured velocity is
    // tested first, so at 15 or more even the "Speed" wheel uses 0.05.
    if (body && std::fabs(body->velocity().x) >= 15) smooth = 0.05f;
    else if (hero->wheelUpgrade == "Speed") smooth = 0.1f;
    const float inf = std::numeric_limits<float>::infinity();
    Vector3 p = t.position();
    p.x = Mathf::SmoothDamp(p.x, cameraPos.x, camVelocity.x, smooth, inf, dt);
    p.y = Mathf::SmoothDamp(p.y, cameraPos.y, camVelocity.y, smooth, inf, dt);
    p.z = Mathf::SmoothDamp(p.z, cameraZoom, camVelocity.z, smooth, inf, dt);
    t.SetPosition(p);
    FixCameraPos();
}

void PlayMode::StreamAroundView() {
    Camera* cam = mCamera.get();
    PlayRenderer* r = pr.get();
    if (!cam || !r) return;
    const Vector3 p = cam->transform().position();
    const Vector2 c = GetGridedPos(Vector2(p.x, p.y));
    if (c.x != lastCoords.x || c.y != lastCoords.y) UpdateCorners();
    // Within one cell, a move counts only when it turns against the last rendered direction, and
    // then asks for 0 new cells. Further moves the same way wait for a cell change: from column 12
    // to column 10 gives RenderLeft(2).
    const bool up = p.y > lastCamPos.y && lastRenderY != 1;
    const bool down = p.y < lastCamPos.y && lastRenderY != -1;
    const bool left = p.x < lastCamPos.x && lastRenderX != -1;
    const bool right = p.x > lastCamPos.x && lastRenderX != 1;
    if (left || c.x < lastCoords.x) {
        r->RenderLeft(static_cast<int>(lastCoords.x - c.x));
        lastRenderX = -1;
    } else if (right || c.x > lastCoords.x) {
        r->RenderRight(static_cast<int>(c.x - lastCoords.x));
        lastRenderX = 1;
    }
    if (down || c.y < lastCoords.y) {
        r->RenderDown(static_cast<int>(lastCoords.y - c.y));
        lastRenderY = -1;
    } else if (up || c.y > lastCoords.y) {
        r->RenderUp(static_cast<int>(c.y - lastCoords.y));
        lastRenderY = 1;
    }
    lastCoords = c;
    lastCamPos = p;
}

void PlayMode::CheckForResize(float dt) {
    editorTick -= dt;
    if (editorTick > 0) return;
    editorTick = 0.5f;
    int w = 0, h = 0;
    if (!ScreenSize(w, h) || (w == lastScreenW && h == lastScreenH)) return;
    GameVar::aspectRatio = static_cast<float>(w) / static_cast<float>(h);
    GameVar::aspectRatioR = static_cast<float>(h) / static_cast<float>(w);
    FixCameraZoom();
    Camera* cam = mCamera.get();
    // The new distance must be stored before CalibrateScreen, which searches at this depth, and
    // before a lock is renewed below, which saves it as the zoom to return to.
    cameraZoom = cam->transform().position().z;
    if (GameObject* b = background.get()) b->SetActive(false);
    UpdateEnvironment();
    const Vector3 kept = cam->transform().position();
    CalibrateScreen();
    cam->transform().SetPosition(kept);
    FixCameraPos();
    if (bc) bc->Resize();
    PlayHero* hero = player.get();
    if (cameraLock && hero && hero->camLock) {
        // A standing zone is locked again so that its zoom is recalculated for the new screen. A
        // moving zone is released instead.
        ICameraLock* zone = CameraZone();
        if (zone && zone->MoveVelocity().sqrMagnitude() < 1e-10f) SetCameraLock(cameraObject.get());
        else if (zone) zone->Release();
    }
}

// ---- camera-lock zones ----------------------------------------------------------------

ICameraLock* PlayMode::CameraZone() const { return dynamic_cast<ICameraLock*>(cameraObject.get()); }

namespace {
// Gives the zone held by the hero, or null when there is no hero or no zone. The extra enemy
// counts are then silently skipped.
ICameraLock* HeroZone(const Handle<PlayHero>& player) {
    const PlayHero* hero = player.get();
    return hero ? dynamic_cast<ICameraLock*>(hero->camLock.get()) : nullptr;
}
} // namespace

void PlayMode::AddExtraEnemyCount(GameObject& enemy) {
    if (ICameraLock* zone = HeroZone(player)) zone->AddExtraCount(enemy);
}

void PlayMode::RemoveExtraEnemyCount(GameObject& enemy) {
    if (ICameraLock* zone = HeroZone(player)) zone->RemoveExtraCount(enemy);
}

void PlayMode::SetCameraLock(Component* camObj) {
    auto* zone = dynamic_cast<ICameraLock*>(camObj);
    Camera* cam = mCamera.get();
    if (!zone || !cam) return;
    cameraObject = camObj;
    cameraLock = true;
    endingLock = false;
    // The free zoom must be saved before the zone's zoom replaces it, as both ways out of a lock
    // restore it from here.
    previousZoom = cameraZoom;
    if (bc) cameraZoom = bc->CalculateZoom(*cam);
    Transform& t = cam->transform();
    const Vector3 p = t.position();
    t.SetPosition({p.x, p.y, cameraZoom});
    if (RigidBody* target = camTarget.get()) target->transform().SetPosition(t.position());
    if (bc) bc->SetBorders(true, zone->RedBorders(), zone->ReleaseType() == 2);
}

// Starts the way back but leaves cameraLock on: LockMotion glides the target to the hero and
// clears both flags on arrival. CancelCameraLock is the immediate exit without a glide.
void PlayMode::EndCameraLock() {
    cameraObject.reset();
    if (PlayHero* hero = player.get()) hero->camLock.reset();
    endingLock = true;
    cameraZoom = previousZoom;
    if (Camera* cam = mCamera.get()) {
        const Vector3 p = cam->transform().position();
        cam->transform().SetPosition({p.x, p.y, cameraZoom});
    }
    if (RigidBody* target = camTarget.get()) {
        const Vector3 p = target->transform().position();
        // LockedCamera copies the target's whole position, depth included. Without this the next
        // frame would bring the locked zoom back.
        target->transform().SetPosition({p.x, p.y, cameraZoom});
    }
    if (bc) bc->SetBorders(false, false, false);
}

void PlayMode::CancelCameraLock() {
    Camera* cam = mCamera.get();
    if (!cam || !cameraLock) return;
    if (bc) {
        bc->ResetBorders();
        bc->SetBorders(false, false, false);
    }
    if (PlayHero* hero = player.get()) hero->camLock.reset();
    cameraObject.reset();
    cameraLock = endingLock = false;
    cameraZoom = previousZoom;
    const Vector3 p = cam->transform().position();
    cam->transform().SetPosition({p.x, p.y, cameraZoom});
}

void PlayMode::SetCameraVelocity(float speed, Vector3 destination) {
    RigidBody* target = camTarget.get();
    if (!target) return;
    Transform& t = target->transform();
    const Vector3 from = t.position();
    const float d = (destination - from).magnitude();
    if (d < 0.1f) {
        t.SetPosition(destination);
        target->SetVelocity({0, 0});
        return;
    }
    const float step = Time::fixedDeltaTime();
    // Slows the last step so that it ends on the destination instead of swinging past it. At 0.3
    // units away with a step of 0.02 s, a speed of 25 would cover 0.5, so it becomes 15.
    if (speed * step > d) speed = d / step;
    Vector2 dir{destination.x - from.x, destination.y - from.y};
    const float len = dir.magnitude();
    dir = len < 0.00001f ? Vector2{0, 0} : dir / len;
    target->SetVelocity(dir * speed);
}

void PlayMode::LockMotion() {
    if (editorSwitch) return;
    PlayHero* hero = player.get();
    Camera* cam = mCamera.get();
    if (!cam) return;
    if (endingLock) {
        Vector3 dest = hero ? hero->transform().position() + Vector3(0, 1, 0) : cam->transform().position();
        dest.x = std::clamp(dest.x, cameraMin.x, std::max(cameraMin.x, cameraMax.x));
        dest.y = std::clamp(dest.y, cameraMin.y, std::max(cameraMin.y, cameraMax.y));
        dest.z = previousZoom;
        SetCameraVelocity(25, dest);
        // The camera gets to the destination by copying the target body, which SetCameraVelocity
        // places exactly on it once within 0.1 units. The test allows only about 0.00001 units, so
        // the snap is what lets the lock end.
        if ((cam->transform().position() - dest).sqrMagnitude() < 1e-10f) cameraLock = endingLock = false;
    } else if (ICameraLock* zone = CameraZone()) {
        Vector3 dest = zone->LockPosition();
        // Taking over the target's own depth keeps the glide in the plane, so the distance and the
        // arrival test measure x and y alone.
        if (RigidBody* target = camTarget.get()) dest.z = target->transform().position().z;
        SetCameraVelocity(25, dest);
    }
}

// The camera while a lock is on: with a moving zone, or at the gliding target body.
void PlayMode::LockedCamera() {
    Camera* cam = mCamera.get();
    if (!cam) return;
    Transform& t = cam->transform();
    ICameraLock* zone = CameraZone();
    // A moving zone carries the camera directly. For a standing one the camera follows the target
    // body, which LockMotion steers.
    if (zone && zone->MoveVelocity().sqrMagnitude() > 0) {
        const Vector3 z = zone->LockPosition();
        t.SetPosition({z.x, z.y, t.position().z});
    } else if (RigidBody* target = camTarget.get()) {
        t.SetPosition(target->transform().position());
    }
    // FixCameraPos does not run during a lock, so the layers are placed here. The factors must
    // match the ones there, or the background would jump when a lock starts or ends.
    const Vector3 p = t.position();
    const Vector2 d{p.x - cameraMin.x, p.y - cameraMin.y};
    if (Transform* b = backPlate.get()) b->SetLocalPosition({0.65f * d.x, 0.65f * d.y, 0});
    if (Transform* b = backgroundMidScroll.get()) b->SetLocalPosition({0.58f * d.x, 0.58f * d.y, 0});
    if (Transform* b = backPlate2.get()) b->SetLocalPosition({0.5f * d.x, 0.5f * d.y, 0});
}
