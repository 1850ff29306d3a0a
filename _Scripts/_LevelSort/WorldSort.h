#pragma once
// The base of the online world orders: a sorter fetches the cover lines of the current
// page's four world cards and decides which paging buttons the world panel shows.
#include <string>

#include "engine/core/Routine.h"

class OnlineMenu;
class WorldPanel;

class WorldSort {
public:
    virtual ~WorldSort() = default;
    OnlineMenu* om = nullptr;
    WorldPanel* wp = nullptr;

    // Fetch and show the cards of the current page.
    virtual void UpdateWorlds() {}
    // Show the paging buttons of this order.
    virtual void EnableButtons() {}

protected:
    // Clears the cards, shows the loading indicator, zeroes the count and runs `fetch`
    // in place of any list fetch still running.
    void StartFetch(kvx::Routine fetch);
    // A cover reply for card `index`: a failed request is logged and not counted;
    // otherwise the line is stored and counted, and at `expected` covers loading ends
    // and the buttons show.
    void TakeCover(bool succeeded, const std::string& text, const std::string& error, int index, int expected);
    // Requests the cover at `address` for card `index` (one request, awaited).
    kvx::Routine FetchCover(std::string address, int index, int expected);
};
