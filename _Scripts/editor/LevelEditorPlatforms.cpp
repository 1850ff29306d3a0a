// LevelEditor: two-point objects on the grid. Each shows as a body stretched between two
// end handles; a press on an end drags that end, and the drop registers the record under
// its new end cells once, inside the one undo step the grab opened.
#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/editor/Undo.h"
#include "_Scripts/play/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Sorting order of the end handles. A body without a template picture gets one less, so its ends
// are drawn over it.
constexpr int kEndOrder = 12;
// Replaces the alpha of the template's picture, so bodies are equally see-through whatever their
// template looks like.
constexpr float kBodyAlpha = 0.6f;

// Index 0 and indexes beyond the table give white, which changes nothing when multiplied into
// another colour.
Color RecordColor(const Game* g, int index) {
    if (!g || index <= 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}

Vector2 Local(const GameObject* o) {
    const Vector3 p = o->transform().localPosition();
    return {p.x, p.y};
}

void SetCollidersOf(GameObject& o, bool on) {
    for (Collider* c : o.GetComponentsInChildren<Collider>()) c->SetEnabled(on);
}
} // namespace

// Builds the proxy for one record. A key that already has a proxy is left alone, so repeated calls
// create no doubles. Camera-lock records are skipped, since such a zone is shown by its
// placement's own proxy.
void LevelEditor::DrawPlatform(const std::string& key, const Placement& record) {
    if (platformProxies.contains(key) || record.type == Item::kCameraLock) return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The key is the source of both end cells; one that cannot be parsed draws nothing.
    if (!PlatformData::ParseKey(key, x1, y1, x2, y2)) return;
    const GameObject* templ = editorTemplate ? editorTemplate(record.type) : nullptr;
    Transform* grid = mainGrid.get();
    if (!templ || !grid) return;
    // The proxy itself stays unscaled at the grid's origin; its body and ends are placed
    // in grid cells inside it.
    GameObject* root = GameObject::Create("Two-Point " + std::to_string(record.type), grid);
    root->SetLayer(templ->layer());
    ::EditorObject* proxy = root->AddComponent<::EditorObject>();
    proxy->cell = {x1, y1};
    proxy->item = record.type;
    // GrabPlatformEnd looks the record up through this key, and an empty key marks a proxy that
    // cannot be grabbed.
    proxy->platformKey = key;
    // The template's picture gives the look; body and ends are plain pictures so that
    // the pointer always finds the two-point proxy itself.
    const SpriteRenderer* look = nullptr;
    for (const auto* r : templ->GetComponentsInChildren<SpriteRenderer>(true)) {
        look = r;
        break;
    }
    const std::shared_ptr<Sprite> sprite = look ? look->sprite() : nullptr;
    const Color c = RecordColor(hub(), record.color);
    GameObject* body = GameObject::Create("Body", &root->transform());
    body->SetLayer(templ->layer());
    auto* bodyRenderer = body->AddComponent<SpriteRenderer>();
    bodyRenderer->SetSprite(sprite);
    const Color base = look ? look->color() : Color::white();
    // The template's colour is multiplied by the record's, while the alpha is fixed.
    bodyRenderer->SetColor({base.r * c.r, base.g * c.g, base.b * c.b, kBodyAlpha});
    bodyRenderer->SetSortingOrder(look ? look->sortingOrder() : kEndOrder - 1);
    body->AddComponent<BoxCollider>()->SetSize({1, 1});
    proxy->body = body;

    const Item* it = GameVar::GetItem(record.type);
    Color endColor = it ? it->thumbnailColor : Color::white();
    if (endColor.a <= 0.01f) endColor = {0.7f, 0.7f, 0.7f, 1};
    endColor = {endColor.r * c.r, endColor.g * c.g, endColor.b * c.b, 1};
    auto makeEnd = [&](const char* name, int x, int y) {
        GameObject* end = GameObject::Create(name, &root->transform());
        end->SetLayer(templ->layer());
        end->SetTag("Platform");
        // The handle sits in the middle of its cell: cell 4 is placed at 4.5. EndPlatformGrab
        // rounds down and so gets 4 back.
        end->transform().SetLocalPosition({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0});
        end->transform().SetLocalScale({0.7f, 0.7f, 1});
        auto* sr = end->AddComponent<SpriteRenderer>();
        sr->SetSprite(sprite);
        sr->SetColor(endColor);
        sr->SetSortingOrder(kEndOrder);
        end->AddComponent<BoxCollider>()->SetSize({1, 1});
        return end;
    };
    // Body and both ends must be set before LayoutPlatform, which does nothing when one of them is
    // missing.
    proxy->leftEnd = makeEnd("Left End", x1, y1);
    proxy->rightEnd = makeEnd("Right End", x2, y2);
    LayoutPlatform(*proxy);
    // A new proxy takes the collider state of the present tool here, because SyncPlatformColliders
    // acts only when erasing is switched on or off.
    SetPlatformColliders(*proxy, tool == kErase);
    if (!fore) proxy->SetVisible(false);
    platformData.SetRendered(PlatformData::GetIndex(x1, y1, x2, y2), true);
    // From now on the check at the top of this method finds the key, and SyncPlatformColliders
    // reaches the proxy.
    platformProxies[key] = proxy;
    physicsDirty_ = true;
}

