/*
 * Shared fetching for the world orders: StartFetch resets the cards and the count, then the menu
 * runs the sorter's coroutine. That coroutine awaits FetchCover per card, which hands its reply to
 * TakeCover.
 */
#include "_Scripts/_LevelSort/WorldSort.h"

#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldPanel.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

void WorldSort::StartFetch(kvx::Routine fetch) {
    wp->ClearWorldCards();
    om->StartLoading();
    wp->foundWorlds = 0;
    om->RunFetch(std::move(fetch));
}

void WorldSort::TakeCover(bool succeeded, const std::string& text, const std::string& error, int index,
                          int expected) {
    if (!succeeded) {
        kvx::Log::Warning("online worlds: cover request failed: " + error);
        return;
    }
    wp->StoreCover(text, index);
    if (++wp->foundWorlds == expected) {
        om->StopLoading();
        wp->EnableButtons();
    }
}

// The address is taken by value so that the coroutine owns its copy, whatever happens to the
// caller's string.
kvx::Routine WorldSort::FetchCover(std::string address, int index, int expected) {
    kvx::HttpRequestHandle request(ServerProtocol::Get(address));
    co_await kvx::WaitDone(request.shared());
    const kvx::HttpRequest& r = *request.shared();
    TakeCover(r.Succeeded(), r.Text(), r.Error(), index, expected);
}
