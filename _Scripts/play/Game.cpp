/*
 * The hub of a running level: Start publishes it through GameVar, and other components reach the
 * hero, play mode and shared services from there. It keeps the list of live objects, forwards tile
 * and sound requests, and chooses music and background by number. LateUpdate runs the timers and
 * the camera shake, and stands still while the game is paused. Music state rests on musicNum,
 * which the music methods compare before they restart a track, so a change of clip has to go
 * through them.
 */
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayObject.h"

#include <cmath>

#include "_Scripts/data/Information.h"
#include "_Scripts/objects/SpeakerPlayer.h"
#include "_Scripts/play/ChunkMap.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "scenes/GameLayers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tilemap/Tile.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "engine/physics/TilemapCollider.h"

using namespace kvx;

int Game::thornCount = 0;
Handle<GameObject> Game::stalk;
Handle<GameObject> Game::plantBoss;

void Game::Start() {
    // The mask has every layer bit set except the UI layer's.
    GameVar::SetUiMask(static_cast<int>(~(1u << GameLayers::UI)));
    GameVar::g = this;
    GameVar::pauseHub = static_cast<PauseHub*>(this);
    GameVar::LoadItems();
    GameVar::LoadSounds();
    GameVar::LoadSamples();
    if (Camera* cam = mCamera.get()) {
        const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
        // A camera without a pixel size would cause a division by zero, so both ratios then keep
        // their earlier values.
        if (w > 0 && h > 0) {
            GameVar::aspectRatio = w / h;
            GameVar::aspectRatioR = h / w;
        }
    }
    Information::InitializeInfo();
}

GameObject* Game::PausePlayer() {
    PlayHero* hero = player.get();
    return hero && hero->gameObject().activeInHierarchy() ? &hero->gameObject() : nullptr;
}

void Game::LateUpdate() {
    if (GameVar::paused) return;
    const float dt = Time::deltaTime();
    if (likeDelay > 0) likeDelay -= dt;
    // These two stop at exactly 0, whereas likeDelay may end slightly below it.
    colorDelay = std::max(0.0f, colorDelay - dt);
    colorDelay2 = std::max(0.0f, colorDelay2 - dt);
    UpdateButtons();
    if (shakeValue > 0) ShakeStep(dt);
}

// ---- live objects -------------------------------------------------------------------

void Game::AddToObjects(GameObject* object) {
    if (object) objects.emplace_back(object);
}

// Drops the first matching entry and keeps the order of the rest; while ClearObjects runs it does
// nothing.
void Game::RemoveObject(GameObject* object) {
    if (noRemove || !object) return;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->get() == object) {
            objects.erase(it);
            return;
        }
}

// Empties the level of live objects, except that an object held by the magnet stays, and stays
// listed, while the hero has at least 1 health. Objects with a PlayObject leave through
// ForcedUnRender, others are destroyed directly.
void Game::ClearObjects() {
    noRemove = true;
    const PlayHero* hero = player.get();
    const bool heroAlive = hero && hero->health >= 1;
    Handle<GameObject> held;
    // Forcing an object out calls RemoveObject on this list, which noRemove holds off.
    const auto sweep = objects;
    for (const auto& h : sweep) {
        GameObject* o = h.get();
        // Handles whose object is already gone are skipped.
        if (!o) continue;
        if (auto* po = o->GetComponent<PlayObject>()) {
            if (po->heldByMagnet && heroAlive) held = o;
            else po->ForcedUnRender();
        } else {
            Destroy(o);
        }
    }
    objects.clear();
    // Removal must work again before the held object goes back on the list, or it could never be
    // taken off.
    noRemove = false;
    if (GameObject* o = held.get()) objects.emplace_back(o);
}

// ---- tiles ----------------------------------------------------------------------------

std::shared_ptr<TileBase> Game::GetTileBaseAt(Vector3 p, const ChunkMap& map) const { return map.GetTile(p); }
// Unlike GetTileBaseAt, this gives null for a cell whose tile is not a plain tile.
std::shared_ptr<TileBase> Game::GetTileAt(Vector3 p, const ChunkMap& map) const { return map.GetExactlyTile(p); }
void Game::SetTileAt(Vector3 p, ChunkMap& map, const std::shared_ptr<TileBase>& tile) { map.SetTile(p, tile); }
void Game::SetTileAt(int x, int y, ChunkMap& map, const std::shared_ptr<TileBase>& tile) { map.SetTile(x, y, tile); }

// A number outside the table gives null, so callers can pass level data unchecked but must test
// the result.
const TileBase* Game::BlockTile(int n) const {
    return n >= 0 && n < static_cast<int>(blockTiles.size()) ? blockTiles[static_cast<std::size_t>(n)].get() : nullptr;
}
const TileBase* Game::IconTile(int n) const {
    return n >= 0 && n < static_cast<int>(iconTiles.size()) ? iconTiles[static_cast<std::size_t>(n)].get() : nullptr;
}

// ---- fluid maps -------------------------------------------------------------------------

