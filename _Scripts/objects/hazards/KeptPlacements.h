#pragma once
// Placements taken out of the working level data during play (a burst pumpkin's cell).
// The object's runtime and what it released keep plain pointers to them, so they stay
// alive with the play session's object.
#include <memory>
#include <vector>

#include "_Scripts/data/Placement.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class KeptPlacements final : public kvx::Component {
    KVX_COMPONENT(KeptPlacements)
public:
    KeptPlacements() = default;
    KeptPlacements(const KeptPlacements& other) : Component(other) {}
    std::vector<std::unique_ptr<Placement>> kept;

    // Takes the placement of cell (x, y) out of the level data; none when it has none.
    static void Remove(PlayMode& pm, int x, int y) {
        if (!pm.levelData || !LevelData::OnGrid(x, y)) return;
        auto& slot = pm.levelData->placements[LevelData::CellIndex(x, y)];
        if (!slot) return;
        auto* store = pm.GetComponent<KeptPlacements>();
        if (!store) store = pm.gameObject().AddComponent<KeptPlacements>();
        store->kept.push_back(std::move(slot));
    }
};
