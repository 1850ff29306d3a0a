/*
 * Checks that the layer names installed by GameLayers resolve to the matching GameLayers
 * constants, and that a mask built from names sets the matching bits.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "scenes/GameLayers.h"

namespace kvx {
namespace {

// Game code looks layers up by these names; a misspelt table entry would leave a mask empty.
TEST(GameLayers, NamesTheGameLooksUpResolveToTheirNumbers) {
    // The layer table is shared by the whole process, so it goes back to its defaults before the
    // game's names are installed over them.
    Layers::ResetToDefaults();
    GameLayers::Install();
    const struct {
        const char* name;
        int layer;
    } kNames[] = {
        {"Default", GameLayers::Default},         {"Ignore Raycast", GameLayers::IgnoreRaycast},
        {"Water", GameLayers::Water},             {"UI", GameLayers::UI},
        {"Player", GameLayers::Player},           {"Dynamic Enemy", GameLayers::DynamicEnemy},
        {"Map", GameLayers::Map},                 {"No Attach", GameLayers::NoAttach},
        {"Smoosher", GameLayers::Smoosher},       {"Dynamic", GameLayers::Dynamic},
        {"Moving Spawner", GameLayers::MovingSpawner}, {"Trigger Grab", GameLayers::TriggerGrab},
        {"No Crush", GameLayers::NoCrush},        {"TransparentFX", GameLayers::TransparentFX},
    };
    for (const auto& n : kNames) EXPECT_EQ(Layers::NameToLayer(n.name), n.layer) << n.name;
    EXPECT_EQ(GameLayers::Water, 4) << "tested by number";
    EXPECT_EQ(GameLayers::Dynamic, 11) << "tested by number";
    // Each name sets the bit of its layer number: 6 and 7 give 64 | 128 = 192.
    EXPECT_EQ(Layers::GetMask({"Player", "Dynamic Enemy"}), (1u << 6) | (1u << 7));
}

} // namespace
} // namespace kvx