void Game::SetFluidColor(Color c) {
    if (fluidMaps.size() > 1)
        if (Tilemap* m = fluidMaps[1].get()) m->SetColor(c);
}

void Game::SetFluidLayer(int order) {
    for (auto& h : fluidMaps)
        if (Tilemap* m = h.get())
            if (auto* r = m->GetComponent<TilemapRenderer>()) r->SetSortingOrder(order);
    if (Tilemap* m = floatMap.get())
        if (auto* r = m->GetComponent<TilemapRenderer>()) r->SetSortingOrder(order);
}

void Game::SetTileAnimation(bool on) {
    if (ChunkMap* f = frontMap.get()) {
        if (on) f->PlayAnimation();
        else f->PauseAnimation();
    }
    // Animation stops by a frame rate of 0 and resumes at 1; fluid maps after the second are left
    // alone.
    for (std::size_t i = 0; i < fluidMaps.size() && i < 2; ++i)
        if (Tilemap* m = fluidMaps[i].get()) m->SetAnimationFrameRate(on ? 1.0f : 0.0f);
}

void Game::SetTileColliders(bool on) {
    // A missing map or one without a collider is passed over. Chunked layers are not touched here;
    // they have their own SetCollidersEnabled.
    auto apply = [on](Tilemap* m) {
        if (!m) return;
        if (auto* c = m->GetComponent<TilemapCollider>()) c->SetEnabled(on);
    };
    for (auto& h : fluidMaps) apply(h.get());
    apply(floatMap.get());
}

// ---- sound and music ------------------------------------------------------------------

void Game::Sound(int number) {
    if (!disableSound) GameVar::Sound(number);
}

void Game::SpeakerSound(int sample, int note, int octave, double time) {
    if (SpeakerPlayer* s = speaker.get(); s && !disableSound) s->PlaySample(sample, note, octave, time);
}

float Game::MusicBaseVolume(int n) {
    switch (n) {
    case 2: return 0.5f;
    case 4:
    case 10: return 0.4f;
    case 5:
    case 11: return 0.7f;
    default: return 0.6f;
    }
}

void Game::ReportUnknown(const char* table, int number) {
    // The insert succeeds only the first time for a pair of table and number, so a repeated bad
    // request logs a single warning.
    if (reported_.insert({table, number}).second)
        Log::Warning(std::string("Unknown ") + table + " number " + std::to_string(number) + ": nothing played or shown");
}

// A negative number means silence, and the track already playing goes on without a restart.
void Game::Music(int number) {
    if (number < 0) {
        MuteAllMusic();
        return;
    }
    if (number == musicNum) return;
    if (number >= static_cast<int>(musics.size())) {
        // Downloaded levels come from other players: an unknown track is silence.
        ReportUnknown("music", number);
        MuteAllMusic();
        return;
    }
    // Recorded even without a player, so musicNum tells the requested track either way.
    musicNum = number;
    if (!musicPlayer) return;
    musicPlayer->SetClip(musics[static_cast<std::size_t>(number)]);
    // The track's base volume is scaled by the user setting in tenths: track 2 at setting 5 plays
    // at 0.5 * 5 / 10 = 0.25.
    musicPlayer->SetVolume(MusicBaseVolume(number) * static_cast<float>(GameVar::musicVolume) / 10.0f);
    // Undoes a pitch left over from boss music, which shares this player.
    musicPlayer->SetPitch(1);
    musicPlayer->SetLoop(true);
    musicPlayer->Play();
}

void Game::MuteAllMusic() {
    if (musicPlayer) musicPlayer->Stop();
    // With the number reset, asking for the same track again starts it instead of counting as
    // already playing.
    musicNum = -1;
}

void Game::BossMusic(int index, float pitch) {
    if (index < 0 || index >= static_cast<int>(bossMusics.size())) {
        ReportUnknown("boss music", index);
        return;
    }
    // Replaces the level track's number, so a later Music call for that track starts it again
    // rather than returning early.
    musicNum = 999;
    if (!musicPlayer) return;
    musicPlayer->SetVolume(static_cast<float>(GameVar::musicVolume) / 10.0f * 0.7f);
    musicPlayer->SetPitch(pitch);
    musicPlayer->SetClip(bossMusics[static_cast<std::size_t>(index)]);
    musicPlayer->SetLoop(true);
    musicPlayer->Play();
}

void Game::BossMusicPitch(float pitch) {
    if (musicPlayer) musicPlayer->SetPitch(pitch);
}
void Game::BossMusicVolume(float volume) {
    if (musicPlayer) musicPlayer->SetVolume(volume);
}

// Plays the track that belongs to a background, without changing the picture. If that track is
// already on, it continues; a negative track number leaves silence.
void Game::BackgroundMusic(int number) {
    if (number < 0 || number >= static_cast<int>(backgrounds.size()) || !backgrounds[static_cast<std::size_t>(number)]) {
        ReportUnknown("background", number);
        MuteAllMusic();
        return;
    }
    const int track = backgrounds[static_cast<std::size_t>(number)]->musicNumber;
    if (track == musicNum) return;
    MuteAllMusic();
    if (track >= 0) Music(track);
}

