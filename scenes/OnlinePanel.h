#pragma once
// The online screen of the title scene: tabs, the level lists with their four cards,
// the level information, the world lists with the world information, the report and
// update boxes, and its loading overlay.
class OnlineMenu;
class TitleScreen;
class WorldPanel;
namespace kvx {
class Transform;
}

namespace scenes::title {
// The online screen under `canvas`; its loading overlay goes under `overlayCanvas`.
OnlineMenu* BuildOnline(kvx::Transform* canvas, kvx::Transform* overlayCanvas, TitleScreen& title);
// The world tab's lists under `panelRoot`; its world information under `menuRoot`.
WorldPanel* BuildWorldPanel(kvx::Transform* panelRoot, kvx::Transform* menuRoot, OnlineMenu& om);
}  // namespace scenes::title
