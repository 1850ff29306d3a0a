/*
 * Fills the page with random covers, one request after another. No request carries an offset, so
 * the order keeps no position and shows a different set of buttons from the paged orders.
 */
#include "_Scripts/_LevelSort/LevelSortRandom.h"

#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/net/HttpClient.h"

void LevelSortRandom::UpdateLevels() { StartFetch(GetLevels(OnlineMenu::kCards)); }

void LevelSortRandom::EnableButtons() { lp->ShowButtons(false, false, true); }

kvx::Routine LevelSortRandom::GetLevels(int required) {
    for (int i = 0; i < required; ++i) {
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LevelCoverRandom()));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        TakeCover(r.Succeeded(), r.Text(), r.Error(), i, required);
        // Spreads the requests over frames, even when replies come quickly.
        co_await kvx::NextFrame{};
    }
}
