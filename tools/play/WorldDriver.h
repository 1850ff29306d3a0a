#pragma once
// kvx-play --world: a world walked without a window, with scripted input, trace lines
// and screenshots. Levels entered from the map are not played: the level scene stands in
// and reports them, then returns as the chosen outcome.
int RunWorld(int argc, char** argv);
