/*
 * A sorter whose coroutine fetches `required` newest world covers in turn.
 */
#pragma once
#include "_Scripts/_LevelSort/WorldSort.h"

class WorldSortNewest final : public WorldSort {
public:
    void UpdateWorlds() override;
    void EnableButtons() override;

private:
    kvx::Routine GetWorlds(int required);
};
