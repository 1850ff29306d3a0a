/*
 * Requests world covers by rank, awaiting each before the next starts. A position beyond the end
 * is moved to the last page first, since GetWorlds reads the offset from the panel.
 */
#include "_Scripts/_LevelSort/WorldSortPopular.h"

#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldPanel.h"

void WorldSortPopular::UpdateWorlds() {
    // The server ranks 200 worlds: the last page is 50, and next there fetches it again.
    if (wp->offset > WorldPanel::kPopularLastOffset || wp->page >= WorldPanel::kPopularPages) {
        wp->page = WorldPanel::kPopularPages - 1;
        wp->offset = WorldPanel::kPopularLastOffset;
        wp->SetPageText(wp->page + 1);
    }
    StartFetch(GetWorlds(WorldPanel::kCards));
}

void WorldSortPopular::EnableButtons() { wp->ShowButtons(true, true, false); }

kvx::Routine WorldSortPopular::GetWorlds(int required) {
    // Offset 8 asks for ranks 8 to 11.
    for (int i = 0; i < required; ++i) co_await FetchCover(ServerProtocol::WorldCoverPopular(wp->offset + i), i, required);
}
