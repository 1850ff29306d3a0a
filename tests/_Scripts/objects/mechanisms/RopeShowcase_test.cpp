// The showcase level of the hanging and riding objects runs for 20 seconds of play, with
// the hero walking and jumping through it, without an error line; the rope, the vine and
// the pulley hold their loads and the cart drives off along its track.
#include <gtest/gtest.h>

#include <filesystem>

#include "MechanismTestSupport.h"
#include "_Scripts/objects/carriers/Minecart.h"
#include "_Scripts/objects/mechanisms/Platform.h"
#include "_Scripts/objects/mechanisms/PulleyEnd.h"
#include "_Scripts/objects/mechanisms/Rope.h"
#include "_Scripts/objects/mechanisms/Vine.h"
#include "engine/core/Log.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST_F(MechanismTest, TheRopeShowcaseRunsTwentySecondsWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/ropes.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    play->RunSeconds(1.0f);
    EXPECT_EQ(All<Platform>().size(), 2u) << "the plank and the bridge are in view";
    Rope* rope = One<Rope>();
    ASSERT_NE(rope, nullptr);
    EXPECT_NE(rope->attachedObject.get(), nullptr) << "the rope caught its pumpkin";
    // Walking right and jumping now and then, over the bridge, under the vines and the
    // pulley, to the cart on its track.
    Hold(KeyCode::Right, 0.2f, 18);
    for (float t = 8.0f; t < 18; t += 1.1f) Hold(KeyCode::Space, t, 0.3f);
    bool vineLoaded = false, pulleyLoaded = false, cartOnTrack = false;
    play->RunSeconds(5.0f, [&] {
        for (Vine* v : All<Vine>()) vineLoaded |= v->attachedObject.get() != nullptr;
        for (PulleyEnd* e : All<PulleyEnd>()) pulleyLoaded |= e->attachedObject.get() != nullptr;
        for (Minecart* c : All<Minecart>()) cartOnTrack |= c->onTracks;
    });
    EXPECT_TRUE(vineLoaded);
    EXPECT_TRUE(pulleyLoaded);
    EXPECT_TRUE(cartOnTrack);
    const std::filesystem::path shot = folder / "ropes.png";
    EXPECT_TRUE(play->Screenshot(shot.string()));
    play->RunSeconds(14.0f);
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

} // namespace
