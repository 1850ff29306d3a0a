#pragma once
// Undo of the shown area, one press at a time: a step keeps each cell it saw as it was
// before its first change, and the area's two-point records at most once. Each area has
// its own list of the newest steps.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <array>
#include <string>

#include "_Scripts/data/OrderedDictionary.h"
#include "_Scripts/data/Placement.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

class LevelData;
class LevelEditor;

struct UndoCell {
    std::array<int, 12> block{};
    std::optional<Placement> placement;
};

struct UndoStep {
    kvx::Vector2Int startPoint;
    bool hasCells = false;
    bool hasPlats = false;
    std::map<std::uint32_t, UndoCell> cells;  // by x * 256 + y
    OrderedDictionary<std::string, Placement> prevPlats;
};

class Undo final : public kvx::Component {
    KVX_COMPONENT(Undo)
public:
    static constexpr std::size_t kMaxSteps = 100;

    LevelEditor* editor = nullptr;
    std::list<UndoStep> mainStack, subStack;

    std::list<UndoStep>& Stack();
    void StartStep();
    void StoreData(const LevelData& data, int x, int y);
    void StorePlatforms(const LevelData& data);
    void GoBack(LevelData& data);

private:
    void RefreshGround(int x, int y);
};
