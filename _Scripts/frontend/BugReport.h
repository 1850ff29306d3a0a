#pragma once
// The bug report of the local library: the player describes what went wrong with one of
// their levels, and the level goes to the server with that description and the device's
// details. A level is reported once: a report that reached the server refuses the next;
// one that failed keeps its details in the file and can be sent again.
#include <memory>
#include <string>

#include "_Scripts/data/LevelFile.h"
#include "_Scripts/frontend/IOnlineCaller.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Keyboard;
class KVXText;
class TitleScreen;
namespace kvx {
class GameObject;
class Platform;
} // namespace kvx

class BugReport final : public kvx::Component, public IOnlineCaller {
    KVX_COMPONENT(BugReport)
public:
    static constexpr int kMaxDescription = 120;  // characters

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> ts;
    kvx::Handle<KVXText> inputField;  // shows the description; a tap opens the keyboard
    kvx::Handle<kvx::GameObject> successBox;

    // ---- state ----
    int levelNumber = -1;
    std::string description;
    kvx::Handle<Keyboard> keyboard;

    void OpenMenu(int newNumber);
    void CloseMenu(bool success);
    void Send();
    void InputButton();  // the description field was tapped
    void OnlineRequestFinished(const std::string& type, const std::string& result) override;

    // The device details of a report, from the platform (no identifier of the device).
    static BugInfo MakeBugInfo(const std::string& description, const std::string& versionLabel,
                               const kvx::Platform& platform);

    void Update() override;
    void OnDisable() override;

private:
    void CloseKeyboard();
    void ShowDescription();
    std::shared_ptr<LevelFile> sending_;  // lives while its upload runs
};
