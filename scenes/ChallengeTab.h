#pragma once
// The challenge tab of the online screen as scene data: the classic challenge button,
// the cards of the server's challenges, and the challenge information with its start.
class ChallengePanel;
class OnlineMenu;
namespace kvx {
class Transform;
}

namespace scenes::title {
// Built into the tab's panel `tab` (shown and hidden with the tab); `menu` is the online
// screen, over which the information opens.
ChallengePanel* BuildChallengeTab(kvx::Transform* tab, kvx::Transform* menu, OnlineMenu& om);
}  // namespace scenes::title
