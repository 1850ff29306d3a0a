// The object side of the play-field builder: the placed, tile and two-point objects of the
// cells around the view, spawns at spawners, and the clearing of the whole field.
#include <algorithm>
#include <optional>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/hazards/Bomb.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {
// Entries of this type in the two-point index skip the two-point path of RenderPlatforms and go
// through PlaceObject instead.
constexpr int kCameraLockZone = 213;
constexpr Vector2Int kLockZoneObject{9, 5};  // where a lock zone's own object sits from its first corner

// Flat index into renderedO, where cells that are neighbours in y lie next to each other. The
// replaced_ marks are laid out the other way round (x + 250 * y), so the two indices must not be
// mixed.
std::size_t Mark(int x, int y) { return static_cast<std::size_t>(x) * PlayRenderer::kSize + static_cast<std::size_t>(y); }

// The % operator keeps the sign of its left operand, so a rotation of -1 becomes -1 + 4 = 3 here
// instead of a negative table index.
int Mod4(int v) { return ((v % 4) + 4) % 4; }
} // namespace

// ---- bands -------------------------------------------------------------------------------

PlayRenderer::CellRange PlayRenderer::Band(Side side, Vector2Int l, Vector2Int r, int width) {
    // The returned bounds are inclusive. A band is at least two cells thick: Up with a width of 3
    // gives deep = 2 and covers top - 3 to top, while widths of 0 and 1 both cover top - 1 to top.
    const int deep = std::max(width - 1, 0);
    const int left = l.x - kReach, right = r.x + kReach, bottom = l.y - kReach, top = r.y + kReach;
    switch (side) {
    case Side::Up: return {left, right, top - 1 - deep, top};
    case Side::Down: return {left, right, bottom, bottom + 1 + deep};
    case Side::Left: return {left, left + 1 + deep, bottom, top};
    case Side::Right: return {right - 1 - deep, right, bottom, top};
    case Side::All: break;
    }
    return {left, right, bottom, top};
}

// A band may cover cells that are already streamed in: PlaceObject skips a cell marked in
// renderedO and RenderPlatforms skips a key marked as rendered. The loops clamp to the grid
// because a view near its edge reaches past it.
void PlayRenderer::RenderBand(Side side, int width) {
    const PlayMode* p = pm.get();
    if (!p) return;
    // Rules may apply again to the cells of each new stream.
    std::fill(replaced_.begin(), replaced_.end(), false);
    const CellRange c = Band(side, p->bottomLeft, p->topRight, width);
    for (int x = std::max(c.x0, 0); x <= std::min(c.x1, kSize - 1); ++x)
        for (int y = std::max(c.y0, 0); y <= std::min(c.y1, kSize - 1); ++y) {
            PlaceObject(x, y);
            RenderPlatforms(x, y);
        }
}

// Clearing has to come first, because marks left from earlier streams would make PlaceObject skip
// their cells. Band ignores the width for Side::All, so 0 is as good as any.
void PlayRenderer::RenderFullScreen() {
    ++stream.full;
    ClearScreen();
    RenderBand(Side::All, 0);
}

// The count is passed on as the band width, so a jump of several rows is filled in one call.
void PlayRenderer::RenderUp(int count) {
    ++stream.up;
    stream.lastCount = count;
    RenderBand(Side::Up, count);
}

void PlayRenderer::RenderDown(int count) {
    ++stream.down;
    stream.lastCount = count;
    RenderBand(Side::Down, count);
}

void PlayRenderer::RenderLeft(int count) {
    ++stream.left;
    stream.lastCount = count;
    RenderBand(Side::Left, count);
}

void PlayRenderer::RenderRight(int count) {
    ++stream.right;
    stream.lastCount = count;
    RenderBand(Side::Right, count);
}

// ---- clearing ----------------------------------------------------------------------------

