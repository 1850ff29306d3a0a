#pragma once
// Scene data of the signs (the plain sign and the speech sign, also as a modifier), the
// speaker block and the scene's speaker player.
//
// Layout: a speech sign's area fills its cell (a little more when attached, so the hero
// touching the carrier is inside it); a speaker is a solid block with its two inputs on
// itself, its pulsing body and its waves on children.
class Game;
class ObjectTemplates;
class SpeakerPlayer;

namespace scenes {

inline constexpr int kSpeakerPoolSize = 16;  // notes that may sound at once

void RegisterSignTemplates(ObjectTemplates& templates);
// The scene's speaker player with its pool, registered with the hub.
SpeakerPlayer* BuildSpeakerPlayer(Game& g);

} // namespace scenes