// Places the body from where the two handles are now, not from the record. That is why it serves a
// fresh proxy and a running drag alike. Ends at 2.5, 3.5 and 5.5, 7.5 are 5 apart: the body is
// centred on 4, 5.5, turned by about 53 degrees and 5.5 long.
void LevelEditor::LayoutPlatform(::EditorObject& proxy) {
    GameObject *body = proxy.body.get(), *l = proxy.leftEnd.get(), *r = proxy.rightEnd.get();
    if (!body || !l || !r) return;
    const Vector2 a = Local(l), b = Local(r);
    const Vector2 d = b - a;
    const float length = d.magnitude();
    body->transform().SetLocalPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0.01f});
    // Ends that practically coincide have no usable direction, so the body lies flat.
    const float angle = length > 0.001f ? std::atan2(d.y, d.x) * 180.0f / 3.14159265f : 0.0f;
    body->transform().SetLocalRotation(Quaternion::Euler(0, 0, angle));
    // The body covers the end cells' centres and a little past them, one cell thick.
    body->transform().SetLocalScale({std::max(length, 0.1f) + 0.5f, 0.6f, 1});
}

// Body and ends take turns: while erasing, a press can hit the body; with the other tools it can
// hit the two handles. physicsDirty_ records that colliders changed.
void LevelEditor::SetPlatformColliders(::EditorObject& proxy, bool erasing) {
    if (GameObject* b = proxy.body.get()) SetCollidersOf(*b, erasing);
    if (GameObject* l = proxy.leftEnd.get()) SetCollidersOf(*l, !erasing);
    if (GameObject* r = proxy.rightEnd.get()) SetCollidersOf(*r, !erasing);
    physicsDirty_ = true;
}

void LevelEditor::SyncPlatformColliders() {
    const bool erasing = tool == kErase;
    // Leaves early while the erase state is unchanged, which spares a walk over the proxies on
    // repeated calls.
    if (erasing == platformEraseMode) return;
    platformEraseMode = erasing;
    for (auto& [key, h] : platformProxies)
        if (::EditorObject* o = h.get()) SetPlatformColliders(*o, erasing);
}