void PlayRenderer::ClearScreen() {
    ++stream.clear;
    PlayMode* p = pm.get();
    if (!p) return;
    // The corners decide which marks are reset below, so they are brought up to date before they
    // are read.
    p->UpdateCorners();
    Game* g = hub();
    // The object the living hero holds by magnet stays, and so does its cell's mark, so the
    // next full render does not make it twice.
    const PlayHero* hero = g ? g->player.get() : nullptr;
    std::vector<std::size_t> keep;
    // This has to run before ClearObjects, while the list can still be searched for held objects.
    // One whose cell lies outside the grid is left out, since it has no valid mark.
    if (g && hero && hero->health >= 1)
        for (const auto& h : g->objects)
            if (const GameObject* o = h.get())
                if (const auto* po = o->GetComponent<PlayObject>(); po && po->heldByMagnet && PlayMode::InGridBounds(po->xPos, po->yPos))
                    keep.push_back(Mark(po->xPos, po->yPos));
    const Vector2Int l = p->bottomLeft, r = p->topRight;
    // Only marks within kClearReach of the view are reset; those farther away keep their value.
    for (int x = std::max(0, l.x - kClearReach); x <= std::min(kSize - 1, r.x + kClearReach); ++x)
        for (int y = std::max(0, l.y - kClearReach); y <= std::min(kSize - 1, r.y + kClearReach); ++y)
            if (std::find(keep.begin(), keep.end(), Mark(x, y)) == keep.end()) p->renderedO[Mark(x, y)] = false;
    if (g) g->ClearObjects();
    // Two-point objects are not registered with the hub by RenderPlatforms, so they are disposed
    // through their managers here. Both records are emptied, or RenderPlatforms would take the old
    // keys for rendered and not build them again.
    if (p->platformData) {
        PlatformData& index = *p->platformData;
        index.platformRendered.clear();
        for (auto entry : index.platforms)
            if (ILevelDataManager* m = entry.second.get()) m->Dispose();
        index.platforms.Clear();
    }
}

// ---- one cell ----------------------------------------------------------------------------

void PlayRenderer::PlaceObject(int x, int y) {
    PlayMode* p = pm.get();
    LevelData* area = p ? p->levelData : levelData;
    // The mark is tested only here, at the start, so one call can still make both the layer 6
    // object and the placed object of the same cell.
    if (!p || !area || !PlayMode::InGridBounds(x, y) || p->renderedO[Mark(x, y)]) return;
    const Placement* placed = area->Placement(x, y);
    std::optional<Placement> standIn;
    if (!placed) {
        const int front = area->Block(x, y, 0);
        if (const Item* it = front >= 0 ? GameVar::GetItem(front) : nullptr; it && !it->playObject.empty()) {
            standIn = it->GetDefaultPlacement();
            standIn->rotation = area->Block(x, y, 1);
            standIn->color = area->Block(x, y, 2);
            placed = &*standIn;
        }
    }
    // Layers 6 and 7 hold a second item and its rotation. It is made whether or not the cell has a
    // placement, and gets no modifiers.
    const int icon = area->Block(x, y, 6);
    if (const Item* it = icon >= 0 ? GameVar::GetItem(icon) : nullptr; it && !it->playObject.empty())
        GenerateObject(icon, x, y, area->Block(x, y, 7));
    if (!placed) return;
    if (p->replaceBlocks && !replaced_[static_cast<std::size_t>(x) + 250u * static_cast<std::size_t>(y)])
        if (const Placement* rule = p->GetReplacement(placed->type, placed->rotation, placed->color)) {
            // The copy is needed because the next call removes the cell's placement, to which the
            // pointer may refer, and Replace still needs the old values.
            const Placement old = *placed;
            area->SetPlacement(x, y, nullptr);
            Replace(x, y, old.type, old.rotation, old.color, *rule);
            // The rule's result is an object of this cell that streams in now.
            if (area->Placement(x, y)) PlaceObject(x, y);
            return;
        }
    const GameObject* templ = templates ? templates->PlayTemplate(placed->type) : nullptr;
    // Killed enemies are remembered by cell key, so one does not come back when its cell streams
    // in again. Its cell is left unmarked by this return and is simply tested again next time.
    if (templ && templ->CompareTag("Enemy")) {
        const std::uint32_t key = PlatformData::GetIndex(x, y);
        if (std::find(p->killedEnemies.begin(), p->killedEnemies.end(), key) != p->killedEnemies.end()) return;
    }
    PlayObject* po = GenerateObject(placed->type, x, y, placed->rotation);
    if (!po) return;
    for (const ModifierPlacement& m : placed->Modifiers()) GenerateModifier(m, *po);
}

// The common last step for placed objects, modifiers and spawns. The component is checked before
// the copy is registered, so a rejected copy reaches neither the hub's list nor the count. Callers
// must handle a null result.
PlayObject* PlayRenderer::Copy(const GameObject& templ, Vector3 position, float degrees) {
    GameObject* copy = Instantiate(templ, position, Quaternion::Euler(0, 0, degrees));
    PlayObject* po = copy->GetComponent<PlayObject>();
    if (!po) {
        Log::Warning("Play field: template \"" + templ.name() + "\" has no placed-object runtime; not placed");
        Destroy(copy);
        return nullptr;
    }
    if (Game* g = hub()) g->AddToObjects(copy);
    ++stream.created;
    return po;
}

