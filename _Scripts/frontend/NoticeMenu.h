#pragma once
// The server's notice on the title screen, in the player's language: once at start-up
// when it is new, and on demand from the notice button (the last notice seen when the
// server has none). The notice file holds three blocks of nine lines (English, Japanese,
// Spanish): title, date, a first paragraph, four optional paragraphs, a link label and
// a link address.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class KVXText;
class TitleScreen;
namespace kvx {
class GameObject;
}

class NoticeMenu final : public kvx::Component {
    KVX_COMPONENT(NoticeMenu)
public:
    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;
    // The screen shown; this component stays active beside it so that a check can run
    // while nothing is shown.
    kvx::Handle<kvx::GameObject> screen;
    kvx::Handle<KVXText> titleText, dateText, noticeText, linkText;
    kvx::Handle<kvx::GameObject> linkButton;

    // ---- state ----
    std::string currentNotice;
    std::string currentLink;

    // mode "startup": shows a new notice only; "button": the new one, else the last seen.
    void GetCurrentNotice(const std::string& mode);
    void OpenMenu(const std::string& notice);
    void LinkButton();
    void CloseMenu();
    bool shown() const;

    static bool ValidNotice(std::string_view notice);
    // Lines split at "\n" only (a carriage return stays part of its line).
    static std::vector<std::string> Lines(std::string_view notice);

    void Update() override;

private:
    kvx::Routine FetchNotice(std::string mode);
    kvx::RoutineHandle fetch_;
};
