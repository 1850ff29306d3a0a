#pragma once
// The record every modifier object carries: the object it modifies, its rotation relative
// to that object, and the options and texts of its placement.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PlayObject;

class PlayModifier final : public kvx::Component {
    KVX_COMPONENT(PlayModifier)
public:
    kvx::Handle<PlayObject> attached;
    int rot = 0;
    std::vector<float> optionData;
    std::vector<std::optional<std::string>> texts{std::optional<std::string>(std::string())};

    void Awake() override;
    void AttachToObject(PlayObject& object);
    // Option i of the placement; a missing option reads as 0 (older files hold fewer).
    float Option(std::size_t i) const { return i < optionData.size() ? optionData[i] : 0.0f; }
    PlayObject* Own() const;
};
