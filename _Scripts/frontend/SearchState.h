#pragma once
// What both online searches (the online screen's and the level picker's) keep between
// frames, with the steps they share: the term being typed on the keyboard, the terms set
// and last sent, the cool-down between searches, and the paging through the reply, four
// lines a screen and kScreensPerPage screens to a server page.
#include <string>
#include <vector>

class Keyboard;

struct SearchState {
    static constexpr float kCoolDown = 2.0f;
    static constexpr int kScreensPerPage = 12;
    static constexpr int kLastPage = 49;

    std::string typeMode = "none";  // the term on the keyboard: "level", "user" or "none"
    bool sendLevel = false, sendUser = false;
    float coolDown = 0;
    std::string lastLevel, lastUser;
    int pageOffset = 0;     // the server page shown
    int currentOffset = 0;  // the screen of that page
    bool fromPrevious = false;
    std::vector<std::string> searchResults;

    // What the keyboard's last key did to the term being typed.
    struct Typed {
        enum Kind { Typing, Prompt, Text } kind = Typing;  // Prompt: cancelled or left empty
        bool level = false;                                // the title term, else the creator's
        std::string text;                                  // the kept term, for Text
    };
    // Reads the keyboard for the term being typed; once it is done with, typing stops and a
    // kept term is marked to be sent. The caller closes the keyboard unless still Typing.
    Typed ReadKeyboard(const Keyboard& k);

    void CountDown(float seconds);

    // Whether the terms go out as a new search: not while typing or cooling down, with
    // neither term set, or for the terms just sent. When they do, they become the last
    // terms, paging starts again from the first screen and the cool-down begins.
    bool TakeTerms(bool typing, const std::string& levelTerm, const std::string& userTerm);

    // A step of `amount` screens through the results: within the page (Screen, to show),
    // onto the next or previous server page (Fetch, to search again), or nowhere past the
    // first page or the end of the results (Stay).
    enum class Step { Stay, Screen, Fetch };
    Step Turn(int amount);
};
