// What world play shows and reads while a map is walked: the camera following the figure,
// the arrows and keys, the shake and the fade, the pause, and the panels of the object
// the figure stands on.
#include <algorithm>
#include <cstdio>

#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldObject.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/play/ButtonFunction.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace kvx;

namespace {

// An empty handle is skipped silently, so a panel that was not assigned needs no check at the
// call.
void Show(const Handle<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
// Reads the object's own active flag; an empty handle counts as hidden.
bool Shown(const Handle<GameObject>& o) { return o.get() && o->activeSelf(); }
bool Held(const Handle<ButtonFunction>& b) { return b.get() && b->heldFrames > 0; }
// The placement of a cell and its i-th text ("" when missing).
const WorldPlacement* PlacementOf(const WorldData* d, int x, int y) {
    return d && WorldData::OnGrid(x, y) ? d->placements[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get() : nullptr;
}
std::size_t TextCount(const WorldPlacement& p) { return p.texts ? p.texts->size() : 0; }
std::string TextOf(const WorldPlacement& p, std::size_t i) {
    return i < TextCount(p) && (*p.texts)[i] ? *(*p.texts)[i] : std::string();
}
// A code of zero or below counts as unbound and is not looked up.
bool Pressed(int code) { return code > 0 && Input::GetKeyDown(static_cast<KeyCode>(code)); }

} // namespace

// Work that waits for a timer or a fade is taken off its flag before it is carried out, so if that
// call schedules the same kind of work again, the new request is not wiped afterwards.
void WorldPlay::Update() {
    WorldPlayer* p = player.get();
    const WorldEditor* e = wEditor.get();
    if (Camera* c = cam.get(); c && p && e) {
        Vector3 at = c->transform().position();
        const Vector3 f = p->transform().position();
        // std::clamp needs its low bound not to exceed the high one, so the upper limit is raised
        // to the minimum when a map is smaller than the view. With a minimum of 5 and a maximum of
        // 3, the camera stays at 5.
        at.x = std::clamp(f.x, e->cameraMin.x, std::max(e->cameraMin.x, e->cameraMax.x));
        at.y = std::clamp(f.y, e->cameraMin.y, std::max(e->cameraMin.y, e->cameraMax.y));
        c->transform().SetPosition(at);
    }
    if (p) {
        // Copied afresh each frame, so letting go of an on-screen arrow clears the flag without a
        // release event.
        p->moveUp = Held(upArrow);
        p->moveDown = Held(downArrow);
        p->moveLeft = Held(leftArrow);
        p->moveRight = Held(rightArrow);
    }
    if (clearPending) {
        clearTime -= Time::deltaTime();
        if (clearTime <= 0) {
            clearPending = false;
            ClearLevelAt(clearCell, clearPendingSecret);
        }
    }
    if (introPhase != Intro::None) UpdateIntro();
    // The world is swapped only once the screen is practically black, so the change is not seen.
    // Without a blackout image FadeAlpha gives the target level, and the swap does not wait for a
    // fade.
    if (pendingWorld >= 0 && FadeAlpha() >= 0.99f) {
        const int next = pendingWorld;
        pendingWorld = -1;
        MoveToWorld(next);
    }
    if (shakeValue > 0) UpdateScreenShake();
    if (Image* b = blackout.get()) {
        const float dt = Time::deltaTime();
        // Alpha moves towards blackLevel by 2 per second, about half a second for a full fade.
        // Snapping at 0.99 and 0.01 makes it land exactly on 1 or 0, where both comparisons fail
        // and the fade rests.
        float a = b->color().a;
        if (a < blackLevel) {
            a += 2 * dt;
            if (a >= 0.99f) a = 1;
        } else if (a > blackLevel) {
            a -= 2 * dt;
            if (a <= 0.01f) a = 0;
        }
        if (a != b->color().a) b->SetColor({0, 0, 0, a});
    }
    // The visible play button doubles as the condition: these keys start a level only while the
    // figure stands on a level dot in play-only mode, and not behind the pause menu.
    if (Shown(playLevelButtons) && !PauseOpen() &&
        (Input::GetKeyDown(KeyCode::Return) || Pressed(C_Action_1) || Pressed(C_Action_2) || Pressed(C_Jump_1) ||
         Pressed(C_Jump_2)))
        PlayLevel();
    if (Input::GetKeyDown(KeyCode::Escape)) PauseButton();
}

// Starts the shake afresh instead of adding to a running one. The intensity is both the first
// swing limit and, through its decay, the duration: a value of 3 fades at 3 per second and ends
// after roughly one second.
void WorldPlay::ScreenShake(float intensity) {
    shakeValue = intensity;
    shakeAngle = 0;
    shakeDir = 1;
}

// Swings the camera back and forth between plus and minus shakeValue, turning round at each limit.
// As the limit shrinks every frame, the swings get shorter. The whole rotation is overwritten, so
// no other tilt of the camera survives a shake.
void WorldPlay::UpdateScreenShake() {
    const float dt = Time::deltaTime();
    shakeAngle += 30 * dt * shakeDir;
    if (shakeAngle >= shakeValue) {
        shakeAngle = shakeValue;
        shakeDir = -1;
    } else if (shakeAngle <= -shakeValue) {
        shakeAngle = -shakeValue;
        shakeDir = 1;
    }
    Camera* c = cam.get();
    if (c) c->transform().SetRotation(Quaternion::Euler(shakeAngle, 0, 0));
    shakeValue -= 3 * dt;
    // The last remainder is cut off and the rotation reset, otherwise the camera would stay
    // slightly tilted.
    if (shakeValue <= 0.1f) {
        shakeValue = 0;
        if (c) c->transform().SetRotation(Quaternion::identity());
    }
}

float WorldPlay::FadeAlpha() const { return blackout.get() ? blackout->color().a : blackLevel; }

// Sets the starting point of a fade; Update then moves the alpha from here to blackLevel and turns
// the colour black with its first change.
void WorldPlay::SetFadeColor(Color color) {
    if (Image* b = blackout.get()) b->SetColor(color);
}

void WorldPlay::ShowPlayer(bool shown) {
    if (WorldPlayer* p = player.get()) p->gameObject().SetActive(shown);
}

void WorldPlay::MainMenuButton() {
    GameVar::Sound(17);
    StopMusic();
    // Progress has to be saved before the scene change, while this object still holds it.
    SaveLoad::SaveWorldProgress(progress, GameVar::worldOnline);
    if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
}

void WorldPlay::UpdateUI() {
    char lives[16], keys[16];
    // Pads to two digits, 5 giving "05", while 120 keeps all three; 16 bytes hold any 32-bit
    // number.
    std::snprintf(lives, sizeof lives, "%02d", progress.lives);
    std::snprintf(keys, sizeof keys, "%02d", progress.worldKeys);
    for (const auto& t : lifeText)
        if (KVXText* k = t.get()) k->SetText(lives);
    for (const auto& t : keyText)
        if (KVXText* k = t.get()) k->SetText(keys);
}

bool WorldPlay::IntroShowing() const { return Shown(introMenu); }

// Expects the number as shown to the player, counted from 1; callers add 1 to the world index.
std::string WorldPlay::WorldNumberLine(int mapNumber) {
    return (GameVar::UsedLang() == Language::kSpanish ? "MUNDO " : "WORLD ") + std::to_string(mapNumber);
}

void WorldPlay::ShowWalkingUI(bool shown) {
    ShowPlayer(shown);
    Show(moveButtons, shown);
    Show(editorButtons, shown);
    Show(keyButtons, shown);
}

namespace {

// Slide and fade are speeds per second, the stay is in seconds, the last is the distance off
// screen. 2000 / 3000 and 1 / 1.5 both give about 0.67 seconds, so text and backdrop finish
// together.
constexpr float kIntroSlide = 3000, kIntroFade = 1.5f, kIntroStay = 2.5f, kIntroOff = 2000;

RectTransform* RectOf(const Handle<KVXText>& t) { return t.get() ? t->gameObject().GetComponent<RectTransform>() : nullptr; }
void Slide(const Handle<KVXText>& t, Vector2 target, float step) {
    if (RectTransform* r = RectOf(t)) r->SetAnchoredPosition(Vector2::MoveTowards(r->anchoredPosition(), target, step));
}
// A missing text reads as 0, which counts as arrived when sliding in and as not yet gone when
// sliding out, so the backdrop's alpha then decides alone.
float XOf(const Handle<KVXText>& t) {
    const RectTransform* r = RectOf(t);
    return r ? r->anchoredPosition().x : 0;
}

} // namespace

// Puts both lines off screen to the left and hands over to UpdateIntro. The load-next flag is
// cleared here, so it has to be set after this call to take effect.
void WorldPlay::StartWorldIntro() {
    introLoadNext = false;
    ShowWalkingUI(false);
    if (Image* back = introBack.get()) back->SetColor({0, 0, 0, 0});
    if (RectTransform* r = RectOf(worldTitleText)) r->SetAnchoredPosition({-kIntroOff, -72});
    if (RectTransform* r = RectOf(worldNumberText)) r->SetAnchoredPosition({-kIntroOff, 0});
    const std::string number = WorldNumberLine(worldDataIndex + 1);
    const std::string name = worldData ? worldData->worldName.value_or("") : std::string();
    // A world without a name shows its number in the title line and leaves the number line blank.
    // Index 0 named Ice gives WORLD 1 with the quoted name; unnamed, WORLD 1 becomes the title.
    if (KVXText* t = worldNumberText.get()) t->SetText(name.empty() ? "" : number);
    if (KVXText* t = worldTitleText.get()) t->SetText(name.empty() ? number : "\"" + name + "\"");
    Show(introMenu, true);
    introPhase = Intro::In;
}

void WorldPlay::UpdateIntro() {
    const float dt = Time::deltaTime();
    Image* back = introBack.get();
    float a = back ? back->color().a : 1;
    switch (introPhase) {
    case Intro::In:
        a = a + kIntroFade * dt > 0.99f ? 1 : a + kIntroFade * dt;
        Slide(worldTitleText, {0, -72}, kIntroSlide * dt);
        Slide(worldNumberText, {0, 0}, kIntroSlide * dt);
        // Both the title and the backdrop must have arrived before the hold begins; the number
        // line moves at the same speed and is not checked.
        if (XOf(worldTitleText) >= 0 && a >= 0.99f) {
            introPhase = Intro::Hold;
            introHold = kIntroStay;
        }
        break;
    case Intro::Hold:
        introHold -= dt;
        if (introHold <= 0) introPhase = Intro::Out;
        break;
    case Intro::Out:
        a = std::max(0.0f, a - kIntroFade * dt);
        Slide(worldTitleText, {kIntroOff, -72}, kIntroSlide * dt);
        Slide(worldNumberText, {kIntroOff, 0}, kIntroSlide * dt);
        // Here either one is enough: the title has left the screen or the backdrop is fully clear.
        if (!(XOf(worldTitleText) < kIntroOff && a > 0)) {
            // Phase and flag are reset before LoadNextWorld, so an intro started in there keeps
            // its own phase.
            introPhase = Intro::None;
            Show(introMenu, false);
            if (introLoadNext) {
                introLoadNext = false;
                LoadNextWorld();
            } else {
                ShowWalkingUI(true);
            }
        }
        break;
    case Intro::None: break;
    }
    if (back) back->SetColor({0, 0, 0, a});
}

bool WorldPlay::PauseOpen() const { return Shown(pauseMenu); }

// While a map is being tested from the editor, this leaves the test instead of opening a menu.
void WorldPlay::PauseButton() {
    if (!onlyPlay) {
        GameVar::Sound(13);
        SwitchToEditor();
        return;
    }
    // The sound is chosen from the state before the toggle: 13 for closing, 17 for opening.
    GameVar::Sound(PauseOpen() ? 13 : 17);
    Show(pauseMenu, !PauseOpen());
}

// Called by the figure on each arrival. Records the cell in the progress, opens the panel that
// fits the object there and returns the object, which the figure uses to decide whether to stop.
// Null means a plain cell.
WorldObject* WorldPlay::SetCurrentPos(int x, int y) {
    progress.playerPosX = x;
    progress.playerPosY = y;
    GameVar::Sound(28);
    // The start cell is tested first because its marker belongs to the editor and is not looked up
    // in the hub.
    if (worldData && x == worldData->startX && y == worldData->startY) {
        const WorldEditor* e = wEditor.get();
        return e ? e->startPoint.get() : nullptr;
    }
    WorldGame* hub = GameVar::wg.get();
    WorldObject* o = hub ? hub->GetWorldObject(x, y) : nullptr;
    if (!o) return nullptr;
    if (dynamic_cast<WLevelDot*>(o)) SetLevel(x, y);
    else if (dynamic_cast<WLockedGate*>(o)) Show(keyButton, progress.worldKeys > 0);
    else if (auto* rocket = dynamic_cast<WRocket*>(o)) SetRocket(*rocket);
    else if (dynamic_cast<WSign*>(o)) ShowSign(x, y);
    return o;
}

// Text 0 is the title and text 1 the creator; with fewer than two texts no panel opens.
void WorldPlay::SetLevel(int x, int y) {
    const WorldPlacement* placement = PlacementOf(worldData, x, y);
    if (!placement || TextCount(*placement) < 2) return;
    Show(onlyPlay ? playLevelButtons : editorLevelButtons, true);
    if (setTitleText) setTitleText(TextOf(*placement, 0));
    if (setCreatorText) setCreatorText(TextOf(*placement, 1));
    Show(levelInfo, true);
}

void WorldPlay::ShowSign(int x, int y) {
    const WorldPlacement* placement = PlacementOf(worldData, x, y);
    if (!placement || TextCount(*placement) < 1) return;
    if (setSignText) setSignText(TextOf(*placement, 0));
    Show(signMenu, true);
}

void WorldPlay::SetRocket(WRocket& rocket) {
    Show(rocketInfo, true);
    Show(rocketButton, true);
    const int lang = GameVar::UsedLang();
    const std::string n = std::to_string(rocket.rocketNumber);
    if (setRocketText)
        setRocketText(lang == Language::kJapanese  ? "WORLD" + n + "へ飛ぶ"
                      : lang == Language::kSpanish ? "VOLAR AL MUNDO " + n
                                                   : "FLY TO WORLD " + n);
    // LaunchRocket reads this handle later, when the button is pressed.
    currentRocket = &rocket;
    rocketNumber = rocket.rocketNumber;
}

// Has to list every panel that SetCurrentPos can open; one left out would stay on screen when the
// figure walks on.
void WorldPlay::DisableObjectUI() {
    for (const auto* o : {&playLevelButtons, &editorLevelButtons, &levelInfo, &keyButton, &rocketInfo, &rocketButton, &signMenu})
        Show(*o, false);
}

void WorldPlay::LaunchRocket() {
    // The cast also yields null for an empty handle, so one test covers both no rocket and a wrong
    // type.
    auto* rocket = dynamic_cast<WRocket*>(currentRocket.get());
    if (IntroShowing() || !rocket) return;
    GameVar::Sound(16);
    ShowPlayer(false);
    rocket->Launch();
    DisableObjectUI();
}