void Game::SetBackground(int number) {
    if (number < 0 || number >= static_cast<int>(backgrounds.size()) || !backgrounds[static_cast<std::size_t>(number)]) {
        ReportUnknown("background", number);
        return;
    }
    const Background& b = *backgrounds[static_cast<std::size_t>(number)];
    // Copies made for the previous background go first, otherwise they would pile up with each
    // change.
    for (auto& h : backgroundCopies_)
        if (GameObject* o = h.get()) Destroy(o);
    backgroundCopies_.clear();
    auto put = [](Handle<MeshRenderer>& r, const std::shared_ptr<Material>& m, bool hideWhenEmpty) {
        MeshRenderer* mr = r.get();
        if (!mr) return;
        mr->SetSharedMaterial(m);
        // The front layers are switched off when the background has no material for them and on
        // again when it has one; the other three keep their enabled state.
        if (hideWhenEmpty) mr->SetEnabled(m != nullptr);
    };
    put(backgroundBottom, b.bottomMaterial, false);
    put(backgroundMid, b.midMaterial, false);
    put(backgroundTop, b.topMaterial, false);
    put(backgroundFront, b.frontMaterial, true);
    put(backgroundFrontM, b.frontMaterialM, true);
    put(backgroundFrontT, b.frontMaterialT, true);
    put(backgroundFrontE, b.frontMaterialE, true);
    auto copy = [&](const Handle<GameObject>& templ, Transform* parent, Vector3 local) {
        const GameObject* t = templ.get();
        // A background without this object, or a scene without the parent, simply gets no copy.
        if (!t || !parent) return;
        GameObject* o = Instantiate(*t, parent);
        o->transform().SetLocalPosition(local);
        o->SetActive(true);
        backgroundCopies_.emplace_back(o);
    };
    copy(b.backObject, backgroundBottom ? &backgroundBottom->transform() : nullptr, {});
    copy(b.midObject, backgroundMidScroll.get(), {0, 0, 0.009f});
    copy(b.frontObject, backgroundFront ? &backgroundFront->transform() : nullptr, {});
}

// ---- visible area ---------------------------------------------------------------------

void Game::UpdateScreenCorners() {
    Camera* cam = mCamera.get();
    if (!cam) return;
    // The plane z = 0, on which the view rays are met to find the visible cells.
    const Plane plane(Vector3(0, 0, -1), Vector3());
    auto corner = [&](Vector2 screen, Vector2& out) {
        const Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        float enter = 0;
        if (!plane.Raycast(ray, enter)) return;  // parallel or behind: the corner stays
        const Vector3 hit = ray.GetPoint(enter);
        // Without an editor the hit is rounded down to its cell: (12.7, -3.2) becomes (12, -4).
        out = editor ? editor->GetGridedPos(hit) : Vector2(std::floor(hit.x), std::floor(hit.y));
    };
    // The corners are taken 5 pixels inside the screen edges.
    corner({5, 5}, bottomLeft);
    corner({static_cast<float>(cam->pixelWidth()) - 5, static_cast<float>(cam->pixelHeight()) - 5}, topRight);
}

// Recomputes the corners on each call, so the answer follows the camera. Both edges count as
// inside: with corners (3, 2) and (20, 12), x = 20 passes and x = 21 does not.
bool Game::InScreenBounds(int x, int y) {
    UpdateScreenCorners();
    return bottomLeft.x <= static_cast<float>(x) && static_cast<float>(x) <= topRight.x && bottomLeft.y <= static_cast<float>(y) &&
           static_cast<float>(y) <= topRight.y;
}

// ---- screen shake -----------------------------------------------------------------------

void Game::ScreenShake(float intensity) {
    shakeValue = intensity;
    shakeDir = 1;
    shakeAngle = 0;
}

// Swings the camera about its x axis at 30 degrees a second, turning back at plus and minus
// shakeValue, while that limit shrinks by 3 a second. ScreenShake(2) thus lasts about (2 - 0.1) /
// 3 = 0.63 seconds.
void Game::ShakeStep(float dt) {
    shakeAngle += dt * 30 * static_cast<float>(shakeDir);
    if (shakeAngle >= shakeValue) {
        shakeAngle = shakeValue;
        shakeDir = -1;
    }
    if (shakeAngle <= -shakeValue) {
        shakeAngle = -shakeValue;
        shakeDir = 1;
    }
    Camera* cam = mCamera.get();
    // Sets the whole rotation, so any other turn of the camera is lost during a shake.
    if (cam) cam->transform().SetRotation(Quaternion::Euler(shakeAngle, 0, 0));
    shakeValue -= dt * 3;
    // Ending at 0.1 avoids a long tremble too small to see; the zero stops LateUpdate from calling
    // this, so the camera must be levelled here.
    if (shakeValue <= 0.1f) {
        shakeValue = 0;
        if (cam) cam->transform().SetRotation(Quaternion::identity());
    }
}