PlayObject* PlayRenderer::GenerateObject(int item, int x, int y, int rotation) {
    PlayMode* p = pm.get();
    const GameObject* templ = templates ? templates->PlayTemplate(item) : nullptr;
    if (!p || !templ) return nullptr;
    const auto* tpo = templ->GetComponent<PlayObject>();
    Vector3 pos = p->GridOrigin() + Vector3(static_cast<float>(x), static_cast<float>(y), 0);
    pos.z = 0;
    // A template with twoByTwoRotate ignores its spawnOffset and is shifted by its quarter turn
    // instead: at cell (4, 7), rotation 1 adds (1, 0) and gives (5, 7) from the grid origin, while
    // rotation 2 adds nothing.
    if (tpo && tpo->twoByTwoRotate) {
        static constexpr Vector2Int kFootprint[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        const Vector2Int f = kFootprint[Mod4(rotation)];
        pos += Vector3(static_cast<float>(f.x), static_cast<float>(f.y), 0);
    } else if (tpo) {
        pos += tpo->spawnOffset;
    }
    // Each rotation step is a quarter turn clockwise, hence the negative angle.
    PlayObject* po = Copy(*templ, pos, static_cast<float>(rotation) * -90.0f);
    if (!po) return nullptr;
    po->xPos = x;
    po->yPos = y;
    po->rotInt = rotation;
    po->itemType = item;
    // Set only once the copy exists, so a cell whose template is unset or rejected is tried again
    // by the next band.
    p->renderedO[Mark(x, y)] = true;
    if (p->levelData)
        if (const Placement* placed = p->levelData->Placement(x, y)) {
            // Both are plain pointers into the level's data, so the placement must stay in place
            // for as long as the object uses them.
            po->placement = placed;
            po->inner = placed->inner.get();
        }
    return po;
}

// The modifier takes the position and cell of its object but does not touch the cell's mark.
GameObject* PlayRenderer::GenerateModifier(const ModifierPlacement& modifier, PlayObject& object) {
    const GameObject* templ = templates ? templates->PlayTemplate(modifier.type) : nullptr;
    if (!templ) return nullptr;
    PlayObject* po = Copy(*templ, object.transform().position(), static_cast<float>(modifier.rotation) * -90.0f);
    if (!po) return nullptr;
    po->inner = modifier.inner.get();
    po->xPos = object.xPos;
    po->yPos = object.yPos;
    po->itemType = modifier.type;
    po->rotInt = modifier.rotation;
    if (auto* m = po->GetComponent<PlayModifier>()) {
        // The turn is stored relative to the object: a modifier at 0 on an object at 3 gives
        // Mod4(-3) = 1. It is set before AttachToObject, while the option data and texts follow
        // after it, so attaching cannot rely on those two.
        m->rot = Mod4(modifier.rotation - object.rotInt);
        m->AttachToObject(object);
        m->optionData = modifier.optionData;
        if (modifier.texts) m->texts = *modifier.texts;
    }
    return &po->gameObject();
}

void PlayRenderer::RenderPlatforms(int x, int y) {
    PlayMode* p = pm.get();
    if (!p || !p->platformData) return;
    PlatformData& index = *p->platformData;
    const std::vector<std::uint32_t>* keys = index.GetPlatforms(x, y);
    if (!keys) return;
    // The loop runs over a copy of the keys, so changes to the index made while objects are built
    // cannot invalidate it.
    for (const std::uint32_t key : std::vector<std::uint32_t>(*keys)) {
        if (index.IsPlatformRendered(key)) continue;
        const Placement* const* placed = index.playPlats.Find(key);
        if (!placed || !*placed) continue;
        const auto c = PlatformData::GetCoords4(key);
        // A lock zone is shown by an ordinary placement inside it: a first corner of (20, 10)
        // leads to cell (29, 15). That cell may lie outside the current band, so it is placed from
        // here. Its own mark prevents a second copy, and the key is not marked as rendered.
        if ((*placed)->type == kCameraLockZone) {
            const int zx = c[0] + kLockZoneObject.x, zy = c[1] + kLockZoneObject.y;
            if (PlayMode::InGridBounds(zx, zy) && p->levelData && p->levelData->Placement(zx, zy) && !p->renderedO[Mark(zx, zy)])
                PlaceObject(zx, zy);
            continue;
        }
        const GameObject* templ = templates ? templates->TwoPointTemplate((*placed)->type) : nullptr;
        if (!templ) continue;
        const Item* it = GameVar::GetItem((*placed)->type);
        Vector3 pos = p->GridOrigin() + Vector3(static_cast<float>(x), static_cast<float>(y), 0);
        if (it) pos += Vector3(it->spawnOffset.x, it->spawnOffset.y, 0);
        pos.z = 0;
        GameObject* copy = Instantiate(*templ, pos, Quaternion::identity());
        auto* manager = copy->GetComponent<ILevelDataManager>();
        if (!manager) {
            Log::Warning("Play field: two-point template \"" + templ->name() + "\" has no level-data manager; not placed");
            Destroy(copy);
            continue;
        }
        manager->SetType((*placed)->type);
        manager->SetColor((*placed)->color);
        manager->SetPoints({c[0], c[1]}, {c[2], c[3]});
        // Reached only with a working manager, so a failed key stays open for a later try. Storing
        // the manager is what lets ClearScreen dispose of the object.
        index.SetRendered(key, true);
        index.platforms.Set(key, manager);
    }
}

// ---- spawns ------------------------------------------------------------------------------

void PlayRenderer::ApplySpawnRules(PlayObject& po, float size) {
    // Shared by both SpawnObject versions. A chomper's body is made dynamic with normal gravity,
    // so a spawned one falls.
    if (Enemy* e = po.GetComponent<Enemy>(); e && e->IsChomper())
        if (auto* body = po.GetComponent<RigidBody>()) {
            body->SetBodyType(RigidBodyType::Dynamic);
            body->SetGravityScale(1);
        }
    po.transform().SetLocalScale({size, size, 1});
    po.spawned = true;
}

// Unlike GenerateObject, this leaves renderedO alone, so a spawn does not affect whether a cell
// streams in. The object keeps a pointer to the placement, which must therefore outlive it.
PlayObject* PlayRenderer::SpawnObject(GameObject& spawnerObject, ISpawner* spawner, const Placement& placed, float size) {
    const GameObject* templ = templates ? templates->PlayTemplate(placed.type) : nullptr;
    if (!templ) return nullptr;
    PlayObject* po = Copy(*templ, spawnerObject.transform().position(), 0);
    if (!po) return nullptr;
    po->placement = &placed;
    // ISpawner is a separate interface, so the cast goes across to the component side and gives
    // null if the spawner is not a component.
    if (spawner) po->spawnHost = dynamic_cast<Component*>(spawner);
    // The size also feeds the blast radius below, cut to a whole number: 2.5 adds 1 to eRadius,
    // while 1.5 adds 0.
    ApplySpawnRules(*po, size);
    // A bomb released big blasts wider.
    if (size > 1)
        if (Bomb* bomb = po->GetComponent<Bomb>()) bomb->eRadius += static_cast<int>(size) - 1;
    // A colour outside the palette, such as a negative one, leaves spawnColor as the template has
    // it.
    if (Game* g = hub(); g && placed.color >= 0 && placed.color < static_cast<int>(g->tileColors.size()))
        po->spawnColor = g->tileColors[static_cast<std::size_t>(placed.color)];
    const PlayObject* host = spawnerObject.GetComponent<PlayObject>();
    if (host) {
        po->xPos = host->xPos;
        po->yPos = host->yPos;
        po->loadAttach = host->loadAttach;
    }
    po->inner = placed.inner.get();
    po->rotInt = placed.rotation;
    po->itemType = placed.type;
    // Modifiers come last because GenerateModifier reads the cell and rotation set above.
    for (const ModifierPlacement& m : placed.Modifiers()) GenerateModifier(m, *po);
    return po;
}

// Spawns straight from a template, with no placement behind it: placement, inner, itemType and
// rotInt stay as copied, and neither the bomb radius nor spawnHost is set.
PlayObject* PlayRenderer::SpawnObject(GameObject& spawnerObject, const GameObject& templ, float size) {
    PlayObject* po = Copy(templ, spawnerObject.transform().position(), 0);
    if (!po) return nullptr;
    ApplySpawnRules(*po, size);
    if (const PlayObject* host = spawnerObject.GetComponent<PlayObject>()) {
        po->xPos = host->xPos;
        po->yPos = host->yPos;
        po->loadAttach = host->loadAttach;
    }
    return po;
}
