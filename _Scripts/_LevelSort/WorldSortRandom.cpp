/*
 * Fills the world cards with random covers, one awaited request at a time with a frame between
 * them. No offset is involved, so there is no position to keep.
 */
#include "_Scripts/_LevelSort/WorldSortRandom.h"

#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldPanel.h"

void WorldSortRandom::UpdateWorlds() { StartFetch(GetWorlds(WorldPanel::kCards)); }

void WorldSortRandom::EnableButtons() { wp->ShowButtons(false, false, true); }

kvx::Routine WorldSortRandom::GetWorlds(int required) {
    for (int i = 0; i < required; ++i) {
        co_await FetchCover(ServerProtocol::WorldCoverRandom(), i, required);
        co_await kvx::NextFrame{};
    }
}
