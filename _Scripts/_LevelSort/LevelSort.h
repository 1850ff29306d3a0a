#pragma once
// The base of the online level orders: a sorter fetches the cover lines of the current
// page's four cards and decides which paging buttons the panel shows.
#include <string>

#include "engine/core/Routine.h"

class OnlineMenu;
class LevelPanel;

// The entries of the sort drop-down; Uploaded has no sorter.
enum class LevelSortType { Random = 0, Newest = 1, Popular = 2, Liked = 3, Uploaded = 4 };

class LevelSort {
public:
    virtual ~LevelSort() = default;
    OnlineMenu* om = nullptr;
    LevelPanel* lp = nullptr;

    // Fetch and show the cards of the current page.
    virtual void UpdateLevels() {}
    // Show the paging buttons of this order.
    virtual void EnableButtons() {}

protected:
    // Clears the cards, shows the loading indicator, zeroes the count and runs `fetch`
    // in place of any fetch still running.
    void StartFetch(kvx::Routine fetch);
    // A cover reply for card `index`: stored and counted; false (logged) after a failed
    // request. When `expected` covers have arrived, loading ends and buttons show.
    bool TakeCover(bool succeeded, const std::string& text, const std::string& error, int index, int expected);
    // One more cover counted; ends the fetch at `expected`.
    void Count(int expected);
};