// Returns false with nothing changed until the record is found. After that the grab is under way,
// and EndPlatformGrab must finish it, because the record then exists only as the copy in
// grabPlacement.
bool LevelEditor::GrabPlatformEnd(GameObject& end) {
    ::EditorObject* proxy = end.GetComponentInParent<::EditorObject>();
    if (!proxy || proxy->platformKey.empty() || proxy->dead || !levelData) return false;
    const Placement* record = levelData->platforms.Find(proxy->platformKey);
    if (!record) return false;
    // Copied before Remove, since record points into the store it is about to be taken from.
    grabPlacement = record->Clone();
    grabLeftEnd = &end == proxy->leftEnd.get();
    if (::Undo* u = undo.get()) {
        // The step must hold the records as they were with this one still in place.
        // EndPlatformGrab opens no step of its own, so undo leads back to here.
        u->StartStep();
        u->StorePlatforms(*levelData);
    }
    // The record leaves while the end is dragged; the proxy stays and follows the end.
    const std::string key = proxy->platformKey;
    levelData->platforms.Remove(key);
    platformData.Rebuild(levelData->platforms, true);
    platformProxies.erase(key);
    // With its key cleared, the proxy fails the first check above and cannot be grabbed a second
    // time.
    proxy->platformKey.clear();
    proxy->grabbing = true;
    grabObject = proxy;
    grabType = "platform";
    Sound(1);
    touchTime = 0.25f;
    // Copying, pasting and test play refuse to start while this is set.
    grabbing = true;
    return true;
}

void LevelEditor::UpdatePlatformGrab(Vector2 world) {
    ::EditorObject* proxy = grabObject.get();
    if (!proxy) return;
    GameObject* dragged = grabLeftEnd ? proxy->leftEnd.get() : proxy->rightEnd.get();
    GameObject* other = grabLeftEnd ? proxy->rightEnd.get() : proxy->leftEnd.get();
    if (!dragged || !other) return;
    const Vector3 g = mainGrid ? mainGrid->position() : Vector3{};
    // The handles are placed relative to the grid, so the grid's position is taken off the pointer
    // first.
    Vector2 p{world.x - g.x, world.y - g.y};
    const Vector2 o = Local(other);
    // The left end never passes the right one.
    if (grabLeftEnd ? p.x > o.x : p.x < o.x) p.x = o.x;
    const Vector2 d = p - o;
    // Shortens the offset but keeps its direction: at twice the allowed length it is halved. Since
    // the offset is scaled towards the other end, the left and right order set just above still
    // holds.
    if (d.magnitude() > kMaxPlatformLength) p = o + d * (kMaxPlatformLength / d.magnitude());
    dragged->transform().SetLocalPosition({p.x, p.y, 0});
    LayoutPlatform(*proxy);
    physicsDirty_ = true;
}

// Rounds both ends to cells and replaces the dragged proxy with a new one drawn from the re-added
// record. The old proxy is destroyed even when the record cannot be placed.
void LevelEditor::EndPlatformGrab() {
    ::EditorObject* proxy = grabObject.get();
    const std::optional<Placement> record = std::move(grabPlacement);
    // The grab state is cleared before the checks, so an early return also leaves the editor free
    // for the next action.
    grabObject.reset();
    grabPlacement.reset();
    grabbing = false;
    if (!proxy || !record || !levelData) return;
    GameObject *l = proxy->leftEnd.get(), *r = proxy->rightEnd.get();
    auto cellOf = [](GameObject* e) {
        const Vector2 p = Local(e);
        // Rounding down comes before the clamp: 4.9 becomes cell 4, while -0.3 becomes -1 and is
        // then lifted to 0.
        return Vector2Int{std::clamp(static_cast<int>(std::floor(p.x)), 0, kSize - 1),
                          std::clamp(static_cast<int>(std::floor(p.y)), 0, kSize - 1)};
    };
    Vector2Int a = l ? cellOf(l) : proxy->cell, b = r ? cellOf(r) : proxy->cell;
    // The ends never share a cell: the dragged end steps aside, or the other one at the
    // grid's edge.
    if (a == b) {
        // If both ends are in cell 5, 2, a dragged left end goes to 4, 2. In column 0 there is no
        // room for that, so the right end moves to column 1 instead.
        if (grabLeftEnd) {
            if (a.x > 0) --a.x;
            else ++b.x;
        } else {
            // The same the other way round: the right end moves on by one, and in the last column
            // the left end gives way.
            if (b.x < kSize - 1) ++b.x;
            else --a.x;
        }
    }
    proxy->dead = true;
    Destroy(&proxy->gameObject());
    physicsDirty_ = true;
    MarkEdited();
    const std::string key = PlatformKey(a, b);
    // Onto another object's cells: the dragged one goes, the undo step brings it back.
    if (levelData->platforms.Find(key)) {
        Sound(2);
        return;
    }
    levelData->platforms.Add(key, record->Clone());
    // Comes before DrawPlatform, which marks the record as rendered in platformData and so needs
    // it listed there.
    platformData.Rebuild(levelData->platforms, true);
    DrawPlatform(key, *levelData->platforms.Find(key));
    Sound(3);
}

