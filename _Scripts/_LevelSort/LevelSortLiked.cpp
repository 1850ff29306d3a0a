/*
 * Pages through the profile's own list of liked ids, newest first, and requests one cover after
 * another. UpdateLevels corrects page and offset before GetLevels reads the offset.
 */
#include "_Scripts/_LevelSort/LevelSortLiked.h"

#include <algorithm>

#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/net/HttpClient.h"

void LevelSortLiked::UpdateLevels() {
    const int n = static_cast<int>(om->profile.LikedLevels().size());
    // Kept from before the step back, to recognise a turn past the end: with 8 likes, offset 8
    // returns to 4, but found stays 8 and nothing is fetched.
    const int found = lp->offset;
    if (lp->offset >= n) {
        lp->page -= 1;
        lp->offset -= 4;
    }
    if (lp->offset < 0 || lp->page < 0) lp->offset = lp->page = 0;
    lp->SetPageText(lp->page + 1);
    if (found < n) {
        om->ClearLevelCards();
        om->StartLoading();
        om->foundLevels = 0;
        // A short last page expects fewer covers: 6 likes at offset 4 ask for 2, and loading ends
        // at the second.
        if (n - lp->offset > 0) lp->RunFetch(GetLevels(std::min(OnlineMenu::kCards, n - lp->offset)));
    } else {
        // Past the end (or no likes): the cards stay and the buttons come back at once.
        EnableButtons();
    }
}

void LevelSortLiked::EnableButtons() { lp->ShowButtons(true, true, false); }

kvx::Routine LevelSortLiked::GetLevels(int required) {
    for (int i = 0; i < required; ++i) {
        // Most recent like first; the list is re-read in case it changed meanwhile.
        const std::vector<int>& liked = om->profile.LikedLevels();
        // With 10 likes and offset 4, the first card takes index 5, the fifth newest like.
        const int at = static_cast<int>(liked.size()) - lp->offset - i - 1;
        if (at < 0) co_return;
        kvx::HttpRequestHandle request(
            ServerProtocol::Get(ServerProtocol::LevelCoverNumber(liked[static_cast<std::size_t>(at)])));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        TakeCover(r.Succeeded(), r.Text(), r.Error(), i, required);
    }
}
