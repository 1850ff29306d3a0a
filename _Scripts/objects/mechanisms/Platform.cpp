/*
 * Stretches a body between two end objects and removes all three together. SetPoints has to run
 * before Start, which sizes the body from where the ends then stand and does not follow them
 * later. LateUpdate compares the cell box from SetPoints with the view. UnRender and PlayDelete
 * both clear the rendered mark and the index entry before destroying the parts, while only
 * PlayDelete also removes the level record.
 */
#include "_Scripts/objects/mechanisms/Platform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/PlatformData.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

// Turns `o` so that its up axis points at `target`, about z only.
void PointAt(GameObject& o, Vector3 target) {
    Vector3 d = target - o.transform().position();
    d.z = 0;
    // Points that coincide give no direction, so the old rotation is kept instead of normalizing a
    // zero vector.
    if (d.sqrMagnitude() < 1e-10f) return;
    o.transform().SetUp(d.normalized());
    // Setting only the up axis can bring in a turn about x or y; keeping z alone holds the sprite
    // flat.
    const Vector3 e = o.transform().eulerAngles();
    o.transform().SetEulerAngles({0, 0, e.z});
}

void Tint(GameObject& o, Color c, bool children) {
    if (children) {
        for (auto* r : o.GetComponentsInChildren<SpriteRenderer>(true)) r->SetColor(c);
    } else if (auto* r = o.GetComponent<SpriteRenderer>()) {
        r->SetColor(c);
    }
}

} // namespace

void Platform::SetColor(int newColor) {
    if (!colorChange) return;
    // The index is stored even when it is outside tileColors; the colour then stays as it was.
    colorNum = newColor;
    const Game* g = GameVar::g.get();
    if (g && newColor >= 0 && static_cast<std::size_t>(newColor) < g->tileColors.size())
        color = g->tileColors[static_cast<std::size_t>(newColor)];
}

std::uint32_t Platform::GetIndex() const {
    return PlatformData::GetIndex(leftCell_.x, leftCell_.y, rightCell_.x, rightCell_.y);
}

void Platform::SetPoints(Vector2Int left, Vector2Int right) {
    leftCell_ = left;
    rightCell_ = right;
    const PlayMode* pm = Session();
    const Vector3 origin = pm ? pm->GridOrigin() : Vector3();
    auto place = [&](GameObject* end, Vector2Int cell) {
        if (!end) return;
        // The ends stand on their cells apart from the stretched body.
        if (end->transform().parent()) end->transform().SetParent(nullptr, false);
        end->transform().SetPosition(origin + Vector3(cell.x + 0.5f, cell.y + 0.5f, 0));
        end->transform().SetLocalScale({1, 1, 1});
    };
    place(leftEnd.get(), left);
    place(rightEnd.get(), right);
    // The ends may come in any order, so the box is sorted on each axis: (5,1) and (2,4) give
    // (2,1) and (5,4).
    bottomLeft = {std::min(left.x, right.x), std::min(left.y, right.y)};
    topRight = {std::max(left.x, right.x), std::max(left.y, right.y)};
}

void Platform::Start() {
    if (eraseColliders) {
        for (auto& c : destroyOnPlay)
            if (Collider* col = c.get()) Destroy(col);
        for (GameObject* end : {leftEnd.get(), rightEnd.get()})
            if (end)
                if (auto* circle = end->GetComponent<CircleCollider>()) Destroy(circle);
    }
    for (GameObject* end : {leftEnd.get(), rightEnd.get()})
        if (end) {
            // An end still parented to the body would be moved and stretched with it when
            // UpdateScale runs.
            if (end->transform().parent()) end->transform().SetParent(nullptr, true);
            Tint(*end, color, false);
        }
    Tint(gameObject(), color, true);
    UpdateScale();
    delay = kStartDelay;
}

void Platform::UpdateScale() {
    GameObject* l = leftEnd.get();
    GameObject* r = rightEnd.get();
    if (!l || !r) return;
    const Vector3 pl = l->transform().position(), pr = r->transform().position();
    if (!stableEnds) {
        PointAt(*l, pr);
        PointAt(*r, pl);
    }
    Vector3 mid = (pl + pr) * 0.5f;
    mid.z = 0;
    transform().SetPosition(mid);
    PointAt(gameObject(), pr);
    // Each end covers half a cell of the distance between centres. Ends 5 apart leave a body of 4,
    // and adjacent ends leave 0, which is raised to kMinLength before additionalScale is added.
    const float length = (pr - pl).magnitude() - 1;
    transform().SetLocalScale({1, std::max(length, kMinLength) + additionalScale, 1});
    UpdateCollider();
    ScaleMiddle();
}

