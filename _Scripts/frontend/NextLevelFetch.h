#pragma once
// The end-of-level screen's way to another random online level. The screen asks through
// its fetchAnotherLevel seam; the scene installs this adapter there, and the random-level
// request of the play hub connects to it (Connect) with a function that starts the fetch
// for the asking screen's object: on arrival that request calls the screen's
// NextLevelFinish, on failure it takes the player back to the title.
//
// Until a request is connected, asking for another level is a failed fetch: the player
// goes back to the title instead of waiting on a button that does nothing.
#include <functional>

class WinMenu;
namespace kvx {
class GameObject;
}

class NextLevelFetch {
public:
    // Starts one fetch of a random online level with `caller` (the screen's object) as
    // the object that receives it.
    using Request = std::function<void(kvx::GameObject& caller)>;

    static void Connect(Request request);
    static bool Connected();
    // Puts the adapter into the screen's seam.
    static void Install(WinMenu& menu);
};
