/*
 * Runs a headless engine with real bodies and music to check that pausing freezes the game and
 * unpausing restores it. GameVar finds the player and the music through the global pauseHub. Pause
 * stops time and the music, each object then passes itself to PauseObject, which records its
 * body's state in the hub and freezes it, and UnPause puts the records back and empties the list.
 * The global hub and the paused flag are set before each test and cleared after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "_Scripts/data/GameVar.h"
#include "engine/assembly/StandardEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using kvx::RigidBodyConstraints;

// The parts of the scene hub that pausing uses.
class TestHub final : public kvx::Component, public PauseHub {
    KVX_COMPONENT(TestHub)
public:
    TestHub() = default;
    // The bases and members start from their defaults, so a copied hub has no player, no music and
    // none of the source's paused records.
    TestHub(const TestHub&) : kvx::Component(), PauseHub() {}
    kvx::Handle<kvx::GameObject> player;
    kvx::AudioSource* music = nullptr;
    kvx::GameObject* PausePlayer() override { return player.get(); }
    kvx::AudioSource* PauseMusic() override { return music; }
};

struct PauseScene : ::testing::Test {
    // Declared first because engine and world refer into it, and members are built in this order
    // and destroyed in reverse. For the same reason mixer stands before music, which takes its
    // address.
    std::unique_ptr<kvx::Engine> owned = kvx::MakeStandardEngine(kvx::StandardEngineOptions::Headless());
    kvx::Engine& engine = *owned;
    kvx::PhysicsWorld& world = *engine.GetSystem<kvx::PhysicsWorld>();
    kvx::AudioMixer mixer;
    kvx::AudioSource music{&mixer};
    TestHub* hub = nullptr;
    kvx::GameObject* hero = nullptr;

    void SetUp() override {
        // Without gravity a body's velocity changes only through the test and the pause.
        world.SetGravity({0, 0});
        kvx::GameObject* h = kvx::GameObject::Create("hub");
        hub = h->AddComponent<TestHub>();
        hero = Body("hero", {0, 0});
        hub->player = hero;
        hub->music = &music;
        music.SetClip(kvx::AudioClip::Create("music", std::vector<float>(48000, 0.0f), 1, 48000));
        // A looping clip does not run out, so the isPlaying checks depend on the pause alone.
        music.SetLoop(true);
        music.Play();
        GameVar::pauseHub = hub;
        GameVar::paused = false;
    }
    void TearDown() override {
        GameVar::pauseHub = nullptr;
        GameVar::paused = false;
    }

    kvx::GameObject* Body(const char* name, kvx::Vector2 at) {
        kvx::GameObject* o = kvx::GameObject::Create(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<kvx::BoxCollider>()->SetSize({1, 1});
        o->AddComponent<kvx::RigidBody>();
        return o;
    }
    static kvx::RigidBody* Rb(kvx::GameObject* o) { return o->GetComponent<kvx::RigidBody>(); }
    void Frames(int n) { engine.RunFrames(n, 0.02f); }
    // What placed objects and the hero do every frame while paused.
    void PauseEveryone(const std::vector<kvx::GameObject*>& objects) {
        if (!GameVar::paused) return;
        for (kvx::GameObject* o : objects) GameVar::PauseObject(*o);
    }
};

TEST_F(PauseScene, MovingSpinningConstrainedBodyComesBackExactly) {
    kvx::GameObject* crate = Body("crate", {3, 0});
    kvx::RigidBody* rb = Rb(crate);
    // A constraint other than the default shows that unpausing restores the recorded one instead
    // of merely lifting FreezeAll.
    rb->SetConstraints(RigidBodyConstraints::FreezePositionY);
    rb->SetVelocity({2.5f, 0});
    rb->SetAngularVelocity(45);
    Frames(3);
    // Read after the frames, because the values to restore are those at the moment of the pause,
    // not the 2.5 and 45 set above.
    const kvx::Vector2 velocity = rb->velocity();
    const float spin = rb->angularVelocity();
    ASSERT_GT(velocity.x, 0);

    GameVar::Pause();
    ASSERT_TRUE(GameVar::paused);
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_TRUE(music.isPaused());
    for (int frame = 0; frame < 5; ++frame) {
        // After the first call the body has velocity 0 and FreezeAll, so recording again would
        // replace the state to restore with the frozen one.
        PauseEveryone({hero, crate});  // every frame: only the first call records
        Frames(1);
    }
    EXPECT_EQ(rb->velocity().x, 0);
    EXPECT_EQ(rb->angularVelocity(), 0);
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezeAll);
    EXPECT_TRUE(rb->IsSleeping());
    const kvx::Vector2 frozenAt = rb->position();

    GameVar::UnPause();
    EXPECT_FALSE(GameVar::paused);
    EXPECT_EQ(engine.timeScale(), 1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(hub->pausedObjects.empty());
    EXPECT_EQ(rb->constraints(), RigidBodyConstraints::FreezePositionY);
    EXPECT_FLOAT_EQ(rb->velocity().x, velocity.x);
    EXPECT_FLOAT_EQ(rb->velocity().y, velocity.y);
    EXPECT_FLOAT_EQ(rb->angularVelocity(), spin);
    EXPECT_TRUE(rb->IsAwake());
    EXPECT_EQ(rb->position().x, frozenAt.x);
    Frames(1);
    EXPECT_GT(rb->position().x, frozenAt.x) << "moves on after the pause";

    // A new pause records afresh.
    rb->SetVelocity({-1, 0});
    // If the record of the first pause were still used, the body would come back moving right, as
    // before, instead of at -1.
    GameVar::Pause();
    PauseEveryone({crate});
    GameVar::UnPause();
    EXPECT_FLOAT_EQ(rb->velocity().x, -1);
}

TEST_F(PauseScene, PauseNeedsAnActiveHeroButAnAdPauseDoesNot) {
    hero->SetActive(false);
    GameVar::Pause();
    EXPECT_FALSE(GameVar::paused);
    // A refused pause must leave time and music alone too, not just the flag.
    EXPECT_EQ(engine.timeScale(), 1);
    EXPECT_TRUE(music.isPlaying());

    hub->player = nullptr;
    GameVar::Pause();
    EXPECT_FALSE(GameVar::paused);

    // The player is still null here, yet the ad pause takes hold.
    GameVar::PauseForAd();
    EXPECT_TRUE(GameVar::paused);
    EXPECT_EQ(engine.timeScale(), 0);
    GameVar::UnPause();

    // Without a hub even the ad pause is refused. The UnPause before it matters, as the flag would
    // otherwise still be set from the previous pause.
    GameVar::pauseHub = nullptr;
    GameVar::PauseForAd();
    EXPECT_FALSE(GameVar::paused);
}

TEST_F(PauseScene, ObjectsWithoutBodiesAndObjectsGoneDuringThePause) {
    kvx::GameObject* sign = kvx::GameObject::Create("sign");
    kvx::GameObject* doomed = Body("doomed", {5, 0});
    kvx::GameObject* stripped = Body("stripped", {7, 0});
    Rb(stripped)->SetVelocity({1, 0});
    GameVar::Pause();
    PauseEveryone({sign, doomed, stripped});
    // The sign has no body but gets a record all the same, marked as having none, which makes
    // three.
    ASSERT_EQ(hub->pausedObjects.size(), 3u);
    EXPECT_TRUE(hub->pausedObjects.at(sign).data.IsNoBody());

    // One object goes as a whole and the other loses only its body, the two ways a record can
    // outlast the body it describes.
    kvx::Destroy(doomed);
    kvx::Destroy(Rb(stripped));
    Frames(1);
    GameVar::UnPause();  // skips both without touching anything
    EXPECT_FALSE(GameVar::paused);
    // Restoring must not give the stripped object a new body.
    EXPECT_EQ(stripped->GetComponent<kvx::RigidBody>(), nullptr);
}

} // namespace