void Platform::UpdateCollider() {
    const float sy = transform().localScale().y;
    // The size is in the body's local space and grows with its scale. With sy 4 and no
    // additionalScale, h is 1.5, which makes 6 units: the body and one more at each end. At the
    // minimum of 0.1 the fixed 20 makes 2.
    const float h = std::fabs(sy) > kMinLength ? 1 + 2 / (sy + 2 * additionalScale) : 20;
    for (auto& c : stretch)
        if (CapsuleCollider* cap = c.get()) cap->SetSize({cap->size().x, h});
}

void Platform::ScaleMiddle() {
    if (!scaleMiddle) return;
    GameObject* m = middle.get();
    if (!m) return;
    const float sy = transform().localScale().y;
    // The inverse scale cancels the body's stretch and the length goes into the sprite size
    // instead: at sy 4 the scale is 0.25 and the size 4. A zero scale is kept from dividing.
    m->transform().SetLocalScale({1, sy != 0 ? 1 / sy : 0, 1});
    if (auto* sr = m->GetComponent<SpriteRenderer>()) sr->SetSize({1, sy});
}

bool Platform::FarFromView() const {
    const Game* g = GameVar::g.get();
    if (!g) return false;
    const float m = static_cast<float>(kFarMargin);
    // One axis wholly outside is enough. With the view's left edge at 20, an object whose right
    // cell is 15 is far (16 > 15), and one at 16 is not.
    return g->bottomLeft.x - m > static_cast<float>(topRight.x) || g->bottomLeft.y - m > static_cast<float>(topRight.y) ||
           g->topRight.x + m < static_cast<float>(bottomLeft.x) || g->topRight.y + m < static_cast<float>(bottomLeft.y);
}

void Platform::LateUpdate() {
    if (GameVar::paused || gone_) return;
    // Counted down before the test, so a delay of 2 blocks leaving in the first frame (1 left) and
    // allows it in the second (0 left).
    if (delay > 0) --delay;
    if (!persist && FarFromView()) UnRender();
    ScaleMiddle();
}

void Platform::UnRender() {
    // Never at the end of its first frame, even when it was made outside the view.
    if (delay > 0) return;
    if (PlayMode* pm = Session(); pm && pm->platformData) {
        pm->platformData->SetRendered(GetIndex(), false);
        pm->platformData->platforms.Remove(GetIndex());
    }
    DestroyParts();
}

void Platform::PlayDelete() {
    if (gone_) return;
    PlayMode* pm = Session();
    if (pm && pm->platformData) {
        pm->platformData->SetRendered(GetIndex(), false);
        pm->platformData->platforms.Remove(GetIndex());
    }
    DestroyParts();
    if (pm && pm->levelData && pm->platformData) {
        // The record's key keeps the left and right cells in the order SetPoints received them,
        // such as "5,1,2,4", and not the sorted box.
        const std::string key = std::to_string(leftCell_.x) + "," + std::to_string(leftCell_.y) + "," +
                                std::to_string(rightCell_.x) + "," + std::to_string(rightCell_.y);
        pm->levelData->platforms.Remove(key);
        pm->platformData->Rebuild(pm->levelData->platforms, false);
    }
}

void Platform::Dispose() {
    if (!gone_) DestroyParts();
}

void Platform::DestroyParts() {
    gone_ = true;
    // Just the loose ends need destroying here; one that has a parent is left to that parent.
    for (GameObject* end : {leftEnd.get(), rightEnd.get()})
        if (end && end->transform().parent() == nullptr) Destroy(end);
    Destroy(&gameObject());
}

void Platform::OnDestroy() {
    // Destroyed with the scene or by its owner: the loose ends go with it.
    for (GameObject* end : {leftEnd.get(), rightEnd.get()})
        if (end && end->transform().parent() == nullptr) Destroy(end);
}
