/*
 * Holds a fixed table of short play sessions, each pairing a tile map with timed key presses and a
 * running time in seconds. Callers take the whole table or look up one entry by name; nothing is
 * played here. Entries that need more than tiles carry a callback: a setup that changes the opened
 * level through the PlayScenario it receives, or a scene hook meant to run before the level opens.
 * The setups find the hero through the play mode at the moment they run, so the table can be built
 * before any level exists.
 */
#include "scenes/HeroScenarios.h"

#include "_Scripts/play/PlayMode.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "scenes/GameLayers.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "scenes/PlayScenario.h"
#include "scenes/TestEnemies.h"

using namespace kvx;

namespace scenes {
namespace {

// Flat ground two cells thick, the hero standing on cell (2, 2).
constexpr const char* kFlat = R"(area main
map 0 0
..........................................
..........................................
..........................................
..........................................
..........................................
..@.......................................
##########################################
##########################################
end
)";

// A wall five cells high three cells right of the start.
constexpr const char* kWall = R"(area main
map 0 0
.........#................................
.........#................................
.........#................................
.........#................................
.........#................................
.........#................................
.........#................................
..@......#................................
##########################################
##########################################
end
)";

// A plateau that falls away in a 45-degree slope to flat ground.
constexpr const char* kSlope = R"(area main
map 0 0
..............................................
..............................................
..@...........................................
#######\......................................
########\.....................................
#########\....................................
##########\...................................
###########\..................................
############\.................................
#############\................................
##############\...............................
###############################################
###############################################
end
)";

// A run past the pickups: a fire flower, a heart, a checkpoint, a silver key, a speed
// pad, a cookie, a shrink and a restore potion, a ladder hatch in the floor, then an
// enemy to shoot.
constexpr const char* kPickups = R"(area main
map 0 0
..................................................
..................................................
..................................................
..................................................
..@...............................................
###########################.######################
##################################################
end
place 5 2 123
place 7 2 107
place 9 2 21
place 11 2 19
place 13 2 115
place 17 2 109
place 20 2 421
place 24 2 105
place 27 1 56
place 34 2 61
)";

// Null while there is no play mode, while its player is unset, or when the player is not a
// PlayerController; callers test the result before using it.
PlayerController* Hero(PlayScenario& play) {
    PlayMode* pm = play.playMode();
    return pm ? dynamic_cast<PlayerController*>(pm->player.get()) : nullptr;
}

} // namespace

// The position is the centre of the picture, not its upper edge: the one unit high block reaches
// from top - 0.5 to top + 0.5.
void AddCrusher(float x, float top, float speed) {
    GameObject* block = GameObject::Create("Crusher");
    block->SetTag("Solid");
    block->transform().SetPosition({x, top, 0});
    auto* body = block->AddComponent<RigidBody>();
    // Kinematic, so neither gravity nor a push from the hero alters the speed set on the next
    // line.
    body->SetBodyType(RigidBodyType::Kinematic);
    body->SetVelocity({0, -speed});
    block->AddComponent<BoxCollider>()->SetSize({1.6f, 1.0f});
    auto tex = Texture::Create(8, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            tex->SetPixel32(x, y, (x == 0 || y == 0 || x == 7 || y == 4) ? Color32{60, 60, 70, 255} : Color32{140, 140, 155, 255});
    tex->Apply();
    auto* r = block->AddComponent<SpriteRenderer>();
    // 8 by 5 pixels at 5 pixels per unit make 1.6 by 1.0 units, the size of the collider; change
    // the two together.
    r->SetSprite(Sprite::Create(tex, {0.5f, 0.5f}, 5));
    r->SetSortingOrder(15);
}

// Built on the first call and never changed afterwards, so references and pointers into the list
// stay valid. The initializers follow the field order of HeroScenario: name, fixture, steps,
// seconds, setup, scene hook. Running times must outlast the steps: in "powers" Right is held from
// 0.2 to 2.4 s and the last shot ends at 3.3 s, within its 4 s.
const std::vector<HeroScenario>& HeroScenarios() {
    static const std::vector<HeroScenario> list = {
        {"walk", kFlat, {"0.2 hold Right 1"}, 2, {}},
        {"jump", kFlat, {"0.2 hold Space 1"}, 2, {}},
        {"walljump", kWall, {"0.2 hold Right 1.2", "0.5 hold Space 0.3", "1.05 hold Space 0.3"}, 2.5f,
         [](PlayScenario& play) {
             // Set before the keys run. Right stays down from 0.2 to 1.4 s, so both jumps, at 0.5
             // and 1.05 s, happen while the hero presses towards the wall.
             if (PlayerController* h = Hero(play)) h->wheelUpgrade = "Wall";
         }},
        {"slope", kSlope, {"0.2 hold Right 2.5"}, 3.5f, {}},
        {"powers", kPickups, {"0.2 hold Right 2.2", "2.6 hold X 0.1", "2.9 hold X 0.1", "3.2 hold X 0.1"}, 4, {}},
        {"crusher", kFlat, {}, 3, [](PlayScenario& play) {
             PlayMode* pm = play.playMode();
             const PlayerController* h = Hero(play);
             if (!pm || !h) return;
             const Vector3 p = h->transform().position();
             // The block's lower edge starts 2.0 units above the hero's position. With the default
             // tuning the upper body ends 0.39 above it, so at 3 units per second the block meets
             // a standing hero after about 0.54 s.
             AddCrusher(p.x, p.y + 2.5f, 3);
         }},
        {"enemies", EnemyArenaFixture(), EnemyArenaSteps(), 30, {}, InstallTestEnemiesInScene},
        {"walkers", WalkerArenaFixture(), EnemyArenaSteps(), 30, {}, {}},
    };
    return list;
}

// Compares whole names, case included. The result points into the static list, so the caller must
// not delete it.
const HeroScenario* FindHeroScenario(const std::string& name) {
    for (const HeroScenario& s : HeroScenarios())
        if (s.name == name) return &s;
    return nullptr;
}

} // namespace scenes
