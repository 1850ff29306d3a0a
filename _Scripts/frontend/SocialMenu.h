#pragma once
// A small title-screen menu of links: the players' chat server, the video channel and
// the latest video (whose address the server gives). The title screen has two of these,
// one for the chat and one for the videos.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class TitleScreen;

class SocialMenu final : public kvx::Component {
    KVX_COMPONENT(SocialMenu)
public:
    // Settings (build settings by default); an empty address opens nothing.
    static std::string chatAddress;
    static std::string channelAddress;

    // ---- set by the scene ----
    kvx::Handle<TitleScreen> titleScreen;

    // ---- state ----
    bool loading = false;  // a video-link request is running

    void OpenMenu();
    void CloseMenu();
    void DiscordButton();
    void ChannelButton();
    void VideoButton();

    void Update() override;

private:
    kvx::Routine FetchVideo();
};
