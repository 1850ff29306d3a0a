/*
 * Opens the chat and channel links directly from their configured addresses, while the video link
 * is first requested from the server by a routine that waits for the reply. The loading flag joins
 * button and routine, holding back further presses until the request ends.
 */
#include "_Scripts/frontend/SocialMenu.h"

#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"

#ifndef KVX_CHAT_URL
#define KVX_CHAT_URL ""
#endif
#ifndef KVX_CHANNEL_URL
#define KVX_CHANNEL_URL ""
#endif

std::string SocialMenu::chatAddress = KVX_CHAT_URL;
std::string SocialMenu::channelAddress = KVX_CHANNEL_URL;

// Clearing the flag keeps a fetch that never reached its end from blocking the video button for
// good.
void SocialMenu::OpenMenu() {
    loading = false;
    gameObject().SetActive(true);
}

void SocialMenu::CloseMenu() { gameObject().SetActive(false); }

// Every address goes through the platform's opener, which takes absolute http(s) only.
void SocialMenu::DiscordButton() {
    if (!chatAddress.empty()) kvx::Platform::Main().OpenUrl(chatAddress);
}

void SocialMenu::ChannelButton() {
    if (!channelAddress.empty()) kvx::Platform::Main().OpenUrl(channelAddress);
}

void SocialMenu::VideoButton() {
    if (loading) return;
    loading = true;
    StartRoutine(FetchVideo());
}

kvx::Routine SocialMenu::FetchVideo() {
    kvx::HttpRequestHandle request(ServerProtocol::Get(ServerProtocol::LatestVideo()));
    co_await kvx::WaitDone(request.shared());
    const kvx::HttpRequest& r = *request.shared();
    // Cleared before the result is checked, so the player can try again after a failure too.
    loading = false;
    if (!r.Succeeded()) {
        kvx::Log::Error("video link request failed: " + r.Error());
        co_return;
    }
    if (const auto link = ServerProtocol::ReadVideoLink(r.Text())) kvx::Platform::Main().OpenUrl(*link);
    else kvx::Log::Warning("video link not usable");
}

void SocialMenu::Update() {
    if (kvx::Input::GetKeyDown(kvx::KeyCode::Escape)) CloseMenu();
}
