#pragma once
// The play screen's on-screen controls and the scene's sound player as readable scene
// data: a screen-space canvas 1600 units wide with the hero's left, right and jump touch
// buttons, and the sound player with its pool of shared sources and the template of the
// effects' own sources.
namespace kvx {
class Canvas;
class GameObject;
class Transform;
}
class BorderControl;
class Game;
class PlayMode;
class SoundPlayer;

namespace scenes {

inline constexpr float kPlayCanvasWidth = 1600, kPlayCanvasHeight = 900;
inline constexpr int kSoundPoolSize = 8;

// The touch-button canvas, wired into the play session (touchButtons, leftTouch,
// rightTouch, jumpTouch) and the hub (its button raycaster).
kvx::Canvas* BuildTouchControls(PlayMode& playMode, Game& game);
// The head-up display on the same canvas: health slots, coin and key counters, the
// world-key icon and the timer, wired into the play session.
void BuildHud(PlayMode& playMode, kvx::Canvas& canvas);
// The lock frame under the rest of the head-up display: black bars, red borders, the
// enemy counter and the boss bar, wired into the play session (its `bc`). BuildHud
// builds it first.
BorderControl* BuildBorders(PlayMode& playMode, kvx::Transform* parent);
// The pause button and the pause menu (resume, restart, skip, save, world map) in the
// three languages, on the same canvas.
void BuildPauseMenu(PlayMode& playMode, kvx::Canvas& canvas);
SoundPlayer* BuildSoundPlayer();

// The skies of the three weathers (rain, snow, meteors), inactive until an area's weather
// switches one on.
struct Skies {
    kvx::GameObject* rain = nullptr;
    kvx::GameObject* snow = nullptr;
    kvx::GameObject* meteor = nullptr;
};
Skies BuildSkies();

// The visual-effect templates, by effect number (0 to 24): short puffs and sparkles.
void FillEffectTemplates(Game& game);

} // namespace scenes
