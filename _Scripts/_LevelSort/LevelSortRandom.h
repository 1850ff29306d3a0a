/*
 * A sorter whose coroutine fetches `required` random covers for one page.
 */
#pragma once
#include "_Scripts/_LevelSort/LevelSort.h"

class LevelSortRandom final : public LevelSort {
public:
    void UpdateLevels() override;
    void EnableButtons() override;

private:
    kvx::Routine GetLevels(int required);
};
