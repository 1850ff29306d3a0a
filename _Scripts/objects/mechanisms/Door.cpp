#include "_Scripts/objects/mechanisms/Door.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"

using namespace kvx;

namespace {
PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}
} // namespace

void Door::Start() {
    PlayMode* pm = Session();
    if (!pm) return;
    if (position.x < 0) {
        // A placed door stands a cell above its own cell (it is two cells high): the
        // runtime knows the cell it was placed on.
        if (const auto* placed = gameObject().GetComponent<PlayObject>()) {
            position = placed->StreamCell();
        } else {
            const Vector3 p = transform().position();
            const Vector2 c = pm->GetGridedPos(Vector2(p.x, p.y));
            position = {static_cast<int>(c.x), static_cast<int>(c.y)};
        }
    }
    if (pm->levelData)
        if (const Placement* placed = pm->levelData->Placement(position.x, position.y); placed && placed->linked)
            exitPos = placed->OtherPos();
}

void Door::Update() {
    if (GameVar::paused || done_ || type != "Exit") return;
    PlayMode* pm = Session();
    if (!pm || !PlayerAt(pm->GetPlayerGrid())) return;
    done_ = true;
    pm->EndLevel();
    GameVar::clearSecret = secret;
}