// ---- camera-lock zones ---------------------------------------------------------------------

std::string LevelEditor::CameraLockKey(Vector2Int cell) {
    // The zone is named by its two opposite corner cells, with the given cell in the middle. The
    // corners are not clamped, so near the edge they may lie outside the grid, and the same cell
    // still leads to the same key.
    return PlatformKey({cell.x - kLockReachX, cell.y - kLockReachY}, {cell.x + kLockReachX, cell.y + kLockReachY});
}

// Can be repeated without harm: switching on keeps an existing record, and switching off without
// one does nothing.
void LevelEditor::SetCameraLockRecord(Vector2Int cell, bool on) {
    if (!levelData) return;
    const std::string key = CameraLockKey(cell);
    const Placement* record = levelData->platforms.Find(key);
    if (on) {
        // A record already under that key stays as it is.
        if (!record) AddPlatform({cell.x - kLockReachX, cell.y - kLockReachY}, {cell.x + kLockReachX, cell.y + kLockReachY},
                                 Item::kCameraLock, 0);
    } else if (record && record->type == Item::kCameraLock) {
        // Runs for a camera-lock record alone; another object stored under the same two cells is
        // kept.
        RemovePlatform(key);
    }
}

// The frame is a child of the proxy, so it moves with it. It borrows the first picture found
// there; without one the sides have no sprite and are set to white.
void LevelEditor::AddCameraLockFrame(::EditorObject& proxy) {
    const SpriteRenderer* look = proxy.gameObject().GetComponentInChildren<SpriteRenderer>();
    const std::shared_ptr<Sprite> sprite = look ? look->sprite() : nullptr;
    Color c = look ? look->color() : Color::white();
    c.a = 0.8f;
    GameObject* frame = GameObject::Create("Zone Frame", &proxy.transform());
    frame->SetLayer(proxy.gameObject().layer());
    // Both reaches plus the centre cell: a reach of 3 would make a side of 7 cells.
    const float w = kLockReachX * 2 + 1, h = kLockReachY * 2 + 1, t = 0.12f;
    // Four thin sides on the outer edges of the zone's cells; no collider, so the pointer
    // only ever finds the proxy itself.
    const struct {
        // Centre and size of one side. Half the width is the outer edge, not the centre of the
        // last cell: with a reach of 3 that is 3.5 from the middle.
        float x, y, sx, sy;
    } sides[] = {{0, h * 0.5f, w, t}, {0, -h * 0.5f, w, t}, {-w * 0.5f, 0, t, h}, {w * 0.5f, 0, t, h}};
    for (const auto& side : sides) {
        GameObject* line = GameObject::Create("Side", &frame->transform());
        line->SetLayer(frame->layer());
        line->transform().SetLocalPosition({side.x, side.y, 0});
        line->transform().SetLocalScale({side.sx, side.sy, 1});
        auto* sr = line->AddComponent<SpriteRenderer>();
        sr->SetSprite(sprite);
        sr->SetColor(c);
        sr->SetSortingOrder(look ? look->sortingOrder() : kEndOrder);
    }
}
