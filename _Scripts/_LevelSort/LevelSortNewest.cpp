/*
 * Fetches the level count first, then fills the cards in turn from the cache or the server. The
 * count turns list positions into ids; without it the covers are still requested by position, but
 * the cache is neither read nor written.
 */
#include "_Scripts/_LevelSort/LevelSortNewest.h"

#include <random>

#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

std::map<int, std::string> LevelSortNewest::storedCovers;

void LevelSortNewest::UpdateLevels() { StartFetch(GetLevels()); }

void LevelSortNewest::EnableButtons() { lp->ShowButtons(true, true, false); }

kvx::Routine LevelSortNewest::GetLevels() {
    bool caching = false;
    int levelCount = 0;
    {
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LevelCount()));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        if (r.Succeeded() && ServerProtocol::Fields(r.Text()).size() > 2) {
            const std::optional<int> count = ServerProtocol::ReadLevelCount(r.Text());
            if (!count) {
                kvx::Log::Error("online list: the level count is not a number");
                co_return;
            }
            levelCount = *count;
            caching = true;
        }
    }
    // Three equal copies of the list share the load.
    static std::minstd_rand pick{std::random_device{}()};
    // Drawn once per fetch, giving 1 to 3, so all requests of a page go to the same copy.
    const int endpoint = 1 + static_cast<int>(pick() % 3);
    for (int i = 0; i < OnlineMenu::kCards; ++i) {
        const int n = lp->offset + i;
        // With 500 levels, position 5 is id 495. After another upload the same level is at
        // position 6 but keeps its key.
        const int id = levelCount - n;
        if (caching) {
            if (const auto it = storedCovers.find(id); it != storedCovers.end()) {
                om->StoreCover(it->second, i);
                // A cached card sends no request, yet must be counted or the page would never
                // reach its total.
                Count(OnlineMenu::kCards);
                continue;
            }
        }
        kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LevelCoverNewest(endpoint, n)));
        co_await kvx::WaitDone(request.shared());
        const kvx::HttpRequest& r = *request.shared();
        if (TakeCover(r.Succeeded(), r.Text(), r.Error(), i, OnlineMenu::kCards)) {
            // Without a count, id would be just the negated position, which is no usable key.
            if (caching) storedCovers.try_emplace(id, r.Text());
        } else {
            Count(OnlineMenu::kCards);  // this order counts a failed card too
        }
        co_await kvx::WaitSeconds(0.1f);
    }
}
