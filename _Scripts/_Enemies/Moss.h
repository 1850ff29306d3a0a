#pragma once
// Moss: a living cover on a solid cell, one per cell, kept in the play session's moss table.
// It grows through three stages (solid from the last), spreads onto neighbouring solid
// cells, burns when fire reaches it, and during a plant-boss fight attacks from its
// grown stage: it charges and shoots burs at the hero, raises the stalk, or grows a thorn
// patch on an empty cell beside it. Mosses the boss planted grab a hero standing on them
// whenever the boss lands.
#include <cstdint>
#include <memory>
#include <vector>

#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
class GameObject;
class Sprite;
class SpriteRenderer;
} // namespace kvx

class EPlantBoss;
class FireInput;
class PlayMode;
class PlayObject;

class Moss : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(Moss)
public:
    // The scene's plant templates, shared by every moss and the plant boss (scene data, set
    // by the scene builder).
    struct Templates {
        std::vector<kvx::Handle<kvx::GameObject>> mosses;
        kvx::Handle<kvx::GameObject> plantThorns, stalkTemplate;
    };
    static Templates templates;

    static constexpr float kBurCharge = 2;
    static constexpr float kBurGap = 0.5f;        // seconds between two burs, whichever mosses
    static constexpr float kBurStart = 1;          // seconds since the last bur before a new one charges
    static constexpr float kGoldEvery = 10;
    static constexpr float kGrabSeconds = 0.75f;
    static constexpr int kMaxThorns = 6;
    static constexpr int kLeafEffect = 22, kBurEffect = 23, kGoldBurEffect = 24;
    static constexpr int kBurSound = 9;

    // ---- template settings ----
    std::vector<std::shared_ptr<kvx::Sprite>> phases;
    kvx::Handle<kvx::SpriteRenderer> sr;
    kvx::Handle<kvx::Collider> col;
    kvx::Handle<FireInput> fi;
    kvx::Handle<kvx::GameObject> grabVine;

    // ---- run-time state ----
    kvx::Handle<PlayObject> po;
    int phase = 2;
    bool blocked = false;
    bool spread = false;
    float phaseDelay = 0;
    int xPos = 0, yPos = 0;
    std::uint32_t index = 0;
    bool flaming = false;
    kvx::Handle<kvx::GameObject> newFire;
    float flameBlock = 0;
    kvx::Handle<EPlantBoss> plantBoss;
    kvx::Handle<kvx::GameObject> thorn;
    float buring = 0;
    float leafTime = 0;
    kvx::Vector2Int burPos;
    bool goldBur = false;
    float grabTime = 0;
    kvx::Vector3 grabPos;
    int maxPhase = 2;
    bool linked = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override { Unlink(); }

    // Leaves the moss table (IExtraUnRender) and its boss's landing event.
    void UnRender() override;
    // The boss landed: a grown moss holds a hero standing on it.
    void GrabPlayer();

    void SetPhase();
    void Light();
    void UpPhase();
    void SpreadOut();
    bool CanSpread(int x, int y) const;
    bool CanThorn(int x, int y) const;
    void TryThorns();
    void SpawnStalk(kvx::Vector2Int pos);
    void UpdateBur();
    void ShootBur();

    // The registered moss of a cell, or none.
    static Moss* At(const PlayMode& pm, int x, int y);
    // A moss from a random template of `templates`, spawned by `spawner` on cell (x, y).
    static Moss* Spawn(kvx::GameObject& spawner, int x, int y, int newPhase);

private:
    void Remove();
    void Unlink();
    kvx::Vector3 Border(kvx::Vector2Int pos) const;
    EPlantBoss* Boss() const;
};
