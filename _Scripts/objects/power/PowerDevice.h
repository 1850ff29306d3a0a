#pragma once
// What the power devices share: their placement's options, the play session, and
// switching an output on and off.
#include <vector>

namespace kvx {
class Component;
class GameObject;
} // namespace kvx
class Game;
class PlayMode;
class PowerSource;

namespace power {

PlayMode* Session();
Game* Hub();
// Option `index` of the placement on the device's own play-object cell, or `fallback`
// when the device has none (a spawned copy, an old level without the option).
float Option(const kvx::Component& device, int index, float fallback);
// Sets the output's canPower and switches its object to match. A switched-off output runs
// no step: callers darken what it lit (UnPowerAllBlocks) before switching it off.
void SetOutput(PowerSource& output, bool on);
// A device leaving play withdraws each of its outputs, wherever they hang now, and every
// source and conductor in its own tree.
void Withdraw(kvx::GameObject& device, const std::vector<PowerSource*>& outputs);

} // namespace power
