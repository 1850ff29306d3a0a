#pragma once
// The title card of challenge, world and further online levels in "Editor Scene", with
// its skip screen, as readable scene data over the play canvas, in three languages.
class ChallengeScreen;
class PlayMode;
namespace kvx {
class Canvas;
}

namespace scenes {

// Built hidden on `canvas`; sets playMode.challengeScreen.
ChallengeScreen* BuildChallengeScreen(PlayMode& playMode, kvx::Canvas& canvas);

} // namespace scenes
