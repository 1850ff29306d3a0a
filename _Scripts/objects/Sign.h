#pragma once
// A sign with a text the level's author typed. A plain sign opens the sign menu while the
// hero stands on its cell; a speech sign makes someone say its text in a bubble: an NPC
// (type 0) or an enemy (1) walking into its area, the hero standing on its cell (2), or,
// attached to an object as a modifier, that object while the hero touches it (3).
// Option 1 limits NPC and enemy speech to objects with one tag number.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class Collider;
}
class Enemy;
class PlayModifier;
class PlayObject;

// What a sign asks of an NPC: an NPC is an enemy for speech when its flag says so.
class INpc {
public:
    virtual ~INpc() = default;
    virtual bool NpcIsEnemy() const = 0;
};

class Sign final : public kvx::Component {
    KVX_COMPONENT(Sign)
public:
    static constexpr int kCycle = 10;  // acts when the counter reaches it: every 11th frame
    static constexpr float kSpeechSeconds = 5, kTouchSeconds = 0.5f;
    enum Type { Npc = 0, EnemySpeaker = 1, Player = 2, Carrier = 3 };

    // ---- template ----
    bool isSpeech = false;
    kvx::Handle<kvx::Collider> defaultCol, attachCol;

    // ---- state ----
    int cycle = 0;
    kvx::Handle<PlayObject> po;
    kvx::Handle<PlayModifier> modif;
    kvx::Vector2Int posVector;
    int type = 0;
    int tagNum = 0;
    std::string text;
    bool canceled = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kvx::Collider& other) override;
    void OnTriggerStay(kvx::Collider& other) override;

    void PlayerSpeech();
    void EnemySpeech(Enemy& enemy);
    void PlayObjectSpeech(kvx::GameObject& obj);
    void UpdateSpeech();

private:
    bool HeroOnCell() const;
};
