#include "_Scripts/_LevelSort/WorldSortNewest.h"

#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldPanel.h"

// The newest worlds have one endpoint, no count and no cache.
void WorldSortNewest::UpdateWorlds() { StartFetch(GetWorlds(WorldPanel::kCards)); }

void WorldSortNewest::EnableButtons() { wp->ShowButtons(true, true, false); }

kvx::Routine WorldSortNewest::GetWorlds(int required) {
    for (int i = 0; i < required; ++i) co_await FetchCover(ServerProtocol::WorldCoverNewest(wp->offset + i), i, required);
}
