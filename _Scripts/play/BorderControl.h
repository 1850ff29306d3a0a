#pragma once
// The frame of the view while a camera-lock zone holds it: black bars slide in from the
// sides or from the top and bottom until exactly a 19 by 11 window of the field shows,
// whatever the shape of the screen; red borders mark a deadly zone; a two-digit counter
// shows the enemies left in a counting zone; during a boss fight the boss bar with the
// boss's name takes the counter's place. It also gives the camera distance at which 19
// cells fill the window. Sizes are canvas units (the play canvas is 1600 wide).
//
// Once the level has ended nothing changes the display but the boss bar's fill, so the
// end screen is left alone.
#include <vector>

#include "_Scripts/play/PlayServices.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace kvx

class KVXText;
class PlayMode;

class BorderControl final : public kvx::Component, public IBorderControl {
    KVX_COMPONENT(BorderControl)
public:
    static constexpr float kCanvasWidth = 1600;
    static constexpr float kLockRatio = 1.7272727f;  // 19 / 11
    static constexpr float kSlideSpeed = 300;        // units per second
    static constexpr float kLockHalfWidth = 9.5f;    // cells each side of the centre

    // ---- scene data ----
    std::vector<kvx::Handle<kvx::RectTransform>> blackLeft, blackRight;  // entries 0 and 1 are sized
    kvx::Handle<kvx::RectTransform> blackTop, blackBottom;
    std::vector<kvx::Handle<kvx::GameObject>> redBorders;  // the first four are used; any may be empty
    kvx::Handle<kvx::GameObject> enemyCount;
    std::vector<kvx::Handle<kvx::Text>> enemyText;  // the count and its shadow
    kvx::Handle<kvx::GameObject> bossBar;
    kvx::Handle<kvx::Transform> barRect;  // the bar's fill, scaled on x
    kvx::Handle<kvx::Image> barImage;     // takes the boss's colour
    kvx::Handle<KVXText> bossText;
    kvx::Handle<PlayMode> playMode;

    // ---- state ----
    kvx::Vector2 sideSize, topSize, sideTarget, topTarget;
    kvx::Vector2 sideClosed{0, 3200}, sideOpen, topClosed{1800, 0}, topOpen;
    bool enemyCountBool = false;
    int bossMaxHealth = 0;

    void Start() override;
    void Update() override;

    // The open sizes for the screen's shape (GameVar::aspectRatio and aspectRatioR).
    void Resize() override;
    // Closed at once, red borders hidden.
    void ResetBorders() override;
    // The camera's z for a lock: 9.5 cells each side across the 19:11 window.
    float CalculateZoom(const kvx::Camera& camera) override;
    void SetBorders(bool black, bool red, bool enemyCounter) override;
    void SetBlackBorders(bool set);
    void SetRedBorders(bool set);
    void SetEnemyCount(bool set);
    void SetBossBar(bool set) override;
    void UpdateEnemyCount(int count) override;
    // The fill is health over the health when the bar appeared; empty when that was 0 or
    // less, never negative, and over full when the boss has gained health.
    void UpdateBossBar(int health) override;
    void SetBossColor(kvx::Color color) override;

private:
    bool Ended() const;
    void ApplySizes();
};
