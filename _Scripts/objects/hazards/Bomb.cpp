/*
 * Runs a bomb from placement to blast. Start may swap a small bomb for a fused variant, LateUpdate
 * lights it and counts the fuse down, and Detonate picks the square or the five-point blast. Both
 * blasts hand their cells to Break, which edits the front and ice maps together with the level
 * data, and then end in LeavePlay. The magnet is checked in both LateUpdate and Detonate, so a
 * held bomb keeps its fuse topped up and ignores outside calls to Detonate.
 */
#include "_Scripts/objects/hazards/Bomb.h"

#include <cmath>

#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/hazards/FireFlags.h"
#include "_Scripts/objects/hazards/HazardSupport.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

void Bomb::Start() {
    rb = gameObject().GetComponent<RigidBody>();
    sa = gameObject().GetComponent<SpriteAnimation>();
    po = gameObject().GetComponent<PlayObject>();
    // Set before the suspended check, so LateUpdate can run as soon as suspended is cleared,
    // without another Start.
    started_ = true;
    if (suspended) return;
    transform().SetEulerAngles({0, 0, 0});
    if (RigidBody* body = rb.get()) body->SetRotation(0);
    PlayMode* pm = hazards::Session();
    PlayObject* own = po.get();
    const GameObject* fused = attachedBomb.get();
    // A thrown bomb has no cell of its own to look around.
    if (eRadius > 1 || !fused || !pm || !pm->levelData || !own || (own->spawned && !own->placement)) return;
    const int x = own->xPos, y = own->yPos;
    // The grid check comes first, so a bomb at the edge never asks for a block outside the level.
    auto fuseAt = [&](int cx, int cy) { return PlayMode::InGridBounds(cx, cy) && pm->levelData->Block(cx, cy, 0) == kFuseItem; };
    const bool up = fuseAt(x, y + 1), down = fuseAt(x, y - 1), left = fuseAt(x - 1, y), right = fuseAt(x + 1, y);
    if (!(up || down || left || right)) return;
    GameObject* made = Instantiate(*fused, transform().position(), Quaternion::identity());
    made->SetActive(true);
    if (Bomb* b = made->GetComponent<Bomb>()) b->SpawnAttached(x, y, up, down, left, right);
    own->ForcedUnRender();
}

void Bomb::SpawnAttached(int x, int y, bool up, bool down, bool left, bool right) {
    const std::pair<Handle<GameObject>*, bool> stubs[] = {{&fuseUp, up}, {&fuseDown, down}, {&fuseLeft, left}, {&fuseRight, right}};
    for (const auto& [stub, shown] : stubs)
        if (GameObject* o = stub->get()) o->SetActive(shown);
    // The new object's Start may not have run yet, in which case po is still empty and the
    // component is fetched directly.
    PlayObject* own = po.get() ? po.get() : gameObject().GetComponent<PlayObject>();
    if (own) {
        own->xPos = x;
        own->yPos = y;
    }
    if (Game* g = hazards::Hub()) g->AddToObjects(&gameObject());
}

void Bomb::Arm(int radius, float fuseSeconds) {
    eRadius = radius;
    fuse = fuseSeconds;
    lit = true;
    // LateUpdate animates only radius 1 by itself; this flag makes an armed bomb of another radius
    // flash too.
    forceAnim = true;
}

IFireFlags* Bomb::Fire() { return hazards::FireFlagsOf(*this); }

bool Bomb::HeldByMagnet() const {
    const PlayObject* own = po.get();
    return own && own->heldByMagnet;
}

void Bomb::LateUpdate() {
    if (GameVar::paused || suspended || !started_) return;
    IFireFlags* fire = Fire();
    if (fire && fire->FuseLit()) {
        Detonate();
        // Detonate refuses while the magnet holds the bomb, so execution carries on unless the
        // bomb has really left play.
        if (gameObject().destroyed() || (po.get() && po->despawned)) return;
    }
    const PowerInput* input = pi.get();
    // Lighting latches: losing power or flame later does not stop the fuse.
    if ((input && input->powered) || (fire && fire->Flaming())) lit = true;
    if (!lit) return;
    if (GameObject* l = light.get()) l->SetActive(true);
    if (eRadius == 1 || forceAnim)
        if (SpriteAnimation* anim = sa.get()) anim->Animate("1234", kFrameSeconds, -1);
    if (HeldByMagnet()) {
        // Refilled every frame while held, so on release the bomb has a full 2 seconds left
        // whatever the fuse was before.
        fuse = kMagnetFuse;
        return;
    }
    fuse -= Time::deltaTime();
    if (fuse <= 0) Detonate();
}

