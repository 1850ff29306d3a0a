#include "_Scripts/_LevelSort/WorldSortLiked.h"

#include <algorithm>

#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldPanel.h"

void WorldSortLiked::UpdateWorlds() {
    const int n = static_cast<int>(om->profile.LikedWorlds().size());
    const int found = wp->offset;
    if (wp->offset >= n) {
        wp->page -= 1;
        wp->offset -= 4;
    }
    if (wp->offset < 0 || wp->page < 0) wp->offset = wp->page = 0;
    wp->SetPageText(wp->page + 1);
    if (found < n) {
        if (n - wp->offset > 0) StartFetch(GetWorlds(std::min(WorldPanel::kCards, n - wp->offset)));
    } else {
        // Past the end (or no likes): the cards stay and the buttons come back at once.
        EnableButtons();
    }
}

void WorldSortLiked::EnableButtons() { wp->ShowButtons(true, true, false); }

kvx::Routine WorldSortLiked::GetWorlds(int required) {
    for (int i = 0; i < required; ++i) {
        // Most recent like first; the list is re-read in case it changed meanwhile.
        const std::vector<int>& liked = om->profile.LikedWorlds();
        const int at = static_cast<int>(liked.size()) - wp->offset - i - 1;
        if (at < 0) co_return;
        co_await FetchCover(ServerProtocol::WorldCoverNumber(liked[static_cast<std::size_t>(at)]), i, required);
    }
}
