/*
 * Requests covers by rank, one at a time from the page's offset. UpdateLevels first pulls a page
 * beyond the end back to the last one, because GetLevels reads the offset from the panel.
 */
#include "_Scripts/_LevelSort/LevelSortPopular.h"

#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/net/HttpClient.h"

void LevelSortPopular::UpdateLevels() {
    // The server ranks 200 levels: the last page is 50, and next there fetches it again.
    if (lp->offset > LevelPanel::kPopularLastOffset || lp->page >= LevelPanel::kPopularPages) {
        // Pages count from 0 while the text counts from 1, so index 49 shows as 50.
        lp->page = LevelPanel::kPopularPages - 1;
        lp->offset = LevelPanel::kPopularLastOffset;
        lp->SetPageText(lp->page + 1);
    }
    StartFetch(GetLevels(OnlineMenu::kCards));
}

void LevelSortPopular::EnableButtons() { lp->ShowButtons(true, true, false); }

kvx::Routine LevelSortPopular::GetLevels(int required) {
    for (int i = 0; i < required; ++i) {
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LevelCoverPopular(lp->offset + i)));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        TakeCover(r.Succeeded(), r.Text(), r.Error(), i, required);
    }
}