void Bomb::Detonate() {
    if (HeldByMagnet()) {
        fuse = kMagnetFuse;
        return;
    }
    PlayObject* own = po.get();
    // Keeps a second call, such as from a neighbouring blast, from repeating the sounds and
    // breaking cells again.
    if (own && own->despawned) return;  // gone off already this frame
    Game* g = hazards::Hub();
    PlayMode* pm = hazards::Session();
    if (g) {
        g->Sound(kBoomSound);
        g->Sound(kBoomSound2);
    }
    if (eRadius <= 0) {
        DetonateSmol();
        return;
    }
    // Only bombs of radius 2 or more shake the screen, as radius 0 has already returned.
    if (g && eRadius != 1) g->ScreenShake(kShake);
    if (pm) {
        const Vector3 p = transform().position();
        const Vector3 c = pm->GetGridedPos(p);
        const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
        // The square is 2 * eRadius + 1 cells wide: radius 1 covers 9 cells, radius 2 covers 25.
        // Each cell gets its own explosion effect, even one that Break leaves alone.
        for (int dx = -eRadius; dx <= eRadius; ++dx)
            for (int dy = -eRadius; dy <= eRadius; ++dy) {
                if (g) g->Effect(kExplosionEffect, pm->GetWorldPos(Vector2(static_cast<float>(cx + dx), static_cast<float>(cy + dy))));
                Break(cx + dx, cy + dy);
            }
    }
    LeavePlay();
}

void Bomb::DetonateSmol() {
    Game* g = hazards::Hub();
    PlayMode* pm = hazards::Session();
    if (pm) {
        const Vector3 p = transform().position();
        // Points 0.6 out from a bomb at the middle of a one-unit cell land in the four neighbours.
        // From an off-centre bomb, a point may fall in the bomb's own cell instead. The single
        // explosion effect marks only that own cell.
        const Vector3 cells[5] = {p, p + Vector3(0, kSmallReach, 0), p - Vector3(0, kSmallReach, 0), p - Vector3(kSmallReach, 0, 0),
                                  p + Vector3(kSmallReach, 0, 0)};
        const Vector3 own = pm->GetGridedPos(p);
        if (g) g->Effect(kExplosionEffect, pm->GetWorldPos(Vector2(own.x, own.y)), {kEffectScale, kEffectScale, 1});
        for (const Vector3& at : cells) {
            const Vector3 c = pm->GetGridedPos(at);
            Break(static_cast<int>(c.x), static_cast<int>(c.y));
        }
    }
    LeavePlay();
}

void Bomb::LeavePlay() {
    if (Game* g = hazards::Hub()) g->SetTileUpdate();
    // A bomb without a PlayObject has nothing to take it out of play, so its object is destroyed
    // directly.
    if (PlayObject* own = po.get()) own->ForcedUnRender();
    else Destroy(&gameObject());
}

void Bomb::Break(int xPos, int yPos) {
    PlayMode* pm = hazards::Session();
    // A blast near the edge of the area reaches past it: those cells are not the level's.
    if (!pm || !pm->levelData || !PlayMode::InGridBounds(xPos, yPos)) return;
    ChunkMap* front = pm->frontMap.get();
    ChunkMap* ice = pm->iceMap.get();
    // Both maps are read before either is changed, so breaking the front tile cannot alter whether
    // an ice tile was found.
    const bool frontCounts = front && pm->GetTile(*front, xPos, yPos);
    const bool iceCounts = ice && pm->GetTile(*ice, xPos, yPos);
    const int block = pm->levelData->Block(xPos, yPos, 0);
    if (block < 0) return;
    // Looked up before ClearBlock runs, so the effect belongs to the block that stood here.
    const Item* item = GameVar::GetItem(block);
    Game* g = hazards::Hub();
    auto effect = [&] {
        if (!g || !item || item->bombEffect.empty()) return;
        if (GameObject* fx = g->NamedEffect(item->bombEffect, pm->GetWorldPos(Vector2(static_cast<float>(xPos), static_cast<float>(yPos)))))
            fx->transform().SetLocalScale({kEffectScale, kEffectScale, 1});
    };
    if (pm->BreakableBlock(xPos, yPos) && frontCounts) {
        front->SetTile(xPos, yPos, nullptr);
        pm->ClearBlock(xPos, yPos);
        effect();
    }
    // Asked again because the front branch may have cleared the block in the meantime; the ice
    // tile goes only if the cell still counts as breakable.
    if (pm->BreakableBlock(xPos, yPos) && iceCounts) {
        ice->SetTile(xPos, yPos, nullptr);
        pm->ClearBlock(xPos, yPos);
        effect();
    }
}
