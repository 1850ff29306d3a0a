/*
 * Frames the play field with sliding black bars, red borders, an enemy counter and a boss bar, and
 * works out the matching camera distance. Resize computes how large the bars are when open,
 * SetBlackBorders picks open or closed as the target, and Update slides the current sizes there
 * and applies them. Resize leaves the targets alone, so a new screen shape shows after the next
 * SetBlackBorders. Once the play mode has ended, the slide and the setters that test Ended do
 * nothing.
 */
#include "_Scripts/play/BorderControl.h"

#include <cmath>
#include <cstdio>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kvx;

namespace {
void SetShown(const Handle<GameObject>& h, bool shown) {
    if (GameObject* o = h.get()) o->SetActive(shown);
}
bool Shown(const Handle<GameObject>& h) {
    const GameObject* o = h.get();
    return o && o->activeSelf();
}
} // namespace

// A missing play mode counts as not ended, so the borders still work without one.
bool BorderControl::Ended() const {
    const PlayMode* pm = playMode.get();
    return pm && pm->ended;
}

void BorderControl::Start() {
    // The closed sizes must be set before Resize, which copies them as its starting point. Closed
    // means zero width at the sides and zero height at top and bottom.
    sideClosed = {0, 3200};
    topClosed = {1800, 0};
    Resize();
    ResetBorders();
}

// At most one pair opens. On a screen twice as wide as kLockRatio, the locked picture takes half
// the canvas width and each side bar a quarter. At exactly the lock ratio both pairs stay closed.
void BorderControl::Resize() {
    const float r = GameVar::aspectRatio, rR = GameVar::aspectRatioR;
    sideOpen = sideClosed;
    topOpen = topClosed;
    if (r > kLockRatio) sideOpen = {(kCanvasWidth - kCanvasWidth * kLockRatio * rR) * 0.5f, sideClosed.y};
    else if (r < kLockRatio) topOpen = {topClosed.x, (kCanvasWidth * rR - kCanvasWidth / kLockRatio) * 0.5f};
}

// Sets size and target together, so the bars jump to closed without sliding.
void BorderControl::ResetBorders() {
    sideSize = sideTarget = sideClosed;
    topSize = topTarget = topClosed;
    ApplySizes();
    SetRedBorders(false);
}

void BorderControl::ApplySizes() {
    for (auto* side : {&blackLeft, &blackRight})
        for (std::size_t i = 0; i < side->size() && i < 2; ++i)
            if (RectTransform* rt = (*side)[i].get()) rt->SetSizeDelta(sideSize);
    for (const auto* bar : {&blackTop, &blackBottom})
        if (RectTransform* rt = bar->get()) rt->SetSizeDelta(topSize);
}

void BorderControl::Update() {
    if (Ended()) return;
    const float step = kSlideSpeed * Time::deltaTime();
    bool moved = false;
    // The limit is a squared distance, so a bar within 0.00001 of its target counts as arrived and
    // the rectangles are not written again.
    for (auto [size, target] : {std::pair{&sideSize, sideTarget}, std::pair{&topSize, topTarget}})
        if ((*size - target).sqrMagnitude() >= 1e-10f) {
            *size = Vector2::MoveTowards(*size, target, step);
            moved = true;
        }
    if (moved) ApplySizes();
}

// Half the visible width at distance d is d * tan(h / 2), and on a wide screen only the share c /
// kCanvasWidth lies between the bars. With h at 90 degrees, a full share gives -kLockHalfWidth and
// a half share gives twice that.
float BorderControl::CalculateZoom(const Camera& camera) {
    const float r = GameVar::aspectRatio;
    const float h = Camera::VerticalToHorizontalFieldOfView(camera.fieldOfView(), r) * Mathf::Deg2Rad;
    const float c = r > kLockRatio ? kCanvasWidth * kLockRatio * GameVar::aspectRatioR : kCanvasWidth;
    return -kLockHalfWidth / ((c / kCanvasWidth) * std::tan(h / 2));
}

void BorderControl::SetBorders(bool black, bool red, bool enemyCounter) {
    SetBlackBorders(black);
    SetRedBorders(red);
    SetEnemyCount(enemyCounter);
}

void BorderControl::SetBlackBorders(bool set) {
    if (Ended()) return;
    sideTarget = set ? sideOpen : sideClosed;
    topTarget = set ? topOpen : topClosed;
}

void BorderControl::SetRedBorders(bool set) {
    if (Ended()) return;
    for (std::size_t i = 0; i < redBorders.size() && i < 4; ++i) SetShown(redBorders[i], set);
}

void BorderControl::SetEnemyCount(bool set) {
    if (Ended()) return;
    // The wish is stored even while the boss bar hides the counter, so that SetBossBar(false) can
    // bring it back.
    enemyCountBool = set;
    SetShown(enemyCount, set && !Shown(bossBar));
}

void BorderControl::SetBossBar(bool set) {
    if (Ended()) return;
    if (set) {
        SetShown(enemyCount, false);
        // Name and full health are read only as the bar opens. If a boss opened at 200 and fell to
        // 150, reading again would make 150 the new full bar.
        if (!Shown(bossBar)) {
            const PlayMode* pm = playMode.get();
            const auto* boss = pm ? dynamic_cast<const Enemy*>(pm->boss.get()) : nullptr;
            if (KVXText* t = bossText.get()) t->SetText(boss ? boss->GetBossName() : std::string());
            bossMaxHealth = boss ? boss->health : 0;
        }
    } else if (enemyCountBool) {
        SetShown(enemyCount, true);
    }
    SetShown(bossBar, set);
}

void BorderControl::UpdateEnemyCount(int count) {
    if (Ended() || enemyText.size() < 2) return;
    char buf[16];
    // Pads to two digits: 7 becomes 07, while 120 stays 120.
    std::snprintf(buf, sizeof buf, "%02d", count);
    for (const auto& h : enemyText)
        if (Text* t = h.get()) t->SetText(buf);
}

void BorderControl::UpdateBossBar(int health) {
    Transform* fill = barRect.get();
    if (!fill) return;
    // 150 of 200 gives a scale of 0.75. Without a boss the maximum is 0, and the test avoids
    // dividing by it and empties the bar.
    const float share = bossMaxHealth > 0 && health > 0 ? static_cast<float>(health) / static_cast<float>(bossMaxHealth) : 0.0f;
    fill->SetLocalScale({share, 1, 1});
}

void BorderControl::SetBossColor(Color color) {
    if (Image* image = barImage.get()) image->SetColor(color);
}
