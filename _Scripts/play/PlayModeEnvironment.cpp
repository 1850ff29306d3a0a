// PlayMode: the environment of the current area (music, darkness, gravity, weather sky)
// and the five fluid bodies.
#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// Keeps the surroundings of the current area in its status record and applies them to the scene.
// The setters change single values and store them there, and UpdateEnvironment applies the whole
// record again, with challenge rules taking precedence. Darkness is only flagged by them;
// UpdateDarkness does the fading over time. Fluids are separate: SetWater switches on at most one
// of the five bodies.
bool PlayMode::ServerChallenge() const { return GameVar::challengeMode && GameVar::challenge.has_value(); }

bool PlayMode::HasChallengeRule(int rule) const {
    if (!ServerChallenge()) return false;
    for (ChallengeType t : GameVar::challenge->challengeTypes)
        if (static_cast<int>(t) == rule) return true;
    return false;
}

void PlayMode::UpdateEnvironment() {
    EnvironmentStatus* s = CurrentStatus();
    if (!s || !levelData) return;
    if (Game* g = hub()) {
        // A music value of -2 stands for the level's own background music.
        if (s->music == -2) g->BackgroundMusic(levelData->background);
        else g->Music(s->music);
    }
    if (SpriteRenderer* d = darkness.get()) d->gameObject().SetActive(true);
    dark = darkChallenge || s->dark;
    gravity = s->gravity;
    if (HasChallengeRule(static_cast<int>(ChallengeType::Gravity))) gravity = GameVar::challenge->gravityMult;
    Physics::SetGravity({0, gravity * -9.81f});
    // The value -2 leaves the stored weather as it is and only shows its sky again.
    SetWeather(-2);
}

// Alpha changes by 1 per second in either direction. The object is switched off once clear and
// never switched on here, so whoever sets the flag must activate it.
void PlayMode::UpdateDarkness(float dt) {
    SpriteRenderer* d = darkness.get();
    if (!d) return;
    Color c = d->color();
    if (dark) {
        c = {1, 1, 1, std::min(1.0f, c.a + dt)};
        d->SetColor(c);
    } else if (d->gameObject().activeSelf()) {
        c.a -= dt;
        if (c.a <= 0) {
            d->SetColor({0, 0, 0, 0});
            d->gameObject().SetActive(false);
        } else {
            d->SetColor(c);
        }
    }
}

void PlayMode::SetDark(int newDark) {
    // Odd numbers mean dark, negative ones too, since -1 % 2 is -1 and not 0. A dark challenge
    // overrides a request for light.
    const bool v = darkChallenge || (newDark % 2 != 0);
    if (EnvironmentStatus* s = CurrentStatus()) s->dark = v;
    if (SpriteRenderer* d = darkness.get()) d->gameObject().SetActive(true);
    dark = v;
}

void PlayMode::SetGravity(int gravityInt) {
    const float factor = gravityInt >= 1 ? 1.8f : gravityInt <= -1 ? 0.2f : 1.0f;
    if (EnvironmentStatus* s = CurrentStatus()) s->gravity = factor;
    gravity = factor;
}

void PlayMode::SetWeather(int newWeather) {
    EnvironmentStatus* s = CurrentStatus();
    if (!s) return;
    if (newWeather > -2) s->weather = newWeather;
    if (GameObject* o = rainSky.get()) o->SetActive(s->weather == 0);
    if (GameObject* o = snowSky.get()) o->SetActive(s->weather == 1);
    if (GameObject* o = meteorSky.get()) o->SetActive(s->weather == 2);
}

void PlayMode::SetMusic(int newMusic) {
    EnvironmentStatus* s = CurrentStatus();
    // Asking for the same music again returns early, so the track is not requested anew.
    if (!s || newMusic == s->music) return;
    s->music = newMusic;
    if (Game* g = hub()) {
        if (s->music == -2 && levelData) g->BackgroundMusic(levelData->background);
        else g->Music(s->music);
    }
}

void PlayMode::SetWater() {
    Water* bodies[5] = {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()};
    for (Water* w : bodies)
        if (w) w->gameObject().SetActive(false);
    if (levelData && levelData->waterLevel >= 0) {
        const int type = levelData->waterType;
        if (type >= 0 && type <= 4) {
            if (Water* w = bodies[type]) {
                w->gameObject().SetActive(true);
                w->xOffset = 0;
                w->lastCameraX = 0;
                const Vector3 cam = mCamera ? mCamera->transform().position() : Vector3();
                // The surface lies half a cell above the level line: level 3 over an origin of 0
                // gives 3.5. It is capped 12 units above the camera, so deep fluid starts near the
                // view.
                const float surface = GridOrigin().y + levelData->waterLevel + 0.5f;
                w->transform().SetPosition({cam.x, std::min(cam.y + 12, surface), 0});
            }
        } else {
            // An unknown fluid kind leaves the area dry for this life.
            levelData->waterLevel = -1;
        }
    }
    // The bodies are reset after the choice and placement above, and only then moved.
    ResetWater();
    for (Water* w : bodies)
        if (w) w->MoveWater();
}

void PlayMode::ResetWater() {
    for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()})
        if (w) w->ResetWater();
}
