#pragma once
// The newest order. Cover lines are cached for the whole run by the level id that the
// count file and the list position give, so paging back sends no second request.
#include <map>
#include <string>

#include "_Scripts/_LevelSort/LevelSort.h"

class LevelSortNewest final : public LevelSort {
public:
    static std::map<int, std::string> storedCovers;

    void UpdateLevels() override;
    void EnableButtons() override;

private:
    kvx::Routine GetLevels();
};
