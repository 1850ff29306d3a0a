#pragma once
// The game's physics layers. Numbers never change once levels and templates refer to
// them, and several checks test layers by number (4 and 11 mark "standing on an
// object"). Game code addresses layers by name; Install() writes the names into the
// engine's layer table and is called once when the game starts (and by tests that look
// layers up by name).
#include <cstdint>

namespace kvx {

struct GameLayers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Player = 6;
    static constexpr int DynamicEnemy = 7;
    static constexpr int Map = 8;
    static constexpr int NoAttach = 9;
    static constexpr int Smoosher = 10;
    static constexpr int Dynamic = 11;
    static constexpr int MovingSpawner = 12;
    static constexpr int TriggerGrab = 13;
    static constexpr int NoCrush = 14;
    static constexpr int Vine = 15;
    static constexpr int Conveyor = 16;
    static constexpr int Darkness = 17;

    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    // Names every layer of the table (other layer numbers keep their names).
    static void Install();
};

} // namespace kvx
