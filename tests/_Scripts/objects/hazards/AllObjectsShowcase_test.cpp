// The room with every level object that has its own play template plays a minute, the
// hero walking through it and meteors falling, without an error line.
#include <gtest/gtest.h>

#include <filesystem>

#include "../mechanisms/MechanismTestSupport.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/input/KeyCode.h"
#include "scenes/LevelFixture.h"

namespace {

using namespace kvx;
using mechtest::MechanismTest;

TEST_F(MechanismTest, TheAllObjectsShowcasePlaysAMinuteWithoutAnErrorLine) {
    std::string error;
    auto level = scenes::LoadFixtureFile(std::string(KVX_TEST_DATA_DIR) + "/play/allobjects.txt", &error);
    ASSERT_TRUE(level) << error;
    Session(1280, 720, true);
    ASSERT_TRUE(play->Open(std::move(*level)));
    Log::Clear();
    const std::size_t placed = game().objects.size();
    Hold(KeyCode::Right, 1, 1.5f);
    Hold(KeyCode::Left, 5, 2);
    play->RunSeconds(2);
    EXPECT_TRUE(play->Screenshot((folder / "allobjects.png").string(), true));
    play->RunSeconds(10);
    EXPECT_TRUE(play->Screenshot((std::filesystem::temp_directory_path() / "kvx_allobjects_12s.png").string(), true));
    // Over to the right half (the launchers bar the floor), so its objects play too.
    if (PlayHero* h = pm().player.get()) {
        const Vector3 o = pm().GridOrigin();
        const Vector2 at{o.x + 40.5f, o.y + 1.5f};
        if (auto* body = h->gameObject().GetComponent<RigidBody>()) body->SetPosition(at);
        h->transform().SetPosition({at.x, at.y, 0});
    }
    play->RunSeconds(3);
    EXPECT_TRUE(play->Screenshot((folder / "allobjects-right.png").string(), true));
    play->RunSeconds(45);
    EXPECT_GE(placed, 50u) << placed << ": most of the room is in play at once";
    for (const std::string& line : Log::Lines()) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

} // namespace
